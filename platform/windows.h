// Top-level windows of the simulated desktop: the table, z-order, placement, activation and the
// foreground, the screen and its work area.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/win_types.h"

namespace platform {

using WindowProc = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;
// Paints the whole window into a bitmap of the window's size (pre-filled with its background).
using PaintProc = std::function<void(HWND, Bitmap&)>;

struct KeyEvent {
  BYTE vk = 0;
  bool down = true;
  bool ctrl = false;
  bool alt = false;
  bool shift = false;
};
using KeyProc = std::function<void(HWND, const KeyEvent&)>;

enum class Placement { kNormal, kMinimized, kMaximized };

struct WindowSpec {
  std::string class_name;            // GBK
  std::string title;                 // GBK
  LONG style = WS_OVERLAPPEDWINDOW;  // WS_VISIBLE shows it at once (activated)
  LONG ex_style = 0;                 // WS_EX_TOPMOST places it among the topmost windows
  RECT rect{0, 0, 300, 200};         // window rectangle on the screen
  HWND owner = 0;
  DWORD pid = 0;    // 0: the program's own process
  WindowProc proc;  // empty: DefWindowProcA
  PaintProc paint;  // empty: background (and a caption bar when the style has one)
  KeyProc on_key;   // key events while the window is in the foreground
  std::uint32_t background = 0xF0F0F0;
};

// What a test or the simulated surroundings can read of a window.
struct WindowState {
  HWND handle = 0;
  std::string class_name;
  std::string title;
  DWORD pid = 0;
  DWORD tid = 0;
  HWND owner = 0;
  LONG style = 0;  // without the state bits; GetWindowLong adds them
  LONG ex_style = 0;
  RECT normal_rect;  // where the window stands when neither minimized nor maximized
  RECT max_rect;     // where it stood when last maximized
  bool visible = false;
  bool enabled = true;
  bool topmost = false;
  bool restore_maximized = false;  // a minimized window that was maximized restores maximized
  bool refuses_foreground = false;
  Placement placement = Placement::kNormal;
  WindowProc proc;
  PaintProc paint;
  KeyProc on_key;
  std::uint32_t background = 0xF0F0F0;
};

HWND create_window(const WindowSpec& spec);
const WindowState* window_state(HWND hwnd);
// Every top-level window, top of the z-order first.
std::vector<HWND> z_order();
std::vector<HWND> windows_of_process(DWORD pid);
void destroy_windows_of_process(DWORD pid);

void set_window_proc(HWND hwnd, WindowProc proc);
void set_paint_proc(HWND hwnd, PaintProc paint);
void set_key_proc(HWND hwnd, KeyProc on_key);
// Fault knob: the window never becomes the foreground window (a chat window that stays behind).
void set_refuses_foreground(HWND hwnd, bool refuses);
LRESULT call_window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
void set_window_title(HWND hwnd, const std::string& title);
std::string window_title(HWND hwnd);
RECT window_rect(HWND hwnd);
RECT client_rect(HWND hwnd);

// The screen and the task bar along its bottom edge (work area = screen minus task bar).
void set_screen(int width, int height, int taskbar_height);
int screen_width();
int screen_height();
RECT work_area();
// The task bar window (class "Shell_TrayWnd" of explorer.exe), or 0 when the desktop has none.
HWND taskbar_window();

// The desktop reset: no windows, the screen as given, and the task bar window if asked for.
void reset_windows(int screen_w, int screen_h, int taskbar_h, bool taskbar_window);

}  // namespace platform

HWND CreateWindowExA(LONG ex_style, const char* class_name, const char* title, LONG style, int x,
                     int y, int width, int height, HWND owner, HMENU menu, HINSTANCE instance,
                     void* param);
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
BOOL IsWindowVisible(HWND hwnd);  // a minimized window that is shown counts as visible
BOOL IsWindowEnabled(HWND hwnd);
BOOL EnableWindow(HWND hwnd, BOOL enable);  // returns nonzero if the window was disabled
BOOL IsIconic(HWND hwnd);
BOOL IsZoomed(HWND hwnd);
BOOL ShowWindow(HWND hwnd, int cmd);  // returns nonzero if the window was visible
BOOL SetWindowPos(HWND hwnd, HWND insert_after, int x, int y, int cx, int cy, UINT flags);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL BringWindowToTop(HWND hwnd);
BOOL GetWindowRect(HWND hwnd, RECT* rect);
BOOL GetClientRect(HWND hwnd, RECT* rect);
LONG GetWindowLongA(HWND hwnd, int index);
LONG SetWindowLongA(HWND hwnd, int index, LONG value);
int GetClassNameA(HWND hwnd, char* buffer, int max_count);
int GetWindowTextA(HWND hwnd, char* buffer, int max_count);
int GetWindowTextLengthA(HWND hwnd);
BOOL SetWindowTextA(HWND hwnd, const char* text);
DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* pid);
HWND GetWindow(HWND hwnd, UINT relation);
BOOL EnumWindows(WNDENUMPROC proc, LPARAM lparam);
// With parent 0 this enumerates the top-level windows, as the system does.
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lparam);
HWND GetForegroundWindow();
BOOL SetForegroundWindow(HWND hwnd);
HWND GetActiveWindow();  // the active window of the GUI thread, 0 if none
HWND SetActiveWindow(HWND hwnd);
int GetSystemMetrics(int index);
BOOL SystemParametersInfoA(UINT action, UINT uparam, void* pvparam, UINT winini);
