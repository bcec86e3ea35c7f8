// A text range over the body, as createTextRange gives it: collapse it and paste markup into it.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/web/node.h"

namespace web {

class TextRange {
 public:
  explicit TextRange(ElementPtr body) : body_(std::move(body)) {}

  // Collapses to the start (true) or the end (false) of the body's content.
  void collapse(bool to_start = true);
  // Markup in GBK: a collapsed range inserts it at its place; a range over the whole body
  // replaces the body's content, and the range then stands collapsed after the pasted nodes.
  void pasteHTML(std::string_view html_gbk);
  void pasteHTML_utf8(std::string_view html);
  std::string text() const;  // GBK: the text the range covers
  bool collapsed() const { return collapsed_; }

 private:
  ElementPtr body_;
  bool collapsed_ = false;
  bool at_start_ = true;
};

}  // namespace web
