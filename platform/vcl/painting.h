// Drawing helpers the controls share: fills, bevels and text in the CJK stand-in font.
#pragma once

#include <string_view>

#include "platform/vcl/types.h"

typedef struct _cairo cairo_t;

namespace vcl::paint {

// The one font family every control paints with, standing in for the layouts' font names.
constexpr const char* kFontFamily = "WenQuanYi Micro Hei";

void set_color(cairo_t* cr, TColor color);
void fill_rect(cairo_t* cr, int x, int y, int w, int h, TColor color);
// A one-pixel rectangle outline inside (x, y, w, h).
void frame_rect(cairo_t* cr, int x, int y, int w, int h, TColor color);
// A 3-D edge: raised (light top-left, dark bottom-right) or sunken.
void bevel(cairo_t* cr, int x, int y, int w, int h, bool raised);

enum class HAlign { kLeft, kCenter, kRight };
enum class VAlign { kTop, kCenter };
// Draws GBK text in the box, clipped to it; one line unless word_wrap. Returns the text width.
int draw_text(cairo_t* cr, std::string_view gbk, const TFont& font, int x, int y, int w, int h,
              HAlign h_align = HAlign::kLeft, VAlign v_align = VAlign::kTop,
              bool word_wrap = false, TColor color_override = clNone);
// Width and height in pixels of one line of GBK text in the font.
void text_extent(std::string_view gbk, const TFont& font, int& width, int& height);

}  // namespace vcl::paint
