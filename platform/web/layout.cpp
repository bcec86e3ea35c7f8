// The layout pass (block and inline flow, positioned boxes) and the geometry members of Element.
#include "platform/web/layout.h"

#include <algorithm>

#include "platform/web/document.h"
#include "platform/web/dom_error.h"
#include "platform/web/style.h"
#include "platform/web/text_metrics.h"

namespace web {

namespace {

// Elements nested deeper than this are not laid out, as if they were not displayed: each level
// takes a few frames of the thread's stack, and browsers' parsers stop nesting at this depth.
constexpr int kMaxLayoutDepth = 512;

bool is_break_space(char32_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
// Lines may break before and after each of these (CJK and full-width forms).
bool is_wide(char32_t c) { return c >= 0x2E80; }

// An attribute as layout reads it: the engine's own reading, without the checks of the page's
// calls, so that a page refusing DOM calls can still be laid out for its frames.
std::string attribute_or(const Element& e, std::string_view name, std::string_view fallback) {
  const std::string* value = e.attribute_value(name);
  return std::string(value ? std::string_view(*value) : fallback);
}

}  // namespace

// One layout pass over the tree.
class Flow {
 public:
  Flow(Layout& layout, int viewport_width, int viewport_height)
      : layout_(layout), metrics_(TextMetrics::instance()), viewport_w_(viewport_width),
        viewport_h_(viewport_height) {}

  // The root is styled against a default parent style and forced to block, so it always opens a
  // block container at the origin across the full viewport width, whatever its own display says.
  void run(Element& root) {
    Style initial;
    Style s = compute_style(root, initial, viewport_w_);
    s.display = Display::block;
    layout_block(root, s, 0, 0, viewport_w_, false);
    extend(TreeAccess::box(root));
  }
  // The farthest right and bottom edges reached by any placed box or text run, which update()
  // reports as the content size.
  int max_right() const { return max_right_; }
  int max_bottom() const { return max_bottom_; }
  // The number of layers opened, layer 0 included, which order_painting needs to size its buckets.
  int layers() const { return layer_count_; }

 private:
  // One piece of a line waiting to be placed: a word, an inline-block or replaced element, or the
  // start or end of an inline element.
  struct Item {
    enum class Kind { text, atomic, marker } kind = Kind::text;
    // Pixels; ascent is the distance from the item's top to the baseline, which flush_line lines
    // up across the line.
    int width = 0, height = 0, ascent = 0;
    int space_before = 0;  // collapsed white space in front of the item
    Element* owner = nullptr;  // innermost open inline element, or the atomic element itself
    std::string text;
    int font_px = 16;
    std::uint32_t color = 0;
    // Copied from the flow's current layer and clip when the item is made, so a wrap does not
    // change where it paints.
    int layer = 0, clip = -1;
    std::size_t frag_begin = 0, frag_end = 0;  // atomic: its own fragments, to be moved
    int margin_left = 0;                       // atomic: space before its box
    bool opening = false;                      // marker: the start of an inline element
  };

  // The children of one block container, flowed into lines and blocks.
  struct Container {
    Element* element = nullptr;
    const Style* style = nullptr;
    // The content box's left, top and width, inside the padding.
    int cx = 0, cy = 0, cw = 0;
    int cursor_y = 0;
    // The bottom margin of the last block, held back so the next block or line can collapse it
    // with its own top margin.
    int pending_margin = 0;
    int used_right = 0;  // the rightmost content, for shrink-to-fit widths
    std::vector<Item> line;
    int line_width = 0;
    // Set by white space seen since the last item; the flag lives in the container, so white space
    // across text nodes and inline elements collapses to one space.
    bool pending_space = false;
    // The inline elements open at this point, innermost last, and their computed styles in
    // parallel.
    std::vector<Element*> inline_stack;
    std::vector<Style> style_stack;
  };

  // Boxes that are not present leave the page's extent as it is.
  void extend(const LayoutBox& b) {
    if (!b.present) return;
    max_right_ = std::max(max_right_, b.x + b.width);
    max_bottom_ = std::max(max_bottom_, b.y + b.height);
  }

  // Places e's border box at (x, y) with the given border-box width and lays out its children.
  // Returns the border-box height.
  int layout_block(Element& e, const Style& s, int x, int y, int width, bool shrink) {
    LayoutBox& box = TreeAccess::box(e);
    box.present = true;
    box.x = x;
    box.y = y;
    box.width = width;
    // Relative, absolute and fixed all count as positioned here.
    const bool positioned = s.position != Position::static_;
    // Saved so the box's own layer and clip apply only to its subtree and are restored once the
    // children are done.
    const int outer_layer = layer_, outer_clip = clip_;
    // Each positioned box opens the next layer number in document order; layer_count_ starts at 1
    // because layer 0 is the normal flow.
    if (positioned) layer_ = layer_count_++;
    // The fill is recorded before the box pushes its own clip, so its background and border are
    // cut only by the clips around it.
    add_fill(e, s);
    if (s.clips) {
      // The clip's parent is the enclosing clip, which was pushed earlier, so a parent's index is
      // always below its child's; resolve_clips relies on that.
      layout_.clips_.push_back({&e, clip_, s.border_px});
      clip_ = static_cast<int>(layout_.clips_.size()) - 1;
    }
    if (positioned) positioned_.push_back({&e, clip_});
    Container c;
    c.element = &e;
    c.style = &s;
    // Padding indices run top, right, bottom, left, as their uses here show; the content starts
    // inside the padding only.
    c.cx = x + s.padding[3];
    c.cy = c.cursor_y = y + s.padding[0];
    c.cw = std::max(0, width - s.padding[1] - s.padding[3]);
    for (auto& child : TreeAccess::children(e)) add_node(c, *child);
    flush_line(c);
    if (positioned) positioned_.pop_back();
    layer_ = outer_layer;
    clip_ = outer_clip;
    // The last child's bottom margin counts inside the box: with cy 10, cursor_y 50 and
    // pending_margin 8 the content is 48 high.
    const int content_h = c.cursor_y + c.pending_margin - c.cy;
    // A set height replaces the content height; padding is added either way, so height 100 with
    // padding 5 and 5 gives 110.
    box.height = (s.height ? *s.height : content_h) + s.padding[0] + s.padding[2];
    // For shrink-to-fit the width becomes the content's rightmost edge plus the right padding,
    // never more than offered: x 0, used_right 120, padding 4 and width 300 give 124.
    if (shrink) box.width = std::min(width, c.used_right - x + s.padding[1]);
    extend(box);
    return box.height;
  }

  void add_node(Container& c, Node& n) {
    if (n.type() == NodeType::comment) return;
    if (n.type() == NodeType::text) {
      add_text(c, static_cast<CharacterData&>(n).data());
      return;
    }
    auto& e = static_cast<Element&>(n);
    // Too deep an element is dropped with its whole subtree; text nodes do not count towards the
    // depth.
    if (depth_ >= kMaxLayoutDepth) return;
    ++depth_;
    // Decrements the depth on every return path below.
    struct Leave {
      int& depth;
      ~Leave() { --depth; }
    } leave{depth_};
    // Styles inherit from the innermost open inline element, or from the container when none is
    // open.
    const Style& parent = c.style_stack.empty() ? *c.style : c.style_stack.back();
    Style s = compute_style(e, parent, c.cw);
    if (s.display == Display::none) return;
    // Absolute and fixed boxes leave the flow: they take no space in the line or the cursor.
    if (s.position == Position::absolute || s.position == Position::fixed) {
      place_absolute(c, e, s);
      return;
    }
    // A br adds an empty closing marker and forces the line out, so even a line holding only the
    // break gets height.
    if (e.local_name() == "br") {
      add_marker(c, e, s, 0, false);
      flush_line(c, true);
      return;
    }
    if (s.display == Display::block) {
      place_block(c, e, s);
      return;
    }
    if (s.display == Display::inline_block) {
      add_atomic(c, e, s);
      return;
    }
    // An inline element: its content joins the line; its box is the union of its pieces.
    TreeAccess::box(e) = LayoutBox{};
    add_fill(e, s);
    // The opening marker's width is the left margin plus left padding; the closing one carries the
    // right side.
    add_marker(c, e, s, s.margin[3] + s.padding[3], true);
    c.inline_stack.push_back(&e);
    c.style_stack.push_back(s);
    for (auto& child : TreeAccess::children(e)) add_node(c, *child);
    c.style_stack.pop_back();
    c.inline_stack.pop_back();
    add_marker(c, e, s, s.margin[1] + s.padding[1], false);
  }

  // Only left and top move a relative box; right and bottom are not read.
  int relative_dx(const Style& s) const { return s.position == Position::relative ? s.left.value_or(0) : 0; }
  int relative_dy(const Style& s) const { return s.position == Position::relative ? s.top.value_or(0) : 0; }

  void place_block(Container& c, Element& e, const Style& s) {
    // Inline content before a block is finished as its own line first.
    flush_line(c);
    // Collapsed margins take the larger one: a previous bottom margin of 20 and a top margin of 10
    // leave 20.
    const int top = c.cursor_y + std::max(c.pending_margin, s.margin[0]);
    int width;
    int x = c.cx + s.margin[3];
    if (s.width) {
      width = *s.width + s.padding[1] + s.padding[3];
      // Centring needs a set width and both horizontal margins auto: cw 800 and width 200 give x =
      // cx + 300; a wider box sits at cx.
      if (s.margin_auto[1] && s.margin_auto[3]) x = c.cx + std::max(0, (c.cw - width) / 2);
    } else {
      width = std::max(0, c.cw - s.margin[1] - s.margin[3]);
    }
    // A relative box moves with its content; the flow goes on where it would have stood.
    const int h = layout_block(e, s, x + relative_dx(s), top + relative_dy(s), width, false);
    // The cursor moves from the unshifted top, so a relative offset does not move the content that
    // follows.
    c.cursor_y = top + h;
    c.pending_margin = s.margin[2];
    c.used_right = std::max(c.used_right, x + width + s.margin[1]);
    // Inline ancestors that hold a block take its box into theirs.
    for (Element* open : c.inline_stack) unite(TreeAccess::box(*open), TreeAccess::box(e));
  }

  void place_absolute(Container& c, Element& e, const Style& s) {
    // Fixed boxes, and absolute ones with no positioned ancestor, use the viewport at the origin
    // as the containing block.
    int cb_x = 0, cb_y = 0, cb_w = viewport_w_;
    // The box is cut only by the clips around its containing block.
    const int outer_clip = clip_;
    clip_ = -1;
    // The positioned ancestor's x, y and width are set when its layout begins, before its
    // children, so they are readable here; its height is not yet.
    if (s.position == Position::absolute && !positioned_.empty()) {
      const LayoutBox& cb = TreeAccess::box(*positioned_.back().element);
      cb_x = cb.x;
      cb_y = cb.y;
      cb_w = cb.width;
      clip_ = positioned_.back().clip;
    }
    // Without left or top the box stays where it would have stood in the flow: at the content's
    // left, and below the cursor and pending margin.
    const int x = (s.left ? cb_x + *s.left : c.cx) + s.margin[3];
    const int y = (s.top ? cb_y + *s.top : c.cursor_y + c.pending_margin) + s.margin[0];
    // The room from x to the containing block's right edge: containing block at 0 with width 500
    // and left 100 leaves 400.
    const int avail = std::max(0, cb_w - (x - cb_x) - s.margin[1]);
    if (s.width) {
      layout_block(e, s, x, y, *s.width + s.padding[1] + s.padding[3], false);
    } else {
      shrink_to_fit(e, s, x, y, avail);
    }
    clip_ = outer_clip;
  }

  // The box's background and border, if it has either, in the layer and clip it paints in.
  void add_fill(const Element& e, const Style& s) {
    // Boxes with neither background nor border record no fill.
    if (!s.background && s.border_px == 0) return;
    layout_.fills_.push_back({&e, s.background, s.border_px, s.border_color, layer_, clip_});
  }

  // Lays out at the available width, then again at the width the content used.
  int shrink_to_fit(Element& e, const Style& s, int x, int y, int avail) {
    // The record counts are kept so the trial pass's fragments, decorations, fills and clips can
    // be dropped before the real pass.
    const std::size_t frags = layout_.fragments_.size();
    const std::size_t decos = layout_.decorations_.size();
    const std::size_t fills = layout_.fills_.size();
    const std::size_t clips = layout_.clips_.size();
    // The extent and the layer counter are restored as well, so the trial pass leaves nothing
    // behind and the second pass reuses the same layer numbers.
    const int saved_right = max_right_, saved_bottom = max_bottom_, saved_layers = layer_count_;
    layout_block(e, s, x, y, avail, true);
    const int used = TreeAccess::box(e).width;
    layout_.fragments_.resize(frags);
    layout_.decorations_.resize(decos);
    layout_.fills_.resize(fills);
    layout_.clips_.resize(clips);
    max_right_ = saved_right;
    max_bottom_ = saved_bottom;
    layer_count_ = saved_layers;
    return layout_block(e, s, x, y, used, false);
  }

  // A missing piece changes nothing, and an empty box takes the piece as it is; otherwise the
  // result spans both: (0,0,10,10) and (20,5,10,10) give (0,0,30,15).
  static void unite(LayoutBox& into, const LayoutBox& b) {
    if (!b.present) return;
    if (!into.present) {
      into = b;
      return;
    }
    const int r = std::max(into.x + into.width, b.x + b.width);
    const int bt = std::max(into.y + into.height, b.y + b.height);
    into.x = std::min(into.x, b.x);
    into.y = std::min(into.y, b.y);
    into.width = r - into.x;
    into.height = bt - into.y;
  }

  const Style& current_style(const Container& c) const {
    return c.style_stack.empty() ? *c.style : c.style_stack.back();
  }

  // A marker holds no text; its height and ascent come from the element's font, so an inline
  // element gives the line at least its own line height.
  void add_marker(Container& c, Element& e, const Style& s, int width, bool opening) {
    Item it;
    it.kind = Item::Kind::marker;
    it.opening = opening;
    it.owner = &e;
    it.width = width;
    it.height = metrics_.line_height(s.font_px);
    it.ascent = metrics_.ascent(s.font_px);
    push_item(c, std::move(it), false);
  }

  // Text directly in the container has no owner; otherwise the innermost open inline element owns
  // it.
  void add_text(Container& c, std::string_view text) {
    const Style& s = current_style(c);
    Element* owner = c.inline_stack.empty() ? nullptr : c.inline_stack.back();
    const int px = s.font_px;
    std::size_t i = 0;
    while (i < text.size()) {
      std::size_t j = i;
      // next_utf8 reads one character and moves j past it.
      const char32_t ch = next_utf8(text, j);
      if (is_break_space(ch)) {
        c.pending_space = true;
        i = j;
        continue;
      }
      // A word: a run of narrow characters, or one wide character.
      std::size_t end = j;
      // A word's advances are summed before one rounding to pixels, so the errors of its
      // characters do not add up.
      int units = metrics_.advance_units(ch, px);
      // A wide character stands alone, so a line can break between any two of them; a narrow run
      // ends at white space or at a wide character.
      if (!is_wide(ch)) {
        while (end < text.size()) {
          std::size_t k = end;
          const char32_t d = next_utf8(text, k);
          if (is_break_space(d) || is_wide(d)) break;
          units += metrics_.advance_units(d, px);
          end = k;
        }
      }
      Item it;
      it.kind = Item::Kind::text;
      it.owner = owner;
      it.text.assign(text.substr(i, end - i));
      // Rounds to the nearest pixel: 10752 units give (10752 + 512) / 1024 = 11.
      it.width = (units + 512) / 1024;
      it.height = metrics_.line_height(px);
      it.ascent = metrics_.ascent(px);
      it.font_px = px;
      it.color = s.color;
      it.layer = layer_;
      it.clip = clip_;
      const bool space = c.pending_space;
      c.pending_space = false;
      push_item(c, std::move(it), space);
      i = end;
    }
  }

  void add_atomic(Container& c, Element& e, const Style& s) {
    Item it;
    it.kind = Item::Kind::atomic;
    it.owner = &e;
    // Where this element's own fragments begin, so that flush_line can move them with its box.
    it.frag_begin = layout_.fragments_.size();
    const std::string& n = e.local_name();
    const int px = s.font_px;
    const int line_h = metrics_.line_height(px);
    int w = 0, h = 0;
    // An absent or empty attribute gives nothing; otherwise atoi reads its leading digits, so
    // "50%" gives 50 and "abc" gives 0.
    auto attr_px = [&](const char* name) -> std::optional<int> {
      const std::string* v = e.attribute_value(name);
      if (!v || v->empty()) return std::nullopt;
      return std::atoi(v->c_str());
    };
    Layout::Decoration deco;
    deco.element = &e;
    deco.font_px = px;
    deco.color = s.color;
    deco.layer = layer_;
    deco.clip = clip_;
    // Replaced elements are drawn as one decoration and their children are not laid out.
    bool replaced = true;
    if (n == "img") {
      deco.kind = Layout::Decoration::Kind::image;
      deco.background = 0xC0C0C0;
      deco.label = attribute_or(e, "alt", "");
      // Without alt text a picture defaults to 24 by 24; with it, to the text's width plus 8 and a
      // line plus 4.
      const int alt_w = deco.label.empty() ? 24 : metrics_.text_width(deco.label, px) + 8;
      w = s.width ? *s.width : attr_px("width").value_or(alt_w);
      h = s.height ? *s.height : attr_px("height").value_or(deco.label.empty() ? 24 : line_h + 4);
    } else if (n == "input") {
      std::string type = attribute_or(e, "type", "text");
      // Lowercased so that, for example, "CHECKBOX" is matched; an empty type is not replaced by
      // the fallback and ends up a text field.
      for (char& ch : type) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      deco.label = attribute_or(e, "value", "");
      if (type == "checkbox" || type == "radio") {
        deco.kind = Layout::Decoration::Kind::field;
        // A checked box shows "x" whatever its value attribute says.
        deco.label = e.attribute_value("checked") ? "x" : "";
        w = h = 13;
      } else if (type == "submit" || type == "button" || type == "reset" || type == "image") {
        deco.kind = Layout::Decoration::Kind::button;
        deco.background = 0xE0E0E0;
        if (deco.label.empty()) deco.label = type == "reset" ? "Reset" : "Submit";
        w = metrics_.text_width(deco.label, px) + 16;
        h = line_h + 6;
      } else {
        deco.kind = Layout::Decoration::Kind::field;
        // The size attribute sets about half a font size per character: size 20 at 16 px gives 20
        // * 16 / 2 + 4 = 164.
        w = attr_px("size") ? *attr_px("size") * px / 2 + 4 : 150;
        h = line_h + 6;
      }
      // For inputs a set width or height is the content size, so padding is added; the other
      // replaced elements take it as the whole size.
      if (s.width) w = *s.width + s.padding[1] + s.padding[3];
      if (s.height) h = *s.height + s.padding[0] + s.padding[2];
    } else if (n == "select" || n == "textarea" || n == "iframe" || n == "object" || n == "embed" ||
               n == "video" || n == "canvas") {
      deco.kind = Layout::Decoration::Kind::field;
      w = s.width ? *s.width : n == "select" ? 100 : n == "textarea" ? 200 : 300;
      h = s.height ? *s.height : n == "select" ? line_h + 4 : n == "textarea" ? 40 : 150;
    } else {
      replaced = false;
    }
    if (replaced) {
      LayoutBox& box = TreeAccess::box(e);
      // The box is made at the origin; flush_line moves it to its place in the line.
      box = LayoutBox{true, 0, 0, w, h};
      layout_.decorations_.push_back(std::move(deco));
    } else {
      // An inline-block with content: laid out at the origin, moved into the line later.
      const int avail = std::max(0, c.cw - s.margin[1] - s.margin[3]);
      if (s.width) {
        layout_block(e, s, 0, 0, *s.width + s.padding[1] + s.padding[3], false);
      } else {
        shrink_to_fit(e, s, 0, 0, avail);
      }
      // The button's face goes before the decorations of its content, so within its layer it
      // paints beneath them.
      if (n == "button") {
        Layout::Decoration b;
        b.kind = Layout::Decoration::Kind::button;
        b.element = &e;
        b.background = s.background.value_or(0xE0E0E0);
        b.layer = layer_;
        b.clip = clip_;
        layout_.decorations_.insert(layout_.decorations_.begin() +
                                        static_cast<std::ptrdiff_t>(deco_begin_of(e)), b);
      }
    }
    // The item spans the margin box; its ascent is its full height, so its bottom margin edge sits
    // on the baseline.
    const LayoutBox& box = TreeAccess::box(e);
    it.frag_end = layout_.fragments_.size();
    it.width = box.width + s.margin[1] + s.margin[3];
    it.height = box.height + s.margin[0] + s.margin[2];
    it.ascent = it.height;
    it.margin_left = s.margin[3];
    const bool space = c.pending_space;
    c.pending_space = false;
    push_item(c, std::move(it), space);
  }

  // Walks back over the trailing decorations that belong to e or its descendants and returns where
  // that run starts: for [A, B in e, C in e] it returns 1.
  std::size_t deco_begin_of(const Element& e) const {
    // Decorations are appended in document order; the button's own goes before its content's.
    std::size_t i = layout_.decorations_.size();
    while (i > 0) {
      const Element* owner = layout_.decorations_[i - 1].element;
      bool inside = false;
      for (const Element* a = owner; a; a = a->parent()) {
        if (a == &e) inside = true;
      }
      if (!inside) break;
      --i;
    }
    return i;
  }

  void push_item(Container& c, Item it, bool space_before) {
    // The space is one space character at the current font, and none at the start of a line.
    const int space = (space_before && !c.line.empty())
                          ? (metrics_.advance_units(U' ', current_style(c).font_px) + 512) / 1024
                          : 0;
    // Markers never wrap, and a line without content never wraps, so an item wider than the line
    // stays on it and overflows.
    if (it.kind != Item::Kind::marker && !c.line.empty() && c.line_width + space + it.width > c.cw &&
        has_content(c)) {
      // Elements that open right before the wrapped item start on the new line with it.
      std::vector<Item> carried;
      // Zero-width opening markers at the line's end move with the wrapped item, so those elements
      // start where their first piece lands.
      while (!c.line.empty() && c.line.back().kind == Item::Kind::marker && c.line.back().opening &&
             c.line.back().width == 0) {
        carried.insert(carried.begin(), std::move(c.line.back()));
        c.line.pop_back();
      }
      flush_line(c);
      for (auto& m : carried) c.line.push_back(std::move(m));
    }
    // A space before the item is dropped when the wrap left it at the start of a line.
    it.space_before = c.line.empty() ? 0 : space;
    c.line_width += it.space_before + it.width;
    c.line.push_back(std::move(it));
  }

  // A marker counts as content only when it carries margin or padding width.
  static bool has_content(const Container& c) {
    for (const auto& i : c.line) {
      if (i.kind != Item::Kind::marker || i.width > 0) return true;
    }
    return false;
  }

  // Finishes the current line: places its items on one baseline and moves the cursor below it.
  // A forced break (br) makes a line even when it holds nothing but the break.
  void flush_line(Container& c, bool forced = false) {
    // A line of bare markers is not placed: their owners get a zero-size box at the cursor and the
    // cursor does not move.
    if (c.line.empty() || (!forced && !has_content(c))) {
      // Empty inline elements still get a place: at the cursor, with no height.
      for (auto& it : c.line) {
        if (it.owner) unite(TreeAccess::box(*it.owner), LayoutBox{true, c.cx, c.cursor_y + c.pending_margin, 0, 0});
      }
      c.line.clear();
      c.line_width = 0;
      return;
    }
    // The container's font sets the least line height and ascent, even when every item is smaller.
    const int strut_h = metrics_.line_height(c.style->font_px);
    const int strut_a = metrics_.ascent(c.style->font_px);
    int ascent = strut_a, descent = strut_h - strut_a;
    for (const auto& it : c.line) {
      // The line spans the largest ascent plus the largest descent: strut 20 high with ascent 16
      // and an item 30 high with ascent 24 give 24 + 6 = 30.
      ascent = std::max(ascent, it.ascent);
      descent = std::max(descent, it.height - it.ascent);
    }
    // The held margin is applied here, so a line after a block starts below that block's bottom
    // margin.
    const int top = c.cursor_y + c.pending_margin;
    c.pending_margin = 0;
    int x = c.cx;
    Layout::Fragment* last = nullptr;
    const Element* last_owner = nullptr;
    for (auto& it : c.line) {
      x += it.space_before;
      // Items are aligned on one baseline: each top is the line's ascent less the item's own.
      const int y = top + ascent - it.ascent;
      if (it.kind == Item::Kind::text) {
        // Adjacent words with the same owner, font, colour, row, layer and clip are merged into
        // one fragment, with a single space between them.
        if (last && last_owner == it.owner && last->font_px == it.font_px &&
            last->color == it.color && last->y == y && last->layer == it.layer &&
            last->clip == it.clip) {
          if (it.space_before) last->text.push_back(' ');
          last->text += it.text;
          last->width = x + it.width - last->x;
        } else {
          layout_.fragments_.push_back({x, y, it.width, it.height, std::move(it.text), it.font_px,
                                        it.color, it.layer, it.clip});
          last = &layout_.fragments_.back();
          last_owner = it.owner;
        }
        extend(LayoutBox{true, x, y, it.width, it.height});
      } else if (it.kind == Item::Kind::atomic) {
        // The atomic box was laid out elsewhere; its subtree and fragments are moved by the
        // difference to its slot after the left margin.
        const LayoutBox old = TreeAccess::box(*it.owner);
        move_subtree(*it.owner, x + it.margin_left - old.x, y - old.y, it);
        // Text after an atomic item starts a new fragment.
        last = nullptr;
        extend(TreeAccess::box(*it.owner));
      }
      // The inline elements around the item take its piece into their boxes; an atomic box is
      // its own element's box already.
      const LayoutBox piece = it.kind == Item::Kind::atomic ? TreeAccess::box(*it.owner)
                                                            : LayoutBox{true, x, y, it.width, it.height};
      // For an atomic item the piece is its own box, so the uniting starts at its parent and stops
      // at the container element.
      Element* first = it.kind == Item::Kind::atomic && it.owner ? it.owner->parent() : it.owner;
      for (Element* a = first; a && a != c.element; a = a->parent()) unite(TreeAccess::box(*a), piece);
      x += it.width;
    }
    // Kept for shrink-to-fit widths.
    c.used_right = std::max(c.used_right, x);
    c.cursor_y = top + ascent + descent;
    c.line.clear();
    c.line_width = 0;
  }

  // Moves every present box in the subtree and the item's recorded fragment range by the same
  // offset; boxes that are not present stay as they are.
  void move_subtree(Element& e, int dx, int dy, const Item& it) {
    if (dx == 0 && dy == 0) return;
    std::vector<Element*> stack{&e};
    while (!stack.empty()) {
      Element* cur = stack.back();
      stack.pop_back();
      LayoutBox& b = TreeAccess::box(*cur);
      if (b.present) {
        b.x += dx;
        b.y += dy;
      }
      for (auto& ch : TreeAccess::children(*cur)) {
        if (ch->is_element()) stack.push_back(static_cast<Element*>(ch.get()));
      }
    }
    for (std::size_t i = it.frag_begin; i < it.frag_end; ++i) {
      layout_.fragments_[i].x += dx;
      layout_.fragments_[i].y += dy;
    }
  }

  Layout& layout_;
  TextMetrics& metrics_;
  int viewport_w_, viewport_h_;
  int max_right_ = 0, max_bottom_ = 0;
  // The current element nesting, checked against kMaxLayoutDepth.
  int depth_ = 0;
  // The positioned boxes around the current one, each with the clip its content paints in.
  struct Positioned {
    Element* element;
    int clip;
  };
  std::vector<Positioned> positioned_;
  // The layer new records paint in, and the number the next positioned box opens.
  int layer_ = 0, layer_count_ = 1;
  // Index into clips_ of the innermost clip, or -1 for none.
  int clip_ = -1;
};

// Nothing is done while the document's layout version and the viewport size are unchanged since
// the last pass.
void Layout::update() {
  const Window& w = document_.parentWindow();
  if (version_ == document_.layout_version() && width_ == w.viewport_width() &&
      height_ == w.viewport_height())
    return;
  version_ = document_.layout_version();
  width_ = w.viewport_width();
  height_ = w.viewport_height();
  ++passes_;
  fragments_.clear();
  decorations_.clear();
  fills_.clear();
  clips_.clear();
  paint_order_.clear();
  // Every element's box is cleared first, so elements that are not laid out, such as hidden or too
  // deep ones, report no box.
  for (Element* e : document_.element_order()) TreeAccess::box(*e) = LayoutBox{};
  content_width_ = content_height_ = 0;
  const ElementPtr& root = document_.root();
  // With no root everything stays empty and the content size stays 0.
  if (!root) return;
  Flow flow(*this, width_, height_);
  flow.run(*root);
  content_width_ = flow.max_right();
  content_height_ = flow.max_bottom();
  // Clips are resolved only now, because a clip's rectangle needs its element's final box, height
  // included.
  resolve_clips();
  order_painting(flow.layers());
}

// Each clip is the box inset by its border and cut to its parent's: box (0,0,100,100) with border
// 2 gives (2,2,96,96), and a parent of (0,0,50,50) cuts it to (2,2,48,48).
void Layout::resolve_clips() {
  // A clip's parent comes before it, so each one meets its parent's rectangle resolved.
  for (Clip& c : clips_) {
    const LayoutBox& b = TreeAccess::box(*const_cast<Element*>(c.element));
    int left = b.x + c.inset, top = b.y + c.inset;
    int right = b.x + b.width - c.inset, bottom = b.y + b.height - c.inset;
    if (c.parent >= 0) {
      const Clip& p = clips_[static_cast<std::size_t>(c.parent)];
      left = std::max(left, p.x);
      top = std::max(top, p.y);
      right = std::min(right, p.x + p.width);
      bottom = std::min(bottom, p.y + p.height);
    }
    c.x = left;
    c.y = top;
    c.width = std::max(0, right - left);
    c.height = std::max(0, bottom - top);
  }
}

// Counts go one slot up, so after the prefix sums each slot holds where its layer starts; placing
// fills, then decorations, then text puts fills first in each layer.
void Layout::order_painting(int layers) {
  // A counting sort by layer that keeps each kind's document order inside a layer.
  std::vector<std::uint32_t> next(static_cast<std::size_t>(layers) + 1, 0);
  // For two fills and one text in layer 0 and one fill in layer 1, the counts [0,3,1] become
  // [0,3,4]: the fills go to 0, 1 and 3, the text to 2.
  auto count = [&](const auto& records) {
    for (const auto& r : records) ++next[static_cast<std::size_t>(r.layer) + 1];
  };
  count(fills_);
  count(decorations_);
  count(fragments_);
  for (std::size_t i = 1; i < next.size(); ++i) next[i] += next[i - 1];
  paint_order_.resize(next.back());
  auto place = [&](const auto& records, PaintStep::Kind kind) {
    for (std::size_t i = 0; i < records.size(); ++i) {
      paint_order_[next[static_cast<std::size_t>(records[i].layer)]++] = {
          kind, static_cast<std::uint32_t>(i)};
    }
  };
  place(fills_, PaintStep::Kind::fill);
  place(decorations_, PaintStep::Kind::decoration);
  place(fragments_, PaintStep::Kind::text);
}

// The content size, but never less than the viewport.
int Layout::scroll_height() const { return std::max(content_height_, height_); }
int Layout::scroll_width() const { return std::max(content_width_, width_); }

// --- Element geometry ---

namespace {

// Only the style attribute is read: an element without one is static, and its style is computed
// against a default parent at width 0.
bool is_positioned(const Element& e) {
  const std::string* style = e.attribute_value("style");
  if (!style) return false;
  Style parent;
  return compute_style(e, parent, 0).position != Position::static_;
}

}  // namespace

// The page-facing checks of checked_document run first; the engine's own path does the layout.
const LayoutBox& Element::layout_box() const {
  checked_document();
  return engine_layout_box();
}

// A node whose document is gone, or which is not in the tree, gets a shared empty box; layout runs
// only for HTML documents.
const LayoutBox& Element::engine_layout_box() const {
  static const LayoutBox none;
  const auto doc = document_.lock();
  if (!doc) return none;
  if (doc->isHTML() && is_connected()) doc->engine_layout();
  return is_connected() ? box_ : none;
}

// No parent for an element without a box, for body and html, or for a fixed element; otherwise the
// nearest ancestor that is body or positioned through its style attribute.
ElementPtr Element::offsetParent() const {
  const LayoutBox& box = layout_box();
  if (!box.present || local_name_ == "body" || local_name_ == "html") return nullptr;
  Style parent;
  if (compute_style(*this, parent, 0).position == Position::fixed) return nullptr;
  for (Element* a = parent_; a; a = a->parent_) {
    if (a->local_name_ == "body" || is_positioned(*a))
      return std::static_pointer_cast<Element>(a->shared_from_this());
  }
  return nullptr;
}

// Measured from the offset parent's box, or from the document's top without one: y 150 under a
// parent at 100 gives 50.
int Element::offsetTop() const {
  const LayoutBox& box = layout_box();
  if (!box.present) return 0;
  const ElementPtr p = offsetParent();
  // The parent's box is read directly, as layout_box above has already brought the layout up to
  // date.
  return p ? box.y - p->box_.y : box.y;
}

int Element::offsetLeft() const {
  const LayoutBox& box = layout_box();
  if (!box.present) return 0;
  const ElementPtr p = offsetParent();
  return p ? box.x - p->box_.x : box.x;
}

int Element::offsetWidth() const { return layout_box().width; }
int Element::offsetHeight() const { return layout_box().height; }

// Non-HTML documents report 0, and body and html report the page's scroll height.
int Element::scrollHeight() const {
  Document& doc = checked_document();
  const LayoutBox& box = layout_box();
  if (!doc.isHTML()) return 0;
  if (local_name_ == "body" || local_name_ == "html") return doc.layout().scroll_height();
  if (!box.present) return 0;
  // The content may reach below a box whose height is fixed.
  int bottom = box.y + box.height;
  for (const auto& c : children_) {
    if (!c->is_element()) continue;
    const auto& ce = static_cast<const Element&>(*c);
    if (ce.box_.present) bottom = std::max(bottom, ce.box_.y + ce.box_.height);
  }
  return bottom - box.y;
}

int Element::scrollWidth() const {
  Document& doc = checked_document();
  if (local_name_ == "body" || local_name_ == "html") return doc.layout().scroll_width();
  // Other elements report their border-box width; only the height looks at the children.
  return layout_box().width;
}

// Viewport coordinates: the window's scroll is subtracted, so a box at y 500 scrolled by 300 has
// top 200; with no box the default rectangle is returned.
ClientRect Element::getBoundingClientRect() const {
  Document& doc = checked_document();
  const LayoutBox& box = layout_box();
  if (!box.present) return {};
  const Window& w = doc.parentWindow();
  ClientRect r;
  r.left = box.x - w.scroll_x();
  r.top = box.y - w.scroll_y();
  r.width = box.width;
  r.height = box.height;
  r.right = r.left + r.width;
  r.bottom = r.top + r.height;
  return r;
}

}  // namespace web
