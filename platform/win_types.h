// Windows base types, structures and constants of the simulated desktop, with their real values.
#pragma once

#include <cstdint>

// Handles are plain integers; 0 means none.
using HWND = std::uintptr_t;
using HANDLE = std::uintptr_t;
using HDC = std::uintptr_t;
using HINSTANCE = std::uintptr_t;
using HMENU = std::uintptr_t;
using UINT = std::uint32_t;
using DWORD = std::uint32_t;
using WORD = std::uint16_t;
using BYTE = std::uint8_t;
using LONG = std::int32_t;
using BOOL = std::int32_t;
using ATOM = std::uint16_t;
using UINT_PTR = std::uintptr_t;
using ULONG_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

// Macros as in Windows (and guarded as glib guards its own), so either header may come first.
#ifndef FALSE
#define FALSE 0
#endif
#ifndef TRUE
#define TRUE 1
#endif
// All bits set, the same value as (HANDLE)-1, so it never collides with 0, which stands for no
// handle.
constexpr HANDLE INVALID_HANDLE_VALUE = ~static_cast<HANDLE>(0);

// A point in screen or client pixels; both coordinates default to 0.
struct POINT {
  LONG x = 0;
  LONG y = 0;
};

// A rectangle by its edges; the code takes width as right minus left and height as bottom minus
// top, so an all-zero RECT is empty. The defaulted == compares all four edges.
struct RECT {
  LONG left = 0;
  LONG top = 0;
  LONG right = 0;
  LONG bottom = 0;
  bool operator==(const RECT&) const = default;
};

// One queued message: the target window, the message number, its two parameters, a time stamp and
// a cursor point.
struct MSG {
  HWND hwnd = 0;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  DWORD time = 0;
  POINT pt;
};

// Sizes and positions a window procedure may change while handling WM_GETMINMAXINFO; maximize in
// platform/windows.cpp fills it with a proposal and reads back ptMaxSize and ptMaxPosition.
struct MINMAXINFO {
  POINT ptReserved;
  POINT ptMaxSize;
  POINT ptMaxPosition;
  POINT ptMinTrackSize;
  POINT ptMaxTrackSize;
};

using WNDENUMPROC = BOOL (*)(HWND, LPARAM);
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);

// Keeps the low 16 bits: for 0x00300050 it gives 0x0050.
constexpr WORD LOWORD(std::uintptr_t v) { return static_cast<WORD>(v & 0xFFFF); }
// Shifts down by 16 and keeps 16 bits, so bits above 31 of a 64-bit value are dropped: for
// 0x00300050 it gives 0x0030.
constexpr WORD HIWORD(std::uintptr_t v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
// Packs lo into bits 0-15 and hi into bits 16-31 through DWORD, so a high word of 0x8000 or more
// does not sign-extend during the shift; a client area of 800 by 600 becomes 0x02580320.
constexpr LPARAM MAKELPARAM(WORD lo, WORD hi) {
  return static_cast<LPARAM>(static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16));
}

// Window messages.
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_ENABLE = 0x000A;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_GETTEXT = 0x000D;
constexpr UINT WM_GETTEXTLENGTH = 0x000E;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_ACTIVATEAPP = 0x001C;
constexpr UINT WM_GETMINMAXINFO = 0x0024;
constexpr UINT WM_WINDOWPOSCHANGED = 0x0047;
constexpr UINT WM_NCDESTROY = 0x0082;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_HOTKEY = 0x0312;
// Numbers from here up are free for a program's own messages.
constexpr UINT WM_USER = 0x0400;

// WM_ACTIVATE states and WM_SIZE kinds.
constexpr WPARAM WA_INACTIVE = 0;
// Sent as the wParam of WM_ACTIVATE to the window that gains activation; WA_INACTIVE goes to the
// one that loses it.
constexpr WPARAM WA_ACTIVE = 1;
// WM_SIZE wParam kinds, chosen from the window's placement when the size is reported.
constexpr WPARAM SIZE_RESTORED = 0;
constexpr WPARAM SIZE_MINIMIZED = 1;
constexpr WPARAM SIZE_MAXIMIZED = 2;

// WM_SYSCOMMAND values.
constexpr WPARAM SC_MINIMIZE = 0xF020;
// WM_SYSCOMMAND wParam values for the system menu's minimize, maximize, close and restore.
constexpr WPARAM SC_MAXIMIZE = 0xF030;
constexpr WPARAM SC_CLOSE = 0xF060;
constexpr WPARAM SC_RESTORE = 0xF120;

// PeekMessage flags.
constexpr UINT PM_NOREMOVE = 0x0000;
// With PM_REMOVE the peeked message leaves the queue; with PM_NOREMOVE it stays.
constexpr UINT PM_REMOVE = 0x0001;

// Window styles.
constexpr LONG WS_OVERLAPPED = 0x00000000;
// 0x80000000 does not fit a signed 32-bit LONG, so it is cast from unsigned and holds the sign
// bit.
constexpr LONG WS_POPUP = static_cast<LONG>(0x80000000u);
constexpr LONG WS_CHILD = 0x40000000;
constexpr LONG WS_MINIMIZE = 0x20000000;
constexpr LONG WS_VISIBLE = 0x10000000;
constexpr LONG WS_DISABLED = 0x08000000;
constexpr LONG WS_CLIPSIBLINGS = 0x04000000;
constexpr LONG WS_CLIPCHILDREN = 0x02000000;
constexpr LONG WS_MAXIMIZE = 0x01000000;
// The caption is two bits, WS_BORDER and WS_DLGFRAME together, so a test for it must compare
// against the whole mask, not just check for any bit.
constexpr LONG WS_CAPTION = 0x00C00000;
constexpr LONG WS_BORDER = 0x00800000;
constexpr LONG WS_DLGFRAME = 0x00400000;
constexpr LONG WS_VSCROLL = 0x00200000;
constexpr LONG WS_HSCROLL = 0x00100000;
constexpr LONG WS_SYSMENU = 0x00080000;
constexpr LONG WS_THICKFRAME = 0x00040000;
constexpr LONG WS_MINIMIZEBOX = 0x00020000;
constexpr LONG WS_MAXIMIZEBOX = 0x00010000;
// OR of the usual frame bits, 0x00CF0000; it includes WS_THICKFRAME, so such a window gets the
// thick frame.
constexpr LONG WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr LONG WS_EX_DLGMODALFRAME = 0x00000001;
// Kept out of the stored extended style by the window table, which holds it as a separate topmost
// flag.
constexpr LONG WS_EX_TOPMOST = 0x00000008;
constexpr LONG WS_EX_TOOLWINDOW = 0x00000080;
constexpr LONG WS_EX_WINDOWEDGE = 0x00000100;
constexpr LONG WS_EX_APPWINDOW = 0x00040000;

// GetWindowLong indexes.
constexpr int GWL_EXSTYLE = -20;
// Window-long indexes are negative so they cannot clash with byte offsets into a window's extra
// memory.
constexpr int GWL_STYLE = -16;
constexpr int GWL_ID = -12;
// Under this index the window table keeps a top-level window's owner.
constexpr int GWLP_HWNDPARENT = -8;

// GetWindow relations.
constexpr UINT GW_HWNDFIRST = 0;
constexpr UINT GW_HWNDLAST = 1;
constexpr UINT GW_HWNDNEXT = 2;
constexpr UINT GW_HWNDPREV = 3;
// Relations 0 to 3 walk the z-order; GW_OWNER instead returns the owner.
constexpr UINT GW_OWNER = 4;

// ShowWindow commands.
constexpr int SW_HIDE = 0;
// SW_SHOWNORMAL and SW_NORMAL are the same command, as are SW_SHOWMAXIMIZED and SW_MAXIMIZE below.
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_NORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_MAXIMIZE = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWMINNOACTIVE = 7;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;
constexpr int SW_SHOWDEFAULT = 10;
constexpr int SW_FORCEMINIMIZE = 11;

// SetWindowPos insert-after values and flags.
constexpr HWND HWND_TOP = 0;
constexpr HWND HWND_BOTTOM = 1;
// All bits set, the value (HWND)-1; as an insert-after value it lifts the window into the topmost
// group.
constexpr HWND HWND_TOPMOST = ~static_cast<HWND>(0);        // (HWND)-1
// The value (HWND)-2, one below HWND_TOPMOST; it takes a window out of the topmost group.
constexpr HWND HWND_NOTOPMOST = ~static_cast<HWND>(0) - 1;  // (HWND)-2
// Single-bit flags, combined with OR; each SWP_NO flag turns off one part of the change.
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;
constexpr UINT SWP_NOOWNERZORDER = 0x0200;

// GetSystemMetrics indexes.
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CYCAPTION = 4;
constexpr int SM_CXBORDER = 5;
constexpr int SM_CYBORDER = 6;
constexpr int SM_CXDLGFRAME = 7;
constexpr int SM_CYDLGFRAME = 8;
constexpr int SM_CXFULLSCREEN = 16;
constexpr int SM_CYFULLSCREEN = 17;
constexpr int SM_CXFRAME = 32;
constexpr int SM_CYFRAME = 33;
// Indexes for the size of a maximized window, which reaches past the work area by its frame on
// each side.
constexpr int SM_CXMAXIMIZED = 61;
constexpr int SM_CYMAXIMIZED = 62;
constexpr int SM_CMONITORS = 80;

// SystemParametersInfo actions.
constexpr UINT SPI_GETWORKAREA = 0x0030;

// Virtual keys.
constexpr BYTE VK_BACK = 0x08;
constexpr BYTE VK_TAB = 0x09;
constexpr BYTE VK_RETURN = 0x0D;
constexpr BYTE VK_SHIFT = 0x10;
constexpr BYTE VK_CONTROL = 0x11;
constexpr BYTE VK_MENU = 0x12;
constexpr BYTE VK_ESCAPE = 0x1B;
constexpr BYTE VK_SPACE = 0x20;
constexpr BYTE VK_SNAPSHOT = 0x2C;
constexpr BYTE VK_LWIN = 0x5B;
constexpr BYTE VK_RWIN = 0x5C;
// Left and right variants of Shift, Ctrl and Alt, which VK_SHIFT, VK_CONTROL and VK_MENU cover as
// one key each.
constexpr BYTE VK_LSHIFT = 0xA0;
constexpr BYTE VK_RSHIFT = 0xA1;
constexpr BYTE VK_LCONTROL = 0xA2;
constexpr BYTE VK_RCONTROL = 0xA3;
constexpr BYTE VK_LMENU = 0xA4;
constexpr BYTE VK_RMENU = 0xA5;

// keybd_event flags.
constexpr DWORD KEYEVENTF_EXTENDEDKEY = 0x0001;
// Without KEYEVENTF_KEYUP the key event is a press.
constexpr DWORD KEYEVENTF_KEYUP = 0x0002;

// RegisterHotKey modifiers.
constexpr UINT MOD_ALT = 0x0001;
constexpr UINT MOD_CONTROL = 0x0002;
constexpr UINT MOD_SHIFT = 0x0004;
constexpr UINT MOD_WIN = 0x0008;
// Keeps a held key combination from firing the hot key again on auto-repeat.
constexpr UINT MOD_NOREPEAT = 0x4000;

// Clipboard formats.
constexpr UINT CF_TEXT = 1;
constexpr UINT CF_BITMAP = 2;

// Tool-help snapshot.
constexpr DWORD TH32CS_SNAPPROCESS = 0x00000002;
// Buffer length for a path, counting the terminating null.
constexpr int MAX_PATH = 260;

// Message boxes: buttons, icons, options and results.
constexpr UINT MB_OK = 0x00000000;
// The button set sits in the low four bits, the icon in the next four, the default button in the
// four after that: MB_YESNO | MB_ICONQUESTION is 0x24, which masks to 4 with MB_TYPEMASK and to
// 0x20 with MB_ICONMASK.
constexpr UINT MB_OKCANCEL = 0x00000001;
constexpr UINT MB_ABORTRETRYIGNORE = 0x00000002;
constexpr UINT MB_YESNOCANCEL = 0x00000003;
constexpr UINT MB_YESNO = 0x00000004;
constexpr UINT MB_RETRYCANCEL = 0x00000005;
constexpr UINT MB_CANCELTRYCONTINUE = 0x00000006;
constexpr UINT MB_TYPEMASK = 0x0000000F;
constexpr UINT MB_ICONHAND = 0x00000010;
// Error and stop are the same icon as hand; warning and information below are likewise aliases.
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_ICONQUESTION = 0x00000020;
constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONASTERISK = 0x00000040;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT MB_ICONMASK = 0x000000F0;
constexpr UINT MB_DEFBUTTON1 = 0x00000000;
constexpr UINT MB_DEFBUTTON2 = 0x00000100;
constexpr UINT MB_DEFBUTTON3 = 0x00000200;
constexpr UINT MB_DEFMASK = 0x00000F00;
// MB_APPLMODAL is 0, the modality used when no modality bit is given.
constexpr UINT MB_APPLMODAL = 0x00000000;
constexpr UINT MB_SYSTEMMODAL = 0x00001000;
constexpr UINT MB_TASKMODAL = 0x00002000;
constexpr UINT MB_SETFOREGROUND = 0x00010000;
constexpr UINT MB_TOPMOST = 0x00040000;

// The button a message box returns; 8 and 9 are left unused here.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
constexpr int IDTRYAGAIN = 10;
constexpr int IDCONTINUE = 11;

// Raster operation of the block transfers.
constexpr DWORD SRCCOPY = 0x00CC0020;
