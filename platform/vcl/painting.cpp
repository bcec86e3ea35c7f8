// Drawing helpers the controls share: fills, bevels and text in the CJK stand-in font.
#include "platform/vcl/painting.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <string>

#include "platform/text.h"

namespace vcl::paint {

// Takes the 0xRRGGBB value from color_to_rgb and scales each byte to cairo's 0..1 range. For
// example, 0x8040FF becomes red 128/255, green 64/255 and blue 1.0.
void set_color(cairo_t* cr, TColor color) {
  const std::uint32_t rgb = color_to_rgb(color);
  cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                       (rgb & 0xFF) / 255.0);
}

void fill_rect(cairo_t* cr, int x, int y, int w, int h, TColor color) {
  // An empty or negative box does nothing. So does clNone, which means a fill with clNone leaves
  // what is already drawn visible.
  if (w <= 0 || h <= 0 || color == clNone) return;
  set_color(cr, color);
  cairo_rectangle(cr, x, y, w, h);
  cairo_fill(cr);
}

void frame_rect(cairo_t* cr, int x, int y, int w, int h, TColor color) {
  if (w <= 0 || h <= 0) return;
  set_color(cr, color);
  cairo_set_line_width(cr, 1);
  // The half-pixel offset puts the 1-pixel stroke on pixel centres, so it covers exactly one row
  // or column. Shrinking by one keeps the outline inside the box: for (0, 0, 10, 10) the lines
  // fall on pixel columns and rows 0 and 9.
  cairo_rectangle(cr, x + 0.5, y + 0.5, w - 1, h - 1);
  cairo_stroke(cr);
}

void bevel(cairo_t* cr, int x, int y, int w, int h, bool raised) {
  // A bevel needs at least 2 pixels each way. It is drawn as two L-shaped strokes: top-left first,
  // then bottom-right, with the light and dark colours swapped when sunken.
  if (w <= 1 || h <= 1) return;
  const TColor light = clWhite, dark = RGB(128, 128, 128);
  cairo_set_line_width(cr, 1);
  set_color(cr, raised ? light : dark);
  cairo_move_to(cr, x + 0.5, y + h - 0.5);
  cairo_line_to(cr, x + 0.5, y + 0.5);
  cairo_line_to(cr, x + w - 0.5, y + 0.5);
  cairo_stroke(cr);
  // The bottom-right stroke is drawn last, so it covers the corner pixels it shares with the
  // top-left one.
  set_color(cr, raised ? dark : light);
  cairo_move_to(cr, x + w - 0.5, y + 0.5);
  cairo_line_to(cr, x + w - 0.5, y + h - 0.5);
  cairo_line_to(cr, x + 0.5, y + h - 0.5);
  cairo_stroke(cr);
}

namespace {

// A layout with fixed font options, so that widths do not depend on the host's fontconfig.
PangoLayout* make_layout(cairo_t* cr, std::string_view gbk, const TFont& font) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoContext* context = pango_layout_get_context(layout);
  cairo_font_options_t* options = cairo_font_options_create();
  // Hinting is off for both outlines and metrics, so measured widths come from unscaled outlines.
  // pango_layout_context_changed then makes the layout pick up the new options.
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  pango_cairo_context_set_font_options(context, options);
  cairo_font_options_destroy(options);
  pango_layout_context_changed(layout);

  PangoFontDescription* fd = pango_font_description_new();
  pango_font_description_set_family(fd, kFontFamily);
  // The size is absolute, in Pango units: a font 12 pixels high gives 12 * PANGO_SCALE.
  pango_font_description_set_absolute_size(fd, font.pixel_height() * PANGO_SCALE);
  if (font.Style.count(fsBold)) pango_font_description_set_weight(fd, PANGO_WEIGHT_BOLD);
  if (font.Style.count(fsItalic)) pango_font_description_set_style(fd, PANGO_STYLE_ITALIC);
  pango_layout_set_font_description(layout, fd);
  pango_font_description_free(fd);

  // The stored text is GBK, but Pango takes UTF-8. The length passed is the UTF-8 byte count, not
  // the GBK length.
  const std::string utf8 = text::gbk_to_utf8(gbk);
  pango_layout_set_text(layout, utf8.c_str(), static_cast<int>(utf8.size()));
  if (font.Style.count(fsUnderline)) {
    PangoAttrList* attrs = pango_attr_list_new();
    // A new underline attribute covers the whole text.
    pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    pango_layout_set_attributes(layout, attrs);
    pango_attr_list_unref(attrs);
  }
  return layout;
}

cairo_t* measuring_context() {
  // One 1x1 image surface and its context are created on the first call and kept for the rest of
  // the run. They are only used for measuring, so their size does not matter.
  static cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
  static cairo_t* cr = cairo_create(surface);
  return cr;
}

}  // namespace

int draw_text(cairo_t* cr, std::string_view gbk, const TFont& font, int x, int y, int w, int h,
              HAlign h_align, VAlign v_align, bool word_wrap, TColor color_override) {
  // Empty text or an empty box draws nothing and reports width 0.
  if (gbk.empty() || w <= 0 || h <= 0) return 0;
  PangoLayout* layout = make_layout(cr, gbk, font);
  if (word_wrap) {
    pango_layout_set_width(layout, w * PANGO_SCALE);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  }
  int tw = 0, th = 0;
  pango_layout_get_pixel_size(layout, &tw, &th);
  int tx = x;
  // Centring in a box 100 wide with text 40 wide gives tx = x + 30. Text wider than the box gets a
  // negative offset, and the clip trims both sides.
  if (h_align == HAlign::kCenter) tx = x + (w - tw) / 2;
  if (h_align == HAlign::kRight) tx = x + w - tw;
  const int ty = v_align == VAlign::kCenter ? y + (h - th) / 2 : y;
  // The save/restore pair scopes the clip and source colour, so neither leaks into the caller's
  // later drawing.
  cairo_save(cr);
  cairo_rectangle(cr, x, y, w, h);
  cairo_clip(cr);
  set_color(cr, color_override != clNone ? color_override : font.Color);
  cairo_move_to(cr, tx, ty);
  pango_cairo_show_layout(cr, layout);
  cairo_restore(cr);
  g_object_unref(layout);
  // The returned width is the measured one and may exceed w.
  return tw;
}

void text_extent(std::string_view gbk, const TFont& font, int& width, int& height) {
  // Measuring uses the same layout setup as draw_text, so the sizes match what an unwrapped
  // draw_text paints.
  PangoLayout* layout = make_layout(measuring_context(), gbk, font);
  pango_layout_get_pixel_size(layout, &width, &height);
  g_object_unref(layout);
}

}  // namespace vcl::paint
