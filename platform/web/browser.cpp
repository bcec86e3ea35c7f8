// The browser control's engine: loads go to the page source now and arrive after a drawn latency
// through the message loop; a document completes after all its frames, and only then replaces
// the document its browser object showed.
#include "platform/web/browser.h"

#include <cairo.h>

#include <algorithm>

#include "platform/desktop.h"
#include "platform/queue.h"
#include "platform/random.h"
#include "platform/text.h"
#include "platform/web/document.h"
#include "platform/web/element.h"
#include "platform/web/paint.h"
#include "platform/web/url.h"
#include "platform/windows.h"

namespace web {

// One load of a document into a browser object, from the request until it completes.
struct BrowserObject::Load {
  std::weak_ptr<BrowserObject> target;
  PageRequest request;
  std::shared_ptr<web::Document> document;  // set when the response arrives
  std::vector<BrowserObjectPtr> frames;     // frame objects made for that document
  int frames_pending = 0;
  // The load of the document that holds this frame, when it is part of one (weak: the parent's
  // frames hold their pending loads).
  std::weak_ptr<Load> parent;
  platform::EventId event = 0;
  bool cancelled = false;
  // The source that answered, and its mark of the answer, told if the load is dropped.
  PageSource* source = nullptr;
  std::uint64_t answer_id = 0;
  // Of a load that is no frame of another: the frames started at every depth below it.
  int frames_started = 0;
};

namespace {

// Frames without a box of their own (a frameset's frames) get this share of the page.
constexpr int kDefaultFrameWidth = 300;
constexpr int kDefaultFrameHeight = 150;

// How many documents lie above the one an object shows: 0 for the top-level one.
int depth_of(const BrowserObject& object) {
  int depth = 0;
  for (auto above = object.parent(); above; above = above->parent()) ++depth;
  return depth;
}

// What the address bar adds to a typed address that names no scheme.
std::string with_scheme(std::string_view url) {
  while (!url.empty() && (url.front() == ' ' || url.front() == '\t')) url.remove_prefix(1);
  while (!url.empty() && (url.back() == ' ' || url.back() == '\t')) url.remove_suffix(1);
  const std::size_t colon = url.find(':');
  const std::size_t slash = url.find('/');
  if (url.empty() || (colon != std::string_view::npos && (slash == std::string_view::npos || colon < slash)))
    return std::string(url);
  return "http://" + std::string(url);
}

// Drops a document the control no longer shows: later calls on it fail, as on a released page.
void retire_document(const std::shared_ptr<Document>& document, const DocumentHost* host) {
  if (!document) return;
  if (document->host() == host) document->set_host(nullptr);
  document->close();
}

// The name a link's target attribute can give a frame: its name, else its id. The browser's own
// reading, not the page's call: the page holding the frame may refuse DOM calls meanwhile.
bool frame_named(std::string_view target, const Element* element) {
  if (!element) return false;
  const auto named = [&](std::string_view attribute) {
    const std::string* value = element->attribute_value(attribute);
    return value && text::to_lower(*value) == target;
  };
  return named("name") || named("id");
}

}  // namespace

std::vector<ElementPtr> frame_elements(const Document& document) {
  std::vector<ElementPtr> out;
  for (Element* e : document.element_order()) {
    const std::string& name = e->local_name();
    if (name != "iframe" && name != "frame") continue;
    const std::string* src = e->attribute_value("src");
    if (!src || src->find_first_not_of(" \t\r\n") == std::string::npos) continue;
    out.push_back(std::static_pointer_cast<Element>(e->shared_from_this()));
  }
  return out;
}

// The addresses, as the frame rule compares them, of a document being loaded and of every one above it:
// the loads it arrived within, then the documents shown above the outermost of them.
std::vector<std::string> BrowserObject::addresses_from(const std::shared_ptr<Load>& load) {
  std::vector<std::string> out;
  BrowserObjectPtr outermost;
  for (std::shared_ptr<Load> l = load; l; l = l->parent.lock()) {
    out.push_back(comparable_address(l->request.url));
    outermost = l->target.lock();
  }
  for (auto above = outermost ? outermost->parent() : nullptr; above; above = above->parent())
    out.push_back(comparable_address(above->location_url_));
  return out;
}

BrowserEnvironment& browser_environment() {
  static BrowserEnvironment environment;
  static const bool hooked = [] {
    platform::on_desktop_reset([] { environment = BrowserEnvironment{}; });
    return true;
  }();
  (void)hooked;
  return environment;
}

// ---- BrowserObject -----------------------------------------------------------------------------

BrowserObject::~BrowserObject() {
  if (document_ && document_->host() == this) document_->set_host(nullptr);
}

std::string BrowserObject::LocationURL() const { return text::utf8_to_gbk(location_url_); }

int BrowserObject::Width() const {
  if (is_top_) return browser_ ? browser_->width() : frame_width_;
  return frame_width_;
}

int BrowserObject::Height() const {
  if (is_top_) return browser_ ? browser_->height() : frame_height_;
  return frame_height_;
}

void BrowserObject::Navigate(std::string_view url_gbk) {
  if (!browser_) return;
  PageRequest request;
  request.url = with_scheme(text::gbk_to_utf8(url_gbk));
  browser_->start_load(shared_from_this(), request, nullptr);
}

void BrowserObject::navigate(const PageRequest& request, const std::string& target) {
  if (!browser_) return;
  Browser& browser = *browser_;
  const std::string t = text::to_lower(target);
  if (t == "_blank") {
    browser.open_outside(request.url);
    return;
  }
  BrowserObjectPtr where = shared_from_this();
  if (t == "_top") {
    where = browser.top_;
  } else if (t == "_parent") {
    if (auto p = parent_.lock()) where = p;
  } else if (!t.empty() && t != "_self") {
    // A named frame anywhere in the page; a name no frame has opens a window of its own.
    BrowserObjectPtr found;
    std::vector<BrowserObjectPtr> todo{browser.top_};
    while (!todo.empty() && !found) {
      const BrowserObjectPtr o = todo.back();
      todo.pop_back();
      for (const auto& f : o->frames_) {
        if (frame_named(t, f->frame_element_.lock().get())) {
          found = f;
          break;
        }
        todo.push_back(f);
      }
    }
    if (!found) {
      browser.open_outside(request.url);
      return;
    }
    where = found;
  }
  browser.start_load(where, request, nullptr);
}

// Cuts the object loose: its loads stop, its documents are released, and nothing it is asked
// later reaches the control.
void BrowserObject::detach() {
  if (pending_ && browser_) browser_->cancel(pending_);
  pending_.reset();
  for (const auto& f : frames_) f->detach();
  retire_document(document_, this);
  browser_ = nullptr;
}

// ---- Browser -----------------------------------------------------------------------------------

Browser::Browser(PageSource* source) : source_(source), top_(new BrowserObject(this, true)) {}

Browser::~Browser() {
  // Pending loads hold this control in their scheduled events: stop them first. No newer
  // navigation replaces them, and the source may already be gone: it is not told.
  closing_ = true;
  if (top_->pending_) cancel(top_->pending_);
  top_->pending_.reset();
  std::vector<BrowserObjectPtr> todo{top_};
  while (!todo.empty()) {
    const BrowserObjectPtr o = todo.back();
    todo.pop_back();
    if (o->pending_) cancel(o->pending_);
    o->pending_.reset();
    for (const auto& f : o->frames_) todo.push_back(f);
    o->browser_ = nullptr;
  }
}

void Browser::Navigate(std::string_view url_gbk) { navigate_utf8(text::gbk_to_utf8(url_gbk)); }

void Browser::navigate_utf8(std::string_view url) {
  PageRequest request;
  request.url = with_scheme(url);
  navigate(request);
}

void Browser::navigate(const PageRequest& request) { start_load(top_, request, nullptr); }

std::shared_ptr<Document> Browser::Document() const { return top_->document_; }

bool Browser::busy() const { return top_->busy(); }

void Browser::set_size(int width, int height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  if (top_->document_) top_->document_->parentWindow().set_viewport(width_, height_);
}

PageSource* Browser::source() const { return source_ ? source_ : browser_environment().source; }

void Browser::set_latency_range(std::uint32_t min_ms, std::uint32_t max_ms) {
  own_latency_ = true;
  latency_min_ms_ = min_ms;
  latency_max_ms_ = std::max(min_ms, max_ms);
}

void Browser::fail_dom_calls() {
  std::vector<BrowserObjectPtr> todo{top_};
  while (!todo.empty()) {
    const BrowserObjectPtr o = todo.back();
    todo.pop_back();
    if (o->document_) o->document_->close();
    for (const auto& f : o->frames_) todo.push_back(f);
  }
  platform::trace_note("browser: DOM calls on the shown page fail from now on");
}

void Browser::paint(cairo_t* cr) const {
  const auto doc = top_->document_;
  if (doc && doc->isHTML()) {
    paint_document(*doc, cr);
  } else {
    cairo_save(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, 0, 0, width_, height_);
    cairo_fill(cr);
    cairo_restore(cr);
  }
}

void Browser::open_outside(const std::string& url) {
  platform::trace_note("browser: opened outside the control: " + url);
  if (PageSource* source = this->source()) source->opened_outside(url);
}

void Browser::start_load(const BrowserObjectPtr& target, PageRequest request, const LoadPtr& parent) {
  request.frame = !target->is_top_;  // also for a frame's own navigation, later
  // A new load of an object replaces the one it had pending: that one never completes.
  if (target->pending_) cancel(target->pending_);
  target->pending_.reset();
  requested_.push_back(request.url);
  PageSource* source = this->source();
  if (!source) return;
  PageResponse response = source->load(request);
  const BrowserEnvironment& environment = browser_environment();
  const std::uint32_t min_ms = own_latency_ ? latency_min_ms_ : environment.latency_min_ms;
  const std::uint32_t max_ms = own_latency_ ? latency_max_ms_ : std::max(min_ms, environment.latency_max_ms);
  // Drawn for every answered request, so that a fault on one page moves no other page's timing.
  const auto latency_ms =
      static_cast<std::uint64_t>(platform::random::uniform_int(min_ms, max_ms) + response.extra_latency_ms);
  if (!response.ok) {
    platform::trace_note("browser: load failed: " + request.url);
    return;
  }
  auto load = std::make_shared<BrowserObject::Load>();
  load->target = target;
  load->request = request;
  load->parent = parent;
  load->source = source;
  load->answer_id = response.answer_id;
  target->pending_ = load;
  if (parent) ++parent->frames_pending;
  if ((stall_ && stall_(request.url)) || (environment.stall && environment.stall(request.url))) {
    platform::trace_note("browser: load never completes: " + request.url);
    return;
  }
  load->event = platform::schedule_after(
      latency_ms, [this, load, response = std::move(response)] { arrive(load, response); },
      "page arrives: " + request.url);
}

void Browser::cancel(const LoadPtr& load) {
  load->cancelled = true;
  if (load->event) platform::cancel_event(load->event);
  for (const auto& f : load->frames) f->detach();
  retire_document(load->document, load->target.lock().get());
  if (!closing_ && load->source && load->source == source()) load->source->load_replaced(load->answer_id);
}

void Browser::prepare_document(web::Document& document, const BrowserObjectPtr& owner, int width,
                               int height) const {
  document.set_host(owner.get());
  document.parentWindow().set_viewport(width, height);
  const RECT work = platform::work_area();
  document.parentWindow().set_screen_available_height(work.bottom - work.top);
}

void Browser::arrive(const LoadPtr& load, const PageResponse& response) {
  const BrowserObjectPtr target = load->target.lock();
  if (!target || load->cancelled || target->pending_ != load) return;
  load->event = 0;
  if (load->source && load->source == source()) load->source->load_arrived(load->answer_id);
  auto document = Document::parse(response.body, load->request.url, response.content_type);
  const int width = target->is_top_ ? width_ : target->frame_width_;
  const int height = target->is_top_ ? height_ : target->frame_height_;
  prepare_document(*document, target, width, height);
  load->document = document;
  if (document->isHTML()) {
    const int frame_depth = depth_of(*target) + 1;
    std::vector<std::string> lineage;  // made for the first frame only
    LoadPtr page = load;  // the load that counts this document's frames
    while (auto above = page->parent.lock()) page = above;
    for (const ElementPtr& element : frame_elements(*document)) {
      BrowserObjectPtr frame(new BrowserObject(this, false));
      frame->parent_ = target;
      frame->frame_element_ = element;
      const LayoutBox& box = element->engine_layout_box();
      const bool sized = box.present && box.width > 0 && box.height > 0;
      frame->frame_width_ = sized ? box.width : kDefaultFrameWidth;
      frame->frame_height_ = sized ? box.height : kDefaultFrameHeight;
      load->frames.push_back(frame);
      PageRequest request;
      const std::string* src = element->attribute_value("src");
      request.url = resolve_url(load->request.url, src ? *src : std::string());
      request.referrer = load->request.url;
      request.frame = true;
      // A frame that would show its own page or one above it (which would nest without end), or
      // that lies too deep, is not loaded, as browsers do: it stays empty and fires nothing.
      // A page that loads its frames' frames without end at ever new addresses, a few at each
      // level, stops at a number of frames in all.
      if (lineage.empty()) lineage = BrowserObject::addresses_from(load);
      const bool itself = std::find(lineage.begin(), lineage.end(), comparable_address(request.url)) != lineage.end();
      if (itself || frame_depth > kMaxFrameDepth || page->frames_started >= kMaxFramesPerPage) {
        const FrameSkip why = itself                          ? FrameSkip::frames_itself
                              : frame_depth > kMaxFrameDepth ? FrameSkip::too_deep
                                                             : FrameSkip::too_many;
        platform::trace_note(std::string("browser: frame not loaded (") + frame_skip_text(why) + "): " + request.url);
        if (PageSource* source = this->source()) source->frame_not_loaded(request, why);
        continue;
      }
      ++page->frames_started;
      // A frame whose load fails stays empty; its page completes without it.
      start_load(frame, request, load);
      if (target->pending_ != load) return;  // the page source navigated meanwhile
    }
  }
  if (load->frames_pending == 0) complete(load);
}

void Browser::complete(const LoadPtr& load) {
  const BrowserObjectPtr target = load->target.lock();
  if (!target || load->cancelled || target->pending_ != load) return;
  target->pending_.reset();
  load->event = 0;
  // The new document replaces the old one, whose frames go with it.
  for (const auto& f : target->frames_) f->detach();
  retire_document(target->document_, target.get());
  target->document_ = load->document;
  target->frames_ = load->frames;
  target->location_url_ = load->request.url;
  if (const auto& fault = browser_environment().dom_fault; fault && fault(load->request.url)) {
    platform::trace_note("browser: DOM calls fail on " + load->request.url);
    target->document_->close();
  }
  // The page that holds this frame completes once its last frame has; its event comes after
  // this one, from the loop, so a handler here that runs a modal loop cannot reorder them.
  if (const auto parent = load->parent.lock(); parent && !parent->cancelled && --parent->frames_pending == 0) {
    parent->event = platform::schedule_after(0, [this, parent] { complete(parent); },
                                             "page completes: " + parent->request.url);
  }
  platform::trace_note("browser: document complete: " + load->request.url);
  if (on_complete_) on_complete_(target, text::utf8_to_gbk(load->request.url));
}

}  // namespace web
