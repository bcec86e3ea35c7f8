// HTML parsing through libxml2 (UTF-8 in, no network, no error output), copied into our tree.
#include "platform/web/html_parser.h"

#include <libxml/HTMLparser.h>
#include <libxml/HTMLtree.h>
#include <libxml/parserInternals.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/text.h"
#include "platform/web/element.h"
#include "platform/web/node_pool.h"

namespace web {

namespace {

constexpr int kParseOptions =
    HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET | HTML_PARSE_NODEFDTD;

// Builds our tree straight from libxml2's SAX events: no libxml2 tree is made and freed, which
// is most of the cost of a large page.
struct Builder {
  std::weak_ptr<Document> document;
  ElementPtr root;
  // The open elements; null stands for one that was dropped, whose content goes with it.
  std::vector<Element*> open;
};

std::string lower_ascii(const xmlChar* s) {
  std::string out = s ? reinterpret_cast<const char*>(s) : "";
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return out;
}

Element* child_named(Element& parent, std::string_view name) {
  for (auto& c : TreeAccess::children(parent)) {
    if (c->is_element() && static_cast<Element&>(*c).local_name() == name) return static_cast<Element*>(c.get());
  }
  return nullptr;
}

void adopt(Element& parent, NodePtr n) {
  TreeAccess::set_parent(*n, &parent);
  auto& kids = TreeAccess::children(parent);
  if (kids.empty()) kids.reserve(4);  // most elements hold a few nodes: one allocation for them
  kids.push_back(std::move(n));
}

// Where content goes once the root element has been closed (libxml2 starts a second html for
// what follows </html>): into the body, as browsers put it; nowhere for a frameset page.
Element* body_after_end(Builder& b) {
  Element& root = *b.root;
  if (Element* body = child_named(root, "body")) return body;
  if (child_named(root, "frameset")) return nullptr;
  auto body = make_node<Element>(b.document, "body");
  Element* raw = body.get();
  adopt(root, std::move(body));
  return raw;
}

// The element's attributes that `into` lacks are added to it, as a repeated <html> or <body>
// start tag does.
void merge_attributes(Element& into, const xmlChar** atts) {
  auto& attrs = TreeAccess::attributes(into);
  for (const xmlChar** a = atts; a && a[0]; a += 2) {
    std::string name = lower_ascii(a[0]);
    bool present = false;
    for (const auto& have : attrs) present = present || have.name == name;
    if (!present) attrs.push_back({std::move(name), a[1] ? reinterpret_cast<const char*>(a[1]) : ""});
  }
}

void on_start(void* ctx, const xmlChar* name, const xmlChar** atts) {
  auto& b = *static_cast<Builder*>(ctx);
  std::string local = lower_ascii(name);
  // Content after the end of the document goes into the body.
  Element* parent = b.open.empty() ? (b.root ? body_after_end(b) : nullptr) : b.open.back();
  if (b.root && (local == "html" || local == "body")) {
    // A second root or body start tag adds its attributes to the element that is there and
    // stands for it until it ends.
    Element* existing = local == "html" ? b.root.get() : child_named(*b.root, "body");
    if (existing) {
      merge_attributes(*existing, atts);
      b.open.push_back(local == "html" ? parent : existing);
      return;
    }
  }
  if (b.root && !parent) {
    b.open.push_back(nullptr);  // inside a dropped element: dropped too
    return;
  }
  auto e = make_node<Element>(b.document, std::move(local));
  auto& attrs = TreeAccess::attributes(*e);
  std::size_t count = 0;
  for (const xmlChar** a = atts; a && a[0]; a += 2) ++count;
  attrs.reserve(count);
  for (const xmlChar** a = atts; a && a[0]; a += 2) {
    std::string value;
    if (a[1]) {
      value = reinterpret_cast<const char*>(a[1]);
    } else if (htmlIsBooleanAttr(a[0])) {
      value = reinterpret_cast<const char*>(a[0]);  // checked, as libxml2's own tree keeps it
    }
    attrs.push_back({lower_ascii(a[0]), std::move(value)});
  }
  Element* raw = e.get();
  if (!b.root) {
    b.root = std::move(e);
  } else {
    adopt(*parent, std::move(e));
  }
  b.open.push_back(raw);
}

void on_end(void* ctx, const xmlChar*) {
  auto& b = *static_cast<Builder*>(ctx);
  if (!b.open.empty()) b.open.pop_back();
}

void on_text(void* ctx, const xmlChar* ch, int len) {
  auto& b = *static_cast<Builder*>(ctx);
  // Text outside the root element (white space between </html> and what follows) is dropped.
  if (b.open.empty() || !b.open.back() || len <= 0) return;
  auto& kids = TreeAccess::children(*b.open.back());
  // libxml2 delivers text in pieces; the tree keeps one text node.
  if (!kids.empty() && kids.back()->type() == NodeType::text) {
    static_cast<CharacterData&>(*kids.back())
        .append_data(std::string_view(reinterpret_cast<const char*>(ch), static_cast<std::size_t>(len)));
    return;
  }
  adopt(*b.open.back(),
        make_node<CharacterData>(NodeType::text, b.document,
                                        std::string(reinterpret_cast<const char*>(ch), static_cast<std::size_t>(len))));
}

void on_comment(void* ctx, const xmlChar* value) {
  auto& b = *static_cast<Builder*>(ctx);
  if (b.open.empty() || !b.open.back()) return;  // nothing outside the root element is kept
  adopt(*b.open.back(), make_node<CharacterData>(NodeType::comment, b.document,
                                                        value ? reinterpret_cast<const char*>(value) : ""));
}

// Parses into a root html element (null when the input gives none).
ElementPtr build(std::string_view html, const std::weak_ptr<Document>& document) {
  // The tree holds well-formed UTF-8 only: bad bytes become U+FFFD here, once (libxml2 would
  // stop delivering text after one inside an attribute, and copy those in text as they are).
  std::string repaired;
  if (!text::is_valid_utf8(html)) {
    repaired = text::to_valid_utf8(html);
    html = repaired;
  }
  const std::string_view src = html.empty() ? std::string_view(" ") : html;
  htmlParserCtxtPtr ctxt = htmlCreateMemoryParserCtxt(src.data(), static_cast<int>(src.size()));
  if (!ctxt) return nullptr;
  Builder b{document, nullptr, {}};
  std::memset(ctxt->sax, 0, sizeof(*ctxt->sax));
  ctxt->sax->startElement = on_start;
  ctxt->sax->endElement = on_end;
  ctxt->sax->characters = on_text;
  ctxt->sax->cdataBlock = on_text;
  ctxt->sax->comment = on_comment;
  ctxt->userData = &b;
  if (xmlCharEncodingHandlerPtr utf8 = xmlFindCharEncodingHandler("UTF-8")) {
    xmlSwitchToEncoding(ctxt, utf8);
    if (ctxt->input->encoding) xmlFree(const_cast<xmlChar*>(ctxt->input->encoding));
    ctxt->input->encoding = xmlStrdup(BAD_CAST "UTF-8");
  }
  htmlCtxtUseOptions(ctxt, kParseOptions);
  htmlParseDocument(ctxt);
  htmlFreeParserCtxt(ctxt);
  return b.root;
}

ElementPtr find_child(Element& parent, std::string_view name) {
  for (auto& c : TreeAccess::children(parent)) {
    if (c->is_element() && static_cast<Element&>(*c).local_name() == name)
      return std::static_pointer_cast<Element>(c);
  }
  return nullptr;
}

bool starts_with_ignore_case(std::string_view s, std::size_t at, std::string_view prefix) {
  if (s.size() - at < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = s[at + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    if (c != prefix[i]) return false;
  }
  return true;
}

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Markup without its empty end tags "</>", which HTML parsers ignore; libxml2 would keep the
// '>' as text. Comments, attribute values, scripts and style sheets keep theirs.
std::string without_empty_end_tags(std::string_view html) {
  if (html.find("</>") == std::string_view::npos) return std::string(html);
  std::string out;
  out.reserve(html.size());
  std::size_t i = 0;
  const auto copy_through = [&](std::size_t end) {
    end = std::min(end, html.size());
    out.append(html.substr(i, end - i));
    i = end;
  };
  while (i < html.size()) {
    if (html.compare(i, 3, "</>") == 0) {
      i += 3;
    } else if (html.compare(i, 4, "<!--") == 0) {
      const std::size_t close = html.find("-->", i + 4);
      copy_through(close == std::string_view::npos ? html.size() : close + 3);
    } else if (html[i] == '<' && i + 1 < html.size() && is_ascii_letter(html[i + 1])) {
      // A start tag: its quoted attribute values may hold anything.
      std::size_t j = i + 1;
      char quote = 0;
      for (; j < html.size(); ++j) {
        const char c = html[j];
        if (quote) {
          if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
          quote = c;
        } else if (c == '>') {
          break;
        }
      }
      std::size_t name_end = i + 1;
      while (name_end < html.size() && is_ascii_letter(html[name_end])) ++name_end;
      std::string name(html.substr(i + 1, name_end - i - 1));
      for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
      copy_through(j + 1);
      if (name == "script" || name == "style") {
        std::size_t end = i;
        while ((end = html.find("</", end)) != std::string_view::npos &&
               !starts_with_ignore_case(html, end + 2, name)) {
          end += 2;
        }
        copy_through(end == std::string_view::npos ? html.size() : end);
      }
    } else {
      out.push_back(html[i++]);
    }
  }
  return out;
}

}  // namespace

ElementPtr parse_html_document(std::string_view html, const std::shared_ptr<Document>& document) {
  const std::weak_ptr<Document> doc = document;
  ElementPtr html_el = build(html, doc);
  if (!html_el || html_el->local_name() != "html") html_el = make_node<Element>(doc, "html");
  auto& kids = TreeAccess::children(*html_el);
  // Browsers always give a head and a body (or a frameset); libxml2 leaves out what is empty.
  if (!find_child(*html_el, "head")) {
    auto head = make_node<Element>(doc, "head");
    TreeAccess::set_parent(*head, html_el.get());
    kids.insert(kids.begin(), head);
  }
  if (!find_child(*html_el, "body") && !find_child(*html_el, "frameset")) {
    auto body = make_node<Element>(doc, "body");
    TreeAccess::set_parent(*body, html_el.get());
    kids.push_back(body);
  }
  return html_el;
}

std::vector<NodePtr> parse_html_fragment(std::string_view html,
                                         const std::shared_ptr<Document>& document) {
  // libxml2's in-context parser would wrap trailing text in an implied <p>; a whole small
  // document keeps it as text in the body.
  std::string wrapped = "<html><body>";
  wrapped.append(without_empty_end_tags(html));
  wrapped.append("</body></html>");
  std::vector<NodePtr> out;
  ElementPtr root = build(wrapped, document);
  ElementPtr body = root ? find_child(*root, "body") : nullptr;
  if (!body) return out;
  for (auto& n : TreeAccess::children(*body)) {
    TreeAccess::set_parent(*n, nullptr);
    out.push_back(std::move(n));
  }
  TreeAccess::children(*body).clear();
  return out;
}

}  // namespace web
