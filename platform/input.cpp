// keybd_event routing with the modifier state, hotkey interception, PrintScreen and ShowCursor.
#include "platform/input.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/gdi.h"
#include "platform/queue.h"
#include "platform/windows.h"

namespace platform {
namespace {

// A combination held by a window or by another program. `modifiers` keeps any MOD_NOREPEAT it was
// registered with; find_hotkey masks that bit off before comparing.
struct Hotkey {
  HWND hwnd = 0;  // 0: held by another program
  int id = 0;
  UINT modifiers = 0;
  UINT vk = 0;
};

// Held state by virtual-key code. keybd_event sets both the side-specific code and its generic
// code, so g_keys[VK_SHIFT] is true after a VK_LSHIFT key-down.
std::array<bool, 256> g_keys{};
std::vector<Hotkey> g_hotkeys;
std::vector<KeyRecord> g_records;
// Set when a key-down fires a hotkey, so that key's next key-up is recorded as a hotkey and not
// handed to the foreground window.
std::array<bool, 256> g_swallow_up{};  // key-ups that belong to a hotkey's key-down
int g_cursor = 0;

// Left and right modifier codes count for the generic code as well.
BYTE generic_key(BYTE vk) {
  switch (vk) {
    case VK_LSHIFT:
    case VK_RSHIFT:
      return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL:
      return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU:
      return VK_MENU;
    default:
      return vk;
  }
}

bool is_modifier(BYTE vk) {
  return vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU || vk == VK_LWIN || vk == VK_RWIN;
}

// Builds MOD_ flags from the held generic keys, and either Windows key counts as MOD_WIN. For
// example, with Ctrl and Shift held the result is MOD_CONTROL | MOD_SHIFT.
UINT current_modifiers() {
  return (g_keys[VK_MENU] ? MOD_ALT : 0) | (g_keys[VK_CONTROL] ? MOD_CONTROL : 0) |
         (g_keys[VK_SHIFT] ? MOD_SHIFT : 0) | (g_keys[VK_LWIN] || g_keys[VK_RWIN] ? MOD_WIN : 0);
}

// Matches the exact set of modifiers, so Ctrl+Shift+F does not fire a Ctrl+F hotkey. The returned
// pointer points into g_hotkeys and is only valid until that vector changes.
const Hotkey* find_hotkey(UINT modifiers, UINT vk) {
  for (const Hotkey& h : g_hotkeys) {
    if ((h.modifiers & ~MOD_NOREPEAT) == modifiers && h.vk == vk) return &h;
  }
  return nullptr;
}

// PrintScreen puts the whole screen on the clipboard; with Alt, the foreground window only.
void print_screen(bool alt) {
  Bitmap shot;
  if (alt && GetForegroundWindow() != 0) {
    const RECT r = window_rect(GetForegroundWindow());
    shot = copy_screen_rect(r.left, r.top, r.right - r.left, r.bottom - r.top);
  } else {
    shot = compose_screen();
  }
  if (!system_put_clipboard_bitmap(std::move(shot)))
    trace_note("PrintScreen: the clipboard could not be opened");
}

}  // namespace

const std::vector<KeyRecord>& key_records() { return g_records; }
bool key_down(BYTE vk) { return g_keys[vk]; }

// Modifiers go down in Control, Alt, Shift, Win order and come up in reverse. The key-down of vk
// therefore sees every requested modifier held, which find_hotkey needs in order to match.
void press_keys(UINT modifiers, BYTE vk) {
  const std::pair<UINT, BYTE> mods[] = {
      {MOD_CONTROL, VK_CONTROL}, {MOD_ALT, VK_MENU}, {MOD_SHIFT, VK_SHIFT}, {MOD_WIN, VK_LWIN}};
  for (const auto& [mod, key] : mods) {
    if (modifiers & mod) keybd_event(key, 0, 0, 0);
  }
  keybd_event(vk, 0, 0, 0);
  keybd_event(vk, 0, KEYEVENTF_KEYUP, 0);
  for (auto it = std::rbegin(mods); it != std::rend(mods); ++it) {
    if (modifiers & it->first) keybd_event(it->second, 0, KEYEVENTF_KEYUP, 0);
  }
}

// An hwnd of 0 makes RegisterHotKey fail for this combination and swallows the key without posting
// anything. UnregisterHotKey and forget_hotkeys_of_window never remove such an entry.
void reserve_hotkey(UINT modifiers, BYTE vk) { g_hotkeys.push_back({0, 0, modifiers, vk}); }
int cursor_count() { return g_cursor; }

void forget_hotkeys_of_window(HWND hwnd) {
  std::erase_if(g_hotkeys, [&](const Hotkey& h) { return h.hwnd == hwnd && hwnd != 0; });
}

void reset_input() {
  g_keys.fill(false);
  g_swallow_up.fill(false);
  g_hotkeys.clear();
  g_records.clear();
  g_cursor = 0;
}

}  // namespace platform

void keybd_event(BYTE vk, BYTE /*scan*/, DWORD flags, ULONG_PTR /*extra_info*/) {
  using namespace platform;
  const bool down = (flags & KEYEVENTF_KEYUP) == 0;
  const BYTE key = generic_key(vk);
  g_keys[vk] = down;
  g_keys[key] = down;
  KeyRecord rec{now_ms(), key, down, 0, false};

  // Modifier keys never fire hotkeys. The lookup runs after g_keys has taken this event, so the
  // modifiers already down are counted.
  if (down && !is_modifier(key)) {
    if (const Hotkey* h = find_hotkey(current_modifiers(), key)) {
      rec.hotkey = true;
      g_swallow_up[key] = true;
      // A reserved combination is swallowed silently. For a real window, lParam's low word is the
      // modifiers as registered and its high word is the key.
      if (h->hwnd != 0) {
        post_hotkey(h->hwnd, static_cast<WPARAM>(h->id),
                    MAKELPARAM(static_cast<WORD>(h->modifiers), static_cast<WORD>(key)));
      }
      g_records.push_back(rec);
      trace_add(TraceKind::kKey, h->hwnd, WM_HOTKEY, key, 0, "hotkey");
      return;
    }
  }
  // The key-up of a hotkey is swallowed even if its modifiers were released first.
  if (!down && g_swallow_up[key]) {
    g_swallow_up[key] = false;
    rec.hotkey = true;
    g_records.push_back(rec);
    return;
  }
  // PrintScreen never reaches a window. Alt held at key-down limits the capture to the foreground
  // window, whose off-screen parts come out black.
  if (key == VK_SNAPSHOT) {
    if (down) print_screen(g_keys[VK_MENU]);
    g_records.push_back(rec);
    trace_add(TraceKind::kKey, 0, down ? WM_KEYDOWN : WM_KEYUP, key, 0, "PrintScreen");
    return;
  }
  const HWND target = GetForegroundWindow();
  const WindowState* w = window_state(target);
  // A disabled window takes no keyboard input.
  if (w && w->enabled && w->on_key) {
    rec.target = target;
    KeyEvent ev{key, down, g_keys[VK_CONTROL], g_keys[VK_MENU], g_keys[VK_SHIFT]};
    // The procedure is copied out and called last, so this key's record and trace come before
    // anything the call triggers.
    KeyProc proc = w->on_key;
    g_records.push_back(rec);
    trace_add(TraceKind::kKey, target, down ? WM_KEYDOWN : WM_KEYUP, key, 0);
    proc(target, ev);
    return;
  }
  // Reached when there is no foreground window, when it is disabled, or when it has no key
  // handler; the record keeps target 0.
  g_records.push_back(rec);
  trace_add(TraceKind::kKey, target, down ? WM_KEYDOWN : WM_KEYUP, key, 0, "not delivered");
}

// MOD_NOREPEAT is ignored on both sides of the duplicate check, so Ctrl+F with and without it
// collide. hwnd 0 is accepted and acts like reserve_hotkey.
BOOL RegisterHotKey(HWND hwnd, int id, UINT modifiers, UINT vk) {
  using namespace platform;
  if (hwnd != 0 && !IsWindow(hwnd)) return FALSE;
  if (find_hotkey(modifiers & ~MOD_NOREPEAT, vk)) return FALSE;
  g_hotkeys.push_back({hwnd, id, modifiers, vk});
  return TRUE;
}

// Removes only this window's entry with this id. Returns FALSE when nothing matched, including for
// hwnd 0.
BOOL UnregisterHotKey(HWND hwnd, int id) {
  const auto before = platform::g_hotkeys.size();
  std::erase_if(platform::g_hotkeys,
                [&](const auto& h) { return h.hwnd == hwnd && h.id == id && h.hwnd != 0; });
  return platform::g_hotkeys.size() != before ? TRUE : FALSE;
}

// Starting at 0, ShowCursor(FALSE) returns -1 (hidden) and ShowCursor(TRUE) then returns 0 (shown
// again).
int ShowCursor(BOOL show) { return platform::g_cursor += show ? 1 : -1; }

// Only the high bit is reported, as a negative int16; no toggle bit is ever set. A vk above 255
// wraps through the BYTE cast.
std::int16_t GetKeyState(int vk) {
  return platform::g_keys[static_cast<BYTE>(vk)] ? static_cast<std::int16_t>(0x8000) : 0;
}
// There is no separate asynchronous state, so this returns the same as GetKeyState.
std::int16_t GetAsyncKeyState(int vk) { return GetKeyState(vk); }
