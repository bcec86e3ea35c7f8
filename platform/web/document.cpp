// Document: parsing into the tree, title, address, body, lookups and the element order.
#include "platform/web/document.h"

#include "platform/text.h"
#include "platform/web/browser.h"
#include "platform/web/dom_error.h"
#include "platform/web/html_parser.h"
#include "platform/web/layout.h"

namespace web {

// Only the part before the first ';' counts. It is lower-cased for ASCII letters and trimmed of
// spaces, then compared whole. For example, " Text/HTML ; charset=gbk" gives "text/html" and is
// true, while an empty type is false.
bool is_html_type(std::string_view content_type) {
  std::string t(content_type.substr(0, content_type.find(';')));
  for (char& c : t) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  while (!t.empty() && t.back() == ' ') t.pop_back();
  while (!t.empty() && t.front() == ' ') t.erase(t.begin());
  return t == "text/html";
}

namespace {

// Every element under and including root in document order, walked with a stack of our own so
// that no depth of nesting can exhaust the thread's.
void build_order(Element& root, std::vector<Element*>& order) {
  // Children are pushed in reverse so that the first child is popped first, which gives pre-order.
  // For example, root with children A and B, where A holds C, gives root, A, C, B.
  std::vector<Element*> todo{&root};
  while (!todo.empty()) {
    Element* e = todo.back();
    todo.pop_back();
    order.push_back(e);
    auto& kids = TreeAccess::children(*e);
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
      if ((*it)->is_element()) todo.push_back(static_cast<Element*>(it->get()));
    }
  }
}

}  // namespace

Document::Document(std::string url, bool is_html) : url_(std::move(url)), is_html_(is_html), window_(*this) {}

Document::~Document() = default;

std::shared_ptr<Document> Document::parse(std::string_view html, std::string url,
                                          std::string_view content_type) {
  // A non-HTML document is never parsed, so root_ stays null: body() and documentElement() give
  // null and element_order() is empty.
  std::shared_ptr<Document> doc(new Document(std::move(url), is_html_type(content_type)));
  if (doc->is_html_) doc->root_ = parse_html_document(html, doc);
  return doc;
}

void Document::check_open() const {
  if (closed_) throw DomError("the document has been replaced");
  // The closed check comes first. The environment's per-call fault is then asked with this
  // document's UTF-8 address on each call, so a fault can start and stop between two calls on the
  // same page.
  if (const AddressPredicate& fault = browser_environment().dom_call_fault; fault && fault(url_)) {
    throw DomError("the document cannot be used at the moment");
  }
}

std::string Document::title_utf8() const {
  check_open();
  return engine_title_utf8();
}

std::string Document::engine_title_utf8() const {
  // Only the first <title> in document order counts, even if its text is empty. Only its direct
  // text children are read.
  for (Element* e : element_order()) {
    if (e->local_name() != "title") continue;
    // The title's text with white space stripped and collapsed.
    std::string out;
    for (const auto& c : e->child_nodes()) {
      if (c->type() != NodeType::text) continue;
      for (char ch : static_cast<const CharacterData&>(*c).data()) {
        if (ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\f') {
          // A run of white space becomes one space, and leading white space is dropped because out
          // is still empty. For example, "\n  My  Page \n" gives "My Page" once the trailing space
          // is removed below.
          if (!out.empty() && out.back() != ' ') out.push_back(' ');
        } else {
          out.push_back(ch);
        }
      }
    }
    if (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
  }
  return {};
}

std::string Document::title() const { return text::utf8_to_gbk(title_utf8()); }

std::string Document::URL() const {
  check_open();
  return text::utf8_to_gbk(url_);
}

ElementPtr Document::body() const {
  check_open();
  if (!root_) return nullptr;
  // Only direct element children of the root are searched, and the first body or frameset wins.
  for (const auto& c : TreeAccess::children(*root_)) {
    if (!c->is_element()) continue;
    const auto& name = static_cast<const Element&>(*c).local_name();
    if (name == "body" || name == "frameset") return std::static_pointer_cast<Element>(c);
  }
  return nullptr;
}

ElementPtr Document::documentElement() const {
  check_open();
  return root_;
}

HtmlCollection Document::all() const {
  check_open();
  return HtmlCollection(std::const_pointer_cast<Document>(shared_from_this()), nullptr);
}

HtmlCollection Document::getElementsByTagName(std::string_view name) const {
  check_open();
  std::string tag(name);
  // The name is lower-cased so that "DIV" and "div" find the same elements; the collection gets
  // the name as a filter.
  for (char& c : tag) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return HtmlCollection(std::const_pointer_cast<Document>(shared_from_this()), nullptr, tag);
}

ElementPtr Document::getElementById_utf8(std::string_view id) const {
  check_open();
  // An empty id returns null without a search. Otherwise the match on the value is exact and
  // case-sensitive.
  if (id.empty()) return nullptr;
  for (Element* e : element_order()) {
    for (const auto& a : e->attributes()) {
      if (a.name == "id" && a.value == id)
        return std::static_pointer_cast<Element>(e->shared_from_this());
    }
  }
  return nullptr;
}

ElementPtr Document::getElementById(std::string_view id_gbk) const {
  return getElementById_utf8(text::gbk_to_utf8(id_gbk));
}

const std::vector<Element*>& Document::element_order() const {
  // order_version_ starts at 0 and tree_version_ at 1, so the first call always builds the list.
  if (order_version_ == tree_version_) return order_;
  order_.clear();
  if (root_) build_order(*root_, order_);
  // Each element learns its place and where its descendants end, so that the all of an element
  // is a slice of this list.
  const auto n = static_cast<std::uint32_t>(order_.size());
  for (std::uint32_t i = 0; i < n; ++i) {
    order_[i]->order_version_ = tree_version_;
    order_[i]->order_index_ = i;
  }
  // The walk goes backwards so that each child's end is known before its parent's. An element ends
  // where its last element child ends, or at i + 1 when it has none. For example, with root 0, A
  // 1, C 2 (inside A) and B 3: C ends at 3, B at 4, A at C's end 3, and root at B's end 4.
  for (std::uint32_t i = n; i-- > 0;) {
    Element* e = order_[i];
    std::uint32_t end = i + 1;
    for (auto it = e->child_nodes().rbegin(); it != e->child_nodes().rend(); ++it) {
      if ((*it)->is_element()) {
        end = static_cast<Element&>(**it).order_end_;
        break;
      }
    }
    e->order_end_ = end;
  }
  order_version_ = tree_version_;
  return order_;
}

Layout& Document::layout() const {
  check_open();
  return engine_layout();
}

Layout& Document::engine_layout() const {
  // The layout is made on first use and asked to update on every call.
  if (!layout_) layout_ = std::make_unique<Layout>(const_cast<Document&>(*this));
  layout_->update();
  return *layout_;
}

}  // namespace web
