// HTML parsing through libxml2 (UTF-8 in, no network, no error output), copied into our tree.
#include "platform/web/html_parser.h"

#include <libxml/HTMLparser.h>
#include <libxml/HTMLtree.h>
#include <libxml/parserInternals.h>

#include <cstring>
#include <string>

#include "platform/web/element.h"

namespace web {

namespace {

constexpr int kParseOptions =
    HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET | HTML_PARSE_NODEFDTD;

// Builds our tree straight from libxml2's SAX events: no libxml2 tree is made and freed, which
// is most of the cost of a large page.
struct Builder {
  std::weak_ptr<Document> document;
  ElementPtr root;
  std::vector<Element*> open;
};

std::string lower_ascii(const xmlChar* s) {
  std::string out = s ? reinterpret_cast<const char*>(s) : "";
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return out;
}

void add_node(Builder& b, NodePtr n) {
  if (b.open.empty()) return;  // nothing outside the root element is kept
  Element& parent = *b.open.back();
  auto& kids = TreeAccess::children(parent);
  TreeAccess::set_parent(*n, &parent);
  kids.push_back(std::move(n));
}

void on_start(void* ctx, const xmlChar* name, const xmlChar** atts) {
  auto& b = *static_cast<Builder*>(ctx);
  auto e = std::make_shared<Element>(b.document, lower_ascii(name));
  auto& attrs = TreeAccess::attributes(*e);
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
  if (!b.root && b.open.empty()) {
    b.root = e;
  } else {
    add_node(b, std::move(e));
  }
  b.open.push_back(raw);
}

void on_end(void* ctx, const xmlChar*) {
  auto& b = *static_cast<Builder*>(ctx);
  if (!b.open.empty()) b.open.pop_back();
}

void on_text(void* ctx, const xmlChar* ch, int len) {
  auto& b = *static_cast<Builder*>(ctx);
  if (b.open.empty() || len <= 0) return;
  auto& kids = TreeAccess::children(*b.open.back());
  // libxml2 delivers text in pieces; the tree keeps one text node.
  if (!kids.empty() && kids.back()->type() == NodeType::text) {
    auto& prev = static_cast<CharacterData&>(*kids.back());
    std::string data = prev.data();
    data.append(reinterpret_cast<const char*>(ch), static_cast<std::size_t>(len));
    prev.set_data(std::move(data));
    return;
  }
  add_node(b, std::make_shared<CharacterData>(
                  NodeType::text, b.document,
                  std::string(reinterpret_cast<const char*>(ch), static_cast<std::size_t>(len))));
}

void on_comment(void* ctx, const xmlChar* value) {
  auto& b = *static_cast<Builder*>(ctx);
  add_node(b, std::make_shared<CharacterData>(NodeType::comment, b.document,
                                              value ? reinterpret_cast<const char*>(value) : ""));
}

// Parses into a root html element (null when the input gives none).
ElementPtr build(std::string_view html, const std::weak_ptr<Document>& document) {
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

}  // namespace

ElementPtr parse_html_document(std::string_view html, const std::shared_ptr<Document>& document) {
  const std::weak_ptr<Document> doc = document;
  ElementPtr html_el = build(html, doc);
  if (!html_el || html_el->local_name() != "html") html_el = std::make_shared<Element>(doc, "html");
  auto& kids = TreeAccess::children(*html_el);
  // Browsers always give a head and a body (or a frameset); libxml2 leaves out what is empty.
  if (!find_child(*html_el, "head")) {
    auto head = std::make_shared<Element>(doc, "head");
    TreeAccess::set_parent(*head, html_el.get());
    kids.insert(kids.begin(), head);
  }
  if (!find_child(*html_el, "body") && !find_child(*html_el, "frameset")) {
    auto body = std::make_shared<Element>(doc, "body");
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
  wrapped.append(html);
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
