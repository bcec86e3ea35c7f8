// The GUI thread's message queue and loop: posted messages, hotkeys, quit, outside events and
// timers, taken in that order; the drivers that run the loop in virtual time; and its trace.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/win_types.h"

namespace platform {

// The loop stopped: a limit was exceeded, or nothing could ever happen again (deadlock).
// The message carries the reason and the tail of the trace.
class LoopFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// ---- Trace ----------------------------------------------------------------------------------

enum class TraceKind {
  kPost,      // a message was posted
  kSend,      // a message was sent (its procedure ran inline)
  kDispatch,  // a message taken from the queue went to its window procedure
  kHooked,    // a message taken from the queue was handled by the application hook
  kTimer,     // a WM_TIMER was made up from an expired timer (dispatch follows)
  kHotkey,    // WM_HOTKEY taken
  kQuit,      // WM_QUIT taken
  kEvent,     // a scheduled outside event ran
  kJump,      // the idle loop moved the clock forward
  kKey,       // a key event was delivered
  kNote,      // anything else worth knowing (window changes, FIXMEs, faults)
};

struct TraceEntry {
  std::uint64_t time_ms = 0;
  TraceKind kind = TraceKind::kNote;
  HWND hwnd = 0;
  UINT message = 0;
  WPARAM wparam = 0;
  LPARAM lparam = 0;
  std::string note;  // UTF-8
};

const std::deque<TraceEntry>& trace();
void clear_trace();
void set_trace_enabled(bool enabled);
void trace_add(TraceKind kind, HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam,
               std::string note = {});
void trace_note(std::string note);
// The last `count` entries, one a line, for failure messages.
std::string trace_text(std::size_t count = 40);
const char* trace_kind_name(TraceKind kind);

// ---- Queue ----------------------------------------------------------------------------------

// Queues a message for the GUI thread (first in, first out). hwnd 0 makes a thread message.
void post_message(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
// Queues WM_HOTKEY (taken after every posted message).
void post_hotkey(HWND hwnd, WPARAM id, LPARAM lparam);
// Asks the loop to end: WM_QUIT is taken once nothing else is posted.
void post_quit(int exit_code);
bool quit_pending();
int quit_exit_code();
std::size_t posted_count();

// Takes the next message without waiting (filters as GetMessage: hwnd 0 = any, range 0,0 = all).
// With remove, timers re-arm and due outside events run first. Returns false if nothing is due.
bool take_message(MSG& msg, bool remove, HWND hwnd_filter = 0, UINT min = 0, UINT max = 0);
// Takes the next message, jumping the clock over idle time; throws LoopFailure on deadlock or
// when the desktop's time limit is passed.
void wait_message(MSG& msg, HWND hwnd_filter = 0, UINT min = 0, UINT max = 0);

// Hook that sees every message the loops take, before dispatch; true means handled (the class
// library's OnMessage sits here).
using MessageHook = std::function<bool(MSG&)>;
void set_message_hook(MessageHook hook);
// Passes a taken message through the hook, then to TranslateMessage and DispatchMessage.
void handle_message(MSG& msg);
// Handles every message that is due now and returns (Application.ProcessMessages). A WM_QUIT
// taken here is kept pending for the outer loop, as the class library does.
void process_messages();

// ---- Timers (data lives with the queue) ------------------------------------------------------

using TimerCallback = std::function<void(HWND, UINT_PTR)>;
// Arms or re-arms a timer; an existing (hwnd, id) gets a fresh interval. Returns the id.
UINT_PTR set_timer(HWND hwnd, UINT_PTR id, UINT interval_ms, TimerCallback callback = {},
                   std::string name = {});
bool kill_timer(HWND hwnd, UINT_PTR id);
void kill_timers_of_window(HWND hwnd);
bool timer_exists(HWND hwnd, UINT_PTR id);
// When the timer next comes due, in clock milliseconds.
std::optional<std::uint64_t> timer_due_ms(HWND hwnd, UINT_PTR id);
std::size_t timer_count();
// Runs the callback of a thread timer (DispatchMessage of a WM_TIMER that carries one).
bool run_timer_callback(HWND hwnd, UINT_PTR id);

// ---- Outside events --------------------------------------------------------------------------

using EventId = std::uint64_t;
// Runs `action` on the GUI thread at `when_ms` (page loads, user actions). Events due at the same
// moment run in the order they were scheduled; they come after posted messages, before timers.
EventId schedule(std::uint64_t when_ms, std::function<void()> action, std::string label = {});
EventId schedule_after(std::uint64_t delay_ms, std::function<void()> action,
                       std::string label = {});
bool cancel_event(EventId id);
std::size_t scheduled_count();
std::optional<std::uint64_t> next_event_ms();

// ---- Drivers ---------------------------------------------------------------------------------

constexpr std::uint64_t kDefaultMessageLimit = 1'000'000;

// Handles everything due now, without moving the clock; returns how many messages it handled.
std::uint64_t run_until_idle(std::uint64_t max_messages = kDefaultMessageLimit);
// Runs the loop for `ms` of virtual time, jumping over idle stretches; the clock ends at now+ms
// (or later, when a handler slept past it).
void advance(std::uint64_t ms, std::uint64_t max_messages = kDefaultMessageLimit);
// Runs until `done` holds; throws LoopFailure when `max_ms` pass first or the loop deadlocks.
void run_until(const std::function<bool()>& done, std::uint64_t max_ms,
               std::uint64_t max_messages = kDefaultMessageLimit);
// A modal loop's body: handles messages (waiting as needed) until `done` holds. Not bound to an
// outer driver's deadline (the handler that opened it must finish), only to deadlock detection,
// the desktop's time limit and `max_messages`.
void modal_loop(const std::function<bool()>& done, const char* what,
                std::uint64_t max_messages = kDefaultMessageLimit);

// Absolute clock moment past which no waiting loop may jump (0 = none): a safety net for runs.
void set_time_limit_ms(std::uint64_t at_ms);
// Messages handled since the reset (every loop counts).
std::uint64_t handled_count();

void reset_queue();

}  // namespace platform
