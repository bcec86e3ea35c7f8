// The application window registry, cleared with the desktop.
#include "platform/app_window.h"

#include "platform/desktop.h"

namespace platform {
namespace {

HWND g_application_window = 0;

[[maybe_unused]] const bool g_registered = [] {
  on_desktop_reset([] { g_application_window = 0; });
  return true;
}();

}  // namespace

HWND application_window() { return g_application_window; }
void set_application_window(HWND hwnd) { g_application_window = hwnd; }

}  // namespace platform
