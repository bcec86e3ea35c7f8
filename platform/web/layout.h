// Our own page layout at the window's width: block and inline flow, a few inline style
// properties, text measured with pango. Offsets, scrolling and painting all read it.
#pragma once

#include <cstdint>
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
  std::uint64_t passes() const { return passes_; }  // how often the page was laid out
  // Paint's own store of shaped texts for this page (texts do not change with the layout).
  ShapedTextsCache& shaped_texts() const { return shaped_texts_; }

 private:
  friend class Flow;
  Document& document_;
  std::uint64_t version_ = 0;
  int width_ = -1;
  int height_ = -1;
  int content_width_ = 0;
  int content_height_ = 0;
  std::uint64_t passes_ = 0;
  std::vector<Fragment> fragments_;
  std::vector<Decoration> decorations_;
  mutable ShapedTextsCache shaped_texts_;
};

}  // namespace web
