// The seam through which the browser control loads documents: the simulated site implements it.
// The control never opens a socket; every address it navigates to is answered here.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace web {

struct PageRequest {
  std::string url;  // absolute address, UTF-8, as navigated or as resolved from a link
  std::string method = "GET";  // "GET" or "POST"
  // Fields of a submitted form, in document order, UTF-8 (already in the query for GET).
  std::vector<std::pair<std::string, std::string>> form_fields{};
  std::string referrer{};
  // The document of a frame (iframe or frame) of the page that asked for it.
  bool frame = false;
};

struct PageResponse {
  // false: the load fails (the control keeps the old document and fires no completion).
  bool ok = true;
  // "text/html" gives an HTML document; anything else gives a non-HTML document.
  std::string content_type = "text/html";
  std::string body;  // UTF-8
  // Added to the control's own latency (drawn from the seed), for slow-page scenarios.
  std::uint32_t extra_latency_ms = 0;
  // The source's own mark of this answer, handed back to it when the document arrives and if the
  // load is dropped unfinished.
  std::uint64_t answer_id = 0;
};

// Why the control did not load a frame of a page.
enum class FrameSkip {
  frames_itself,  // its address is that of its own document or of a document above it
  too_deep,       // it is nested deeper than the control loads frames
  too_many,       // its page already loads as many frames as the control loads for one page
};

// How the control and the report say why: "frames itself", "nested too deep", "too many frames".
inline const char* frame_skip_text(FrameSkip why) {
  switch (why) {
    case FrameSkip::frames_itself: return "frames itself";
    case FrameSkip::too_deep: return "nested too deep";
    case FrameSkip::too_many: return "too many frames";
  }
  return "";
}

// Declarative click behaviour that pages may carry, interpreted by the control (page scripts never
// run): an element with attribute data-sim-click="ACTION ACTION ..." performs each action when
// clicked, before any link it is follows. Actions:
//   show:ID   make the element with id ID displayed (its style's display becomes block)
//   hide:ID   make it not displayed (display:none)
//   toggle:ID flip between the two
class PageSource {
 public:
  virtual ~PageSource() = default;
  virtual PageResponse load(const PageRequest& request) = 0;
  // Told when an anchor with target="_blank" opens a page outside the control.
  virtual void opened_outside(const std::string& /*url*/) {}
  // Told when a frame was left empty without asking this source for its address.
  virtual void frame_not_loaded(const PageRequest& /*request*/, FrameSkip /*why*/) {}
  // Told when a load this source answered was dropped before its document completed: a newer
  // navigation replaced it, or the page that held its frame went.
  virtual void load_replaced(std::uint64_t /*answer_id*/) {}
  // Told when the document of a load this source answered arrived, before its frames load; of a
  // load not told so, the document has not arrived.
  virtual void load_arrived(std::uint64_t /*answer_id*/) {}
};

}  // namespace web
