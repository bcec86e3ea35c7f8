// A stand-in for the console's message hub on the application window: it logs the browser
// window's status texts, serves each screenshot request a simulated moment after accepting it,
// and records the completion.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "browser/ieWin.h"
#include "platform/app_window.h"
#include "platform/clock.h"
#include "platform/queue.h"
#include "platform/text.h"
#include "platform/vcl/vcl.h"

class ConsoleStandIn {
 public:
  struct Entry {
    std::uint64_t at_ms = 0;
    std::string text;  // UTF-8, prefix removed
  };

  explicit ConsoleStandIn(std::uint32_t serve_ms = 1500) : serve_ms_(serve_ms) {
    events_ = new vcl::TApplicationEvents(vcl::Application);
    events_->OnMessage = [this](MSG& msg, bool& handled) { handled = take(msg); };
  }
  ~ConsoleStandIn() { vcl::Free(events_); }
  ConsoleStandIn(const ConsoleStandIn&) = delete;
  ConsoleStandIn& operator=(const ConsoleStandIn&) = delete;

  const std::vector<Entry>& lines() const { return lines_; }
  const std::vector<Entry>& cuts() const { return cuts_; }
  std::vector<std::string> cut_tags() const {
    std::vector<std::string> tags;
    for (const Entry& e : cuts_) tags.push_back(e.text);
    return tags;
  }
  int done_count() const { return done_count_; }
  std::uint64_t done_at() const { return done_at_; }
  // A screenshot request that came while the last one was still being served.
  int overlapping_requests() const { return overlapping_; }
  void clear() {
    lines_.clear();
    cuts_.clear();
  }

 private:
  bool take(const MSG& msg) {
    if (msg.hwnd != platform::application_window()) return false;
    const std::string hint = text::gbk_to_utf8(gLastHint);
    switch (msg.message) {
      case WM_IE_HINT:
        lines_.push_back({platform::now_ms(), strip(hint, text::gbk_to_utf8(HintPrefix))});
        return true;
      case WM_IE_CUT:
        if (gCutBusy) ++overlapping_;
        cuts_.push_back({platform::now_ms(), strip(hint, text::gbk_to_utf8(CutRequestPrefix))});
        gCutBusy = true;
        platform::schedule_after(serve_ms_, [] { gCutBusy = false; }, "screenshot served");
        return true;
      case WM_IE_DONE:
        if (done_count_++ == 0) done_at_ = platform::now_ms();
        return true;
      default:
        return false;
    }
  }
  static std::string strip(const std::string& s, const std::string& prefix) {
    return s.rfind(prefix, 0) == 0 ? s.substr(prefix.size()) : s;
  }

  std::uint32_t serve_ms_;
  vcl::TApplicationEvents* events_ = nullptr;
  std::vector<Entry> lines_;
  std::vector<Entry> cuts_;
  int done_count_ = 0;
  std::uint64_t done_at_ = 0;
  int overlapping_ = 0;
};
