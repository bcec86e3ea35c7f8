// Screen composition in z-order, capture through device contexts, and the critical section.
#include "platform/gdi.h"

#include "desktop_fixture.h"
#include "platform/processes.h"
#include "platform/sync.h"

namespace {

class GdiTest : public DesktopTest {
 protected:
  HWND solid(RECT r, std::uint32_t color) {
    const HWND w = make_window("solid", r, WS_POPUP | WS_VISIBLE);
    platform::set_paint_proc(w, [color](HWND, platform::Bitmap& b) {
      for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) b.set_pixel(x, y, color);
    });
    return w;
  }
};

// Captures as the common library does: the screen's DC, a bitmap DC, a stretching copy.
platform::Bitmap capture(int x, int y, int w, int h) {
  platform::Bitmap out(w, h);
  const HDC screen = GetWindowDC(0);
  const HDC dc = platform::create_bitmap_dc(&out);
  StretchBlt(dc, 0, 0, w, h, screen, x, y, w, h, SRCCOPY);
  DeleteDC(dc);
  ReleaseDC(0, screen);
  return out;
}

TEST_F(GdiTest, WindowsComposeInZOrderVisibleAndNotMinimizedOnly) {
  const HWND lower = solid({0, 0, 100, 100}, 0x00FF00);
  solid({50, 50, 150, 150}, 0x0000FF);
  const HWND hidden = solid({0, 0, 20, 20}, 0xFF0000);
  ShowWindow(hidden, SW_HIDE);
  const HWND minimized = solid({200, 0, 220, 20}, 0xFF0000);
  ShowWindow(minimized, SW_MINIMIZE);

  const platform::Bitmap screen = platform::compose_screen();
  EXPECT_EQ(screen.pixel(10, 10), 0x00FF00u);
  EXPECT_EQ(screen.pixel(60, 60), 0x0000FFu);  // the upper window covers the lower
  EXPECT_EQ(screen.pixel(205, 5), platform::kDesktopColor);
  EXPECT_NE(screen.pixel(10, 760), platform::kDesktopColor);  // the task bar

  SetForegroundWindow(lower);
  EXPECT_EQ(platform::compose_screen().pixel(60, 60), 0x00FF00u);
}

TEST_F(GdiTest, CaptureCopiesTheScreenAndBlackensWhatLiesBeyondItsEdges) {
  solid({1300, 0, 1366, 728}, 0xABCDEF);
  const platform::Bitmap shot = capture(1316, 700, 100, 100);
  EXPECT_EQ(shot.width(), 100);
  EXPECT_EQ(shot.height(), 100);
  EXPECT_EQ(shot.pixel(0, 0), 0xABCDEFu);
  EXPECT_EQ(shot.pixel(49, 0), 0xABCDEFu);
  EXPECT_EQ(shot.pixel(50, 0), 0u);  // beyond the right edge
  EXPECT_EQ(shot.pixel(0, 68), 0u);  // beyond the lower edge
  EXPECT_EQ(shot, platform::copy_screen_rect(1316, 700, 100, 100));
  EXPECT_EQ(platform::open_dc_count(), 0);

  EXPECT_EQ(capture(0, 0, 1366, 768), platform::compose_screen());
  EXPECT_TRUE(capture(0, 0, 0, 10).empty());
}

TEST_F(GdiTest, ARectangleComposedAloneEqualsTheSameRectangleCutFromTheWholeScreen) {
  // Windows reaching past the screen's edges must not show beyond them.
  solid({-40, -30, 120, 90}, 0x112233);
  solid({1300, 700, 1400, 800}, 0x445566);
  solid({600, 300, 700, 400}, 0x778899);
  const platform::Bitmap screen = platform::compose_screen();
  const RECT rects[] = {{-50, -50, 60, 60},    {1290, 690, 1420, 820}, {0, 0, 1366, 768},
                        {-10, -10, 1376, 778}, {650, 350, 651, 351},   {2000, 0, 2100, 50},
                        {0, 0, 1366, 700}};
  for (const RECT& r : rects) {
    const int w = r.right - r.left, h = r.bottom - r.top;
    platform::Bitmap cut(w, h);
    cut.copy_from(screen, r.left, r.top, w, h, 0, 0);
    EXPECT_EQ(platform::compose_screen_rect(r.left, r.top, w, h), cut) << r.left << "," << r.top;
    EXPECT_EQ(capture(r.left, r.top, w, h), cut) << r.left << "," << r.top;
  }
}

TEST_F(GdiTest, CriticalSectionStateIsObservable) {
  CRITICAL_SECTION cs;
  InitializeCriticalSection(&cs);
  EnterCriticalSection(&cs);
  EnterCriticalSection(&cs);
  EXPECT_EQ(cs.recursion, 2);
  EXPECT_EQ(cs.owner_thread, GetCurrentThreadId());
  LeaveCriticalSection(&cs);
  LeaveCriticalSection(&cs);
  EXPECT_EQ(cs.owner_thread, 0u);
  LeaveCriticalSection(&cs);  // one leave too many is counted
  EXPECT_EQ(cs.faults, 1u);
  EXPECT_EQ(cs.entries, 2u);
  DeleteCriticalSection(&cs);
}

}  // namespace

namespace {

// Block copies land only inside the target and read black outside the source, wherever the two
// rectangles stand: the same pixels as a copy made one pixel at a time.
TEST(BitmapCopy, ClipsAtEveryEdgeAsAPixelByPixelCopyWould) {
  platform::Bitmap src(7, 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) src.set_pixel(x, y, 0x010101u * static_cast<std::uint32_t>(1 + x + 10 * y));
  struct Case {
    int sx, sy, w, h, dx, dy;
  } cases[] = {{0, 0, 7, 5, 0, 0},   {2, 1, 4, 3, 1, 1},   {-2, -1, 6, 4, 0, 0}, {3, 2, 8, 6, 2, 1},
               {0, 0, 7, 5, -3, -2}, {0, 0, 7, 5, 5, 4},   {5, 0, 9, 2, -1, 3},  {0, 0, 3, 3, 9, 9},
               {-9, 0, 3, 3, 0, 0},  {0, 0, 0, 0, 0, 0}};
  for (const Case& c : cases) {
    platform::Bitmap fast(6, 6, 0xABCDEF), slow(6, 6, 0xABCDEF);
    fast.copy_from(src, c.sx, c.sy, c.w, c.h, c.dx, c.dy);
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) slow.set_pixel(c.dx + x, c.dy + y, src.pixel(c.sx + x, c.sy + y));
    EXPECT_EQ(fast, slow) << c.sx << "," << c.sy << " " << c.w << "x" << c.h << " -> " << c.dx << "," << c.dy;
  }
}

// A bitmap handed on (to the clipboard, say) leaves an empty one behind, never a size without
// pixels that a later copy or paint would read past.
TEST(BitmapMove, LeavesTheBitmapMovedFromEmpty) {
  platform::Bitmap a(640, 480, 0x102030);
  platform::Bitmap b(std::move(a));
  EXPECT_TRUE(a.empty());  // NOLINT(bugprone-use-after-move): what is left is the point
  EXPECT_EQ(a.pixels().size(), 0u);
  EXPECT_EQ(b.pixel(639, 479), 0x102030u);
  platform::Bitmap c(2, 2);
  c = std::move(b);
  EXPECT_TRUE(b.empty());  // NOLINT(bugprone-use-after-move)
  EXPECT_EQ(c.width(), 640);
  platform::Bitmap d(3, 3, 0xFFFFFF);
  d.copy_from(b, 0, 0, 3, 3, 0, 0);  // an empty source reads black
  EXPECT_EQ(d.pixel(1, 1), 0u);
}

}  // namespace
