// Paints a laid-out document into a cairo context at the window's scroll position.
#pragma once

#include <memory>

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

// Draws the viewport-sized part of the page that the window shows, with its top-left corner at
// the context's origin: white ground, backgrounds, pictures as grey boxes with their alt text,
// fields with their values, and the text.
void paint_document(const Document& document, cairo_t* cr);

}  // namespace web
