// Screen composition and device contexts. The screen is composed afresh on every read, so a
// capture always shows what the windows paint at that moment.
#include "platform/gdi.h"

#include <map>

#include "platform/queue.h"
#include "platform/windows.h"

namespace platform {
namespace {

enum class DcKind { kScreen, kWindow, kClient, kBitmap };

struct Dc {
  DcKind kind = DcKind::kScreen;
  HWND hwnd = 0;
  Bitmap* target = nullptr;
};

std::map<HDC, Dc> g_dcs;
HDC g_next_dc = 0x01010001;

HDC add_dc(Dc dc) {
  const HDC h = g_next_dc;
  g_next_dc += 4;
  g_dcs[h] = dc;
  return h;
}

// Screen coordinates of a DC's origin.
POINT dc_origin(const Dc& dc) {
  if (dc.kind == DcKind::kWindow || dc.kind == DcKind::kClient) {
    const RECT r = window_rect(dc.hwnd);
    POINT p{r.left, r.top};
    if (dc.kind == DcKind::kClient) {
      const RECT c = client_rect(dc.hwnd);
      // The client area sits centred horizontally and at the bottom of the frame.
      const LONG frame = ((r.right - r.left) - (c.right - c.left)) / 2;
      p.x += frame;
      p.y += (r.bottom - r.top) - (c.bottom - c.top) - frame;
    }
    return p;
  }
  return {0, 0};
}

}  // namespace

Bitmap paint_window(HWND hwnd) {
  const WindowState* w = window_state(hwnd);
  if (!w) return {};
  const RECT r = window_rect(hwnd);
  Bitmap b(r.right - r.left, r.bottom - r.top, w->background);
  if ((w->style & WS_CAPTION) == WS_CAPTION) {
    for (int y = 0; y < GetSystemMetrics(SM_CYCAPTION) && y < b.height(); ++y) {
      for (int x = 0; x < b.width(); ++x) b.set_pixel(x, y, kCaptionColor);
    }
  }
  if (w->paint) {
    PaintProc paint = w->paint;
    paint(hwnd, b);
  }
  return b;
}

Bitmap compose_screen() {
  Bitmap screen(screen_width(), screen_height(), kDesktopColor);
  const std::vector<HWND> z = z_order();
  for (auto it = z.rbegin(); it != z.rend(); ++it) {
    if (!IsWindowVisible(*it) || IsIconic(*it)) continue;
    const Bitmap b = paint_window(*it);
    const RECT r = window_rect(*it);
    screen.copy_from(b, 0, 0, b.width(), b.height(), r.left, r.top);
  }
  return screen;
}

Bitmap copy_screen_rect(int x, int y, int width, int height) {
  if (x == 0 && y == 0 && width == screen_width() && height == screen_height()) {
    return compose_screen();
  }
  Bitmap out(width, height, 0);
  if (out.empty()) return out;
  out.copy_from(compose_screen(), x, y, width, height, 0, 0);
  return out;
}

HDC create_bitmap_dc(Bitmap* target) { return add_dc({DcKind::kBitmap, 0, target}); }
int open_dc_count() { return static_cast<int>(g_dcs.size()); }

void reset_gdi() {
  g_dcs.clear();
  g_next_dc = 0x01010001;
}

}  // namespace platform

HDC GetWindowDC(HWND hwnd) {
  using namespace platform;
  if (hwnd == 0) return add_dc({DcKind::kScreen, 0, nullptr});
  if (!IsWindow(hwnd)) return 0;
  return add_dc({DcKind::kWindow, hwnd, nullptr});
}

HDC GetDC(HWND hwnd) {
  using namespace platform;
  if (hwnd == 0) return add_dc({DcKind::kScreen, 0, nullptr});
  if (!IsWindow(hwnd)) return 0;
  return add_dc({DcKind::kClient, hwnd, nullptr});
}

int ReleaseDC(HWND /*hwnd*/, HDC hdc) {
  auto it = platform::g_dcs.find(hdc);
  if (it == platform::g_dcs.end() || it->second.kind == platform::DcKind::kBitmap) return 0;
  platform::g_dcs.erase(it);
  return 1;
}

BOOL DeleteDC(HDC hdc) {
  auto it = platform::g_dcs.find(hdc);
  if (it == platform::g_dcs.end() || it->second.kind != platform::DcKind::kBitmap) return FALSE;
  platform::g_dcs.erase(it);
  return TRUE;
}

BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, DWORD rop) {
  return StretchBlt(dst, x, y, width, height, src, sx, sy, width, height, rop);
}

BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, int swidth,
                int sheight, DWORD rop) {
  using namespace platform;
  auto d = g_dcs.find(dst);
  auto s = g_dcs.find(src);
  if (d == g_dcs.end() || s == g_dcs.end()) return FALSE;
  if (d->second.kind != DcKind::kBitmap || !d->second.target) {
    trace_note("FIXME: drawing onto the screen's device context is not supported");
    return FALSE;
  }
  if (rop != SRCCOPY) trace_note("FIXME: raster operations other than SRCCOPY copy");
  Bitmap screen;
  const Bitmap* from = s->second.target;
  POINT origin{0, 0};
  Bitmap& to = *d->second.target;
  if (s->second.kind != DcKind::kBitmap) {
    origin = dc_origin(s->second);
    // The whole screen onto a bitmap of its size, as a capture does: the composed screen is
    // the result, so it is moved in rather than copied.
    const bool whole_screen = x == 0 && y == 0 && origin.x + sx == 0 && origin.y + sy == 0 &&
                              width == swidth && height == sheight && width == screen_width() &&
                              height == screen_height() && to.width() == width &&
                              to.height() == height;
    if (whole_screen) {
      to = Bitmap();  // free the old pixels before composing the new ones
      to = compose_screen();
      return TRUE;
    }
    screen = compose_screen();
    from = &screen;
  }
  if (!from) return FALSE;
  if (width == swidth && height == sheight) {
    to.copy_from(*from, origin.x + sx, origin.y + sy, width, height, x, y);
    return TRUE;
  }
  if (width <= 0 || height <= 0 || swidth <= 0 || sheight <= 0) return TRUE;
  for (int j = 0; j < height; ++j) {
    const int fy = origin.y + sy + static_cast<int>(static_cast<long long>(j) * sheight / height);
    for (int i = 0; i < width; ++i) {
      const int fx = origin.x + sx + static_cast<int>(static_cast<long long>(i) * swidth / width);
      to.set_pixel(x + i, y + j, from->pixel(fx, fy));
    }
  }
  return TRUE;
}
