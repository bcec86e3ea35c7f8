// Text ranges over the body: collapse and pasteHTML, as the debug page uses them.
#include "platform/web/text_range.h"

#include "platform/text.h"
#include "platform/web/document.h"
#include "platform/web/dom_error.h"
#include "platform/web/html_parser.h"

namespace web {

void TextRange::collapse(bool to_start) {
  body_->checked_document();
  collapsed_ = true;
  at_start_ = to_start;
}

void TextRange::pasteHTML_utf8(std::string_view html) {
  Document& doc = body_->checked_document();
  auto nodes = parse_html_fragment(html, doc.shared_from_this());
  if (!collapsed_) {
    // The range covers the whole body: the markup replaces it, and the range then stands
    // collapsed after what was pasted.
    body_->remove_children();
    for (auto& n : nodes) body_->append_child(std::move(n));
    collapsed_ = true;
    at_start_ = false;
    return;
  }
  if (at_start_) {
    std::size_t i = 0;
    for (auto& n : nodes) body_->insert_child(i++, std::move(n));
  } else {
    for (auto& n : nodes) body_->append_child(std::move(n));
  }
}

void TextRange::pasteHTML(std::string_view html_gbk) { pasteHTML_utf8(text::gbk_to_utf8(html_gbk)); }

std::string TextRange::text() const {
  if (collapsed_) {
    body_->checked_document();
    return {};
  }
  return body_->innerText();
}

}  // namespace web
