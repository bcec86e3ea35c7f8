// The application's hidden window, which owns the program's forms and its message boxes.
#pragma once

#include "platform/win_types.h"

namespace platform {

// Set by the class library's application object when it creates its window; 0 before.
HWND application_window();
void set_application_window(HWND hwnd);

}  // namespace platform
