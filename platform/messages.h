// The Windows message API over the GUI thread's queue: post, send, get, peek, dispatch, quit.
#pragma once

#include "platform/win_types.h"

// Queues a message; FALSE when hwnd is not 0 and not a window. hwnd 0 makes a thread message.
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
// Runs the window's procedure inline and returns its result (0 for a window that is gone).
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
// Waits for the next message (the clock jumps over idle time); FALSE when it is WM_QUIT.
// Throws platform::LoopFailure on deadlock.
BOOL GetMessage(MSG* msg, HWND hwnd, UINT min, UINT max);
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT min, UINT max, UINT remove);
BOOL TranslateMessage(const MSG* msg);
// Calls the target's procedure; a WM_TIMER that carries a timer callback runs that callback.
LRESULT DispatchMessageA(const MSG* msg);
void PostQuitMessage(int exit_code);
// The default handling: WM_CLOSE destroys, WM_SETTEXT/WM_GETTEXT keep the title,
// WM_SYSCOMMAND minimizes, maximizes, restores and closes.
LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

inline BOOL PostMessageA(HWND h, UINT m, WPARAM w, LPARAM l) { return PostMessage(h, m, w, l); }
inline LRESULT SendMessageA(HWND h, UINT m, WPARAM w, LPARAM l) { return SendMessage(h, m, w, l); }
inline BOOL GetMessageA(MSG* msg, HWND h, UINT lo, UINT hi) { return GetMessage(msg, h, lo, hi); }
inline BOOL PeekMessageA(MSG* msg, HWND h, UINT lo, UINT hi, UINT r) {
  return PeekMessage(msg, h, lo, hi, r);
}
inline LRESULT DispatchMessage(const MSG* msg) { return DispatchMessageA(msg); }
inline LRESULT DefWindowProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  return DefWindowProcA(h, m, w, l);
}
