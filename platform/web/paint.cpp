// Painting the layout: simple and legible, not pixel-exact to any browser.
#include "platform/web/paint.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <map>
#include <string>
#include <utility>

#include "platform/web/document.h"
#include "platform/web/layout.h"
#include "platform/web/style.h"
#include "platform/web/text_metrics.h"

namespace web {

namespace {

void set_rgb(cairo_t* cr, std::uint32_t rgb) {
  cairo_set_source_rgb(cr, ((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0);
}

}  // namespace

// One pango layout per text and size: shaping a text is most of the cost of drawing it, and a
// page is painted again at each capture with mostly the same texts in view.
class ShapedTexts {
 public:
  explicit ShapedTexts(cairo_t* cr) : context_(pango_cairo_create_context(cr)) {
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(context_, options);
    cairo_font_options_destroy(options);
    font_ = pango_font_description_from_string(kPageFontFamily);
  }
  ~ShapedTexts() {
    clear();
    pango_font_description_free(font_);
    g_object_unref(context_);
  }
  ShapedTexts(const ShapedTexts&) = delete;
  ShapedTexts& operator=(const ShapedTexts&) = delete;

  PangoLayout* get(const std::string& text, int px) {
    auto [at, fresh] = layouts_.try_emplace({px, text}, nullptr);
    if (!fresh) return at->second;
    if (layouts_.size() > kMostTexts) {
      // A page scrolled through from top to bottom: start again rather than hold every text.
      clear();
      at = layouts_.try_emplace({px, text}, nullptr).first;
    }
    PangoLayout* layout = pango_layout_new(context_);
    pango_font_description_set_absolute_size(font_, px * PANGO_SCALE);
    pango_layout_set_font_description(layout, font_);
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    at->second = layout;
    return layout;
  }

 private:
  static constexpr std::size_t kMostTexts = 2048;

  void clear() {
    for (auto& [key, layout] : layouts_) g_object_unref(layout);
    layouts_.clear();
  }

  PangoContext* context_;
  PangoFontDescription* font_;
  std::map<std::pair<int, std::string>, PangoLayout*> layouts_;
};

void ShapedTextsDeleter::operator()(ShapedTexts* texts) const { delete texts; }

namespace {

class TextPainter {
 public:
  TextPainter(cairo_t* cr, ShapedTextsCache& cache) : cr_(cr) {
    if (!cache) cache.reset(new ShapedTexts(cr));
    texts_ = cache.get();
  }

  void draw(const std::string& text, int px, std::uint32_t color, double x, double y) {
    PangoLayout* layout = texts_->get(text, px);
    set_rgb(cr_, color);
    cairo_move_to(cr_, x, y);
    pango_cairo_show_layout(cr_, layout);
  }

 private:
  cairo_t* cr_;
  ShapedTexts* texts_;
};

}  // namespace

void paint_document(const Document& document, cairo_t* cr) {
  const Window& w = document.parentWindow();
  cairo_save(cr);
  cairo_rectangle(cr, 0, 0, w.viewport_width(), w.viewport_height());
  cairo_clip(cr);
  set_rgb(cr, 0xFFFFFF);
  cairo_paint(cr);
  if (!document.isHTML() || document.closed()) {
    cairo_restore(cr);
    return;
  }
  const Layout& layout = document.layout();
  cairo_translate(cr, -w.scroll_x(), -w.scroll_y());
  const int view_top = w.scroll_y(), view_bottom = w.scroll_y() + w.viewport_height();
  auto visible = [&](int y, int h) { return y + h >= view_top && y <= view_bottom; };

  // Backgrounds in document order, so that inner boxes paint over outer ones.
  for (Element* e : document.element_order()) {
    const LayoutBox& b = TreeAccess::box(*e);
    if (!b.present || !visible(b.y, b.height) || !e->attribute_value("style")) continue;
    Style parent;
    const Style s = compute_style(*e, parent, 0);
    if (!s.background) continue;
    set_rgb(cr, *s.background);
    cairo_rectangle(cr, b.x, b.y, b.width, b.height);
    cairo_fill(cr);
  }
  TextPainter text(cr, layout.shaped_texts());
  for (const auto& d : layout.decorations()) {
    const LayoutBox& b = TreeAccess::box(*const_cast<Element*>(d.element));
    if (!b.present || !visible(b.y, b.height)) continue;
    const bool filled = d.kind != Layout::Decoration::Kind::field;
    set_rgb(cr, filled ? d.background : 0xFFFFFF);
    cairo_rectangle(cr, b.x, b.y, b.width, b.height);
    cairo_fill(cr);
    set_rgb(cr, 0x808080);
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, b.x + 0.5, b.y + 0.5, b.width - 1, b.height - 1);
    cairo_stroke(cr);
    if (!d.label.empty()) {
      cairo_save(cr);
      cairo_rectangle(cr, b.x, b.y, b.width, b.height);
      cairo_clip(cr);
      text.draw(d.label, d.font_px, d.color, b.x + 4, b.y + 2);
      cairo_restore(cr);
    }
  }
  for (const auto& f : layout.fragments()) {
    if (visible(f.y, f.height)) text.draw(f.text, f.font_px, f.color, f.x, f.y);
  }
  cairo_restore(cr);
}

}  // namespace web
