// The application window registry; the desktop reset clears it.
#include "platform/app_window.h"

namespace platform {
namespace {

HWND g_application_window = 0;

}  // namespace

HWND application_window() { return g_application_window; }
void set_application_window(HWND hwnd) { g_application_window = hwnd; }

}  // namespace platform
