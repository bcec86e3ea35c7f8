// Window table, z-order, placement and activation, following what the Windows calls promise.
#include "platform/windows.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "platform/input.h"
#include "platform/messages.h"
#include "platform/processes.h"
#include "platform/queue.h"
#include "platform/text.h"

namespace platform {
namespace {

// Handles start here and go up by 4 per window, so no two windows share a handle until
// reset_windows starts over.
constexpr HWND kFirstHandle = 0x00010010;
// Frame and caption sizes in pixels, shared by the client-area arithmetic and by GetSystemMetrics.
constexpr int kCaptionHeight = 23;
constexpr int kThickFrame = 8;
constexpr int kDialogFrame = 3;
// What window_rect reports for a minimized window: a rectangle 160 wide and 28 tall, far off the
// screen.
const RECT kMinimizedRect{-32000, -32000, -31840, -31972};

// Owns every window's state; a window's entry exists exactly from create_window until
// DestroyWindow erases it, and IsWindow tests just that.
std::map<HWND, WindowState> g_windows;
// Each window in g_windows appears exactly once; windows_of_process relies on that when it reads
// find(h) without a check.
std::vector<HWND> g_z;  // top first; topmost windows stand before all others
HWND g_next_handle = kFirstHandle;
HWND g_foreground = 0;
// Holds 0 for a thread that has no active window.
std::map<DWORD, HWND> g_active;  // per thread
HWND g_taskbar = 0;
int g_screen_w = 1366;
int g_screen_h = 768;
int g_taskbar_h = 40;

// Returns nullptr for an unknown or destroyed handle; the pointer stays valid until that window's
// own entry is erased.
WindowState* find(HWND hwnd) {
  auto it = g_windows.find(hwnd);
  return it == g_windows.end() ? nullptr : &it->second;
}

// The thickest frame bit wins: WS_OVERLAPPEDWINDOW has WS_THICKFRAME and gets 8, while WS_CAPTION
// alone carries WS_DLGFRAME and gets 3.
int frame_width(LONG style) {
  if (style & WS_THICKFRAME) return kThickFrame;
  if (style & WS_DLGFRAME) return kDialogFrame;
  if (style & WS_BORDER) return 1;
  return 0;
}

// WS_BORDER alone gives no caption; both caption bits are needed.
int caption_height(LONG style) { return (style & WS_CAPTION) == WS_CAPTION ? kCaptionHeight : 0; }

// Index in g_z where the top of the window's group begins.
std::size_t group_top(bool topmost) {
  if (topmost) return 0;
  // Skips the leading run of topmost windows: with g_z = [T1, T2, A, B] and T1, T2 topmost it
  // returns 2, so a normal window lands just below T2.
  std::size_t i = 0;
  while (i < g_z.size() && find(g_z[i]) && find(g_z[i])->topmost) ++i;
  return i;
}

void z_remove(HWND hwnd) { std::erase(g_z, hwnd); }

// Removing first keeps one entry for the window and keeps its old position from shifting the group
// count.
void z_to_top(HWND hwnd) {
  z_remove(hwnd);
  const WindowState* w = find(hwnd);
  g_z.insert(g_z.begin() + static_cast<std::ptrdiff_t>(group_top(w && w->topmost)), hwnd);
}

// Puts hwnd just below after, or at the very bottom when after is not in the list; the topmost
// groups are not checked here.
void z_after(HWND hwnd, HWND after) {
  z_remove(hwnd);
  auto it = std::find(g_z.begin(), g_z.end(), after);
  g_z.insert(it == g_z.end() ? g_z.end() : it + 1, hwnd);
}

// Reports the client size with the kind taken from the placement; a minimized window has an empty
// client area and reports 0 by 0.
void send_size(HWND hwnd) {
  const WindowState* w = find(hwnd);
  if (!w) return;
  const RECT c = client_rect(hwnd);
  const WPARAM kind = w->placement == Placement::kMinimized   ? SIZE_MINIMIZED
                      : w->placement == Placement::kMaximized ? SIZE_MAXIMIZED
                                                              : SIZE_RESTORED;
  SendMessage(hwnd, WM_SIZE, kind,
              MAKELPARAM(static_cast<WORD>(c.right - c.left), static_cast<WORD>(c.bottom - c.top)));
}

// Makes the window the foreground and active window of its thread and raises it in its group.
bool activate(HWND hwnd) {
  WindowState* w = find(hwnd);
  if (!w) return false;
  // A refusing window is neither raised nor activated, and the current foreground stays.
  if (w->refuses_foreground) {
    trace_note("window " + std::to_string(hwnd) + " refused the foreground");
    return false;
  }
  // Raised before any message goes out, so handlers already see the new order.
  z_to_top(hwnd);
  const HWND old = g_foreground;
  g_foreground = hwnd;
  g_active[w->tid] = hwnd;
  // Activating the current foreground window again only raises it and sends no messages.
  if (old != hwnd) {
    if (old != 0 && IsWindow(old)) {
      const WindowState* o = find(old);
      // A window of another thread loses its place as that thread's active window; a window of the
      // same thread was already replaced in g_active above.
      if (o && o->tid != w->tid && g_active[o->tid] == old) g_active[o->tid] = 0;
      SendMessage(old, WM_ACTIVATE, WA_INACTIVE, static_cast<LPARAM>(hwnd));
    }
    SendMessage(hwnd, WM_ACTIVATE, WA_ACTIVE, static_cast<LPARAM>(old));
  }
  return true;
}

// The window that takes over when the foreground window hides, minimizes or goes away.
void activate_next(HWND leaving) {
  if (g_foreground != leaving) return;
  const WindowState* lw = find(leaving);
  if (lw && g_active[lw->tid] == leaving) g_active[lw->tid] = 0;
  g_foreground = 0;
  // Walks a copy, because activate reorders g_z; if no window qualifies the foreground stays 0.
  for (HWND h : std::vector<HWND>(g_z)) {
    const WindowState* w = find(h);
    if (!w || h == leaving || h == g_taskbar || !w->visible || !w->enabled ||
        w->refuses_foreground || w->placement == Placement::kMinimized) {
      continue;
    }
    activate(h);
    return;
  }
}

void maximize(HWND hwnd) {
  WindowState* w = find(hwnd);
  if (!w) return;
  const int frame = frame_width(w->style);
  MINMAXINFO mmi;
  // The proposal puts the frame off the screen on every side: with a 1366 by 768 screen and a
  // thick frame of 8, the size is 1382 by 784 at (-8, -8).
  mmi.ptMaxSize = {g_screen_w + 2 * frame, g_screen_h + 2 * frame};
  mmi.ptMaxPosition = {-frame, -frame};
  mmi.ptMinTrackSize = {112, 27};
  mmi.ptMaxTrackSize = {g_screen_w + 2 * frame + 12, g_screen_h + 2 * frame + 12};
  const POINT proposed = mmi.ptMaxSize;
  // The window procedure may change the proposal or destroy the window, so the state is looked up
  // again after the call.
  SendMessage(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
  w = find(hwnd);
  if (!w) return;
  RECT r{mmi.ptMaxPosition.x, mmi.ptMaxPosition.y, mmi.ptMaxPosition.x + mmi.ptMaxSize.x,
         mmi.ptMaxPosition.y + mmi.ptMaxSize.y};
  // A captioned window left at the proposed size is fitted to the work area, so the task bar
  // stays visible; a borderless one covers the screen unless it says otherwise.
  if (caption_height(w->style) > 0 && mmi.ptMaxSize.x == proposed.x &&
      mmi.ptMaxSize.y == proposed.y) {
    // With a 1366 by 728 work area and frame 8 this gives {-8, -8, 1374, 736}.
    const RECT wa = work_area();
    r = {wa.left - frame, wa.top - frame, wa.right + frame, wa.bottom + frame};
  }
  // Only max_rect changes; normal_rect keeps the restored size for SW_RESTORE.
  w->max_rect = r;
  w->placement = Placement::kMaximized;
}

}  // namespace

// Registers the window, raises it in its z-order group, sends WM_CREATE, then shows or places it
// as its style asks; it does not check whether the window survived WM_CREATE before returning the
// handle.
HWND create_window(const WindowSpec& spec) {
  const HWND hwnd = g_next_handle;
  g_next_handle += 4;
  WindowState w;
  w.handle = hwnd;
  w.class_name = spec.class_name;
  w.title = spec.title;
  // A pid of 0 means the calling program's own process.
  w.pid = spec.pid != 0 ? spec.pid : own_process_id();
  const ProcessInfo* p = find_process(w.pid);
  // Windows belong to their process's main thread, or to thread 0 if the process is unknown.
  w.tid = p ? p->main_thread : 0;
  w.owner = spec.owner;
  // The state bits are kept in their own fields and added back by GetWindowLongA, so the stored
  // style never disagrees with them.
  w.style = spec.style & ~(WS_VISIBLE | WS_DISABLED | WS_MINIMIZE | WS_MAXIMIZE);
  w.ex_style = spec.ex_style & ~WS_EX_TOPMOST;
  w.topmost = (spec.ex_style & WS_EX_TOPMOST) != 0;
  w.enabled = (spec.style & WS_DISABLED) == 0;
  w.normal_rect = spec.rect;
  w.max_rect = spec.rect;
  w.proc = spec.proc;
  w.paint = spec.paint;
  w.on_key = spec.on_key;
  w.background = spec.background;
  // Stored before z_to_top, which reads the topmost flag through find.
  g_windows[hwnd] = std::move(w);
  z_to_top(hwnd);
  trace_add(TraceKind::kNote, hwnd, WM_CREATE, 0, 0,
            "created class=" + text::gbk_to_utf8(spec.class_name) +
                " title=" + text::gbk_to_utf8(spec.title));
  // Sent once the window is in the table, so its procedure can already query it; the result is
  // ignored.
  SendMessage(hwnd, WM_CREATE, 0, 0);
  // WS_MAXIMIZE wins when both maximize and minimize are set.
  if (spec.style & WS_VISIBLE) {
    ShowWindow(hwnd, (spec.style & WS_MAXIMIZE)   ? SW_SHOWMAXIMIZED
                     : (spec.style & WS_MINIMIZE) ? SW_SHOWMINIMIZED
                                                  : SW_SHOW);
  } else if (WindowState* ws = find(hwnd)) {
    if (spec.style & WS_MAXIMIZE) maximize(hwnd);
    if (spec.style & WS_MINIMIZE) ws->placement = Placement::kMinimized;
  }
  return hwnd;
}

const WindowState* window_state(HWND hwnd) { return find(hwnd); }
std::vector<HWND> z_order() { return g_z; }

// Top first, in z-order.
std::vector<HWND> windows_of_process(DWORD pid) {
  std::vector<HWND> out;
  for (HWND h : g_z) {
    if (find(h)->pid == pid) out.push_back(h);
  }
  return out;
}

// Works on a snapshot; an owned window already destroyed with its owner just makes DestroyWindow
// return FALSE.
void destroy_windows_of_process(DWORD pid) {
  for (HWND h : windows_of_process(pid)) DestroyWindow(h);
}

void set_window_proc(HWND hwnd, WindowProc proc) {
  if (WindowState* w = find(hwnd)) w->proc = std::move(proc);
}
void set_paint_proc(HWND hwnd, PaintProc paint) {
  if (WindowState* w = find(hwnd)) w->paint = std::move(paint);
}
void set_key_proc(HWND hwnd, KeyProc on_key) {
  if (WindowState* w = find(hwnd)) w->on_key = std::move(on_key);
}
void set_refuses_foreground(HWND hwnd, bool refuses) {
  if (WindowState* w = find(hwnd)) w->refuses_foreground = refuses;
}

LRESULT call_window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  WindowState* w = find(hwnd);
  if (!w) return 0;
  if (!w->proc) return DefWindowProcA(hwnd, message, wparam, lparam);
  WindowProc proc = w->proc;  // the procedure may replace itself or destroy its window
  return proc(hwnd, message, wparam, lparam);
}

void set_window_title(HWND hwnd, const std::string& title) {
  if (WindowState* w = find(hwnd)) w->title = title;
}

std::string window_title(HWND hwnd) {
  const WindowState* w = find(hwnd);
  return w ? w->title : std::string();
}

// Minimized windows report the fixed off-screen rectangle, maximized ones max_rect and normal ones
// normal_rect.
RECT window_rect(HWND hwnd) {
  const WindowState* w = find(hwnd);
  if (!w) return {};
  switch (w->placement) {
    case Placement::kMinimized:
      return kMinimizedRect;
    case Placement::kMaximized:
      return w->max_rect;
    case Placement::kNormal:
      break;
  }
  return w->normal_rect;
}

// Subtracts the frame on both sides and the caption: an overlapped 800 by 600 window has a client
// area of 784 by 561, and sizes never go below 0.
RECT client_rect(HWND hwnd) {
  const WindowState* w = find(hwnd);
  if (!w || w->placement == Placement::kMinimized) return {};
  const RECT r = window_rect(hwnd);
  const int frame = frame_width(w->style);
  const LONG cw = std::max<LONG>(0, r.right - r.left - 2 * frame);
  const LONG ch = std::max<LONG>(0, r.bottom - r.top - 2 * frame - caption_height(w->style));
  return {0, 0, cw, ch};
}

// The taskbar's rectangle follows the new screen, but no WM_SIZE is sent to it.
void set_screen(int width, int height, int taskbar_height) {
  g_screen_w = width;
  g_screen_h = height;
  g_taskbar_h = taskbar_height;
  if (g_taskbar != 0) {
    if (WindowState* w = find(g_taskbar))
      w->normal_rect = {0, height - taskbar_height, width, height};
  }
}

int screen_width() { return g_screen_w; }
int screen_height() { return g_screen_h; }
// The task bar is cut from the bottom: 1366 by 768 with 40 gives {0, 0, 1366, 728}.
RECT work_area() { return {0, 0, g_screen_w, g_screen_h - g_taskbar_h}; }
HWND taskbar_window() { return g_taskbar; }

// Drops every window without sending messages, then optionally builds a topmost taskbar, owned by
// the last explorer.exe process listed or, if none is listed, by the calling process.
void reset_windows(int screen_w, int screen_h, int taskbar_h, bool taskbar_window) {
  g_windows.clear();
  g_z.clear();
  g_next_handle = kFirstHandle;
  g_foreground = 0;
  g_active.clear();
  g_taskbar = 0;
  set_screen(screen_w, screen_h, taskbar_h);
  if (!taskbar_window || taskbar_h <= 0) return;
  DWORD explorer = 0;
  for (const ProcessInfo& p : processes()) {
    if (p.exe_name == "explorer.exe") explorer = p.pid;
  }
  WindowSpec spec;
  spec.class_name = "Shell_TrayWnd";
  spec.style = WS_POPUP;
  spec.ex_style = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
  spec.rect = {0, screen_h - taskbar_h, screen_w, screen_h};
  spec.pid = explorer;
  spec.background = 0x1F2F45;
  g_taskbar = create_window(spec);
  // Set directly so the taskbar is visible without ShowWindow, which would activate it.
  find(g_taskbar)->visible = true;  // shown without taking the foreground
}

}  // namespace platform

using platform::find;
using platform::Placement;
using platform::WindowState;

// Null class and title become empty strings; width and height turn into right and bottom edges.
HWND CreateWindowExA(LONG ex_style, const char* class_name, const char* title, LONG style, int x,
                     int y, int width, int height, HWND owner, HMENU /*menu*/,
                     HINSTANCE /*instance*/, void* /*param*/) {
  if (style & WS_CHILD) platform::trace_note("FIXME: child windows are made top-level windows");
  platform::WindowSpec spec;
  spec.class_name = class_name ? class_name : "";
  spec.title = title ? title : "";
  spec.style = style;
  spec.ex_style = ex_style;
  spec.rect = {x, y, x + width, y + height};
  spec.owner = owner;
  return platform::create_window(spec);
}

// Destroys owned windows, hands the foreground on, sends WM_DESTROY and WM_NCDESTROY, then drops
// timers, hot keys, z-order entry and state.
BOOL DestroyWindow(HWND hwnd) {
  if (!find(hwnd)) return FALSE;
  // Owned windows go first, as on Windows.
  for (HWND h : platform::z_order()) {
    const WindowState* w = find(h);
    // Recurses, so owned windows of owned windows go first as well.
    if (w && w->owner == hwnd) DestroyWindow(h);
  }
  // The foreground moves on before WM_DESTROY, so the dying window never activates again.
  platform::activate_next(hwnd);
  SendMessage(hwnd, WM_DESTROY, 0, 0);
  SendMessage(hwnd, WM_NCDESTROY, 0, 0);
  // A handler may have destroyed the window already, in which case the cleanup below has run and
  // the call still counts as success.
  const WindowState* w = find(hwnd);
  if (!w) return TRUE;
  if (platform::g_active[w->tid] == hwnd) platform::g_active[w->tid] = 0;
  if (platform::g_foreground == hwnd) platform::g_foreground = 0;
  if (platform::g_taskbar == hwnd) platform::g_taskbar = 0;
  platform::kill_timers_of_window(hwnd);
  platform::forget_hotkeys_of_window(hwnd);
  platform::z_remove(hwnd);
  platform::g_windows.erase(hwnd);
  platform::trace_add(platform::TraceKind::kNote, hwnd, WM_DESTROY, 0, 0, "destroyed");
  return TRUE;
}

BOOL IsWindow(HWND hwnd) { return find(hwnd) ? TRUE : FALSE; }

BOOL IsWindowVisible(HWND hwnd) {
  const WindowState* w = find(hwnd);
  return w && w->visible ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hwnd) {
  const WindowState* w = find(hwnd);
  return w && w->enabled ? TRUE : FALSE;
}

// Returns whether the window was disabled before; WM_ENABLE is sent only when the state changes.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
  WindowState* w = find(hwnd);
  if (!w) return FALSE;
  const BOOL was_disabled = w->enabled ? FALSE : TRUE;
  if (w->enabled != (enable != FALSE)) {
    w->enabled = enable != FALSE;
    SendMessage(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
  }
  return was_disabled;
}

BOOL IsIconic(HWND hwnd) {
  const WindowState* w = find(hwnd);
  return w && w->placement == Placement::kMinimized ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hwnd) {
  const WindowState* w = find(hwnd);
  return w && w->placement == Placement::kMaximized ? TRUE : FALSE;
}

// Returns the previous visibility; placement changes send WM_SIZE, and hiding or minimizing the
// foreground window passes activation to the next window.
BOOL ShowWindow(HWND hwnd, int cmd) {
  WindowState* w = find(hwnd);
  if (!w) return FALSE;
  const BOOL was_visible = w->visible ? TRUE : FALSE;
  const Placement before = w->placement;
  bool activate = false;
  switch (cmd) {
    case SW_HIDE:
      w->visible = false;
      break;
    case SW_SHOWNORMAL:
    case SW_SHOWDEFAULT:
      w->visible = true;
      w->placement = Placement::kNormal;
      activate = true;
      break;
    case SW_SHOWNOACTIVATE:
      w->visible = true;
      w->placement = Placement::kNormal;
      break;
    case SW_SHOW:
      w->visible = true;
      activate = true;
      break;
    case SW_SHOWNA:
      w->visible = true;
      break;
    case SW_RESTORE:
      w->visible = true;
      if (w->placement == Placement::kMinimized && w->restore_maximized) {
        platform::maximize(hwnd);
      } else {
        w->placement = Placement::kNormal;
      }
      activate = true;
      break;
    case SW_SHOWMAXIMIZED:
      w->visible = true;
      platform::maximize(hwnd);
      activate = true;
      break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE:
      w->visible = true;
      if (w->placement != Placement::kMinimized) {
        // Remembers a maximized window so SW_RESTORE brings it back maximized; minimizing twice
        // keeps the first answer.
        w->restore_maximized = w->placement == Placement::kMaximized;
      }
      w->placement = Placement::kMinimized;
      // Of the minimize commands only SW_SHOWMINIMIZED asks for activation, and a minimized window
      // then passes activation on instead.
      activate = cmd == SW_SHOWMINIMIZED;
      break;
    default:
      platform::trace_note("FIXME: ShowWindow command " + std::to_string(cmd) + " ignored");
      return was_visible;
  }
  // maximize sends WM_GETMINMAXINFO, which may destroy the window.
  w = find(hwnd);
  if (!w) return was_visible;
  const bool hidden_or_minimized = !w->visible || w->placement == Placement::kMinimized;
  platform::trace_add(platform::TraceKind::kNote, hwnd, 0, static_cast<WPARAM>(cmd), 0,
                      "ShowWindow");
  if (w->visible != (was_visible != FALSE)) SendMessage(hwnd, WM_SHOWWINDOW, w->visible, 0);
  if (hidden_or_minimized) {
    platform::activate_next(hwnd);
  } else if (activate) {
    platform::activate(hwnd);
  }
  // WM_SIZE goes out only when the placement changed, for example normal to maximized.
  if (find(hwnd) && find(hwnd)->placement != before) platform::send_size(hwnd);
  return was_visible;
}

// Z-order comes first, then position and size, then visibility and activation, and WM_SIZE last,
// and only if the size was set.
BOOL SetWindowPos(HWND hwnd, HWND insert_after, int x, int y, int cx, int cy, UINT flags) {
  WindowState* w = find(hwnd);
  if (!w) return FALSE;
  if (!(flags & SWP_NOZORDER)) {
    if (insert_after == HWND_TOPMOST) {
      w->topmost = true;
      platform::z_to_top(hwnd);
    } else if (insert_after == HWND_NOTOPMOST) {
      if (w->topmost) {  // no effect on a window that is not topmost
        w->topmost = false;
        platform::z_to_top(hwnd);
      }
    } else if (insert_after == HWND_TOP) {
      platform::z_to_top(hwnd);
    } else if (insert_after == HWND_BOTTOM) {
      // Going to the bottom also leaves the topmost group.
      w->topmost = false;
      platform::z_remove(hwnd);
      platform::g_z.push_back(hwnd);
    } else if (const WindowState* after = find(insert_after)) {
      w->topmost = after->topmost;
      platform::z_after(hwnd, insert_after);
    }
  }
  bool resized = false;
  if (!(flags & SWP_NOMOVE) || !(flags & SWP_NOSIZE)) {
    // Edits max_rect while maximized and normal_rect otherwise; a minimized window ignores
    // position and size.
    RECT& r = w->placement == Placement::kMaximized ? w->max_rect : w->normal_rect;
    if (w->placement != Placement::kMinimized) {
      const LONG width = r.right - r.left, height = r.bottom - r.top;
      // A move keeps the old width and height: moving a 200 by 100 window to (50, 60) gives {50,
      // 60, 250, 160}.
      if (!(flags & SWP_NOMOVE)) r = {x, y, x + width, y + height};
      if (!(flags & SWP_NOSIZE)) {
        // Negative sizes are clamped to 0.
        r.right = r.left + std::max(cx, 0);
        r.bottom = r.top + std::max(cy, 0);
        resized = true;
      }
    }
  }
  if (flags & SWP_SHOWWINDOW) w->visible = true;
  if (flags & SWP_HIDEWINDOW) {
    w->visible = false;
    platform::activate_next(hwnd);
  }
  if (!(flags & SWP_NOACTIVATE) && !(flags & SWP_HIDEWINDOW) && w->visible &&
      w->placement != Placement::kMinimized) {
    platform::activate(hwnd);
  }
  if (resized) platform::send_size(hwnd);
  return TRUE;
}

// repaint is not used; position and size change without activation or z-order change.
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL /*repaint*/) {
  return SetWindowPos(hwnd, 0, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL BringWindowToTop(HWND hwnd) {
  return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
  if (!find(hwnd) || !rect) return FALSE;
  *rect = platform::window_rect(hwnd);
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
  if (!find(hwnd) || !rect) return FALSE;
  *rect = platform::client_rect(hwnd);
  return TRUE;
}

// Adds the visibility, enabled, minimized, maximized and topmost bits back from their own fields.
LONG GetWindowLongA(HWND hwnd, int index) {
  const WindowState* w = find(hwnd);
  if (!w) return 0;
  switch (index) {
    case GWL_STYLE:
      return w->style | (w->visible ? WS_VISIBLE : 0) | (w->enabled ? 0 : WS_DISABLED) |
             (w->placement == Placement::kMinimized ? WS_MINIMIZE : 0) |
             (w->placement == Placement::kMaximized ? WS_MAXIMIZE : 0);
    case GWL_EXSTYLE:
      return w->ex_style | (w->topmost ? WS_EX_TOPMOST : 0);
    case GWLP_HWNDPARENT:
      return static_cast<LONG>(w->owner);
    default:
      return 0;
  }
}

// Returns the old value as GetWindowLongA reports it, or 0 for an unknown index, which changes
// nothing.
LONG SetWindowLongA(HWND hwnd, int index, LONG value) {
  WindowState* w = find(hwnd);
  if (!w) return 0;
  const LONG old = GetWindowLongA(hwnd, index);
  switch (index) {
    case GWL_STYLE:
      // FIXME: frame changes apply at once; Windows waits for SWP_FRAMECHANGED.
      w->style = value & ~(WS_VISIBLE | WS_DISABLED | WS_MINIMIZE | WS_MAXIMIZE);
      // Visibility and enabled state change without WM_SHOWWINDOW, WM_ENABLE or any change of
      // activation.
      w->visible = (value & WS_VISIBLE) != 0;
      w->enabled = (value & WS_DISABLED) == 0;
      break;
    case GWL_EXSTYLE:
      w->ex_style = value & ~WS_EX_TOPMOST;  // topmost changes only through SetWindowPos
      break;
    case GWLP_HWNDPARENT:
      w->owner = static_cast<HWND>(static_cast<std::uint32_t>(value));
      break;
    default:
      return 0;
  }
  return old;
}

namespace {
// Copies at most max_count - 1 bytes and always ends with a null: "Notepad" into 4 bytes gives
// "Not" and returns 3.
int copy_out(const std::string& s, char* buffer, int max_count) {
  if (!buffer || max_count <= 0) return 0;
  const int n = std::min<int>(static_cast<int>(s.size()), max_count - 1);
  std::memcpy(buffer, s.data(), static_cast<std::size_t>(n));
  buffer[n] = '\0';
  return n;
}
}  // namespace

int GetClassNameA(HWND hwnd, char* buffer, int max_count) {
  const WindowState* w = find(hwnd);
  return w ? copy_out(w->class_name, buffer, max_count) : 0;
}

int GetWindowTextA(HWND hwnd, char* buffer, int max_count) {
  const WindowState* w = find(hwnd);
  if (!w) {
    if (buffer && max_count > 0) buffer[0] = '\0';
    return 0;
  }
  return copy_out(w->title, buffer, max_count);
}

// The length in bytes, without the terminating null.
int GetWindowTextLengthA(HWND hwnd) {
  const WindowState* w = find(hwnd);
  return w ? static_cast<int>(w->title.size()) : 0;
}

// The title goes through WM_SETTEXT to the window procedure rather than being stored directly.
BOOL SetWindowTextA(HWND hwnd, const char* text) {
  if (!find(hwnd)) return FALSE;
  SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : ""));
  return TRUE;
}

DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* pid) {
  const WindowState* w = find(hwnd);
  if (!w) {
    if (pid) *pid = 0;
    return 0;
  }
  if (pid) *pid = w->pid;
  return w->tid;
}

// NEXT is the window below in z-order and PREV the one above; 0 at either end.
HWND GetWindow(HWND hwnd, UINT relation) {
  const WindowState* w = find(hwnd);
  if (!w) return 0;
  const auto& z = platform::g_z;
  const auto it = std::find(z.begin(), z.end(), hwnd);
  switch (relation) {
    case GW_OWNER:
      return w->owner;
    case GW_HWNDFIRST:
      return z.empty() ? 0 : z.front();
    case GW_HWNDLAST:
      return z.empty() ? 0 : z.back();
    case GW_HWNDNEXT:
      return it != z.end() && it + 1 != z.end() ? *(it + 1) : 0;
    case GW_HWNDPREV:
      return it != z.begin() && it != z.end() ? *(it - 1) : 0;
    default:
      return 0;
  }
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lparam) {
  // A snapshot: windows the callback creates or destroys do not upset the walk.
  for (HWND h : platform::z_order()) {
    if (find(h) && !proc(h, lparam)) break;
  }
  return TRUE;
}

// Only a zero parent is accepted, and it lists the top-level windows.
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lparam) {
  if (parent != 0) return FALSE;  // top-level windows have no child windows here
  return EnumWindows(proc, lparam);
}

HWND GetForegroundWindow() { return platform::g_foreground; }

BOOL SetForegroundWindow(HWND hwnd) {
  if (!find(hwnd)) return FALSE;
  return platform::activate(hwnd) ? TRUE : FALSE;
}

// Answers for the GUI thread only, and gives 0 when its recorded window is gone.
HWND GetActiveWindow() {
  auto it = platform::g_active.find(platform::gui_thread_id());
  return it != platform::g_active.end() && find(it->second) ? it->second : 0;
}

// Returns the previous active window; a window of another thread gives 0 and changes nothing.
HWND SetActiveWindow(HWND hwnd) {
  const DWORD tid = platform::gui_thread_id();
  const HWND previous = GetActiveWindow();
  if (hwnd == 0) {
    platform::g_active[tid] = 0;
    return previous;
  }
  const WindowState* w = find(hwnd);
  if (!w || w->tid != tid) return 0;
  const WindowState* fg = find(platform::g_foreground);
  // When another thread holds the foreground, the window only becomes this thread's active window
  // without being raised.
  if (!fg || fg->tid == tid) {
    platform::activate(hwnd);  // our thread holds the foreground: the window comes to the front
  } else {
    platform::g_active[tid] = hwnd;
  }
  return previous;
}

// The full-screen and maximized sizes come from the work area: with 1366 by 768 and a 40-pixel
// task bar, SM_CYFULLSCREEN is 728 - 23 = 705 and SM_CXMAXIMIZED is 1366 + 16 = 1382.
int GetSystemMetrics(int index) {
  const RECT wa = platform::work_area();
  switch (index) {
    case SM_CXSCREEN:
      return platform::g_screen_w;
    case SM_CYSCREEN:
      return platform::g_screen_h;
    case SM_CYCAPTION:
      return platform::kCaptionHeight;
    case SM_CXBORDER:
    case SM_CYBORDER:
      return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
      return platform::kDialogFrame;
    case SM_CXFRAME:
    case SM_CYFRAME:
      return platform::kThickFrame;
    case SM_CXFULLSCREEN:
      return wa.right - wa.left;
    case SM_CYFULLSCREEN:
      return wa.bottom - wa.top - platform::kCaptionHeight;
    case SM_CXMAXIMIZED:
      return wa.right - wa.left + 2 * platform::kThickFrame;
    case SM_CYMAXIMIZED:
      return wa.bottom - wa.top + 2 * platform::kThickFrame;
    case SM_CMONITORS:
      return 1;
    default:
      return 0;
  }
}

// Only SPI_GETWORKAREA is answered; any other action, or a null pvparam, gives FALSE and writes
// nothing.
BOOL SystemParametersInfoA(UINT action, UINT /*uparam*/, void* pvparam, UINT /*winini*/) {
  if (action != SPI_GETWORKAREA || !pvparam) return FALSE;
  *static_cast<RECT*>(pvparam) = platform::work_area();
  return TRUE;
}
