// A live collection of elements in document order: all of a document or an element, or those
// of one tag name. It follows changes to the tree, as MSHTML's collections do.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/web/node.h"

namespace web {

class HtmlCollection {
 public:
  // root null: every element of the document; else the root's descendants. tag "" or "*": any.
  HtmlCollection(std::shared_ptr<Document> document, ElementPtr root, std::string tag = {});

  int length() const;
  // Null for an index outside the collection (the caller skips it).
  ElementPtr item(int index) const;

 private:
  void refresh() const;

  std::shared_ptr<Document> document_;
  ElementPtr root_;
  std::string tag_;
  mutable std::uint64_t version_ = ~std::uint64_t{0};
  mutable std::uint32_t begin_ = 0, end_ = 0;  // a slice of the document order, when unfiltered
  mutable std::vector<Element*> filtered_;     // the matches, when filtered or detached
  mutable bool use_filtered_ = false;
};

}  // namespace web
