// The screen surface: windows paint themselves and are composed in z-order when someone reads the
// screen; device contexts over the screen, a window or a bitmap, and block transfers between them.
#pragma once

#include "platform/bitmap.h"
#include "platform/win_types.h"

namespace platform {

constexpr std::uint32_t kDesktopColor = 0x3A6EA5;
constexpr std::uint32_t kCaptionColor = 0x3C7FB1;

// The window as it paints itself, at its own size (background, caption bar, then its paint proc).
Bitmap paint_window(HWND hwnd);
// The whole screen now: visible, not minimized windows from the bottom of the z-order up.
Bitmap compose_screen();
// A rectangle of the screen now; parts beyond the screen's edges are black.
Bitmap copy_screen_rect(int x, int y, int width, int height);
// The same, composing only that rectangle (no whole screen in between).
Bitmap compose_screen_rect(int x, int y, int width, int height);
// The same into `out`, whose pixels are reused when a window lies exactly over the rectangle
// and `out` already has its size.
void compose_screen_rect_into(Bitmap& out, int x, int y, int width, int height);

// A memory device context drawing into `target` (which must outlive it); free with DeleteDC.
HDC create_bitmap_dc(Bitmap* target);
// Device contexts handed out and not yet released or deleted.
int open_dc_count();
void reset_gdi();

}  // namespace platform

// GetWindowDC(0) and GetDC(0) give the screen's device context.
HDC GetWindowDC(HWND hwnd);
HDC GetDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC hdc);
BOOL DeleteDC(HDC hdc);
// Copies between device contexts. Reading the screen composes it at that moment; writing onto the
// screen is not supported (FALSE). Unequal sizes stretch by nearest pixel.
BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, DWORD rop);
BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, int swidth,
                int sheight, DWORD rop);
