// The browser control's engine: navigation through the page source, frames, browser objects and
// the document-complete event, all in virtual time on the GUI thread's message loop.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/web/document_host.h"
#include "platform/web/page_source.h"

typedef struct _cairo cairo_t;

namespace web {

class Browser;
class Document;
class Element;

// A browser object (the automation object IWebBrowser2 gives): the control's top-level one, which
// lives as long as the control, or one per frame of the document shown. The document-complete
// event hands one out; comparing it with the control's Application tells the top-level document.
class BrowserObject : public DocumentHost, public std::enable_shared_from_this<BrowserObject> {
 public:
  ~BrowserObject() override;
  BrowserObject(const BrowserObject&) = delete;
  BrowserObject& operator=(const BrowserObject&) = delete;

  // The document that last completed here; null before the first one.
  std::shared_ptr<web::Document> Document() const { return document_; }
  // The address of that document (GBK); empty before the first one.
  std::string LocationURL() const;
  const std::string& location_url_utf8() const { return location_url_; }
  // The area the document is shown in: the control's client area, or the frame's box.
  int Width() const;
  int Height() const;
  // Loads an address (GBK) into this browser object, as IWebBrowser2::Navigate without flags.
  void Navigate(std::string_view url_gbk);

  bool top_level() const { return is_top_; }
  // The browser object of the document that holds this frame; null for the top-level one.
  std::shared_ptr<BrowserObject> parent() const { return parent_.lock(); }
  // Frames of the current document, in document order.
  const std::vector<std::shared_ptr<BrowserObject>>& frames() const { return frames_; }
  // A load started and not yet completed (or one that never will: a stalled page).
  bool busy() const { return pending_ != nullptr; }

  // DocumentHost: links, forms and window.navigate of this object's documents.
  void navigate(const PageRequest& request, const std::string& target) override;

 private:
  friend class Browser;
  struct Load;
  BrowserObject(Browser* browser, bool is_top) : browser_(browser), is_top_(is_top) {}
  void detach();
  static std::vector<std::string> addresses_from(const std::shared_ptr<Load>& load);

  Browser* browser_;  // null once the control is gone or the frame was dropped
  bool is_top_;
  std::weak_ptr<BrowserObject> parent_;
  std::weak_ptr<Element> frame_element_;
  int frame_width_ = 0, frame_height_ = 0;
  std::shared_ptr<web::Document> document_;
  std::string location_url_;
  std::vector<std::shared_ptr<BrowserObject>> frames_;
  std::shared_ptr<Load> pending_;
};

using BrowserObjectPtr = std::shared_ptr<BrowserObject>;

// The frames a document asks for, in document order: <iframe src> and a frameset's <frame src>
// whose address is not blank. Read as the engine reads the page, without the checks of the DOM
// calls.
std::vector<std::shared_ptr<Element>> frame_elements(const web::Document& document);

// Decides per address (UTF-8) whether a fault applies to a load.
using AddressPredicate = std::function<bool(const std::string& url)>;

// What every browser control takes unless it was given its own: the site the scenario serves and
// its faults. Controls are made by form layouts, so the scenario sets these once for all of them.
// Reset with the desktop.
struct BrowserEnvironment {
  PageSource* source = nullptr;
  std::uint32_t latency_min_ms = 300;
  std::uint32_t latency_max_ms = 1200;
  AddressPredicate stall;      // loads that never complete
  AddressPredicate dom_fault;  // pages whose DOM calls fail from the moment they complete
  // Asked on every DOM call with the page's address: true makes that call fail, so that a fault
  // can begin in the middle of a step and end again.
  AddressPredicate dom_call_fault;
};
BrowserEnvironment& browser_environment();

class Browser {
 public:
  // Frames nest this many levels below the top-level page at most; deeper ones are not loaded.
  static constexpr int kMaxFrameDepth = 10;
  // A page loads this many frames at most, at every depth together; later ones are not loaded.
  static constexpr int kMaxFramesPerPage = 100;

  // pDisp: the browser object whose document completed; url: its address (GBK).
  using DocumentCompleteHandler = std::function<void(const BrowserObjectPtr& pDisp, const std::string& url)>;
  explicit Browser(PageSource* source = nullptr);
  ~Browser();
  Browser(const Browser&) = delete;
  Browser& operator=(const Browser&) = delete;

  // This control's own page source; without one it loads from the environment's.
  void set_source(PageSource* source) { source_ = source; }
  PageSource* source() const;

  // Starts loading an address (GBK, as the wide string the original passed): the request goes to
  // the page source now, the document arrives after the drawn latency, its frames load, and the
  // document-complete events fire from the message loop. A later navigation replaces a pending one.
  void Navigate(std::string_view url_gbk);
  void navigate_utf8(std::string_view url);
  void navigate(const PageRequest& request);

  // The control's own top-level browser object, the same for the control's whole life.
  const BrowserObjectPtr& Application() const { return top_; }
  // The top-level document shown (null before the first completed load).
  std::shared_ptr<web::Document> Document() const;
  bool busy() const;

  void set_on_document_complete(DocumentCompleteHandler handler) { on_complete_ = std::move(handler); }

  // The control's client area: the top-level page's viewport. A new width lays the page out anew.
  void set_size(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }

  // Latency of each load before its document arrives, drawn from the desktop's seeded generator
  // (both ends included), to which the response's own extra latency is added. Without a range
  // of its own the control takes the environment's.
  void set_latency_range(std::uint32_t min_ms, std::uint32_t max_ms);
  // Fault knobs of this control, on top of the environment's: loads that never complete; DOM
  // calls on the shown document that fail from now on (until the next document replaces it).
  void set_stall(AddressPredicate stall) { stall_ = std::move(stall); }
  void fail_dom_calls();

  // Paints the top-level page at its scroll position into an area of the control's size.
  void paint(cairo_t* cr) const;

  // Addresses of every load started, in order (UTF-8), for tests and traces.
  const std::vector<std::string>& requested() const { return requested_; }

 private:
  friend class BrowserObject;
  using LoadPtr = std::shared_ptr<BrowserObject::Load>;
  void start_load(const BrowserObjectPtr& target, PageRequest request, const LoadPtr& parent);
  void arrive(const LoadPtr& load, const PageResponse& response);
  void complete(const LoadPtr& load);
  void cancel(const LoadPtr& load);
  void open_outside(const std::string& url);
  void prepare_document(web::Document& document, const BrowserObjectPtr& owner, int width, int height) const;

  PageSource* source_;
  BrowserObjectPtr top_;
  DocumentCompleteHandler on_complete_;
  AddressPredicate stall_;
  int width_ = 1024;
  int height_ = 768;
  bool own_latency_ = false;
  std::uint32_t latency_min_ms_ = 300;
  std::uint32_t latency_max_ms_ = 1200;
  std::vector<std::string> requested_;
  bool closing_ = false;
};

}  // namespace web
