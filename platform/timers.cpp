// Window and thread timers over the queue's timer list, and the TTimer core.
#include "platform/timers.h"

#include "platform/clock.h"
#include "platform/queue.h"

// The TIMERPROC gets WM_TIMER, the timer id and the tick count at delivery; without a proc the
// callback stays empty when it goes to set_timer.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse_ms, TIMERPROC proc) {
  platform::TimerCallback callback;
  if (proc) {
    callback = [proc](HWND h, UINT_PTR timer_id) { proc(h, WM_TIMER, timer_id, GetTickCount()); };
  }
  return platform::set_timer(hwnd, id, elapse_ms, std::move(callback));
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) { return platform::kill_timer(hwnd, id) ? TRUE : FALSE; }

namespace platform {

Timer::Timer(std::string name) : name_(std::move(name)) {}

Timer::~Timer() {
  // The id comes from update, which always arms a thread timer with hwnd 0, so it is killed the
  // same way; a live timer would otherwise call back into a freed object through the captured
  // this.
  if (id_ != 0) kill_timer(0, id_);
}

void Timer::set_enabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  update();
}

void Timer::set_interval_ms(UINT interval_ms) {
  if (interval_ms == interval_ms_) return;
  interval_ms_ = interval_ms;
  update();
}

void Timer::set_on_timer(std::function<void()> on_timer) {
  on_timer_ = std::move(on_timer);
  update();
}

// The old timer is killed first on every call, so any change re-arms with a fresh interval.
void Timer::update() {
  if (id_ != 0) {
    kill_timer(0, id_);
    id_ = 0;
  }
  if (!enabled_ || interval_ms_ == 0 || !on_timer_) return;
  id_ = set_timer(
      0, 0, interval_ms_,
      [this](HWND, UINT_PTR) {
        ++ticks_;
        // The copy keeps the running function alive while set_on_timer swaps on_timer_ and
        // re-arms.
        std::function<void()> handler = on_timer_;  // the handler may replace itself
        handler();
      },
      name_);
}

}  // namespace platform
