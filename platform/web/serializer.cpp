// HTML serialization: the fragment serialization algorithm over our tree.
#include "platform/web/serializer.h"

#include <array>
#include <string_view>
#include <vector>

#include "platform/web/element.h"

namespace web {

namespace {

// Bytes that may need escaping: 1 in text, 2 in attribute values ('\xC2' starts U+00A0).
constexpr std::array<unsigned char, 256> kSpecial = [] {
  std::array<unsigned char, 256> t{};
  t['&'] = t[0xC2] = 3;
  t['<'] = t['>'] = 1;
  t['"'] = 2;
  return t;
}();

// Escapes &, U+00A0 and either " (attribute mode) or < and > (text mode).
void escape(std::string_view s, bool attribute_mode, std::string& out) {
  const unsigned char mask = attribute_mode ? 2 : 1;
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const std::size_t n = s.size();
  std::size_t run = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (!(kSpecial[p[i]] & mask)) continue;
    const char c = static_cast<char>(p[i]);
    const char* rep;
    std::size_t skip = 1;
    if (c == '&') {
      rep = "&amp;";
    } else if (c == '\xC2') {
      if (i + 1 >= n || p[i + 1] != 0xA0) continue;
      rep = "&nbsp;";
      skip = 2;
    } else if (c == '"') {
      rep = "&quot;";
    } else if (c == '<') {
      rep = "&lt;";
    } else {
      rep = "&gt;";
    }
    out.append(s.data() + run, i - run);
    out.append(rep);
    i += skip - 1;
    run = i + 1;
  }
  out.append(s.data() + run, n - run);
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

// A text or comment node: text inside an element that holds raw text stands as it is.
void write_character_data(const Node& node, bool in_raw_text, std::string& out) {
  const auto& data = static_cast<const CharacterData&>(node).data();
  if (node.type() == NodeType::comment) {
    out.append("<!--");
    out.append(data);
    out.append("-->");
  } else if (in_raw_text) {
    out.append(data);
  } else {
    escape(data, false, out);
  }
}

// An element whose markup is at least this long keeps it once written, so that the markup of
// a large page made again after a small change walks only the part that changed. Only the two
// levels below the element serialized keep theirs: deeper copies would make deep nesting cost
// its depth times its size.
constexpr std::size_t kKeptMarkupBytes = 4096;
constexpr std::size_t kKeptMarkupLevels = 2;

// Writes the children of e, and their children, in a loop with its own stack: no depth of
// nesting can exhaust the thread's stack. An unchanged element that kept its markup is copied.
void serialize_children(const Element& e, std::string& out) {
  struct Frame {
    const Element* element;
    std::size_t next;
    bool raw;
    std::size_t begin;      // where the element's start tag begins in `out`
    std::size_t start_tag;  // and its length
  };
  std::vector<Frame> stack{{&e, 0, e.holds_raw_text(), 0, 0}};
  while (!stack.empty()) {
    Frame& f = stack.back();
    const auto& kids = f.element->child_nodes();
    if (f.next == kids.size()) {
      if (stack.size() > 1) {
        write_end_tag(*f.element, out);
        const std::size_t length = out.size() - f.begin;
        if (length >= kKeptMarkupBytes && stack.size() - 1 <= kKeptMarkupLevels) {
          f.element->keep_outer_utf8(std::string_view(out).substr(f.begin, length), f.start_tag);
        }
      }
      stack.pop_back();
      continue;
    }
    const Node& child = *kids[f.next++];
    switch (child.type()) {
      case NodeType::text:
      case NodeType::comment:
        write_character_data(child, f.raw, out);
        break;
      case NodeType::element: {
        const auto& ce = static_cast<const Element&>(child);
        if (const std::string* kept = ce.kept_outer_utf8()) {
          out.append(*kept);
          break;
        }
        const std::size_t begin = out.size();
        write_start_tag(ce, out);
        if (!ce.is_void()) {
          stack.push_back({&ce, 0, ce.holds_raw_text(), begin, out.size() - begin});
        }
        break;
      }
    }
  }
}

}  // namespace

bool is_raw_text_element(std::string_view name) {
  static constexpr std::array<std::string_view, 8> raw = {
      "style", "script", "xmp", "iframe", "noembed", "noframes", "plaintext", "noscript"};
  for (auto r : raw) {
    if (name == r) return true;
  }
  return false;
}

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
  if (node.type() != NodeType::element) {
    write_character_data(node, node.parent() && node.parent()->holds_raw_text(), out);
    return;
  }
  const auto& e = static_cast<const Element&>(node);
  write_start_tag(e, out);
  serialize_rest(e, out);
}

void serialize_start_tag(const Element& element, std::string& out) { write_start_tag(element, out); }

void serialize_rest(const Element& element, std::string& out) {
  if (element.is_void()) return;
  serialize_children(element, out);
  write_end_tag(element, out);
}

void serialize_inner(const Element& element, std::string& out) {
  if (element.is_void()) return;
  serialize_children(element, out);
}

}  // namespace web
