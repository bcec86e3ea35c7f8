// PostMessage, SendMessage, GetMessage, PeekMessage, DispatchMessage and DefWindowProc.
#include "platform/messages.h"

#include <cstring>
#include <string>

#include "platform/queue.h"
#include "platform/windows.h"

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  // hwnd 0 is allowed and makes a thread message; a thread WM_QUIT carries wparam as the exit
  // code.
  if (hwnd != 0 && !IsWindow(hwnd)) return FALSE;
  if (message == WM_QUIT && hwnd == 0) {
    platform::post_quit(static_cast<int>(wparam));
    return TRUE;
  }
  platform::post_message(hwnd, message, wparam, lparam);
  return TRUE;
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (!IsWindow(hwnd)) return 0;
  // Traced, then run synchronously without passing through the queue.
  platform::trace_add(platform::TraceKind::kSend, hwnd, message, wparam, lparam);
  return platform::call_window_proc(hwnd, message, wparam, lparam);
}

BOOL GetMessage(MSG* msg, HWND hwnd, UINT min, UINT max) {
  platform::wait_message(*msg, hwnd, min, max);
  return msg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT min, UINT max, UINT remove) {
  // Only the PM_REMOVE bit decides whether the message leaves the queue.
  return platform::take_message(*msg, (remove & PM_REMOVE) != 0, hwnd, min, max) ? TRUE : FALSE;
}

// Keys are delivered to windows directly (see input), so there is nothing to translate.
BOOL TranslateMessage(const MSG* /*msg*/) { return FALSE; }

LRESULT DispatchMessageA(const MSG* msg) {
  using platform::TraceKind;
  if (msg->message == WM_TIMER) {
    platform::trace_add(TraceKind::kTimer, msg->hwnd, WM_TIMER, msg->wParam, msg->lParam);
    // A timer with a callback runs that callback instead of the window procedure. With lParam 0
    // the message falls through to the procedure.
    if (msg->lParam != 0) {
      platform::run_timer_callback(msg->hwnd, msg->wParam);
      return 0;
    }
  } else {
    platform::trace_add(msg->message == WM_HOTKEY ? TraceKind::kHotkey : TraceKind::kDispatch,
                        msg->hwnd, msg->message, msg->wParam, msg->lParam);
  }
  // Thread messages and messages for destroyed windows are traced above but reach no procedure.
  if (msg->hwnd == 0 || !IsWindow(msg->hwnd)) return 0;
  return platform::call_window_proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

void PostQuitMessage(int exit_code) { platform::post_quit(exit_code); }

LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_SETTEXT:
      // A null lParam sets an empty title.
      platform::set_window_title(hwnd, lparam ? reinterpret_cast<const char*>(lparam) : "");
      return TRUE;
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(platform::window_title(hwnd).size());
    case WM_GETTEXT: {
      if (wparam == 0 || lparam == 0) return 0;
      const std::string title = platform::window_title(hwnd);
      // wparam is the buffer size including the terminator. A 7-character title with wparam 5
      // copies 4 characters plus the null and returns 4.
      const std::size_t n = std::min<std::size_t>(title.size(), wparam - 1);
      char* buf = reinterpret_cast<char*>(lparam);
      std::memcpy(buf, title.data(), n);
      buf[n] = '\0';
      return static_cast<LRESULT>(n);
    }
    case WM_SYSCOMMAND:
      // The low four bits of an SC_ code are masked off before the command is matched.
      switch (wparam & 0xFFF0) {
        case SC_MINIMIZE:
          ShowWindow(hwnd, SW_MINIMIZE);
          break;
        case SC_MAXIMIZE:
          ShowWindow(hwnd, SW_MAXIMIZE);
          break;
        case SC_RESTORE:
          ShowWindow(hwnd, SW_RESTORE);
          break;
        case SC_CLOSE:
          // Goes through SendMessage so the window's own procedure can handle WM_CLOSE before the
          // default one destroys the window.
          SendMessage(hwnd, WM_CLOSE, 0, 0);
          break;
        default:
          break;
      }
      return 0;
    default:
      return 0;
  }
}
