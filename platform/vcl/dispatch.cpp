// The one road every event handler takes: errors that escape it go to the default error report.
#include "platform/vcl/dispatch.h"

#include <exception>
#include <string>

#include "platform/queue.h"
#include "platform/vcl/application.h"

namespace vcl {

namespace {

int g_depth = 0;

struct DepthScope {
  DepthScope() { ++g_depth; }
  ~DepthScope() { --g_depth; }
};

void report(const std::function<void()>& body) {
  try {
    DepthScope scope;
    body();
  } catch (const platform::LoopFailure&) {
    throw;  // the simulated desktop itself is stuck: that is no error of the program's
  } catch (const std::exception& e) {
    Application->HandleException(e.what());
  } catch (...) {
    Application->HandleException("Unknown exception");
  }
}

}  // namespace

void guard_message(const std::function<void()>& handling) { report(handling); }

void guard_event(const std::function<void()>& handler) {
  if (g_depth > 0) {
    handler();
    return;
  }
  report(handler);
}

bool in_guarded_handling() { return g_depth > 0; }

}  // namespace vcl
