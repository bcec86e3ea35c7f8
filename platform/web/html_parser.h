// Builds our tree from libxml2's HTML parser: whole documents and innerHTML fragments.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/web/node.h"

namespace web {

// Parses a UTF-8 page into its root element (html), made for document. The root always holds a
// head and, unless the page is a frameset, a body.
ElementPtr parse_html_document(std::string_view html, const std::shared_ptr<Document>& document);

// Parses markup as the content of a body and returns the nodes, detached. Text that follows an
// element stays a text node (no implied paragraph); an empty end tag "</>" is ignored, as HTML
// parsers ignore it.
std::vector<NodePtr> parse_html_fragment(std::string_view html,
                                         const std::shared_ptr<Document>& document);

}  // namespace web
