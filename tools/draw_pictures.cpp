// Draws the browser window's title-bar pictures and the three application icons.
//
// Usage: draw_pictures OUTPUT_FOLDER [--preview FILE.png [WIDTH]]
//
// Each bar is first painted whole, at the width the pictures are fitted to (1366), exactly as
// the form lays it out; the pictures are then cut from that painting, so their seams meet. The
// pictures that the form stretches or cuts off are one column of the painting repeated, so
// they look the same at any width. The Tmall pictures are cut from a second painting of the
// bar with the Tmall icons in place, so they cover the painted Taobao icons exactly.
// The output is the same bytes on every run: no time stamps, no randomness.
#include <cairo.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/image.h"

namespace {

using platform::Bitmap;

constexpr int kDesignWidth = 1366;  // the screen width the pictures are fitted to
constexpr std::uint32_t kBtnFace = 0xF0F0F0;
constexpr std::uint32_t kWindow = 0xFFFFFF;
constexpr char kFontFamily[] = "WenQuanYi Micro Hei";

// ---------------------------------------------------------------------------------------------
// Drawing helpers

void set_colour(cairo_t* cr, std::uint32_t rgb, double alpha = 1.0) {
  cairo_set_source_rgba(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                        (rgb & 0xFF) / 255.0, alpha);
}

std::uint32_t mix(std::uint32_t a, std::uint32_t b, double t) {
  auto channel = [&](int shift) {
    const double va = (a >> shift) & 0xFF, vb = (b >> shift) & 0xFF;
    return static_cast<std::uint32_t>(std::lround(va + (vb - va) * t)) << shift;
  };
  return channel(16) | channel(8) | channel(0);
}

void fill_rect(cairo_t* cr, double x, double y, double w, double h, std::uint32_t rgb) {
  set_colour(cr, rgb);
  cairo_rectangle(cr, x, y, w, h);
  cairo_fill(cr);
}

// A vertical gradient drawn row by row, so every picture cut from it holds the same colours.
void fill_rows(cairo_t* cr, double x, double w, int y0, int y1, std::uint32_t top,
               std::uint32_t bottom) {
  for (int y = y0; y <= y1; ++y) {
    const double t = y1 == y0 ? 0.0 : static_cast<double>(y - y0) / (y1 - y0);
    fill_rect(cr, x, y, w, 1, mix(top, bottom, t));
  }
}

void round_rect(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

// A box with square top corners and rounded bottom ones (window buttons hanging from the top).
void hanging_box(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  cairo_move_to(cr, x, y);
  cairo_line_to(cr, x + w, y);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_close_path(cr);
}

void stroke_with(cairo_t* cr, std::uint32_t rgb, double width) {
  set_colour(cr, rgb);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}

void line(cairo_t* cr, double x0, double y0, double x1, double y1, std::uint32_t rgb,
          double width) {
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
  stroke_with(cr, rgb, width);
}

// Text in the project's CJK font at an absolute pixel size, hinting off so widths do not
// depend on the machine's font configuration.
void draw_text(cairo_t* cr, const char* utf8, double x, double y, int px, std::uint32_t rgb,
               bool bold = false) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  pango_cairo_context_set_font_options(pango_layout_get_context(layout), options);
  pango_layout_context_changed(layout);
  PangoFontDescription* font = pango_font_description_from_string(kFontFamily);
  pango_font_description_set_absolute_size(font, px * PANGO_SCALE);
  if (bold) pango_font_description_set_weight(font, PANGO_WEIGHT_BOLD);
  pango_layout_set_font_description(layout, font);
  pango_layout_set_text(layout, utf8, -1);
  set_colour(cr, rgb);
  cairo_move_to(cr, x, y);
  pango_cairo_show_layout(cr, layout);
  pango_font_description_free(font);
  cairo_font_options_destroy(options);
  g_object_unref(layout);
}

// Text centred on (cx, cy) by its ink box.
void draw_text_centred(cairo_t* cr, const char* utf8, double cx, double cy, int px,
                       std::uint32_t rgb, bool bold) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  pango_cairo_context_set_font_options(pango_layout_get_context(layout), options);
  pango_layout_context_changed(layout);
  PangoFontDescription* font = pango_font_description_from_string(kFontFamily);
  pango_font_description_set_absolute_size(font, px * PANGO_SCALE);
  if (bold) pango_font_description_set_weight(font, PANGO_WEIGHT_BOLD);
  pango_layout_set_font_description(layout, font);
  pango_layout_set_text(layout, utf8, -1);
  PangoRectangle ink;
  pango_layout_get_pixel_extents(layout, &ink, nullptr);
  set_colour(cr, rgb);
  cairo_move_to(cr, cx - ink.x - ink.width / 2.0, cy - ink.y - ink.height / 2.0);
  pango_cairo_show_layout(cr, layout);
  pango_font_description_free(font);
  cairo_font_options_destroy(options);
  g_object_unref(layout);
}

// ---------------------------------------------------------------------------------------------
// Marks and icons, each centred on (cx, cy)

// Arrow pointing left (dir -1) or right (dir 1), `half` pixels from its middle to its tip.
void arrow(cairo_t* cr, double cx, double cy, double half, int dir, std::uint32_t rgb,
           double width) {
  const double tip = cx + dir * half, tail = cx - dir * half;
  const double head = half * 0.75;
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_move_to(cr, tail, cy);
  cairo_line_to(cr, tip, cy);
  cairo_move_to(cr, tip - dir * head, cy - head);
  cairo_line_to(cr, tip, cy);
  cairo_line_to(cr, tip - dir * head, cy + head);
  stroke_with(cr, rgb, width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
}

void down_arrow(cairo_t* cr, double cx, double cy, double half, std::uint32_t rgb,
                double width) {
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_move_to(cr, cx, cy - half);
  cairo_line_to(cr, cx, cy + half * 0.6);
  cairo_move_to(cr, cx - half * 0.6, cy);
  cairo_line_to(cr, cx, cy + half * 0.6);
  cairo_line_to(cr, cx + half * 0.6, cy);
  stroke_with(cr, rgb, width);
  cairo_move_to(cr, cx - half, cy + half);
  cairo_line_to(cr, cx + half, cy + half);
  stroke_with(cr, rgb, width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
}

// A circular arrow: the reload mark, turning clockwise with its head at the top right.
void reload_mark(cairo_t* cr, double cx, double cy, double r, std::uint32_t rgb, double width) {
  const double end = 1.62 * M_PI;
  cairo_arc(cr, cx, cy, r, 0.05 * M_PI, end);
  stroke_with(cr, rgb, width);
  const double px = cx + r * std::cos(end), py = cy + r * std::sin(end);
  const double tx = -std::sin(end), ty = std::cos(end);  // direction of travel
  const double nx = std::cos(end), ny = std::sin(end);   // outwards
  const double head = r * 0.6 + width * 0.5;
  set_colour(cr, rgb);
  cairo_move_to(cr, px + tx * head, py + ty * head);
  cairo_line_to(cr, px + nx * head * 0.85, py + ny * head * 0.85);
  cairo_line_to(cr, px - nx * head * 0.85, py - ny * head * 0.85);
  cairo_close_path(cr);
  cairo_fill(cr);
}

void magnifier(cairo_t* cr, double cx, double cy, double r, std::uint32_t rgb, double width) {
  cairo_arc(cr, cx - r * 0.25, cy - r * 0.25, r * 0.62, 0, 2 * M_PI);
  stroke_with(cr, rgb, width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  line(cr, cx + r * 0.2, cy + r * 0.2, cx + r * 0.85, cy + r * 0.85, rgb, width + 0.8);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
}

void cross(cairo_t* cr, double cx, double cy, double half, std::uint32_t rgb, double width) {
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  line(cr, cx - half, cy - half, cx + half, cy + half, rgb, width);
  line(cr, cx - half, cy + half, cx + half, cy - half, rgb, width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
}

void plus(cairo_t* cr, double cx, double cy, double half, std::uint32_t rgb, double width) {
  line(cr, cx - half, cy, cx + half, cy, rgb, width);
  line(cr, cx, cy - half, cx, cy + half, rgb, width);
}

void small_triangle(cairo_t* cr, double cx, double cy, double half, std::uint32_t rgb) {
  set_colour(cr, rgb);
  cairo_move_to(cr, cx - half, cy - half / 2);
  cairo_line_to(cr, cx + half, cy - half / 2);
  cairo_line_to(cr, cx, cy + half / 2);
  cairo_close_path(cr);
  cairo_fill(cr);
}

void star_path(cairo_t* cr, double cx, double cy, double r) {
  for (int i = 0; i < 10; ++i) {
    const double a = -M_PI / 2 + i * M_PI / 5;
    const double rr = i % 2 == 0 ? r : r * 0.45;
    const double x = cx + rr * std::cos(a), y = cy + rr * std::sin(a);
    if (i == 0) cairo_move_to(cr, x, y); else cairo_line_to(cr, x, y);
  }
  cairo_close_path(cr);
}

void star(cairo_t* cr, double cx, double cy, double r, std::uint32_t fill, std::uint32_t edge,
          bool filled) {
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  star_path(cr, cx, cy, r);
  if (filled) {
    set_colour(cr, fill);
    cairo_fill_preserve(cr);
  }
  stroke_with(cr, edge, filled ? 1.0 : 1.4);
}

void house(cairo_t* cr, double cx, double cy, double s, std::uint32_t fill, std::uint32_t edge) {
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_move_to(cr, cx - s, cy);
  cairo_line_to(cr, cx, cy - s);
  cairo_line_to(cr, cx + s, cy);
  cairo_line_to(cr, cx + s * 0.7, cy);
  cairo_line_to(cr, cx + s * 0.7, cy + s * 0.9);
  cairo_line_to(cr, cx - s * 0.7, cy + s * 0.9);
  cairo_line_to(cr, cx - s * 0.7, cy);
  cairo_close_path(cr);
  set_colour(cr, fill);
  cairo_fill_preserve(cr);
  stroke_with(cr, edge, 1.2);
  fill_rect(cr, cx - s * 0.2, cy + s * 0.3, s * 0.4, s * 0.6, edge);
}

void gear(cairo_t* cr, double cx, double cy, double r, std::uint32_t fill, std::uint32_t edge) {
  const int teeth = 8;
  for (int i = 0; i < teeth * 4; ++i) {
    const double a = i * 2 * M_PI / (teeth * 4);
    const double rr = (i % 4 < 2) ? r : r * 0.72;
    const double x = cx + rr * std::cos(a), y = cy + rr * std::sin(a);
    if (i == 0) cairo_move_to(cr, x, y); else cairo_line_to(cr, x, y);
  }
  cairo_close_path(cr);
  set_colour(cr, fill);
  cairo_fill_preserve(cr);
  stroke_with(cr, edge, 1.0);
  cairo_arc(cr, cx, cy, r * 0.32, 0, 2 * M_PI);
  set_colour(cr, kWindow);
  cairo_fill_preserve(cr);
  stroke_with(cr, edge, 1.0);
}

void three_bars(cairo_t* cr, double cx, double cy, double half, std::uint32_t rgb) {
  for (int i = -1; i <= 1; ++i) fill_rect(cr, cx - half, cy + i * 4.5 - 1, half * 2, 2, rgb);
}

void three_dots(cairo_t* cr, double cx, double cy, std::uint32_t rgb) {
  set_colour(cr, rgb);
  for (int i = -1; i <= 1; ++i) {
    cairo_arc(cr, cx, cy + i * 5, 1.6, 0, 2 * M_PI);
    cairo_fill(cr);
  }
}

// The "i" in a circle that address fields show for a page's information.
void info_mark(cairo_t* cr, double cx, double cy, double r, std::uint32_t rgb) {
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  stroke_with(cr, rgb, 1.2);
  fill_rect(cr, cx - 0.9, cy - 1.5, 1.8, r * 0.95, rgb);
  fill_rect(cr, cx - 0.9, cy - r * 0.62, 1.8, 1.8, rgb);
}

// A sheet of paper with a folded corner: a page without an icon of its own.
void page_mark(cairo_t* cr, double x, double y, std::uint32_t edge) {
  cairo_move_to(cr, x + 3.5, y + 1.5);
  cairo_line_to(cr, x + 9.5, y + 1.5);
  cairo_line_to(cr, x + 12.5, y + 4.5);
  cairo_line_to(cr, x + 12.5, y + 14.5);
  cairo_line_to(cr, x + 3.5, y + 14.5);
  cairo_close_path(cr);
  set_colour(cr, kWindow);
  cairo_fill_preserve(cr);
  stroke_with(cr, edge, 1.0);
  cairo_move_to(cr, x + 9.5, y + 1.5);
  cairo_line_to(cr, x + 9.5, y + 4.5);
  cairo_line_to(cr, x + 12.5, y + 4.5);
  stroke_with(cr, edge, 1.0);
}

// The shopping site's icon: an orange tile with the first character of its name.
void taobao_icon(cairo_t* cr, double x, double y, double size) {
  round_rect(cr, x, y, size, size, size * 0.2);
  set_colour(cr, 0xFF5000);
  cairo_fill(cr);
  draw_text_centred(cr, "淘", x + size / 2, y + size / 2, static_cast<int>(size * 0.8), 0xFFFFFF,
                    true);
}

// The Tmall icon: a red tile with a white cat's head.
void tmall_icon(cairo_t* cr, double x, double y, double size) {
  round_rect(cr, x, y, size, size, size * 0.2);
  set_colour(cr, 0xE0101E);
  cairo_fill(cr);
  const double cx = x + size / 2, cy = y + size * 0.56, r = size * 0.3;
  set_colour(cr, 0xFFFFFF);
  cairo_move_to(cr, cx - r, cy - r * 0.3);
  cairo_line_to(cr, cx - r * 0.95, cy - r * 1.45);
  cairo_line_to(cr, cx - r * 0.3, cy - r * 0.85);
  cairo_line_to(cr, cx + r * 0.3, cy - r * 0.85);
  cairo_line_to(cr, cx + r * 0.95, cy - r * 1.45);
  cairo_line_to(cr, cx + r, cy - r * 0.3);
  cairo_arc(cr, cx, cy - r * 0.3, r, 0, M_PI);
  cairo_close_path(cr);
  cairo_fill(cr);
  set_colour(cr, 0xE0101E);
  cairo_arc(cr, cx - r * 0.42, cy - r * 0.25, r * 0.17, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_arc(cr, cx + r * 0.42, cy - r * 0.25, r * 0.17, 0, 2 * M_PI);
  cairo_fill(cr);
}

// ---------------------------------------------------------------------------------------------
// Canvases: a bitmap with a cairo context whose origin is shifted by (dx, dy)

class Canvas {
 public:
  Canvas(int width, int height, std::uint32_t fill, int dx = 0, int dy = 0)
      : bitmap_(width, height, fill), dx_(dx), dy_(dy) {
    surface_ = bitmap_.cairo_surface();
    cr_ = cairo_create(surface_);
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_GRAY);
    cairo_translate(cr_, dx, dy);
  }
  ~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  cairo_t* cr() { return cr_; }
  Bitmap& bitmap() {
    cairo_surface_flush(surface_);
    return bitmap_;
  }

  // The w x h block whose top-left is (x, y) in drawing coordinates.
  Bitmap crop(int x, int y, int w, int h) {
    Bitmap out(w, h);
    out.copy_from(bitmap(), x + dx_, y + dy_, w, h, 0, 0);
    return clean(out);
  }

  // Column x, rows y .. y+h-1, repeated over w columns.
  Bitmap column(int x, int y, int w, int h) {
    Bitmap out(w, h);
    for (int col = 0; col < w; ++col) out.copy_from(bitmap(), x + dx_, y + dy_, 1, h, col, 0);
    return clean(out);
  }

 private:
  // cairo leaves the unused top byte of RGB24 pixels undefined; the bitmap keeps it zero.
  static Bitmap clean(Bitmap b) {
    for (int y = 0; y < b.height(); ++y)
      for (int x = 0; x < b.width(); ++x) b.row(y)[x] &= 0xFFFFFF;
    return b;
  }

  Bitmap bitmap_;
  int dx_, dy_;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
};

struct OutputPicture {
  std::string name;  // file name in the output folder; the extension chooses the format
  Bitmap bitmap;
};

// ---------------------------------------------------------------------------------------------
// The IE-like bar (height 58): light blue-grey frame, the address field and one tab in a row.

namespace ie {
constexpr int kLeft1W = 95, kM1W = 291, kRightW = 114, kPanelRightW = 113;
constexpr std::uint32_t kFrameTop = 0xDCE6F3, kFrameBottom = 0xC7D6EA;
constexpr std::uint32_t kEdge = 0x9AAFCB;     // borders of the address field and the tab
constexpr std::uint32_t kBottom = 0xA3B5CD;   // line under the frame
constexpr int kFieldTop = 27, kFieldBottom = 50;  // address field, rows inclusive
constexpr int kFrameLastRow = 53;

int left2_width(int w) { return w / 2 - kLeft1W - kM1W / 3; }
int m1_left(int w) { return kLeft1W + left2_width(w); }
int right_left(int w) { return w - kPanelRightW; }

void caption_button(cairo_t* cr, double x, double w, double h, bool close) {
  hanging_box(cr, x + 0.5, -0.5, w - 1, h, 3);
  cairo_pattern_t* fill = cairo_pattern_create_linear(0, 0, 0, h);
  if (close) {
    cairo_pattern_add_color_stop_rgb(fill, 0, 0xE9 / 255.0, 0xA9 / 255.0, 0x99 / 255.0);
    cairo_pattern_add_color_stop_rgb(fill, 0.5, 0xD2 / 255.0, 0x5C / 255.0, 0x48 / 255.0);
    cairo_pattern_add_color_stop_rgb(fill, 1, 0xC0 / 255.0, 0x3A / 255.0, 0x26 / 255.0);
  } else {
    cairo_pattern_add_color_stop_rgb(fill, 0, 0xF2 / 255.0, 0xF6 / 255.0, 0xFB / 255.0);
    cairo_pattern_add_color_stop_rgb(fill, 0.5, 0xD9 / 255.0, 0xE4 / 255.0, 0xF1 / 255.0);
    cairo_pattern_add_color_stop_rgb(fill, 1, 0xC4 / 255.0, 0xD3 / 255.0, 0xE6 / 255.0);
  }
  cairo_set_source(cr, fill);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(fill);
  stroke_with(cr, close ? 0x7E2A1E : 0x6F86A6, 1.0);
}

// Paints the whole bar at width w; `tmall` puts the Tmall icons where the Taobao ones are.
void paint(cairo_t* cr, int w, bool tmall) {
  const int m1 = m1_left(w), r = right_left(w);
  const int wide = w + 32;  // the right picture reaches one pixel past the panel
  fill_rect(cr, 0, -1, wide, 60, kBtnFace);
  fill_rows(cr, 0, wide, -1, kFrameLastRow, kFrameTop, kFrameBottom);
  fill_rect(cr, 0, kFrameLastRow + 1, wide, 1, kBottom);

  // Back (large, blue) and forward (small) buttons.
  auto round_button = [&](double cx, double cy, double rad, std::uint32_t top,
                          std::uint32_t bottom, double arrow_half, int dir) {
    cairo_arc(cr, cx, cy, rad, 0, 2 * M_PI);
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, cy - rad, 0, cy + rad);
    cairo_pattern_add_color_stop_rgb(fill, 0, ((top >> 16) & 0xFF) / 255.0,
                                     ((top >> 8) & 0xFF) / 255.0, (top & 0xFF) / 255.0);
    cairo_pattern_add_color_stop_rgb(fill, 1, ((bottom >> 16) & 0xFF) / 255.0,
                                     ((bottom >> 8) & 0xFF) / 255.0, (bottom & 0xFF) / 255.0);
    cairo_set_source(cr, fill);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(fill);
    stroke_with(cr, 0x2D5C95, 1.0);
    arrow(cr, cx, cy, arrow_half, dir, 0xFFFFFF, 2.6);
  };
  round_button(18.5, 39.5, 12.5, 0x7DB5EC, 0x1D5BA8, 6.5, -1);
  round_button(45.5, 39.5, 9.5, 0xB9CDE4, 0x8AA4C4, 4.5, 1);

  // The address field, from after the buttons to the right end inside imgM1.
  round_rect(cr, 64.5, kFieldTop + 0.5, m1 + 52 - 64, kFieldBottom - kFieldTop, 2);
  set_colour(cr, kWindow);
  cairo_fill_preserve(cr);
  stroke_with(cr, kEdge, 1.0);
  // Even offsets keep the JPEG colour blocks of the icon off the edge of its Tmall cover.
  if (tmall) tmall_icon(cr, 76, 31, 13); else taobao_icon(cr, 76, 31, 13);
  // Its right end: search mark with its drop-down, then the refresh mark.
  line(cr, m1 + 3.5, kFieldTop + 3, m1 + 3.5, kFieldBottom - 2, 0xD5DEEA, 1.0);
  magnifier(cr, m1 + 13, 38.5, 6, 0x4D6D95, 1.6);
  small_triangle(cr, m1 + 24, 39, 2.5, 0x4D6D95);
  reload_mark(cr, m1 + 39, 38.5, 5, 0x2E8B3A, 1.8);

  // The tab, white and open at the bottom, joined to the page.
  {
    const double x0 = m1 + 57.5, x1 = m1 + 285.5, top = 25.5, bottom = kFrameLastRow + 1.5;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, x0, bottom);
    cairo_arc(cr, x0 + 3, top + 3, 3, M_PI, 3 * M_PI / 2);
    cairo_arc(cr, x1 - 3, top + 3, 3, 3 * M_PI / 2, 2 * M_PI);
    cairo_line_to(cr, x1, bottom);
    set_colour(cr, kWindow);
    cairo_fill_preserve(cr);
    stroke_with(cr, kEdge, 1.0);
    if (tmall) tmall_icon(cr, m1 + 66, 31, 16); else taobao_icon(cr, m1 + 66, 31, 16);
    cross(cr, m1 + 268.5, 39.5, 3.5, 0x6B6B6B, 1.5);
  }

  // The right end: window buttons on top, home, favourites and tools below.
  caption_button(cr, r + 8, 25, 17, false);
  cairo_rectangle(cr, r + 8 + 8.5, 9.5, 8, 2);
  stroke_with(cr, 0x33475F, 2.2);
  fill_rect(cr, r + 8 + 8.5, 9.5, 8, 2, 0xFFFFFF);
  caption_button(cr, r + 36, 24, 17, false);
  cairo_rectangle(cr, r + 36 + 7.5, 4.5, 9, 7);
  stroke_with(cr, 0x33475F, 3.0);
  cairo_rectangle(cr, r + 36 + 7.5, 4.5, 9, 7);
  stroke_with(cr, 0xFFFFFF, 1.2);
  caption_button(cr, r + 64, 44, 18, true);
  cross(cr, r + 86, 8.5, 3.8, 0x5A1A10, 3.6);
  cross(cr, r + 86, 8.5, 3.8, 0xFFFFFF, 1.9);

  house(cr, r + 48, 39.5, 7, 0xEEF3FA, 0x3C5F8C);
  star(cr, r + 72.5, 39.5, 8, 0xF6C343, 0xB07D10, true);
  gear(cr, r + 97, 39.5, 8, 0xB9C6D6, 0x4F6480);
}

std::vector<OutputPicture> pictures() {
  const int w = kDesignWidth;
  const int m1 = m1_left(w), r = right_left(w);
  // One row above the bar: imgM1 and imgM2 start at top -1.
  Canvas plain(w + 32, 59, kBtnFace, 0, 1);
  paint(plain.cr(), w, false);
  Canvas cat(w + 32, 59, kBtnFace, 0, 1);
  paint(cat.cr(), w, true);
  return {
      {"imgLeft2.jpg", plain.column(kLeft1W + 200, 0, 809, 56)},
      {"imgM1.jpg", plain.crop(m1, -1, kM1W, 57)},
      {"imgM2.jpg", plain.column(m1 + kM1W + 100, -1, 621, 57)},
      {"imgLeft1.jpg", plain.crop(0, 0, kLeft1W, 55)},
      {"imgTmallTab.jpg", cat.crop(m1 + 64, 29, 19, 20)},
      // Shown stretched to 17 x 17 at (74, 29); the extra row sits under the icon.
      {"imgTmallURL.jpg", cat.crop(74, 29, 17, 18)},
      {"imgRight.jpg", plain.crop(r, 0, kRightW, 56)},
  };
}
}  // namespace ie

// ---------------------------------------------------------------------------------------------
// The Chrome-like bar (height 61): grey tab strip over a white toolbar with a rounded field.

namespace cr_bar {
constexpr int kLeftW = 237, kRightW = 110, kHeight = 61;
constexpr std::uint32_t kStrip = 0xDEE1E6, kStripLine = 0xC3C7CD, kToolbar = 0xFFFFFF;
constexpr std::uint32_t kField = 0xBEC2C8, kGlyph = 0x5F6368, kBottom = 0xD0D3D8;
constexpr int kStripLastRow = 27;
constexpr double kFieldTop = 31.5, kFieldH = 25;

void paint(cairo_t* cr, int w, bool tmall) {
  const int r = w - kRightW;
  const int wide = w + 32;
  fill_rect(cr, 0, 0, wide, kHeight, kToolbar);
  fill_rect(cr, 0, 0, wide, kStripLastRow + 1, kStrip);
  fill_rect(cr, 0, kStripLastRow, wide, 1, kStripLine);
  fill_rect(cr, 0, kHeight - 1, wide, 1, kBottom);

  // The active tab, with sloping sides, joined to the toolbar below it.
  cairo_move_to(cr, 0.5, kStripLastRow + 1);
  cairo_curve_to(cr, 6, kStripLastRow + 1, 6, 0.5, 12, 0.5);
  cairo_line_to(cr, 206, 0.5);
  cairo_curve_to(cr, 212, 0.5, 212, kStripLastRow + 1, 218.5, kStripLastRow + 1);
  set_colour(cr, kToolbar);
  cairo_fill_preserve(cr);
  stroke_with(cr, kStripLine, 1.0);
  if (tmall) tmall_icon(cr, 16, 4, 16); else taobao_icon(cr, 16, 4, 16);
  // The painted title lies under the tab-title label, which hides it.
  cairo_save(cr);
  cairo_rectangle(cr, 36, 6, 142, 13);
  cairo_clip(cr);
  draw_text(cr, "淘宝网 - 淘！我喜欢", 36, 4, 11, 0x333333);
  cairo_restore(cr);
  cross(cr, 198.5, 12.5, 3.5, kGlyph, 1.4);

  // Back, forward (not available yet) and reload.
  arrow(cr, 18, 44, 6.5, -1, kGlyph, 1.8);
  arrow(cr, 46, 44, 6.5, 1, 0xBDC1C6, 1.8);
  reload_mark(cr, 74, 44, 6, kGlyph, 1.8);

  // The address field, a long rounded box from the page icon to before the star's end.
  round_rect(cr, 92.5, kFieldTop, (r + 84.5) - 92.5, kFieldH, kFieldH / 2);
  set_colour(cr, kWindow);
  cairo_fill_preserve(cr);
  stroke_with(cr, kField, 1.0);
  page_mark(cr, 100, 36, 0x80868B);
  cairo_save(cr);
  cairo_rectangle(cr, 120, 36, 180, 13);  // under the address label, which covers it
  cairo_clip(cr);
  draw_text(cr, "https://www.taobao.com/", 120, 34, 13, 0x454545);
  cairo_restore(cr);

  star(cr, r + 68, 44, 7.5, kWindow, kGlyph, false);
  three_dots(cr, r + 97, 44, kGlyph);

  // Window buttons in the strip: flat marks over the strip's colour.
  fill_rect(cr, r + 6 + 8, 8, 10, 1.2, 0x202124);
  cairo_rectangle(cr, r + 34 + 7.5, 3.5, 9, 9);
  stroke_with(cr, 0x202124, 1.1);
  cross(cr, r + 61 + 22, 8.5, 4.5, 0x202124, 1.1);
}

std::vector<OutputPicture> pictures() {
  const int w = kDesignWidth;
  Canvas plain(w + 32, kHeight, kBtnFace);
  paint(plain.cr(), w, false);
  Canvas cat(w + 32, kHeight, kBtnFace);
  paint(cat.cr(), w, true);
  return {
      {"imgLeft_CR.bmp", plain.crop(0, 0, kLeftW, kHeight)},
      {"imgMid_CR.bmp", plain.column(kLeftW + 300, 0, 1575, kHeight)},
      {"ImgTmallTab_CR.bmp", cat.crop(13, 1, 21, 22)},
      {"imgRight_CR.bmp", plain.crop(w - kRightW, 0, kRightW, kHeight)},
  };
}
}  // namespace cr_bar

// ---------------------------------------------------------------------------------------------
// The Firefox-like bar (height 71): light tab strip, the active tab marked by a blue line,
// a round back button and a square-cornered address field.

namespace hh {
constexpr int kLeftW = 278, kRightW = 184, kHeight = 71;
constexpr std::uint32_t kStrip = 0xE3E4E6, kToolbar = 0xF9F9FA, kLine = 0xCACACE;
constexpr std::uint32_t kField = 0xB1B1B3, kGlyph = 0x3B3B3F, kAccent = 0x0A84FF;
constexpr int kStripLastRow = 31;
constexpr double kFieldTop = 37.5, kFieldH = 26;

void paint(cairo_t* cr, int w, bool tmall) {
  const int r = w - kRightW;
  const int wide = w + 32;
  fill_rect(cr, 0, 0, wide, kHeight, kToolbar);
  fill_rect(cr, 0, 0, wide, kStripLastRow + 1, kStrip);
  fill_rect(cr, 0, kStripLastRow, wide, 1, kLine);
  fill_rect(cr, 0, kHeight - 1, wide, 1, kLine);

  // The active tab.
  fill_rect(cr, 36, 0, 221, kStripLastRow + 1, kToolbar);
  fill_rect(cr, 36, 0, 221, 2, kAccent);
  line(cr, 35.5, 0, 35.5, kStripLastRow + 1, kLine, 1.0);
  line(cr, 257.5, 0, 257.5, kStripLastRow + 1, kLine, 1.0);
  if (tmall) tmall_icon(cr, 48, 7, 16); else taobao_icon(cr, 48, 7, 16);
  cross(cr, 244.5, 15.5, 3.5, kGlyph, 1.3);
  plus(cr, 268, 16, 5.5, kGlyph, 1.4);

  // The round back button and the bookmarks icon.
  cairo_arc(cr, 20, 50.5, 13.5, 0, 2 * M_PI);
  cairo_pattern_t* fill = cairo_pattern_create_linear(0, 37, 0, 64);
  cairo_pattern_add_color_stop_rgb(fill, 0, 1, 1, 1);
  cairo_pattern_add_color_stop_rgb(fill, 1, 0xE4 / 255.0, 0xE4 / 255.0, 0xE8 / 255.0);
  cairo_set_source(cr, fill);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(fill);
  stroke_with(cr, 0xA0A0A5, 1.0);
  arrow(cr, 20, 50.5, 7, -1, kGlyph, 2.0);
  star(cr, 49, 49, 6.5, kToolbar, kGlyph, false);
  line(cr, 42, 58.5, 56, 58.5, kGlyph, 1.2);

  // The address field with the page's information mark and a painted address.
  cairo_rectangle(cr, 62.5, kFieldTop, (r + 100.5) - 62.5, kFieldH);
  set_colour(cr, kWindow);
  cairo_fill_preserve(cr);
  stroke_with(cr, kField, 1.0);
  info_mark(cr, 78, 50.5, 6.5, 0x737373);
  cairo_save(cr);
  cairo_rectangle(cr, 91, 43, 180, 13);  // under the address label, which covers it
  cairo_clip(cr);
  draw_text(cr, "https://www.taobao.com/", 91, 41, 13, 0x000000);
  cairo_restore(cr);
  // Its right end: history drop-down, bookmark star, reload.
  small_triangle(cr, r + 44, 51, 3.5, 0x737373);
  line(cr, r + 54.5, kFieldTop + 4, r + 54.5, kFieldTop + kFieldH - 4, 0xDADADE, 1.0);
  star(cr, r + 67, 50.5, 6.5, kWindow, 0x737373, false);
  reload_mark(cr, r + 87, 50.5, 5.5, 0x737373, 1.6);

  // Toolbar icons: downloads, home, menu.
  down_arrow(cr, r + 116, 50, 6.5, kGlyph, 1.6);
  house(cr, r + 140, 51, 7, kToolbar, kGlyph);
  three_bars(cr, r + 165, 50.5, 7, kGlyph);

  // Window buttons in the strip.
  fill_rect(cr, r + 80 + 8, 8, 10, 1.2, 0x0C0C0D);
  cairo_rectangle(cr, r + 108 + 7.5, 3.5, 9, 9);
  stroke_with(cr, 0x0C0C0D, 1.1);
  cross(cr, r + 135 + 22, 8.5, 4.5, 0x0C0C0D, 1.1);
}

std::vector<OutputPicture> pictures() {
  const int w = kDesignWidth;
  Canvas plain(w + 32, kHeight, kBtnFace);
  paint(plain.cr(), w, false);
  Canvas cat(w + 32, kHeight, kBtnFace);
  paint(cat.cr(), w, true);
  return {
      {"imgLeft_HH.bmp", plain.crop(0, 0, kLeftW, kHeight)},
      {"imgMid_HH.bmp", plain.column(kLeftW + 300, 0, 1462, kHeight)},
      {"imgRight_HH.bmp", plain.crop(w - kRightW, 0, kRightW, kHeight)},
      {"imgTmallTab_HH.bmp", cat.crop(45, 4, 22, 21)},
  };
}
}  // namespace hh

// ---------------------------------------------------------------------------------------------
// Application icons: a globe per title bar, on the button face of the splash and console.

void globe_lines(cairo_t* cr, std::uint32_t rgb, double alpha) {
  set_colour(cr, rgb, alpha);
  cairo_set_line_width(cr, 1.1);
  cairo_save(cr);
  cairo_translate(cr, 16, 16);
  cairo_scale(cr, 5.5, 12.5);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
  cairo_stroke(cr);
  cairo_move_to(cr, 16, 3.5);
  cairo_line_to(cr, 16, 28.5);
  cairo_move_to(cr, 3.5, 16);
  cairo_line_to(cr, 28.5, 16);
  cairo_move_to(cr, 5.5, 9.5);
  cairo_line_to(cr, 26.5, 9.5);
  cairo_move_to(cr, 5.5, 22.5);
  cairo_line_to(cr, 26.5, 22.5);
  cairo_stroke(cr);
}

void globe_shading(cairo_t* cr) {
  cairo_arc(cr, 16, 16, 12.5, 0, 2 * M_PI);
  cairo_pattern_t* shine = cairo_pattern_create_radial(12, 11, 1, 16, 16, 13);
  cairo_pattern_add_color_stop_rgba(shine, 0, 1, 1, 1, 0.55);
  cairo_pattern_add_color_stop_rgba(shine, 1, 0, 0, 0, 0.18);
  cairo_set_source(cr, shine);
  cairo_fill(cr);
  cairo_pattern_destroy(shine);
}

Bitmap icon(int kind) {
  Canvas c(32, 32, kBtnFace);
  cairo_t* cr = c.cr();
  cairo_arc(cr, 16, 16, 12.5, 0, 2 * M_PI);
  cairo_clip(cr);
  if (kind == 0) {
    fill_rect(cr, 0, 0, 32, 32, 0x2A7FD4);
  } else if (kind == 1) {
    // Three bands in the colours of the Chrome-like bar's theme.
    fill_rect(cr, 0, 0, 32, 11, 0xDB4437);
    fill_rect(cr, 0, 11, 32, 10, 0xF4B400);
    fill_rect(cr, 0, 21, 32, 11, 0x0F9D58);
  } else {
    fill_rect(cr, 0, 0, 32, 32, 0x4A3FA8);
  }
  globe_lines(cr, 0xFFFFFF, 0.75);
  globe_shading(cr);
  cairo_reset_clip(cr);
  cairo_arc(cr, 16, 16, 12.5, 0, 2 * M_PI);
  stroke_with(cr, kind == 0 ? 0x174D8A : kind == 1 ? 0x6B6B6B : 0x2B2366, 1.0);
  if (kind == 0) {
    // An orbit ring round the globe.
    cairo_save(cr);
    cairo_translate(cr, 16, 17);
    cairo_rotate(cr, -0.45);
    cairo_scale(cr, 15, 5);
    cairo_arc(cr, 0, 0, 1, 0.15 * M_PI, 1.05 * M_PI);
    cairo_restore(cr);
    stroke_with(cr, 0xF2B233, 2.2);
  } else if (kind == 2) {
    // An orange sweep wrapped round the globe's left and bottom.
    cairo_arc_negative(cr, 16, 16, 14, -0.15 * M_PI, -1.2 * M_PI);
    stroke_with(cr, 0xFF7A1A, 3.5);
    cairo_arc_negative(cr, 16, 16, 14, -1.2 * M_PI, -1.35 * M_PI);
    stroke_with(cr, 0xFFB238, 2.5);
  }
  return c.crop(0, 0, 32, 32);
}

std::vector<OutputPicture> icons() {
  return {{"icoIE.bmp", icon(0)}, {"icoCR.bmp", icon(1)}, {"icoHH.bmp", icon(2)}};
}

// ---------------------------------------------------------------------------------------------
// Preview: the three bars laid out as the browser form lays them out, with their labels.

struct Label {
  int left, top, width, height;
  const char* text;
  int px;
  std::uint32_t colour;
  bool opaque;
  std::uint32_t background;
};

void place(cairo_t* cr, const Bitmap& picture, int x, int y, int w, int h, bool stretch) {
  if (picture.empty() || w <= 0 || h <= 0) return;
  Bitmap copy = picture;
  cairo_surface_t* s = copy.cairo_surface();
  cairo_save(cr);
  cairo_rectangle(cr, x, y, w, h);
  cairo_clip(cr);
  cairo_translate(cr, x, y);
  if (stretch) cairo_scale(cr, static_cast<double>(w) / picture.width(),
                           static_cast<double>(h) / picture.height());
  cairo_set_source_surface(cr, s, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_destroy(s);
}

void label(cairo_t* cr, const Label& l) {
  cairo_save(cr);
  cairo_rectangle(cr, l.left, l.top, l.width, l.height);
  cairo_clip(cr);
  if (l.opaque) fill_rect(cr, l.left, l.top, l.width, l.height, l.background);
  draw_text(cr, l.text, l.left, l.top - 2, l.px, l.colour);
  cairo_restore(cr);
}

bool load(const std::string& folder, const char* name, Bitmap& out) {
  std::string error;
  if (platform::load_image_file(folder + "/" + name, out, error)) return true;
  std::fprintf(stderr, "draw_pictures: %s\n", error.c_str());
  return false;
}

bool preview(const std::string& folder, const std::string& png, int w) {
  const char* kTitle = "淘宝网 - 淘！我喜欢";
  const char* kTmallTitle = "天猫tmall.com--理想生活上天猫";
  const char* kUrl = "https://www.taobao.com/";
  const char* kTmallUrl = "https://detail.tmall.com/item.htm?id=42";
  std::vector<std::pair<const char*, Bitmap>> p = {
      {"imgLeft2.jpg", {}}, {"imgM1.jpg", {}}, {"imgM2.jpg", {}}, {"imgLeft1.jpg", {}},
      {"imgTmallTab.jpg", {}}, {"imgTmallURL.jpg", {}}, {"imgRight.jpg", {}},
      {"imgLeft_CR.bmp", {}}, {"imgMid_CR.bmp", {}}, {"ImgTmallTab_CR.bmp", {}},
      {"imgRight_CR.bmp", {}}, {"imgLeft_HH.bmp", {}}, {"imgMid_HH.bmp", {}},
      {"imgRight_HH.bmp", {}}, {"imgTmallTab_HH.bmp", {}}, {"icoIE.bmp", {}},
      {"icoCR.bmp", {}}, {"icoHH.bmp", {}}};
  for (auto& [name, bitmap] : p)
    if (!load(folder, name, bitmap)) return false;
  auto pic = [&](const char* name) -> const Bitmap& {
    for (auto& [n, b] : p)
      if (std::string(n) == name) return b;
    return p.front().second;
  };

  const int gap = 12;
  const int height = 2 * (58 + 61 + 71) + 7 * gap + 40;
  Canvas c(w, height, 0x808080);
  cairo_t* cr = c.cr();
  int y = gap;
  for (int tmall = 0; tmall < 2; ++tmall) {
    const char* title = tmall ? kTmallTitle : kTitle;
    const char* url = tmall ? kTmallUrl : kUrl;
    // IE-like bar.
    {
      cairo_save(cr);
      cairo_translate(cr, 0, y);
      fill_rect(cr, 0, 0, w, 58, kBtnFace);
      cairo_rectangle(cr, 0, 0, w, 58);
      cairo_clip(cr);
      const int left2 = ie::kLeft1W, left2_w = ie::left2_width(w), m1 = left2 + left2_w;
      const int m2 = m1 + ie::kM1W, m2_w = w - m2 - ie::kRightW + 3;
      place(cr, pic("imgLeft2.jpg"), left2, 0, left2_w, 56, true);
      place(cr, pic("imgM1.jpg"), m1, -1, ie::kM1W, 57, false);
      place(cr, pic("imgM2.jpg"), m2, -1, m2_w, 57, true);
      place(cr, pic("imgLeft1.jpg"), 0, 0, ie::kLeft1W, 58, false);
      if (tmall) {
        place(cr, pic("imgTmallTab.jpg"), m1 + 64, 29, 19, 20, false);
        place(cr, pic("imgTmallURL.jpg"), 74, 29, 17, 17, true);
      }
      label(cr, {m1 + 85, 33, 153, 13, title, 11, 0x000000, true, kWindow});
      label(cr, {left2 + 1, 32, left2_w - 1, 13, url, 11, 0x454545, false, 0});
      const int r = w - ie::kPanelRightW;
      fill_rect(cr, r, 0, ie::kPanelRightW, 58, kBtnFace);
      place(cr, pic("imgRight.jpg"), r, 0, ie::kPanelRightW, 58, false);
      cairo_restore(cr);
      y += 58 + gap;
    }
    // Chrome-like bar.
    {
      cairo_save(cr);
      cairo_translate(cr, 0, y);
      fill_rect(cr, 0, 0, w, 61, kBtnFace);
      const int mid_w = w - cr_bar::kLeftW - cr_bar::kRightW + 1;
      place(cr, pic("imgLeft_CR.bmp"), 0, 0, cr_bar::kLeftW, 61, false);
      place(cr, pic("imgMid_CR.bmp"), cr_bar::kLeftW, 0, mid_w, 61, true);
      if (tmall) place(cr, pic("ImgTmallTab_CR.bmp"), 13, 1, 21, 22, false);
      place(cr, pic("imgRight_CR.bmp"), w - cr_bar::kRightW, 0, cr_bar::kRightW, 61, false);
      label(cr, {120, 36, mid_w + 170, 13, url, 13, 0x454545, true, kWindow});
      label(cr, {36, 6, 142, 13, title, 11, 0x000000, true, kWindow});
      cairo_restore(cr);
      y += 61 + gap;
    }
    // Firefox-like bar.
    {
      cairo_save(cr);
      cairo_translate(cr, 0, y);
      fill_rect(cr, 0, 0, w, 71, kBtnFace);
      const int mid_w = w - hh::kLeftW - hh::kRightW;
      place(cr, pic("imgLeft_HH.bmp"), 0, 0, hh::kLeftW, 71, false);
      place(cr, pic("imgMid_HH.bmp"), hh::kLeftW, 0, mid_w, 71, false);
      place(cr, pic("imgRight_HH.bmp"), w - hh::kRightW, 0, hh::kRightW, 71, false);
      label(cr, {70, 9, 155, 13, title, 11, 0x000000, false, 0});
      label(cr, {91, 43, mid_w + 220, 13, url, 13, 0x000000, true, kWindow});
      if (tmall) place(cr, pic("imgTmallTab_HH.bmp"), 45, 4, 22, 21, false);
      cairo_restore(cr);
      y += 71 + gap;
    }
  }
  for (int i = 0; i < 3; ++i) {
    fill_rect(cr, gap + i * 44 - 2, y - 2, 36, 36, kBtnFace);
    place(cr, pic(i == 0 ? "icoIE.bmp" : i == 1 ? "icoCR.bmp" : "icoHH.bmp"), gap + i * 44, y,
          32, 32, false);
  }
  std::string error;
  if (!platform::save_png_file(c.bitmap(), png, error)) {
    std::fprintf(stderr, "draw_pictures: %s\n", error.c_str());
    return false;
  }
  return true;
}

bool write_picture(const std::string& folder, const OutputPicture& p) {
  const std::string path = folder + "/" + p.name;
  const bool jpeg = p.name.size() > 4 && p.name.compare(p.name.size() - 4, 4, ".jpg") == 0;
  const std::string bytes = jpeg ? platform::encode_jpeg(p.bitmap, 90) : platform::encode_bmp(p.bitmap);
  std::FILE* f = bytes.empty() ? nullptr : std::fopen(path.c_str(), "wb");
  const bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  if (f && std::fclose(f) != 0) return false;
  if (!ok) std::fprintf(stderr, "draw_pictures: cannot write %s\n", path.c_str());
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || std::string(argv[1]) == "--help") {
    std::fprintf(stderr, "usage: draw_pictures OUTPUT_FOLDER [--preview FILE.png [WIDTH]]\n");
    return argc < 2 ? 2 : 0;
  }
  const std::string folder = argv[1];
  std::vector<OutputPicture> all;
  for (auto* part : {&ie::pictures, &cr_bar::pictures, &hh::pictures, &icons})
    for (auto& p : part()) all.push_back(std::move(p));
  for (const auto& p : all)
    if (!write_picture(folder, p)) return 1;
  if (argc >= 4 && std::string(argv[2]) == "--preview") {
    const int width = argc >= 5 ? std::atoi(argv[4]) : kDesignWidth;
    if (width < 600 || !preview(folder, argv[3], width)) return 1;
  }
  return 0;
}
