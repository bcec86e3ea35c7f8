// The one road every event handler takes: errors that escape it go to the default error report.
#pragma once

#include <functional>
#include <utility>

#include "platform/vcl/types.h"

namespace vcl {

// Runs a message's handling (a window procedure, a timer tick, the OnMessage hook). An error
// that escapes is reported by Application.HandleException and goes no further: the rest of the
// handling does not run and the program goes on.
void guard_message(const std::function<void()>& handling);

// Fires an event. Inside a message's handling the error travels up to that message's guard,
// as it would in the original (a Click() performed by a hotkey handler ends the hotkey handler
// too); fired from outside any handling (a scripted user's click) it is guarded here.
void guard_event(const std::function<void()>& handler);

// True while a guarded handling runs.
bool in_guarded_handling();

template <class Fn, class... Args>
void fire(const Fn& event, Args&&... args) {
  if (!event) return;
  guard_event([&] { event(std::forward<Args>(args)...); });
}

}  // namespace vcl
