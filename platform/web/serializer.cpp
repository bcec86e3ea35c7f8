// HTML serialization: the fragment serialization algorithm over our tree.
#include "platform/web/serializer.h"

#include <array>
#include <string_view>
#include <vector>

#include "platform/web/element.h"

namespace web {

namespace {

// Text inside these elements is written as it stands.
bool is_raw_text_parent(std::string_view name) {
  static constexpr std::array<std::string_view, 8> raw = {
      "style", "script", "xmp", "iframe", "noembed", "noframes", "plaintext", "noscript"};
  for (auto r : raw) {
    if (name == r) return true;
  }
  return false;
}

// Escapes &, U+00A0 and either " (attribute mode) or < and > (text mode).
void escape(std::string_view s, bool attribute_mode, std::string& out) {
  std::size_t run = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    const char* rep = nullptr;
    std::size_t skip = 1;
    if (c == '&') {
      rep = "&amp;";
    } else if (c == '\xC2' && i + 1 < s.size() && s[i + 1] == '\xA0') {
      rep = "&nbsp;";
      skip = 2;
    } else if (attribute_mode && c == '"') {
      rep = "&quot;";
    } else if (!attribute_mode && c == '<') {
      rep = "&lt;";
    } else if (!attribute_mode && c == '>') {
      rep = "&gt;";
    }
    if (!rep) continue;
    out.append(s.substr(run, i - run));
    out.append(rep);
    i += skip - 1;
    run = i + 1;
  }
  out.append(s.substr(run));
}

void write_start_tag(const Element& e, std::string& out) {
  out.push_back('<');
  out.append(e.local_name());
  for (const auto& a : e.attributes()) {
    out.push_back(' ');
    out.append(a.name);
    out.append("=\"");
    escape(a.value, true, out);
    out.push_back('"');
  }
  out.push_back('>');
}

void write_end_tag(const Element& e, std::string& out) {
  out.append("</");
  out.append(e.local_name());
  out.push_back('>');
}

// Writes the children of e, and their children, in a loop with its own stack: no depth of
// nesting can exhaust the thread's stack.
void serialize_children(const Element& e, std::string& out) {
  struct Frame {
    const Element* element;
    std::size_t next;
    bool raw;
  };
  std::vector<Frame> stack{{&e, 0, is_raw_text_parent(e.local_name())}};
  while (!stack.empty()) {
    Frame& f = stack.back();
    const auto& kids = f.element->child_nodes();
    if (f.next == kids.size()) {
      if (stack.size() > 1) write_end_tag(*f.element, out);
      stack.pop_back();
      continue;
    }
    const Node& child = *kids[f.next++];
    switch (child.type()) {
      case NodeType::text: {
        const auto& data = static_cast<const CharacterData&>(child).data();
        if (f.raw) {
          out.append(data);
        } else {
          escape(data, false, out);
        }
        break;
      }
      case NodeType::comment:
        out.append("<!--");
        out.append(static_cast<const CharacterData&>(child).data());
        out.append("-->");
        break;
      case NodeType::element: {
        const auto& ce = static_cast<const Element&>(child);
        write_start_tag(ce, out);
        if (!is_void_element(ce.local_name())) stack.push_back({&ce, 0, is_raw_text_parent(ce.local_name())});
        break;
      }
    }
  }
}

}  // namespace

bool is_void_element(std::string_view n) {
  static constexpr std::array<std::string_view, 18> voids = {
      "area", "base", "basefont", "bgsound", "br", "col", "embed", "frame", "hr",
      "img", "input", "keygen", "link", "meta", "param", "source", "track", "wbr"};
  for (auto v : voids) {
    if (n == v) return true;
  }
  return false;
}

void serialize_outer(const Node& node, std::string& out) {
  switch (node.type()) {
    case NodeType::text: {
      const auto& data = static_cast<const CharacterData&>(node).data();
      if (node.parent() && is_raw_text_parent(node.parent()->local_name())) {
        out.append(data);
      } else {
        escape(data, false, out);
      }
      return;
    }
    case NodeType::comment:
      out.append("<!--");
      out.append(static_cast<const CharacterData&>(node).data());
      out.append("-->");
      return;
    case NodeType::element:
      break;
  }
  const auto& e = static_cast<const Element&>(node);
  write_start_tag(e, out);
  if (is_void_element(e.local_name())) return;
  serialize_children(e, out);
  write_end_tag(e, out);
}

void serialize_inner(const Element& element, std::string& out) {
  if (is_void_element(element.local_name())) return;
  serialize_children(element, out);
}

}  // namespace web
