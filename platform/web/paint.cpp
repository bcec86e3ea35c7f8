// Painting the layout: simple and legible, not pixel-exact to any browser.
#include "platform/web/paint.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>

#include "platform/web/document.h"
#include "platform/web/layout.h"
#include "platform/web/style.h"
#include "platform/web/text_metrics.h"

namespace web {

namespace {

// Splits 0xRRGGBB into three bytes scaled to 0..1: 0x808080 gives 128/255, about 0.502, for each
// channel, and any bits above the low 24 are ignored.
void set_rgb(cairo_t* cr, std::uint32_t rgb) {
  cairo_set_source_rgb(cr, ((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0);
}

}  // namespace

// One pango layout per text and size: shaping a text is most of the cost of drawing it, and a
// page is painted again at each capture with mostly the same texts in view.
class ShapedTexts {
 public:
  // Hinting of glyph outlines and of metrics is turned off, so shapes and advances are not snapped
  // to the device grid; the options object can be destroyed at once because pango copies it into
  // the context.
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
    // The key pairs size with text, so the same words at 14 and 16 px are two entries; try_emplace
    // puts a null placeholder in place, so a miss costs one lookup.
    auto [at, fresh] = layouts_.try_emplace({px, text}, nullptr);
    if (!fresh) return at->second;
    // Checked after the placeholder went in: the 2049th distinct entry empties the map, so after
    // any call it holds at most 2048 layouts. clear() invalidates `at`, so the key goes in again.
    if (layouts_.size() > kMostTexts) {
      // A page scrolled through from top to bottom: start again rather than hold every text.
      clear();
      at = layouts_.try_emplace({px, text}, nullptr).first;
    }
    PangoLayout* layout = pango_layout_new(context_);
    // font_ is one description reused for every size. Its absolute size is set in pango units (16
    // px gives 16 * 1024) just before the layout takes its own copy, so later sizes do not change
    // earlier layouts.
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
  // The first painting of a layout makes its cache from this context; later paintings reuse the
  // texts shaped then.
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

namespace {

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
  bool empty() const { return width <= 0 || height <= 0; }
  bool contains(const Rect& r) const {
    return r.x >= x && r.y >= y && r.x + r.width <= x + width && r.y + r.height <= y + height;
  }
  // The overlap of two rectangles, with sides clamped at zero: {0,0,10,10} meet {20,0,5,5} has
  // left 20 and right 10, so width 0 and the result is empty.
  Rect meet(const Rect& r) const {
    const int left = std::max(x, r.x), top = std::max(y, r.y);
    const int right = std::min(x + width, r.x + r.width),
              bottom = std::min(y + height, r.y + r.height);
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
  }
};

// Draws the layout's paint steps that reach the viewport, each cut to its clip.
class PagePainter {
 public:
  PagePainter(cairo_t* cr, const Layout& layout, Rect view, std::vector<PaintRecord>* records)
      : cr_(cr),
        layout_(layout),
        view_(view),
        records_(records),
        text_(cr, layout.shaped_texts()) {}

  // Later steps are drawn over earlier ones, so the layout's paint order alone decides what covers
  // what; each step's index points into the list its kind names.
  void paint() {
    for (const Layout::PaintStep& step : layout_.paint_order()) {
      switch (step.kind) {
        case Layout::PaintStep::Kind::fill:
          fill(layout_.fills()[step.index]);
          break;
        case Layout::PaintStep::Kind::decoration:
          decoration(layout_.decorations()[step.index]);
          break;
        case Layout::PaintStep::Kind::text:
          text(layout_.fragments()[step.index]);
          break;
      }
    }
  }

 private:
  // An element without a present box gives an empty rectangle at the origin, which shown() then
  // rejects.
  static Rect box_of(const Element* e) {
    const LayoutBox& b = TreeAccess::box(*const_cast<Element*>(e));
    return b.present ? Rect{b.x, b.y, b.width, b.height} : Rect{};
  }
  // The part of r inside its clip.
  Rect cut_to(const Rect& r, int clip) const {
    if (clip < 0) return r;
    const Layout::Clip& c = layout_.clips()[static_cast<std::size_t>(clip)];
    return r.meet({c.x, c.y, c.width, c.height});
  }
  bool shown(const Rect& area) const { return !area.meet(view_).empty(); }
  void record(PaintRecord::Kind kind, const Rect& area) {
    if (!records_) return;
    const Rect r = area.meet(view_);
    records_->push_back({kind, r.x, r.y, r.width, r.height});
  }
  void rectangle(const Rect& r, std::uint32_t rgb) {
    set_rgb(cr_, rgb);
    cairo_rectangle(cr_, r.x, r.y, r.width, r.height);
    cairo_fill(cr_);
  }
  // Cuts what follows to `area` when it does not hold the whole of `full`.
  bool cut(const Rect& full, const Rect& area) {
    if (area.contains(full)) return false;
    cairo_save(cr_);
    cairo_rectangle(cr_, area.x, area.y, area.width, area.height);
    cairo_clip(cr_);
    return true;
  }

  void fill(const Layout::Fill& f) {
    const Rect box = box_of(f.element);
    const Rect area = cut_to(box, f.clip);
    if (!shown(area)) return;
    // A fill without a background draws no ground and leaves no record; its border strips are
    // never recorded.
    if (f.background) {
      rectangle(area, *f.background);
      record(PaintRecord::Kind::fill, area);
    }
    const int w = f.border_px;
    if (w > 0) {
      // Four strips along the box's edges, each cut to the visible area: for a 100x50 box with a 2
      // px border, top {x,y,100,2}, bottom {x,y+48,100,2}, left {x,y,2,50}, right {x+98,y,2,50}.
      // The corners are painted twice.
      for (const Rect side :
           {Rect{box.x, box.y, box.width, w}, Rect{box.x, box.y + box.height - w, box.width, w},
            Rect{box.x, box.y, w, box.height}, Rect{box.x + box.width - w, box.y, w, box.height}}) {
        if (const Rect part = side.meet(area); !part.empty()) rectangle(part, f.border_color);
      }
    }
  }

  void decoration(const Layout::Decoration& d) {
    const Rect box = box_of(d.element);
    const Rect area = cut_to(box, d.clip);
    if (!shown(area)) return;
    const bool cutting = cut(box, area);
    const bool filled = d.kind != Layout::Decoration::Kind::field;
    rectangle(box, filled ? d.background : 0xFFFFFF);
    record(PaintRecord::Kind::fill, area);
    set_rgb(cr_, 0x808080);
    cairo_set_line_width(cr_, 1);
    // Half-pixel offsets put the 1 px line on whole pixels just inside the box's edges.
    cairo_rectangle(cr_, box.x + 0.5, box.y + 0.5, box.width - 1, box.height - 1);
    cairo_stroke(cr_);
    if (!d.label.empty()) {
      // When already cut, the area lies inside the box, so that clip also keeps the label in;
      // otherwise the label gets its own clip to the box.
      if (!cutting) {
        cairo_save(cr_);
        cairo_rectangle(cr_, box.x, box.y, box.width, box.height);
        cairo_clip(cr_);
      }
      text_.draw(d.label, d.font_px, d.color, box.x + 4, box.y + 2);
      record(PaintRecord::Kind::text, area);
      if (!cutting) cairo_restore(cr_);
    }
    if (cutting) cairo_restore(cr_);
  }

  void text(const Layout::Fragment& f) {
    const Rect run{f.x, f.y, f.width, f.height};
    const Rect area = cut_to(run, f.clip);
    if (!shown(area)) return;
    const bool cutting = cut(run, area);
    text_.draw(f.text, f.font_px, f.color, f.x, f.y);
    record(PaintRecord::Kind::text, area);
    if (cutting) cairo_restore(cr_);
  }

  cairo_t* cr_;
  const Layout& layout_;
  Rect view_;
  std::vector<PaintRecord>* records_;
  TextPainter text_;
};

}  // namespace

// The viewport is cut and painted white first, so a non-HTML or closed document shows as a white
// page; the outer save and restore return cr to its state at the call.
void paint_document(const Document& document, cairo_t* cr, std::vector<PaintRecord>* records) {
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
  // The engine's own reading: a page refusing the program's DOM calls still shows.
  const Layout& layout = document.engine_layout();
  // Shifting by the negative scroll maps document coordinates onto the context's origin, so the
  // view rectangle given to the painter, and so the records, stay in document coordinates.
  cairo_translate(cr, -w.scroll_x(), -w.scroll_y());
  PagePainter(cr, layout, {w.scroll_x(), w.scroll_y(), w.viewport_width(), w.viewport_height()},
              records)
      .paint();
  cairo_restore(cr);
}

}  // namespace web
