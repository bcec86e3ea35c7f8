// An HTML element: name, attributes in source order, children, markup, geometry and click.
// Members spelled as MSHTML spells them take and return GBK text; each has a twin ending in
// _utf8 for the platform and the simulated site. The tree itself holds UTF-8.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/web/node.h"

namespace web {

class HtmlCollection;
class TextRange;

struct Attribute {
  std::string name;   // lower-case
  std::string value;  // UTF-8, entities decoded
};

// getBoundingClientRect(): the border box relative to the viewport (scroll position subtracted).
struct ClientRect {
  int left = 0, top = 0, right = 0, bottom = 0, width = 0, height = 0;
  bool operator==(const ClientRect&) const = default;
};

// Where layout put an element: its border box in document coordinates.
struct LayoutBox {
  bool present = false;  // false: display:none, inside such, or never laid out
  int x = 0, y = 0, width = 0, height = 0;
};

class Element : public Node {
 public:
  Element(std::weak_ptr<Document> document, std::string local_name);
  ~Element() override;

  // --- names ---
  const std::string& local_name() const { return local_name_; }  // lower-case, as serialized
  // Worked out once from the name: no end tag and no content; text written as it stands.
  bool is_void() const { return void_; }
  bool holds_raw_text() const { return raw_text_; }
  std::string tagName() const;                                  // upper-case, as MSHTML gives it
  std::string id() const;
  std::string id_utf8() const;
  std::string className() const;
  std::string className_utf8() const;

  // --- attributes (names are ASCII-case-insensitive; flags 0 is the only flag used) ---
  // No value (nullopt) for a missing attribute, an empty string for an empty one.
  std::optional<std::string> getAttribute(std::string_view name, int flags = 0) const;
  std::optional<std::string> getAttribute_utf8(std::string_view name) const;
  void setAttribute(std::string_view name, std::string_view value_gbk, int flags = 0);
  void setAttribute(std::string_view name, long long value, int flags = 0);  // decimal text
  void setAttribute_utf8(std::string_view name, std::string_view value);
  bool removeAttribute_utf8(std::string_view name);
  const std::vector<Attribute>& attributes() const { return attributes_; }
  // For the engine's own passes (style, layout, paint): the value of an attribute named in
  // lower case, or null; no copy and no check of the document.
  const std::string* attribute_value(std::string_view lower_name) const;

  // --- markup ---
  // Serialized once per change of the element's subtree: an unchanged element answers from its
  // cache, which is what a fresh serialization would give.
  std::string outerHTML() const;
  // The same GBK text without a copy: it stays as it is when the element changes later.
  std::shared_ptr<const std::string> outerHTML_shared() const;
  std::string outerHTML_utf8() const;
  // For the serializer: the outer HTML kept from an earlier serialization while the subtree has
  // not changed since (only the start tag made again if the element's own attributes changed);
  // null when there is none.
  const std::string* kept_outer_utf8() const;
  // For the serializer: keeps `markup`, just made as this element's outer HTML with a start tag
  // `start_tag_bytes` long, so that an unchanged subtree is not walked again.
  void keep_outer_utf8(std::string_view markup, std::size_t start_tag_bytes) const;
  std::string innerHTML() const;
  std::string innerHTML_utf8() const;
  void setInnerHTML(std::string_view html_gbk);
  void setInnerHTML_utf8(std::string_view html);
  std::string innerText() const;
  std::string innerText_utf8() const;

  // --- tree ---
  std::shared_ptr<Element> parentElement() const;
  const std::vector<NodePtr>& child_nodes() const { return children_; }
  std::vector<ElementPtr> children() const;
  // The element's descendants in document order (live, like MSHTML's all).
  HtmlCollection all() const;
  HtmlCollection getElementsByTagName(std::string_view name) const;
  // Appends a node made for the same document, taking it out of its old place first.
  void append_child(NodePtr child);
  void insert_child(std::size_t index, NodePtr child);
  void remove_children();
  // True while the element hangs in its document's tree.
  bool is_connected() const;

  // --- geometry (laid out on demand at the window's width) ---
  int offsetTop() const;
  int offsetLeft() const;
  int offsetWidth() const;
  int offsetHeight() const;
  std::shared_ptr<Element> offsetParent() const;
  int scrollHeight() const;
  int scrollWidth() const;
  ClientRect getBoundingClientRect() const;
  const LayoutBox& layout_box() const;  // lays out first when needed
  // For the engine's own work (a frame's size while the page loads): the same box without the
  // check of the document that the page's calls go through.
  const LayoutBox& engine_layout_box() const;

  // --- behaviour ---
  // The page's declarative behaviour, then the link or form default, handed to the host.
  void click();
  // A text range over the whole element; only the body element offers one.
  std::shared_ptr<TextRange> createTextRange();

  // Checks that the element can be used: its document still exists and is open. Throws DomError.
  Document& checked_document() const;

  // The document's version at the last change of this element or of anything inside it (an
  // attribute, a child added or taken away, a text); 0 when nothing changed since the parse.
  std::uint64_t subtree_version() const { return subtree_version_; }

 private:
  friend class TreeAccess;
  friend class Layout;
  friend class Document;
  friend class HtmlCollection;
  // What a change touches: the markup only, also the layout, or the tree's shape.
  enum class Change { markup, layout, tree };
  // Moves the document's versions and marks this element and its ancestors changed.
  void changed(Change what);
  void set_attribute_raw(std::string_view name, std::string value);
  // The outer HTML as last serialized, in UTF-8 and (once asked for) GBK. When only the
  // element's own attributes changed since, the start tag alone is made again.
  struct MarkupCache {
    std::uint64_t version = 0;        // the subtree version the texts were made at
    std::uint64_t inner_version = 0;  // and the content's
    bool has_utf8 = false, has_gbk = false;
    std::size_t start_tag_bytes = 0, start_tag_gbk_bytes = 0;
    std::string utf8;
    // Shared with readers that keep it; changed in place only while no reader holds it.
    std::shared_ptr<std::string> gbk;
  };
  MarkupCache& outer_cache() const;

  std::string local_name_;
  bool void_ = false;
  bool raw_text_ = false;
  std::vector<Attribute> attributes_;
  std::vector<NodePtr> children_;
  std::uint64_t subtree_version_ = 0;
  std::uint64_t inner_version_ = 0;  // the last change of the children or below them
  mutable std::unique_ptr<MarkupCache> outer_;  // made when the outer HTML is first asked for
  // Layout results, written by Layout.
  LayoutBox box_;
  // Place in the document's element order, written when the order is (re)built.
  std::uint64_t order_version_ = 0;
  std::uint32_t order_index_ = 0;
  std::uint32_t order_end_ = 0;  // one past the last descendant
};

// Makes tree nodes; used by the parser and by Document.
class TreeAccess {
 public:
  static void set_parent(Node& node, Element* parent) { node.parent_ = parent; }
  static std::vector<NodePtr>& children(Element& e) { return e.children_; }
  static std::vector<Attribute>& attributes(Element& e) { return e.attributes_; }
  static LayoutBox& box(Element& e) { return e.box_; }
};

}  // namespace web
