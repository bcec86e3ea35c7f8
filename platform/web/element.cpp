// Element: names, attributes, markup and the tree. Geometry lives in layout.cpp, click in
// activation.cpp.
#include "platform/web/element.h"

#include <array>

#include "platform/text.h"
#include "platform/web/document.h"
#include "platform/web/dom_error.h"
#include "platform/web/html_collection.h"
#include "platform/web/html_parser.h"
#include "platform/web/serializer.h"

namespace web {

namespace {

// Only ASCII letters are lowered; bytes of UTF-8 sequences pass through unchanged.
std::string lower_name(std::string_view name) {
  std::string out(name);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return out;
}

// Attributes whose value changes how the page is laid out; others (expandos such as the
// measured body height, href, class without style sheets) leave the layout as it is.
bool affects_layout(std::string_view name) {
  static constexpr std::array<std::string_view, 9> names = {
      "style", "value", "alt", "width", "height", "type", "size", "hidden", "src"};
  for (auto n : names) {
    if (name == n) return true;
  }
  return false;
}

// The declarations of an inline style as layout reads them: names lower-cased, blanks around
// names and values and empty declarations dropped.
std::vector<std::pair<std::string, std::string>> declarations(std::string_view style) {
  // The text is split on ';' and each piece is trimmed, with empty pieces skipped. A piece is then
  // split at its first ':', and one without a colon gets an empty value. For example, " Display :
  // none ;" gives one pair ("display", "none"), the same as "display:none".
  std::vector<std::pair<std::string, std::string>> out;
  auto trim = [](std::string_view v) {
    while (!v.empty() && (v.front() == ' ' || v.front() == '\t' || v.front() == '\n' || v.front() == '\r')) v.remove_prefix(1);
    while (!v.empty() && (v.back() == ' ' || v.back() == '\t' || v.back() == '\n' || v.back() == '\r')) v.remove_suffix(1);
    return v;
  };
  while (!style.empty()) {
    const std::size_t semi = style.find(';');
    const std::string_view decl = trim(style.substr(0, semi));
    style = semi == std::string_view::npos ? std::string_view() : style.substr(semi + 1);
    if (decl.empty()) continue;
    const std::size_t colon = decl.find(':');
    out.emplace_back(lower_name(trim(decl.substr(0, colon))),
                     colon == std::string_view::npos ? std::string() : std::string(trim(decl.substr(colon + 1))));
  }
  return out;
}

// Elements whose innerHTML MSHTML refuses to set, plus those that take no content at all.
bool inner_html_read_only(std::string_view name) {
  static constexpr std::array<std::string_view, 12> names = {
      "col", "colgroup", "frameset", "head", "html", "style",
      "table", "tbody", "tfoot", "thead", "title", "tr"};
  for (auto n : names) {
    if (name == n) return true;
  }
  return is_void_element(name);
}

// These are the elements that open and close a line in innerText.
bool is_block_for_text(std::string_view n) {
  static constexpr std::array<std::string_view, 20> names = {
      "div", "p", "ul", "ol", "li", "h1", "h2", "h3", "h4", "h5",
      "h6", "form", "table", "tr", "dl", "dt", "dd", "blockquote", "pre", "center"};
  for (auto b : names) {
    if (n == b) return true;
  }
  return false;
}

// These elements are skipped with their whole subtree in innerText.
bool is_hidden_for_text(std::string_view n) {
  return n == "script" || n == "style" || n == "head" || n == "title" || n == "noscript";
}

void append_line_break(std::string& out) {
  // No break is added at the very start or after one that is already there, so nested or adjacent
  // blocks give a single "\r\n". Trailing spaces are dropped before it.
  if (!out.empty() && (out.size() < 2 || out.compare(out.size() - 2, 2, "\r\n") != 0)) {
    while (!out.empty() && out.back() == ' ') out.pop_back();
    out.append("\r\n");
  }
}

void append_collapsed(std::string_view data, std::string& out) {
  for (char c : data) {
    // A run of white space becomes one space. No space is written at the start or straight after a
    // line break (out ending in '\n').
    const bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
    if (!space) {
      out.push_back(c);
    } else if (!out.empty() && out.back() != ' ' && out.back() != '\n') {
      out.push_back(' ');
    }
  }
}

// innerText: visible text with white space collapsed, line breaks for <br> and blocks. A walk
// with its own stack, so that no depth of nesting can exhaust the thread's.
void collect_text(const Element& root, std::string& out) {
  // Each frame remembers the next child to visit and whether the element is a block, so the break
  // after a block's content is written when its frame is popped. For example, "<div>a</div>b"
  // gives "a\r\nb": no break before the div because out is empty, then one after it.
  struct Frame {
    const Element* element;
    std::size_t next;
    bool block;
  };
  std::vector<Frame> stack{{&root, 0, false}};
  while (!stack.empty()) {
    Frame& f = stack.back();
    const auto& kids = f.element->child_nodes();
    if (f.next == kids.size()) {
      if (f.block) append_line_break(out);
      stack.pop_back();
      continue;
    }
    const Node& child = *kids[f.next++];
    if (child.type() == NodeType::text) {
      append_collapsed(static_cast<const CharacterData&>(child).data(), out);
      continue;
    }
    if (!child.is_element()) continue;
    const auto& ce = static_cast<const Element&>(child);
    if (is_hidden_for_text(ce.local_name())) continue;
    if (ce.local_name() == "br") {
      append_line_break(out);
      continue;
    }
    const bool block = is_block_for_text(ce.local_name());
    if (block) append_line_break(out);
    stack.push_back({&ce, 0, block});
  }
}

}  // namespace

Element::Element(std::weak_ptr<Document> document, std::string local_name)
    : Node(NodeType::element, std::move(document)),
      local_name_(std::move(local_name)),
      void_(is_void_element(local_name_)),
      raw_text_(is_raw_text_element(local_name_)) {}

Element::~Element() {
  // Children that die with this element hand their own children over first, so that a deep
  // tree is taken down in a loop rather than by one destructor call per level.
  std::vector<NodePtr> doomed = std::move(children_);
  while (!doomed.empty()) {
    NodePtr n = std::move(doomed.back());
    doomed.pop_back();
    // A surviving child must not point back at this dying element.
    n->parent_ = nullptr;
    if (n->is_element() && n.use_count() == 1) {
      auto& kids = static_cast<Element&>(*n).children_;
      for (auto& k : kids) doomed.push_back(std::move(k));
      kids.clear();
    }
  }
}

Document& Element::checked_document() const {
  auto doc = document_.lock();
  // A lost document fails before the document's own closed and fault checks are made.
  if (!doc) throw DomError("the element's document no longer exists");
  doc->check_open();
  // The document outlives this call: whoever called holds the element, the control the document.
  return *doc;
}

void Element::changed(Change what) {
  auto doc = document_.lock();
  if (!doc) return;
  // A tree change moves both the tree and layout versions, a layout change only the layout
  // version, and a markup change neither. Every change moves the content version.
  if (what == Change::tree) {
    doc->tree_changed();
  } else if (what == Change::layout) {
    doc->layout_changed();
  }
  const std::uint64_t v = doc->content_changed();
  subtree_version_ = v;
  // inner_version_ moves only on a tree change here. An attribute change leaves it alone, and
  // outer_cache relies on that to rewrite just the start tag.
  if (what == Change::tree) inner_version_ = v;
  // Every ancestor's inner markup includes this element, so both of its versions move.
  for (Element* e = parent_; e; e = e->parent_) e->subtree_version_ = e->inner_version_ = v;
}

std::string Element::tagName() const {
  checked_document();
  std::string out = local_name_;
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return out;
}

// An absent attribute and an empty one both give "".
std::string Element::id_utf8() const { return getAttribute_utf8("id").value_or(""); }
std::string Element::id() const { return text::utf8_to_gbk(id_utf8()); }
std::string Element::className_utf8() const { return getAttribute_utf8("class").value_or(""); }
std::string Element::className() const { return text::utf8_to_gbk(className_utf8()); }

// This does no document check and expects a name that is already lower-case; it gives null when
// the attribute is absent.
const std::string* Element::attribute_value(std::string_view lower_name) const {
  for (const auto& a : attributes_) {
    if (a.name == lower_name) return &a.value;
  }
  return nullptr;
}

// An absent attribute gives nullopt, unlike an attribute that is present but empty.
std::optional<std::string> Element::getAttribute_utf8(std::string_view name) const {
  checked_document();
  const std::string key = lower_name(name);
  for (const auto& a : attributes_) {
    if (a.name == key) return a.value;
  }
  return std::nullopt;
}

std::optional<std::string> Element::getAttribute(std::string_view name, int /*flags*/) const {
  auto v = getAttribute_utf8(text::gbk_to_utf8(name));
  if (!v) return std::nullopt;
  return text::utf8_to_gbk(*v);
}

// The name is lower-cased and an empty one throws. Callers make the document check; this method
// does not.
void Element::set_attribute_raw(std::string_view name, std::string value) {
  const std::string key = lower_name(name);
  if (key.empty()) throw DomError("an attribute needs a name");
  Change what = affects_layout(key) ? Change::layout : Change::markup;
  for (auto& a : attributes_) {
    if (a.name == key) {
      // The same value again (the measured body height, most ticks) changes nothing.
      if (a.value == value) return;
      // A style written anew with the same declarations ("display:none;" as "display:none",
      // when a dialog that is hidden is hidden again) leaves the layout as it is.
      if (key == "style" && declarations(a.value) == declarations(value)) what = Change::markup;
      a.value = std::move(value);
      changed(what);
      return;
    }
  }
  // A new attribute goes to the end, which keeps the order in which the attributes were set.
  attributes_.push_back({key, std::move(value)});
  changed(what);
}

void Element::setAttribute_utf8(std::string_view name, std::string_view value) {
  checked_document();
  // The tree holds well-formed UTF-8 only (a script's string may carry a lone surrogate).
  if (!text::is_valid_utf8(name) || !text::is_valid_utf8(value)) {
    // Both name and value are made valid together whenever either one is not.
    set_attribute_raw(text::to_valid_utf8(name), text::to_valid_utf8(value));
    return;
  }
  set_attribute_raw(name, std::string(value));
}

void Element::setAttribute(std::string_view name, std::string_view value_gbk, int /*flags*/) {
  setAttribute_utf8(text::gbk_to_utf8(name), text::gbk_to_utf8(value_gbk));
}

void Element::setAttribute(std::string_view name, long long value, int /*flags*/) {
  // The number is stored as its decimal text.
  setAttribute_utf8(text::gbk_to_utf8(name), std::to_string(value));
}

// An absent attribute returns false and changes nothing, so no version moves.
bool Element::removeAttribute_utf8(std::string_view name) {
  checked_document();
  const std::string key = lower_name(name);
  for (auto it = attributes_.begin(); it != attributes_.end(); ++it) {
    if (it->name == key) {
      const Change what = affects_layout(key) ? Change::layout : Change::markup;
      attributes_.erase(it);
      changed(what);
      return true;
    }
  }
  return false;
}

Element::MarkupCache& Element::outer_cache() const {
  if (!outer_) outer_ = std::make_unique<MarkupCache>();
  MarkupCache& c = *outer_;
  // There are three cases. The markup is current, so it is returned as is. Only this element's own
  // attributes changed, so only the start tag is rewritten. Anything else serializes the element
  // afresh and drops the GBK text.
  if (c.has_utf8 && c.version == subtree_version_) return c;
  std::string start;
  serialize_start_tag(*this, start);
  if (c.has_utf8 && c.inner_version == inner_version_) {
    // Only the element's own attributes changed (the measured body height, a link's address).
    c.utf8.replace(0, c.start_tag_bytes, start);
    if (c.has_gbk) {
      const std::string start_gbk = text::utf8_to_gbk(start);
      // A use count of 1 means no reader holds the GBK string, so it is edited in place. Otherwise
      // a new string is built and the reader's copy stays unchanged.
      if (c.gbk.use_count() == 1) {
        c.gbk->replace(0, c.start_tag_gbk_bytes, start_gbk);
      } else {
        auto gbk = std::make_shared<std::string>();
        gbk->reserve(start_gbk.size() + c.gbk->size() - c.start_tag_gbk_bytes);
        // The old start tag's GBK bytes are skipped and the rest is kept. For example, a 10-byte
        // start tag replaced by an 11-byte one leaves the content and end tag as they were.
        gbk->append(start_gbk).append(*c.gbk, c.start_tag_gbk_bytes);
        c.gbk = std::move(gbk);
      }
      c.start_tag_gbk_bytes = start_gbk.size();
    }
  } else {
    c.utf8.clear();
    c.utf8.append(start);
    serialize_rest(*this, c.utf8);
    c.has_utf8 = true;
    c.has_gbk = false;
  }
  c.start_tag_bytes = start.size();
  c.version = subtree_version_;
  c.inner_version = inner_version_;
  return c;
}

const std::string* Element::kept_outer_utf8() const {
  // This gives null unless UTF-8 markup is cached and the content inside the element is unchanged.
  // The outer_cache call then refreshes the start tag if attributes moved.
  if (!outer_ || !outer_->has_utf8 || outer_->inner_version != inner_version_) return nullptr;
  return &outer_cache().utf8;
}

// This stores markup serialized by the caller, who must give the byte length of its start tag.
// Markup that is already current is left alone. The markup is stamped with the present versions,
// so later edits are detected as usual.
void Element::keep_outer_utf8(std::string_view markup, std::size_t start_tag_bytes) const {
  if (!outer_) outer_ = std::make_unique<MarkupCache>();
  MarkupCache& c = *outer_;
  if (c.has_utf8 && c.version == subtree_version_) return;
  c.utf8.assign(markup);
  c.has_utf8 = true;
  c.has_gbk = false;  // a reader holding the old GBK text keeps it
  c.start_tag_bytes = start_tag_bytes;
  c.version = subtree_version_;
  c.inner_version = inner_version_;
}

std::string Element::outerHTML_utf8() const {
  checked_document();
  return outer_cache().utf8;
}

std::string Element::outerHTML() const { return *outerHTML_shared(); }

std::shared_ptr<const std::string> Element::outerHTML_shared() const {
  checked_document();
  MarkupCache& c = outer_cache();
  if (!c.has_gbk) {
    // Converted in two parts, so that a new start tag can later replace its own part.
    const std::string_view utf8 = c.utf8;
    // The start tag's GBK length is recorded so that a later attribute change can replace just
    // that part.
    std::string gbk = text::utf8_to_gbk(utf8.substr(0, c.start_tag_bytes));
    c.start_tag_gbk_bytes = gbk.size();
    gbk += text::utf8_to_gbk(utf8.substr(c.start_tag_bytes));
    // A reader may still hold the old text: it keeps it, and this one is new.
    c.gbk = std::make_shared<std::string>(std::move(gbk));
    c.has_gbk = true;
  }
  return c.gbk;
}

std::string Element::innerHTML_utf8() const {
  checked_document();
  std::string out;
  serialize_inner(*this, out);
  return out;
}
std::string Element::innerHTML() const { return text::utf8_to_gbk(innerHTML_utf8()); }

// The check happens before parsing, so a refused element keeps its children. The old children lose
// their parent pointer, the new nodes take their place, and one tree change is recorded.
void Element::setInnerHTML_utf8(std::string_view html) {
  Document& doc = checked_document();
  if (inner_html_read_only(local_name_))
    throw DomError("innerHTML cannot be set on <" + local_name_ + ">");
  auto nodes = parse_html_fragment(html, doc.shared_from_this());
  for (auto& c : children_) c->parent_ = nullptr;
  children_.clear();
  for (auto& n : nodes) {
    n->parent_ = this;
    children_.push_back(std::move(n));
  }
  changed(Change::tree);
}
void Element::setInnerHTML(std::string_view html_gbk) { setInnerHTML_utf8(text::gbk_to_utf8(html_gbk)); }

std::string Element::innerText_utf8() const {
  checked_document();
  std::string out;
  collect_text(*this, out);
  // Trailing spaces and line breaks left by closing blocks are trimmed.
  while (!out.empty() && (out.back() == ' ' || out.back() == '\n' || out.back() == '\r'))
    out.pop_back();
  return out;
}
std::string Element::innerText() const { return text::utf8_to_gbk(innerText_utf8()); }

ElementPtr Element::parentElement() const {
  checked_document();
  // This is null for the root and for an element not in any tree.
  return parent_ ? std::static_pointer_cast<Element>(parent_->shared_from_this()) : nullptr;
}

std::vector<ElementPtr> Element::children() const {
  checked_document();
  std::vector<ElementPtr> out;
  for (const auto& c : children_) {
    // Only element children are given; text and other nodes are skipped.
    if (c->is_element()) out.push_back(std::static_pointer_cast<Element>(c));
  }
  return out;
}

HtmlCollection Element::all() const {
  Document& doc = checked_document();
  return HtmlCollection(doc.shared_from_this(),
                        std::static_pointer_cast<Element>(
                            std::const_pointer_cast<Node>(shared_from_this())));
}

HtmlCollection Element::getElementsByTagName(std::string_view name) const {
  Document& doc = checked_document();
  return HtmlCollection(
      doc.shared_from_this(),
      std::static_pointer_cast<Element>(std::const_pointer_cast<Node>(shared_from_this())),
      lower_name(name));
}

void Element::insert_child(std::size_t index, NodePtr child) {
  checked_document();
  if (!child) return;
  // The walk covers this element and all its ancestors, so a node cannot be put inside itself or
  // inside one of its own descendants.
  for (const Element* a = this; a; a = a->parent_) {
    if (a == child.get()) throw DomError("a node cannot be put inside itself");
  }
  if (child->owner_document() != owner_document())
    throw DomError("the node belongs to another document");
  if (Element* old = child->parent_) {
    auto& sib = old->children_;
    for (auto it = sib.begin(); it != sib.end(); ++it) {
      if (it->get() == child.get()) {
        // When the node moves within this element and stood before the target index, erasing it
        // shifts the later children down by one. For example, in [X, Y, Z] moving X to index 3
        // gives index 2 after the erase, which puts X at the end.
        if (old == this && static_cast<std::size_t>(it - sib.begin()) < index) --index;
        sib.erase(it);
        break;
      }
    }
    // A move inside the same parent is recorded once, by the changed call below.
    if (old != this) old->changed(Change::tree);
  }
  child->parent_ = this;
  // An index past the end appends.
  if (index > children_.size()) index = children_.size();
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), std::move(child));
  changed(Change::tree);
}

void Element::append_child(NodePtr child) { insert_child(children_.size(), std::move(child)); }

// This does no document check and records one tree change even when there were no children.
void Element::remove_children() {
  for (auto& c : children_) c->parent_ = nullptr;
  children_.clear();
  changed(Change::tree);
}

bool Element::is_connected() const {
  // The element is connected only when its topmost ancestor is the document's root. It is false
  // once the document is gone or for a detached subtree.
  auto doc = document_.lock();
  if (!doc) return false;
  const Element* top = this;
  while (top->parent_) top = top->parent_;
  return top == doc->root().get();
}

}  // namespace web
