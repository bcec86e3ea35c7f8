// The whole simulated desktop: one call that starts it afresh, for tests and for each run.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/random.h"

namespace platform {

struct DesktopConfig {
  int screen_width = 1366;
  int screen_height = 768;
  int taskbar_height = 40;     // along the bottom edge; the work area is the rest
  bool taskbar_window = true;  // explorer.exe's "Shell_TrayWnd" stands there
  std::uint64_t seed = random::kDefaultSeed;
};

// Clock, random generator, queue and timers, processes, windows, input and hotkeys, atoms,
// clipboard, device contexts, message boxes, sound, files (no drive folder afterwards) and the
// application window, then every hook added below.
void reset_desktop(const DesktopConfig& config = {});
// Facilities outside this core (files, profiles, sound, the site...) reset themselves here.
void on_desktop_reset(std::function<void()> hook);

}  // namespace platform
