// An HTML document (or a non-HTML one): its tree, address, title, collections and window.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/web/element.h"
#include "platform/web/html_collection.h"
#include "platform/web/window.h"

namespace web {

class DocumentHost;
class Layout;

// True for a content type that gives an HTML document ("text/html", parameters and case aside).
bool is_html_type(std::string_view content_type);

class Document : public std::enable_shared_from_this<Document> {
 public:
  // Parses a UTF-8 page. A content type other than text/html gives a non-HTML document, which
  // has no elements (the program only tells it apart and leaves it alone).
  static std::shared_ptr<Document> parse(std::string_view html, std::string url,
                                         std::string_view content_type = "text/html");
  ~Document();
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  bool isHTML() const { return is_html_; }

  // --- MSHTML face (GBK) and UTF-8 twins ---
  std::string title() const;
  std::string title_utf8() const;
  // The same without the checks of the page's calls, for the report's own reading (the page a
  // run ended on): a page that refuses the program's DOM calls still has its title.
  std::string engine_title_utf8() const;
  std::string URL() const;
  const std::string& URL_utf8() const { return url_; }
  // The body element; for a frameset page the frameset element, as MSHTML gives it; null for a
  // non-HTML document.
  ElementPtr body() const;
  ElementPtr documentElement() const;
  HtmlCollection all() const;
  // First element in document order whose id is exactly this (GBK / UTF-8).
  ElementPtr getElementById(std::string_view id_gbk) const;
  ElementPtr getElementById_utf8(std::string_view id) const;
  HtmlCollection getElementsByTagName(std::string_view name) const;
  Window& parentWindow() { return window_; }
  const Window& parentWindow() const { return window_; }

  // --- control side ---
  void set_host(DocumentHost* host) { host_ = host; }
  DocumentHost* host() const { return host_; }
  // The control replaces the document: every later call on it or its nodes fails.
  void close() { closed_ = true; }
  bool closed() const { return closed_; }
  // Throws DomError when the document is closed.
  void check_open() const;

  // --- bookkeeping for the tree, collections and layout ---
  void tree_changed() { ++tree_version_; ++layout_version_; }
  void layout_changed() { ++layout_version_; }
  // Moved by every change of the content (tree, attributes, texts): markup serialized at an
  // older version may be stale. Returns the new version.
  std::uint64_t content_changed() { return ++version_; }
  std::uint64_t version() const { return version_; }
  std::uint64_t tree_version() const { return tree_version_; }
  std::uint64_t layout_version() const { return layout_version_; }
  const ElementPtr& root() const { return root_; }
  // Every element in document order (rebuilt after a change of the tree).
  const std::vector<Element*>& element_order() const;
  // Lays the page out when the tree or the width changed since the last time, for the page's
  // calls (checks the document, as they do).
  Layout& layout() const;
  // The same for the engine's own work (a frame's size while the page loads): a page that
  // refuses the program's DOM calls does not refuse its own browser.
  Layout& engine_layout() const;

 private:
  Document(std::string url, bool is_html);

  std::string url_;
  bool is_html_;
  bool closed_ = false;
  ElementPtr root_;
  DocumentHost* host_ = nullptr;
  Window window_;
  std::uint64_t version_ = 0;
  std::uint64_t tree_version_ = 1;
  std::uint64_t layout_version_ = 1;
  mutable std::uint64_t order_version_ = 0;
  mutable std::vector<Element*> order_;
  mutable std::unique_ptr<Layout> layout_;
};

}  // namespace web
