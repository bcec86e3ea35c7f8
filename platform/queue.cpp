// The GUI thread's queue: the order in which messages are taken, timers made up on request, the
// idle jump of the virtual clock, and the drivers that tests and the runner use.
#include "platform/queue.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <map>
#include <vector>

#include "platform/clock.h"
#include "platform/messages.h"
#include "platform/random.h"
#include "platform/windows.h"

namespace platform {
namespace {

// When full, the oldest half is dropped at once, so a busy trace holds between 100,000 and 200,000
// entries.
constexpr std::size_t kTraceCapacity = 200'000;
// set_timer raises any shorter interval, including 0, to this.
constexpr UINT kTimerMinimumMs = 10;  // USER_TIMER_MINIMUM
// Ids handed out to thread timers (hwnd 0) count up from here and restart only on reset_queue.
constexpr UINT_PTR kFirstThreadTimerId = 0x7001;
constexpr std::uint64_t kProcessMessagesLimit = 100'000;

struct Timer {
  HWND hwnd = 0;
  UINT_PTR id = 0;
  UINT interval_ms = 0;
  std::uint64_t due_ms = 0;
  std::uint64_t seq = 0;  // ties on due_ms go to the timer armed first
  // When set, the timer's WM_TIMER carries lParam 1, otherwise 0.
  TimerCallback callback;
  std::string name;
};

struct Event {
  std::function<void()> action;
  std::string label;
};

std::deque<TraceEntry> g_trace;
bool g_trace_enabled = true;

// Hotkeys wait in their own queue and are taken only after every matching posted message.
std::deque<MSG> g_posted;
std::deque<MSG> g_hotkeys;
// post_quit only sets this flag; take_message makes the WM_QUIT once g_posted is empty.
bool g_quit = false;
int g_exit_code = 0;

std::vector<Timer> g_timers;
std::uint64_t g_timer_seq = 0;
UINT_PTR g_next_thread_timer_id = kFirstThreadTimerId;

// Ordered by (due moment, id), so events due at the same moment run in the order they were
// scheduled; g_event_when maps an id back to its key for cancel_event.
std::map<std::pair<std::uint64_t, EventId>, Event> g_events;
std::map<EventId, std::uint64_t> g_event_when;
EventId g_next_event_id = 1;

MessageHook g_hook;
// An absolute clock reading in ms; 0 means no limit.
std::uint64_t g_time_limit_ms = 0;
std::uint64_t g_handled = 0;
std::string g_failure;  // sticky: once the loop has failed, every later wait fails the same way

bool matches(const MSG& m, HWND hwnd_filter, UINT min, UINT max) {
  if (hwnd_filter != 0 && m.hwnd != hwnd_filter) return false;
  if (min == 0 && max == 0) return true;
  return m.message >= min && m.message <= max;
}

MSG make_msg(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  MSG m;
  m.hwnd = hwnd;
  m.message = message;
  m.wParam = wparam;
  m.lParam = lparam;
  m.time = GetTickCount();
  return m;
}

// Only the first failure is recorded, with the clock, the seed and the last 40 trace lines; later
// calls throw that same text whatever their reason.
[[noreturn]] void fail(const std::string& reason) {
  if (g_failure.empty()) {
    char when[96];
    std::snprintf(when, sizeof when, " (at %" PRIu64 " ms, seed %" PRIu64 ")", now_ms(),
                  random::current_seed());
    g_failure = reason + when + "\n--- last loop trace ---\n" + trace_text(40);
  }
  throw LoopFailure(g_failure);
}

void check_failed() {
  if (!g_failure.empty()) throw LoopFailure(g_failure);
}

Timer* find_timer(HWND hwnd, UINT_PTR id) {
  for (Timer& t : g_timers) {
    if (t.hwnd == hwnd && t.id == id) return &t;
  }
  return nullptr;
}

// The expired timer that comes first: earliest due moment, then the one armed first.
Timer* find_expired_timer(HWND hwnd_filter, UINT min, UINT max) {
  // A range that leaves out WM_TIMER never yields a timer.
  if (!(min == 0 && max == 0) && (WM_TIMER < min || WM_TIMER > max)) return nullptr;
  Timer* best = nullptr;
  const std::uint64_t now = now_ms();
  for (Timer& t : g_timers) {
    if (t.due_ms > now || (hwnd_filter != 0 && t.hwnd != hwnd_filter)) continue;
    if (!best || t.due_ms < best->due_ms || (t.due_ms == best->due_ms && t.seq < best->seq)) {
      best = &t;
    }
  }
  return best;
}

// Re-arms a timer past now, keeping its phase: however late it was taken, it yields one message.
void restart_timer(Timer& t) {
  const std::uint64_t now = now_ms();
  // Re-arming skips every missed tick, e.g. interval 100, due 1000, taken at 1250: (250 / 100 + 1)
  // * 100 = 300, so it is next due at 1300; taken exactly at 1000 it is due at 1100.
  if (t.due_ms <= now) t.due_ms += ((now - t.due_ms) / t.interval_ms + 1) * t.interval_ms;
  // A fresh sequence puts it after timers armed earlier that fall due at the same moment.
  t.seq = ++g_timer_seq;
}

// The earliest due moment of any matching timer, expired or not.
std::optional<std::uint64_t> next_timer_ms(HWND hwnd_filter) {
  std::optional<std::uint64_t> best;
  for (const Timer& t : g_timers) {
    if (hwnd_filter != 0 && t.hwnd != hwnd_filter) continue;
    if (!best || t.due_ms < *best) best = t.due_ms;
  }
  return best;
}

// Events are not tied to a window, so the filter applies to timers only.
std::optional<std::uint64_t> next_due_ms(HWND hwnd_filter = 0) {
  std::optional<std::uint64_t> due = next_timer_ms(hwnd_filter);
  if (!g_events.empty()) {
    const std::uint64_t e = g_events.begin()->first.first;
    if (!due || e < *due) due = e;
  }
  return due;
}

// Runs the first outside event that is due; false when none is.
bool run_due_event() {
  // The event is removed before its action runs, so the action may schedule or cancel events,
  // including one with its own id.
  if (g_events.empty() || g_events.begin()->first.first > now_ms()) return false;
  auto it = g_events.begin();
  Event ev = std::move(it->second);
  g_event_when.erase(it->first.second);
  g_events.erase(it);
  trace_add(TraceKind::kEvent, 0, 0, 0, 0, ev.label);
  ev.action();
  return true;
}

// The clock only moves forward; an earlier or equal moment is ignored and leaves no trace entry.
void jump_to(std::uint64_t when_ms) {
  if (when_ms <= now_ms()) return;
  trace_add(TraceKind::kJump, 0, 0, 0, 0, "+" + std::to_string(when_ms - now_ms()) + " ms");
  advance_to_ms(when_ms);
}

}  // namespace

// ---- Trace ----------------------------------------------------------------------------------

const std::deque<TraceEntry>& trace() { return g_trace; }
void clear_trace() { g_trace.clear(); }
void set_trace_enabled(bool enabled) { g_trace_enabled = enabled; }

void trace_add(TraceKind kind, HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam,
               std::string note) {
  if (!g_trace_enabled) return;
  if (g_trace.size() >= kTraceCapacity)
    g_trace.erase(g_trace.begin(), g_trace.begin() + kTraceCapacity / 2);
  g_trace.push_back({now_ms(), kind, hwnd, message, wparam, lparam, std::move(note)});
}

void trace_note(std::string note) { trace_add(TraceKind::kNote, 0, 0, 0, 0, std::move(note)); }

const char* trace_kind_name(TraceKind kind) {
  switch (kind) {
    case TraceKind::kPost:
      return "post";
    case TraceKind::kSend:
      return "send";
    case TraceKind::kDispatch:
      return "dispatch";
    case TraceKind::kHooked:
      return "hooked";
    case TraceKind::kTimer:
      return "timer";
    case TraceKind::kHotkey:
      return "hotkey";
    case TraceKind::kQuit:
      return "quit";
    case TraceKind::kEvent:
      return "event";
    case TraceKind::kJump:
      return "jump";
    case TraceKind::kKey:
      return "key";
    case TraceKind::kNote:
      return "note";
  }
  return "?";
}

std::string trace_text(std::size_t count) {
  std::string out;
  // The last `count` entries, or all of them when there are fewer.
  const std::size_t first = g_trace.size() > count ? g_trace.size() - count : 0;
  for (std::size_t i = first; i < g_trace.size(); ++i) {
    const TraceEntry& e = g_trace[i];
    char line[160];
    std::snprintf(line, sizeof line,
                  "%10" PRIu64 " %-8s hwnd=%" PRIuPTR " msg=0x%04X w=%" PRIuPTR " l=%" PRIdPTR " ",
                  e.time_ms, trace_kind_name(e.kind), e.hwnd, e.message, e.wparam, e.lparam);
    out += line;
    out += e.note;
    out += '\n';
  }
  return out;
}

// ---- Queue ----------------------------------------------------------------------------------

void post_message(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  g_posted.push_back(make_msg(hwnd, message, wparam, lparam));
  trace_add(TraceKind::kPost, hwnd, message, wparam, lparam);
}

void post_hotkey(HWND hwnd, WPARAM id, LPARAM lparam) {
  g_hotkeys.push_back(make_msg(hwnd, WM_HOTKEY, id, lparam));
  trace_add(TraceKind::kPost, hwnd, WM_HOTKEY, id, lparam, "hotkey");
}

// Repeated calls keep only the last exit code; nothing is added to the queues.
void post_quit(int exit_code) {
  g_quit = true;
  g_exit_code = exit_code;
}

bool quit_pending() { return g_quit; }
int quit_exit_code() { return g_exit_code; }
std::size_t posted_count() { return g_posted.size() + g_hotkeys.size(); }

// Order of taking: matching posted messages, then hotkeys, then WM_QUIT, then due outside events,
// then the first expired timer. A peek (remove false) runs no event and leaves the quit flag and
// timers unchanged. WM_QUIT waits while g_posted holds any message, even one the filter skips.
bool take_message(MSG& msg, bool remove, HWND hwnd_filter, UINT min, UINT max) {
  for (;;) {
    for (auto* q : {&g_posted, &g_hotkeys}) {
      for (auto it = q->begin(); it != q->end(); ++it) {
        if (!matches(*it, hwnd_filter, min, max)) continue;
        msg = *it;
        if (remove) q->erase(it);
        return true;
      }
    }
    if (g_quit && g_posted.empty()) {
      msg = make_msg(0, WM_QUIT, static_cast<WPARAM>(g_exit_code), 0);
      if (remove) {
        g_quit = false;
        trace_add(TraceKind::kQuit, 0, WM_QUIT, msg.wParam, 0);
      }
      return true;
    }
    // Outside events stand where input does: after posted messages, before timers.
    if (remove && run_due_event()) continue;
    if (Timer* t = find_expired_timer(hwnd_filter, min, max)) {
      msg = make_msg(t->hwnd, WM_TIMER, t->id, t->callback ? 1 : 0);
      if (remove) restart_timer(*t);
      return true;
    }
    return false;
  }
}

// Moves the clock straight to the next due timer or event instead of waiting; fails when nothing
// could ever arrive.
void wait_message(MSG& msg, HWND hwnd_filter, UINT min, UINT max) {
  for (;;) {
    check_failed();
    if (take_message(msg, true, hwnd_filter, min, max)) return;
    const std::optional<std::uint64_t> next = next_due_ms(hwnd_filter);
    if (!next) fail("deadlock: nothing is posted, no timer is armed and no event is scheduled");
    // The limit is checked against the moment it would jump to, so the wait fails before the clock
    // passes the limit.
    if (g_time_limit_ms != 0 && *next > g_time_limit_ms) {
      fail("time limit of " + std::to_string(g_time_limit_ms) + " ms reached while waiting");
    }
    jump_to(*next);
  }
}

void set_message_hook(MessageHook hook) { g_hook = std::move(hook); }

void handle_message(MSG& msg) {
  // Counted for every message, including those the hook swallows.
  ++g_handled;
  if (g_hook && g_hook(msg)) {
    trace_add(TraceKind::kHooked, msg.hwnd, msg.message, msg.wParam, msg.lParam);
    return;
  }
  TranslateMessage(&msg);
  DispatchMessageA(&msg);
}

void process_messages() {
  check_failed();
  for (std::uint64_t n = 0;; ++n) {
    // Each pass is one message, so a handler that keeps posting messages makes the call fail
    // instead of spinning.
    if (n >= kProcessMessagesLimit) fail("process_messages: more than 100000 messages in one call");
    MSG m;
    if (!take_message(m, true)) return;
    if (m.message == WM_QUIT) {
      post_quit(static_cast<int>(m.wParam));  // left for the outer loop to end on
      return;
    }
    handle_message(m);
  }
}

// ---- Timers ----------------------------------------------------------------------------------

UINT_PTR set_timer(HWND hwnd, UINT_PTR id, UINT interval_ms, TimerCallback callback,
                   std::string name) {
  // A window timer needs a live window; 0 is returned and nothing is armed otherwise.
  if (hwnd != 0 && !IsWindow(hwnd)) return 0;
  interval_ms = std::max(interval_ms, kTimerMinimumMs);
  // A thread timer with id 0 or an id not already armed gets a fresh id, e.g. set_timer(0, 5, ...)
  // with no thread timer 5 returns the next id from 0x7001 on; an armed id is re-armed in place.
  if (hwnd == 0 && (id == 0 || !find_timer(0, id))) id = g_next_thread_timer_id++;
  Timer* t = find_timer(hwnd, id);
  if (!t) {
    g_timers.push_back({});
    // push_back may move the vector's elements, so the pointer is taken only after it.
    t = &g_timers.back();
  }
  t->hwnd = hwnd;
  t->id = id;
  t->interval_ms = interval_ms;
  // Re-arming restarts the full interval from now, dropping any earlier phase.
  t->due_ms = now_ms() + interval_ms;
  t->seq = ++g_timer_seq;
  t->callback = std::move(callback);
  t->name = std::move(name);
  return id;
}

bool kill_timer(HWND hwnd, UINT_PTR id) {
  auto it = std::find_if(g_timers.begin(), g_timers.end(),
                         [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
  if (it == g_timers.end()) return false;
  g_timers.erase(it);
  return true;
}

void kill_timers_of_window(HWND hwnd) {
  std::erase_if(g_timers, [&](const Timer& t) { return t.hwnd == hwnd; });
}

bool timer_exists(HWND hwnd, UINT_PTR id) { return find_timer(hwnd, id) != nullptr; }

std::optional<std::uint64_t> timer_due_ms(HWND hwnd, UINT_PTR id) {
  const Timer* t = find_timer(hwnd, id);
  if (!t) return std::nullopt;
  return t->due_ms;
}

std::size_t timer_count() { return g_timers.size(); }

bool run_timer_callback(HWND hwnd, UINT_PTR id) {
  Timer* t = find_timer(hwnd, id);
  if (!t || !t->callback) return false;
  // The callback is copied before the call, so it stays alive even if it kills or re-arms its own
  // timer.
  TimerCallback cb = t->callback;  // the callback may kill or re-arm its own timer
  cb(hwnd, id);
  return true;
}

// ---- Outside events --------------------------------------------------------------------------

EventId schedule(std::uint64_t when_ms, std::function<void()> action, std::string label) {
  // A moment already past is allowed; the event runs at the next take.
  const EventId id = g_next_event_id++;
  g_events[{when_ms, id}] = Event{std::move(action), std::move(label)};
  g_event_when[id] = when_ms;
  return id;
}

EventId schedule_after(std::uint64_t delay_ms, std::function<void()> action, std::string label) {
  return schedule(now_ms() + delay_ms, std::move(action), std::move(label));
}

// False for an unknown id, and for an event that has already run or been cancelled.
bool cancel_event(EventId id) {
  auto it = g_event_when.find(id);
  if (it == g_event_when.end()) return false;
  g_events.erase({it->second, id});
  g_event_when.erase(it);
  return true;
}

std::size_t scheduled_count() { return g_events.size(); }

std::optional<std::uint64_t> next_event_ms() {
  if (g_events.empty()) return std::nullopt;
  return g_events.begin()->first.first;
}

// ---- Drivers ---------------------------------------------------------------------------------

std::uint64_t run_until_idle(std::uint64_t max_messages) {
  check_failed();
  std::uint64_t count = 0;
  for (;;) {
    MSG m;
    if (!take_message(m, true)) break;
    if (m.message == WM_QUIT) {
      post_quit(static_cast<int>(m.wParam));
      break;
    }
    if (++count > max_messages) {
      fail("run_until_idle: more than " + std::to_string(max_messages) + " messages");
    }
    handle_message(m);
  }
  check_failed();
  return count;
}

// Handles everything due up to now + ms, jumping between due moments, then leaves the clock at the
// deadline, even when WM_QUIT ended the loop.
void advance(std::uint64_t ms, std::uint64_t max_messages) {
  check_failed();
  const std::uint64_t deadline = now_ms() + ms;
  std::uint64_t count = 0;
  for (;;) {
    MSG m;
    if (take_message(m, true)) {
      if (m.message == WM_QUIT) {
        post_quit(static_cast<int>(m.wParam));
        break;
      }
      if (++count > max_messages) {
        fail("advance: more than " + std::to_string(max_messages) + " messages");
      }
      handle_message(m);
      continue;
    }
    const std::optional<std::uint64_t> next = next_due_ms();
    // A timer or event due exactly at the deadline is still handled, because only a later one
    // stops the loop.
    if (!next || *next > deadline) break;
    jump_to(*next);
  }
  jump_to(deadline);
  check_failed();
}

// The condition is checked before each message and after each idle step; quitting, deadlock or
// reaching the deadline without it holding all fail.
void run_until(const std::function<bool()>& done, std::uint64_t max_ms,
               std::uint64_t max_messages) {
  check_failed();
  const std::uint64_t deadline = now_ms() + max_ms;
  std::uint64_t count = 0;
  for (;;) {
    if (done()) return;
    MSG m;
    if (take_message(m, true)) {
      if (m.message == WM_QUIT) {
        post_quit(static_cast<int>(m.wParam));
        // The quit is posted again first, so it stays pending for the outer loop if the condition
        // already holds.
        if (done()) return;
        fail("run_until: the application quit before the condition held");
      }
      if (++count > max_messages) {
        fail("run_until: more than " + std::to_string(max_messages) + " messages");
      }
      handle_message(m);
      check_failed();
      continue;
    }
    if (done()) return;  // an outside event may have brought it about
    const std::optional<std::uint64_t> next = next_due_ms();
    if (!next)
      fail("run_until: deadlock (nothing posted, no timer, no event) before the condition held");
    if (*next > deadline) {
      // The clock moves to the deadline so that a condition that depends on time alone can still
      // hold there.
      jump_to(deadline);
      if (done()) return;
      fail("run_until: the condition did not hold within " + std::to_string(max_ms) + " ms");
    }
    jump_to(*next);
  }
}

// Has no deadline of its own; only the time limit of set_time_limit_ms bounds it. check_failed
// runs on each pass, so a failure thrown inside a nested loop also ends this one.
void modal_loop(const std::function<bool()>& done, const char* what, std::uint64_t max_messages) {
  std::uint64_t count = 0;
  for (;;) {
    check_failed();
    if (done()) return;
    MSG m;
    if (take_message(m, true)) {
      if (m.message == WM_QUIT) {
        post_quit(static_cast<int>(m.wParam));  // a modal loop ends on quit and passes it on
        return;
      }
      if (++count > max_messages) {
        fail(std::string(what) + ": more than " + std::to_string(max_messages) + " messages");
      }
      handle_message(m);
      continue;
    }
    if (done()) return;  // an outside event (the user's answer) may have ended it
    const std::optional<std::uint64_t> next = next_due_ms();
    if (!next) fail(std::string(what) + ": deadlock (nothing posted, no timer, no event)");
    if (g_time_limit_ms != 0 && *next > g_time_limit_ms) {
      fail(std::string(what) + ": time limit of " + std::to_string(g_time_limit_ms) +
           " ms reached");
    }
    jump_to(*next);
  }
}

void set_time_limit_ms(std::uint64_t at_ms) { g_time_limit_ms = at_ms; }
std::uint64_t handled_count() { return g_handled; }

// The virtual clock is left as it is.
void reset_queue() {
  g_trace.clear();
  g_trace_enabled = true;
  g_posted.clear();
  g_hotkeys.clear();
  g_quit = false;
  g_exit_code = 0;
  g_timers.clear();
  g_timer_seq = 0;
  g_next_thread_timer_id = kFirstThreadTimerId;
  g_events.clear();
  g_event_when.clear();
  g_next_event_id = 1;
  g_hook = nullptr;
  g_time_limit_ms = 0;
  g_handled = 0;
  g_failure.clear();
}

}  // namespace platform
