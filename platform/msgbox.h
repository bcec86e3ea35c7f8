// Message boxes: a modal loop in which timers and posted messages go on, answered by the scripted
// user after a think time; every box is recorded. Also the class library's message-box routine,
// which disables the program's other windows while its box is up.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "platform/win_types.h"

namespace platform {

constexpr std::uint64_t kDefaultThinkMs = 1500;
// A think time that never ends: the box waits for answer_message_box.
constexpr std::uint64_t kNeverAnswer = ~std::uint64_t{0};

struct MessageBoxRecord {
  HWND owner = 0;
  HWND box = 0;         // the box's own window (class "#32770") while it is up
  std::string text;     // GBK
  std::string caption;  // GBK
  UINT style = 0;
  std::uint64_t shown_ms = 0;
  std::uint64_t closed_ms = 0;
  bool closed = false;
  int answer = 0;
  bool through_application = false;  // shown by application_message_box
};

struct MessageBoxReply {
  int button = 0;  // IDOK..IDNO; 0 = the box's first button
  std::uint64_t think_ms = kDefaultThinkMs;
};
using MessageBoxResponder = std::function<MessageBoxReply(const MessageBoxRecord&)>;

// The scripted user's answers; an empty responder answers every box with its first button.
void set_message_box_responder(MessageBoxResponder responder);
void set_message_box_think_ms(std::uint64_t think_ms);
// Fault knob: the system cannot show a box; MessageBoxA returns 0 at once.
void set_message_box_fails(bool fails);
// The user presses a button of an open box (a scenario action); false when no such box is up.
bool answer_message_box(HWND box, int button);
// Every box shown since the reset, oldest first.
const std::deque<MessageBoxRecord>& message_boxes();
int open_message_box_count();
// The first button of a style (IDOK, IDABORT, IDYES, IDRETRY or IDCANCEL).
int first_button(UINT style);
// Whether a box of this style has that button.
bool has_button(UINT style, int button);

// The class library's message-box routine: disables every visible and enabled top-level window of
// the GUI thread, shows the box owned by `app_window`, then re-enables those windows and activates
// again the window that was active before.
int application_message_box(HWND app_window, const std::string& text, const std::string& caption,
                            UINT style);

void reset_message_boxes();

}  // namespace platform

// Returns the button that closed the box (IDOK..IDNO), or 0 when the box could not be shown.
// While the box is up its owner is disabled.
int MessageBoxA(HWND owner, const char* text, const char* caption, UINT style);
