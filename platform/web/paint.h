// Paints a laid-out document into a cairo context at the window's scroll position.
#pragma once

#include <memory>
#include <vector>

typedef struct _cairo cairo_t;

namespace web {

class Document;

// Texts shaped for painting, kept with a page's layout so that each painting of the page draws
// them without shaping them again.
class ShapedTexts;
struct ShapedTextsDeleter {
  void operator()(ShapedTexts* texts) const;
};
using ShapedTextsCache = std::unique_ptr<ShapedTexts, ShapedTextsDeleter>;

// One thing a painting drew, with the part of it that reached the viewport (document
// coordinates): a box's ground (a background, or a picture's, field's or button's box) or a run
// of text (a picture's or field's label among them).
struct PaintRecord {
  enum class Kind { fill, text };
  Kind kind = Kind::fill;
  int x = 0, y = 0, width = 0, height = 0;
};

// Draws the viewport-sized part of the page that the window shows, with its top-left corner at
// the context's origin: white ground, backgrounds and borders, pictures as grey boxes with their
// alt text, fields with their values, and the text, each cut to the boxes with overflow: hidden
// around it, positioned boxes above the normal flow (Layout::PaintStep). With `records`, what
// was drawn is appended to it in painting order, for checks of what covers what.
void paint_document(const Document& document, cairo_t* cr,
                    std::vector<PaintRecord>* records = nullptr);

}  // namespace web
