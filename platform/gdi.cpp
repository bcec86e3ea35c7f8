// Screen composition and device contexts. The screen is composed afresh on every read, so a
// capture always shows what the windows paint at that moment.
#include "platform/gdi.h"

#include <algorithm>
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

namespace {

// Paints the window into `b`, reusing its pixels when it already has the window's size.
void paint_window_into(HWND hwnd, Bitmap& b) {
  const WindowState* w = window_state(hwnd);
  if (!w) {
    b = Bitmap();
    return;
  }
  const RECT r = window_rect(hwnd);
  const int width = r.right - r.left, height = r.bottom - r.top;
  if (b.width() == width && b.height() == height && !b.empty()) {
    fill_pixels(b.row(0), static_cast<std::size_t>(width) * height, w->background);
  } else {
    b = Bitmap(width, height, w->background);
  }
  if ((w->style & WS_CAPTION) == WS_CAPTION && !b.empty()) {
    const int rows = std::min(GetSystemMetrics(SM_CYCAPTION), b.height());
    if (rows > 0) {
      fill_pixels(b.row(0), static_cast<std::size_t>(b.width()) * rows, kCaptionColor & 0x00FFFFFFu);
    }
  }
  if (w->paint) {
    PaintProc paint = w->paint;
    paint(hwnd, b);
  }
}

}  // namespace

Bitmap paint_window(HWND hwnd) {
  Bitmap b;
  paint_window_into(hwnd, b);
  return b;
}

Bitmap compose_screen() { return compose_screen_rect(0, 0, screen_width(), screen_height()); }

Bitmap compose_screen_rect(int x, int y, int width, int height) {
  Bitmap out;
  compose_screen_rect_into(out, x, y, width, height);
  return out;
}

void compose_screen_rect_into(Bitmap& out, int x, int y, int width, int height) {
  if (width <= 0 || height <= 0) {
    out = Bitmap(width, height, 0);
    return;
  }
  // Only the part of the rectangle on the screen shows the desktop and the windows; the rest
  // stays black. Windows are drawn straight into the rectangle, clipped to that part.
  const int left = std::max(x, 0), top = std::max(y, 0);
  const int right = std::min(x + width, screen_width()), bottom = std::min(y + height, screen_height());
  const bool on_screen = left < right && top < bottom;
  const bool all_on_screen = right - left == width && bottom - top == height;
  std::vector<HWND> shown;  // from the bottom of the z-order up
  const std::vector<HWND> z = z_order();
  for (auto it = z.rbegin(); it != z.rend(); ++it) {
    if (IsWindowVisible(*it) && !IsIconic(*it)) shown.push_back(*it);
  }
  // The highest window lying exactly over the rectangle (a maximized one, as captures read)
  // hides the desktop and every window below it: its painting becomes the picture, unfilled
  // and uncopied, and the windows below are not painted (painting changes nothing but pixels).
  std::size_t cover = shown.size();
  if (all_on_screen) {
    for (std::size_t i = 0; i < shown.size(); ++i) {
      const RECT r = window_rect(shown[i]);
      if (r.left == x && r.top == y && r.right - r.left == width && r.bottom - r.top == height)
        cover = i;
    }
  }
  if (cover == shown.size()) {
    out = Bitmap(width, height, 0);
    for (int row = top; on_screen && row < bottom; ++row) {
      std::uint32_t* line = out.row(row - y);
      std::fill(line + (left - x), line + (right - x), kDesktopColor);
    }
  }
  for (std::size_t i = cover == shown.size() ? 0 : cover; i < shown.size(); ++i) {
    if (i == cover) {
      paint_window_into(shown[i], out);  // in place when `out` has the size already
      continue;
    }
    if (!on_screen) continue;
    const Bitmap b = paint_window(shown[i]);
    const RECT r = window_rect(shown[i]);
    const int cl = std::max<int>(r.left, left), ct = std::max<int>(r.top, top);
    const int cr = std::min<int>(r.left + b.width(), right);
    const int cb = std::min<int>(r.top + b.height(), bottom);
    if (cl >= cr || ct >= cb) continue;
    out.copy_from(b, cl - r.left, ct - r.top, cr - cl, cb - ct, cl - x, ct - y);
  }
}

Bitmap copy_screen_rect(int x, int y, int width, int height) {
  return compose_screen_rect(x, y, width, height);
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
    if (width == swidth && height == sheight) {
      // Compose only the part read; onto a bitmap of just that size it is moved in whole
      // (the old pixels freed first, so two such bitmaps are not held at once).
      if (x == 0 && y == 0 && to.width() == width && to.height() == height) {
        compose_screen_rect_into(to, origin.x + sx, origin.y + sy, width, height);
      } else {
        to.copy_from(compose_screen_rect(origin.x + sx, origin.y + sy, width, height), 0, 0, width,
                     height, x, y);
      }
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
