// Our own page layout at the window's width: block and inline flow, a few inline style
// properties, text measured with pango. Offsets, scrolling and painting all read it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/web/node.h"
#include "platform/web/paint.h"

namespace web {

class Layout {
 public:
  // A run of text on one line, in document coordinates.
  struct Fragment {
    int x = 0, y = 0, width = 0, height = 0;
    std::string text;  // UTF-8
    int font_px = 16;
    std::uint32_t color = 0;  // 0xRRGGBB
    int layer = 0;            // see PaintStep
    int clip = -1;            // index into clips(), -1 for none
  };
  // Something of an element that paint draws beside its text: a background, a picture, a field.
  struct Decoration {
    enum class Kind { background, image, field, button };
    Kind kind = Kind::background;
    const Element* element = nullptr;
    std::uint32_t background = 0xFFFFFF;
    std::uint32_t color = 0;
    int font_px = 16;
    std::string label;  // UTF-8: alt text of a picture, value of a field
    int layer = 0;
    int clip = -1;
  };
  // A box's background and border, painted over its border box.
  struct Fill {
    const Element* element = nullptr;
    std::optional<std::uint32_t> background;
    int border_px = 0;
    std::uint32_t border_color = 0;
    int layer = 0;
    int clip = -1;
  };
  // The padding box of an element with overflow: hidden, within its own clip's: what inside it
  // paints is cut to this rectangle (document coordinates; empty when width or height is 0).
  struct Clip {
    const Element* element = nullptr;
    int parent = -1;
    int inset = 0;  // the border
    int x = 0, y = 0, width = 0, height = 0;
  };
  // What paints when, as browsers stack boxes without z-index: layer 0 is the normal flow, and
  // each positioned box opens the next layer, in document order, which paints above every
  // layer before it; a positioned box inside another opens its own. In each layer the
  // backgrounds and borders paint first, then pictures and fields, then the text.
  struct PaintStep {
    enum class Kind : std::uint8_t { fill, decoration, text } kind = Kind::fill;
    std::uint32_t index = 0;  // into fills(), decorations() or fragments()
  };

  explicit Layout(Document& document) : document_(document) {}

  // Lays the page out again when the document or the viewport changed since the last time.
  void update();
  int content_width() const { return content_width_; }
  int content_height() const { return content_height_; }
  // What the body reports as scrollHeight/scrollWidth: the content, at least the viewport.
  int scroll_height() const;
  int scroll_width() const;
  const std::vector<Fragment>& fragments() const { return fragments_; }
  const std::vector<Decoration>& decorations() const { return decorations_; }
  const std::vector<Fill>& fills() const { return fills_; }
  const std::vector<Clip>& clips() const { return clips_; }
  const std::vector<PaintStep>& paint_order() const { return paint_order_; }
  std::uint64_t passes() const { return passes_; }  // how often the page was laid out
  // Paint's own store of shaped texts for this page (texts do not change with the layout).
  ShapedTextsCache& shaped_texts() const { return shaped_texts_; }

 private:
  friend class Flow;
  void resolve_clips();
  void order_painting(int layers);
  Document& document_;
  std::uint64_t version_ = 0;
  int width_ = -1;
  int height_ = -1;
  int content_width_ = 0;
  int content_height_ = 0;
  std::uint64_t passes_ = 0;
  std::vector<Fragment> fragments_;
  std::vector<Decoration> decorations_;
  std::vector<Fill> fills_;
  std::vector<Clip> clips_;
  std::vector<PaintStep> paint_order_;
  mutable ShapedTextsCache shaped_texts_;
};

}  // namespace web
