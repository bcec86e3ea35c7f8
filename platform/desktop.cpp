// Desktop reset: every facility back to its first state, in dependency order.
#include "platform/desktop.h"

#include <vector>

#include "platform/app_window.h"
#include "platform/atoms.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/gdi.h"
#include "platform/input.h"
#include "platform/msgbox.h"
#include "platform/processes.h"
#include "platform/files.h"
#include "platform/sound.h"
#include "platform/queue.h"
#include "platform/windows.h"

namespace platform {
namespace {

std::vector<std::function<void()>>& hooks() {
  static std::vector<std::function<void()>> list;  // built on first use: safe from static init
  return list;
}

}  // namespace

void reset_desktop(const DesktopConfig& config) {
  reset_clock();
  random::seed(config.seed);
  reset_queue();
  reset_processes();
  reset_windows(config.screen_width, config.screen_height, config.taskbar_height,
                config.taskbar_window);
  reset_input();
  reset_atoms();
  reset_clipboard();
  reset_gdi();
  reset_message_boxes();
  reset_sound();
  reset_files();
  set_application_window(0);
  for (const auto& hook : hooks()) hook();
}

void on_desktop_reset(std::function<void()> hook) { hooks().push_back(std::move(hook)); }

}  // namespace platform
