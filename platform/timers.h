// SetTimer and KillTimer, and the timer object the class library's TTimer is built on.
#pragma once

#include <functional>
#include <string>

#include "platform/win_types.h"

// A window timer yields WM_TIMER with its id to the window; hwnd 0 makes a thread timer with a
// new id. An existing (hwnd, id) starts a fresh interval. Returns the id, 0 on failure.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse_ms, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT_PTR id);

namespace platform {

// Enabled, Interval and OnTimer with the class library's rules: it runs only while enabled, with
// an interval above 0 and a handler; setting Enabled to the value it has changes nothing (an
// enabled timer keeps its phase); any real change re-arms it with a fresh interval.
class Timer {
 public:
  explicit Timer(std::string name = {});
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  bool enabled() const { return enabled_; }
  void set_enabled(bool enabled);
  UINT interval_ms() const { return interval_ms_; }
  void set_interval_ms(UINT interval_ms);
  void set_on_timer(std::function<void()> on_timer);
  bool armed() const { return id_ != 0; }
  // Ticks delivered so far.
  std::uint64_t ticks() const { return ticks_; }

 private:
  void update();

  std::string name_;
  bool enabled_ = true;
  UINT interval_ms_ = 1000;
  std::function<void()> on_timer_;
  UINT_PTR id_ = 0;
  std::uint64_t ticks_ = 0;
};

}  // namespace platform
