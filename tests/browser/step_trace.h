// What one step of the browsing script did, in order and in virtual time, read from the loop's
// trace: its scrolls, clicks and navigations and its messages to the console, with the waits
// between them written as gaps, e.g. "100ms scroll:1000 100ms scroll:0 100ms hint 100ms cut@0".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "browser/ieWin.h"
#include "platform/app_window.h"
#include "platform/clock.h"
#include "platform/queue.h"
#include "platform/web/document.h"

// Words of the trace: "Nms" the clock moved N ms; "scroll:Y" the page scrolled to Y;
// "click:NAME@Y" a click at scroll position Y on the element named by its id, else by a
// same-page href ("#J_Reviews"), else by its first class; "navigate" the window was sent to an
// address; "hint", "cut@Y" and "done" the log line or status text, the screenshot request (at
// scroll position Y) and the completion posted to the console. A position at the bottom of the
// page reads "end". A wait after the last of these ends the text: it delays the next step.
class StepTrace {
 public:
  // Call right before the step, with the page it runs on.
  void begin(const web::Document* page) {
    mark_ = platform::trace().size();
    start_ms_ = platform::now_ms();
    start_y_ = page && !page->closed() ? page->parentWindow().scroll_y() : 0;
  }
  // Call right after the step, before the loop handles what it posted.
  void finish() { end_ms_ = platform::now_ms(); }

  // What happened since begin(); `end_y` is the page's bottom scroll position, if it is to be
  // named.
  std::string text(int end_y = -1) const {
    const auto& entries = platform::trace();
    if (entries.size() < mark_) return "(the loop trace was cut)";
    std::string out;
    std::uint64_t last_ms = start_ms_;
    int y = start_y_;
    const auto position = [&](int at) {
      return at == end_y && at > 0 ? std::string("end") : std::to_string(at);
    };
    const auto word = [&](std::uint64_t at_ms, const std::string& w) {
      if (at_ms > last_ms) out += std::to_string(at_ms - last_ms) + "ms ";
      last_ms = at_ms;
      out += w + " ";
    };
    for (std::size_t i = mark_; i < entries.size(); ++i) {
      const platform::TraceEntry& e = entries[i];
      if (e.kind == platform::TraceKind::kPost && e.hwnd == platform::application_window()) {
        if (e.message == WM_IE_HINT) word(e.time_ms, "hint");
        if (e.message == WM_IE_CUT) word(e.time_ms, "cut@" + position(y));
        if (e.message == WM_IE_DONE) word(e.time_ms, "done");
      } else if (e.kind == platform::TraceKind::kNote) {
        const std::string_view note = e.note;
        if (starts(note, "page: scroll to (")) {
          y = std::stoi(std::string(note.substr(note.find(", ") + 2)));
          word(e.time_ms, "scroll:" + position(y));
        } else if (starts(note, "page: click ")) {
          word(e.time_ms, "click:" + click_name(note) + "@" + position(y));
        } else if (starts(note, "page: navigate to ")) {
          word(e.time_ms, "navigate");
        }
      }
    }
    if (end_ms_ > last_ms) out += std::to_string(end_ms_ - last_ms) + "ms ";
    if (!out.empty()) out.pop_back();
    return out;
  }

 private:
  static bool starts(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
  }
  static std::string attribute(std::string_view tag, const std::string& name) {
    const std::size_t at = tag.find(" " + name + "=\"");
    if (at == std::string_view::npos) return {};
    const std::size_t from = at + name.size() + 3;
    return std::string(tag.substr(from, tag.find('"', from) - from));
  }
  static std::string click_name(std::string_view note) {
    if (std::string id = attribute(note, "id"); !id.empty()) return id;
    if (std::string href = attribute(note, "href"); starts(href, "#") && href.size() > 1)
      return href;
    const std::string cls = attribute(note, "class");
    return cls.substr(0, cls.find(' '));
  }

  std::size_t mark_ = 0;
  std::uint64_t start_ms_ = 0;
  std::uint64_t end_ms_ = 0;
  int start_y_ = 0;
};
