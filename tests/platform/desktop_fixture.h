// A fresh simulated desktop for each test, and a window that records what its procedure receives.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/desktop.h"
#include "platform/messages.h"
#include "platform/queue.h"
#include "platform/windows.h"

struct Received {
  UINT message;
  WPARAM wparam;
  bool operator==(const Received&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Received& r) {
  return os << "{0x" << std::hex << r.message << std::dec << ", " << r.wparam << "}";
}

class DesktopTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::reset_desktop(config()); }
  virtual platform::DesktopConfig config() const { return {}; }

  // A visible window whose procedure logs every message of interest (not the layer's own
  // notifications) into `log`.
  HWND make_window(const std::string& title, RECT rect = {100, 100, 400, 300},
                   LONG style = WS_OVERLAPPEDWINDOW | WS_VISIBLE, DWORD pid = 0) {
    platform::WindowSpec spec;
    spec.class_name = "TestWindow";
    spec.title = title;
    spec.style = style;
    spec.rect = rect;
    spec.pid = pid;
    spec.proc = [this](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      if (m >= WM_USER || m == WM_TIMER || m == WM_HOTKEY) log.push_back({m, w});
      return DefWindowProcA(h, m, w, l);
    };
    return platform::create_window(spec);
  }

  std::vector<Received> log;
};
