// HTML serialization of nodes (outerHTML and innerHTML), following the HTML fragment
// serialization algorithm: lower-case names, double-quoted attributes in source order.
#pragma once

#include <string>

#include "platform/web/node.h"

namespace web {

void serialize_outer(const Node& node, std::string& out);
void serialize_inner(const Element& element, std::string& out);
// The outer HTML in two parts: the start tag, then the content and the end tag.
void serialize_start_tag(const Element& element, std::string& out);
void serialize_rest(const Element& element, std::string& out);
// Elements that have no end tag and take no content.
bool is_void_element(std::string_view local_name);
// Elements whose text is written as it stands, unescaped.
bool is_raw_text_element(std::string_view local_name);

}  // namespace web
