// Keyboard input, global hotkeys and the cursor counter. Key events go to the foreground window;
// a combination that a hotkey holds posts WM_HOTKEY to the hotkey's window instead.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/win_types.h"

namespace platform {

struct KeyRecord {
  std::uint64_t time_ms = 0;
  BYTE vk = 0;
  bool down = true;
  HWND target = 0;      // the window that received it; 0 when nobody did
  bool hotkey = false;  // taken by a hotkey
};

const std::vector<KeyRecord>& key_records();
// True while the key is held (either side of Ctrl, Alt and Shift counts for the generic code).
bool key_down(BYTE vk);

// The scripted user presses a combination: modifiers down, key down, key up, modifiers up.
void press_keys(UINT modifiers, BYTE vk);
// Another program holds this combination, so registering it fails.
void reserve_hotkey(UINT modifiers, BYTE vk);
int cursor_count();

void forget_hotkeys_of_window(HWND hwnd);
void reset_input();

}  // namespace platform

void keybd_event(BYTE vk, BYTE scan, DWORD flags, ULONG_PTR extra_info);
// FALSE when another registration holds the same combination.
BOOL RegisterHotKey(HWND hwnd, int id, UINT modifiers, UINT vk);
BOOL UnregisterHotKey(HWND hwnd, int id);
// The cursor shows while the counter is 0 or more; returns the new counter.
int ShowCursor(BOOL show);
std::int16_t GetKeyState(int vk);
std::int16_t GetAsyncKeyState(int vk);
