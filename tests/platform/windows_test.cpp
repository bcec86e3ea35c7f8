// Window table: z-order enumeration, foreground, placement, buffers, styles and the process table.
#include <cstring>
#include <string>

#include "desktop_fixture.h"
#include "platform/processes.h"

namespace {

// Turning off the taskbar window leaves only the test's own windows in each enumeration.
class WindowsTest : public DesktopTest {
 protected:
  platform::DesktopConfig config() const override {
    platform::DesktopConfig c;
    c.taskbar_window = false;  // an empty desktop keeps the enumeration tables short
    return c;
  }
};

// With parent 0, EnumChildWindows walks top-level windows. The LPARAM carries the output vector to
// the captureless callback, and returning TRUE keeps the walk going.
std::vector<HWND> enumerate() {
  std::vector<HWND> out;
  EnumChildWindows(
      0,
      [](HWND h, LPARAM lp) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(lp)->push_back(h);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&out));
  return out;
}

// Each new window goes on top, so b is above a. The topmost console comes before both. Making a
// the foreground raises it above b but not above the topmost window.
TEST_F(WindowsTest, EnumerationRunsTopToBottomWithTopmostWindowsFirst) {
  const HWND a = make_window("a");
  const HWND b = make_window("b");
  const HWND console = make_window("console");
  SetWindowPos(console, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(enumerate(), (std::vector<HWND>{console, b, a}));

  EXPECT_TRUE(SetForegroundWindow(a));
  EXPECT_EQ(GetForegroundWindow(), a);
  EXPECT_EQ(enumerate(), (std::vector<HWND>{console, a, b}));

  // The raise of the chat relay: topmost, then not topmost, then foreground.
  SetWindowPos(b, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  // Clearing topmost leaves b below the console. SetForegroundWindow then puts b first among the
  // windows that are not topmost.
  SetWindowPos(b, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_TRUE(SetForegroundWindow(b));
  EXPECT_EQ(enumerate(), (std::vector<HWND>{console, b, a}));
  EXPECT_EQ(GetWindowLongA(b, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
  EXPECT_NE(GetWindowLongA(console, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
}

// The refused SetForegroundWindow returns false, and SW_RESTORE does not take the foreground
// either, so the console keeps it.
TEST_F(WindowsTest, AWindowThatRefusesTheForegroundStaysBehind) {
  const HWND console = make_window("console");
  const HWND chat = make_window("chat", {0, 0, 540, 480}, WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                platform::create_process("QQ.exe"));
  SetForegroundWindow(console);
  platform::set_refuses_foreground(chat, true);
  EXPECT_FALSE(SetForegroundWindow(chat));
  ShowWindow(chat, SW_RESTORE);
  EXPECT_EQ(GetForegroundWindow(), console);
}

// b, made last, is the foreground. Minimizing keeps WS_VISIBLE, parks the window at -32000 and
// hands the foreground to a. Hiding a leaves no foreground, because the only other window is
// minimized.
TEST_F(WindowsTest, MinimizedCountsAsVisibleHiddenDoesNotAndTheForegroundMovesOn) {
  const HWND a = make_window("a");
  const HWND b = make_window("b");
  ASSERT_EQ(GetForegroundWindow(), b);
  ShowWindow(b, SW_MINIMIZE);
  EXPECT_TRUE(IsWindowVisible(b));
  EXPECT_TRUE(IsIconic(b));
  EXPECT_EQ(GetForegroundWindow(), a);
  RECT r;
  ASSERT_TRUE(GetWindowRect(b, &r));
  EXPECT_EQ(r.left, -32000);

  ShowWindow(a, SW_HIDE);
  EXPECT_FALSE(IsWindowVisible(a));
  EXPECT_EQ(GetForegroundWindow(), 0u);
  EXPECT_EQ(GetWindowLongA(a, GWL_STYLE) & WS_VISIBLE, 0);
  EXPECT_NE(GetWindowLongA(b, GWL_STYLE) & WS_MINIMIZE, 0);
}

// The maximized state survives the minimize, so SW_RESTORE brings back a maximized window.
// SW_SHOWNORMAL returns the normal rectangle.
TEST_F(WindowsTest, RestoreBringsAMinimizedMaximizedWindowBackMaximized) {
  const HWND w = make_window("w");
  ShowWindow(w, SW_SHOWMAXIMIZED);
  ShowWindow(w, SW_MINIMIZE);
  ShowWindow(w, SW_RESTORE);
  EXPECT_TRUE(IsZoomed(w));
  ShowWindow(w, SW_SHOWNORMAL);
  EXPECT_FALSE(IsZoomed(w));
  RECT r;
  GetWindowRect(w, &r);
  EXPECT_EQ(r, (RECT{100, 100, 400, 300}));
}

TEST_F(WindowsTest, MaximizedSizeFollowsWmGetMinMaxInfo) {
  // A borderless window that limits its maximized height to the work area, as the browser does.
  const HWND browser = make_window("browser", {0, 0, 800, 600}, WS_POPUP | WS_VISIBLE);
  // The screen is 1366 × 768 and the work area is 728 high, so ptMaxSize.y becomes 728. WS_POPUP
  // has no frame, so the client rectangle equals the window rectangle.
  platform::set_window_proc(browser, [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_GETMINMAXINFO) {
      RECT wa;
      SystemParametersInfoA(SPI_GETWORKAREA, 0, &wa, 0);
      reinterpret_cast<MINMAXINFO*>(lp)->ptMaxSize.y = wa.bottom - wa.top;
      return 0;
    }
    return DefWindowProcA(h, m, wp, lp);
  });
  ShowWindow(browser, SW_SHOWMAXIMIZED);
  RECT r, c;
  GetWindowRect(browser, &r);
  GetClientRect(browser, &c);
  EXPECT_EQ(r, (RECT{0, 0, 1366, 728}));
  EXPECT_EQ(c, (RECT{0, 0, 1366, 728}));

  // A captioned window that says nothing is fitted to the work area, its frame hanging over.
  const HWND plain = make_window("plain");
  // With no answer to WM_GETMINMAXINFO, the window gets the work area plus 8 px on each side: -8
  // to 1366 + 8 = 1374, and -8 to 728 + 8 = 736.
  ShowWindow(plain, SW_MAXIMIZE);
  GetWindowRect(plain, &r);
  EXPECT_EQ(r, (RECT{-8, -8, 1374, 736}));
}

// The captioned window loses 8 px of frame on each side and 23 px of caption: 540 - 16 = 524 wide
// and 480 - 16 - 23 = 441 high. Removing WS_CAPTION and WS_THICKFRAME gives the client the whole
// rectangle.
TEST_F(WindowsTest, ClientRectFollowsTheStyleBits) {
  const HWND w = make_window("w", {0, 0, 540, 480});
  RECT c;
  GetClientRect(w, &c);
  EXPECT_EQ(c, (RECT{0, 0, 540 - 16, 480 - 16 - 23}));
  const LONG style = GetWindowLongA(w, GWL_STYLE);
  SetWindowLongA(w, GWL_STYLE, style & ~(WS_CAPTION | WS_THICKFRAME));
  GetClientRect(w, &c);
  EXPECT_EQ(c, (RECT{0, 0, 540, 480}));
  EXPECT_TRUE(IsWindowVisible(w));  // the state bits were kept
}

// Filling buf with '#' shows that a terminator is always written. At most size - 1 characters are
// copied, and the return value is the count copied: 255 of 300 into 256 bytes, "Test" into 5
// bytes, and nothing into 1 byte. An invalid handle returns 0.
TEST_F(WindowsTest, ClassAndTitleBuffersTruncateAndTerminateAsWindowsDoes) {
  const std::string long_title(300, 'x');
  const HWND w = make_window(long_title);
  char buf[256];
  std::memset(buf, '#', sizeof buf);
  EXPECT_EQ(GetWindowTextA(w, buf, sizeof buf), 255);
  EXPECT_EQ(std::string(buf), std::string(255, 'x'));
  EXPECT_EQ(GetClassNameA(w, buf, sizeof buf), 10);
  EXPECT_STREQ(buf, "TestWindow");
  EXPECT_EQ(GetClassNameA(w, buf, 5), 4);
  EXPECT_STREQ(buf, "Test");
  EXPECT_EQ(GetWindowTextA(w, buf, 1), 0);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(GetWindowTextA(0xDEAD, buf, sizeof buf), 0);
  EXPECT_TRUE(SetWindowTextA(w, "\xcc\xd4\xb1\xa6"));  // GBK passes through unchanged
  EXPECT_EQ(GetWindowTextA(w, buf, sizeof buf), 4);
  EXPECT_STREQ(buf, "\xcc\xd4\xb1\xa6");
}

// The snapshot lists the executable name of each process, including "Velmira.exe". Closing it
// brings the open count back to 0. A dwSize smaller than the entry makes Process32First fail.
// set_snapshot_fails makes the snapshot itself return INVALID_HANDLE_VALUE.
TEST_F(WindowsTest, ProcessSnapshotGivesExecutableNames) {
  const DWORD qq = platform::create_process("QQ.exe");
  const HWND chat = make_window("chat", {0, 0, 540, 480}, WS_OVERLAPPEDWINDOW | WS_VISIBLE, qq);
  DWORD pid = 0;
  EXPECT_NE(GetWindowThreadProcessId(chat, &pid), 0u);
  EXPECT_EQ(pid, qq);

  const HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  ASSERT_NE(snap, INVALID_HANDLE_VALUE);
  PROCESSENTRY32 entry;
  entry.dwSize = sizeof entry;
  std::vector<std::string> names;
  std::string qq_name;
  for (BOOL ok = Process32First(snap, &entry); ok; ok = Process32Next(snap, &entry)) {
    names.push_back(entry.szExeFile);
    if (entry.th32ProcessID == qq) qq_name = entry.szExeFile;
  }
  EXPECT_EQ(qq_name, "QQ.exe");
  EXPECT_NE(std::find(names.begin(), names.end(), "Velmira.exe"), names.end());
  EXPECT_TRUE(CloseHandle(snap));
  EXPECT_EQ(platform::open_snapshot_count(), 0);

  entry.dwSize = 100;  // too small an entry fails the walk
  const HANDLE again = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  EXPECT_FALSE(Process32First(again, &entry));
  CloseHandle(again);

  platform::set_snapshot_fails(true);
  EXPECT_EQ(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0), INVALID_HANDLE_VALUE);
}

// Destroying the owner takes the owned form with it. Ending a process closes its windows, and when
// the foreground window goes, nothing takes its place.
TEST_F(WindowsTest, DestroyTakesOwnedWindowsAlongAndEndingAProcessClosesItsWindows) {
  const HWND app = make_window("app", {0, 0, 0, 0}, WS_POPUP);
  platform::WindowSpec spec;
  spec.owner = app;
  spec.style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
  const HWND form = platform::create_window(spec);
  EXPECT_EQ(GetWindow(form, GW_OWNER), app);
  DestroyWindow(app);
  EXPECT_FALSE(IsWindow(form));

  const DWORD qq = platform::create_process("QQ.exe");
  const HWND chat = make_window("chat", {0, 0, 540, 480}, WS_OVERLAPPEDWINDOW | WS_VISIBLE, qq);
  platform::end_process(qq);
  EXPECT_FALSE(IsWindow(chat));
  EXPECT_EQ(GetForegroundWindow(), 0u);
}

// The screen is fixed at 1366 × 768. The work area keeps the width and takes 40 px off the bottom,
// 768 - 728, even with the taskbar window turned off.
TEST_F(WindowsTest, ScreenMetricsAndWorkArea) {
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1366);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
  RECT wa;
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &wa, 0));
  EXPECT_EQ(wa, (RECT{0, 0, 1366, 728}));
}

// GetActiveWindow returns the console only while this thread holds the foreground. Once chat, from
// another process, takes it, GetActiveWindow gives 0. SetActiveWindow returns that previous 0 and
// moves nothing.
TEST_F(WindowsTest, ActiveWindowIsOursOnlyWhileOurThreadHasTheForeground) {
  const HWND console = make_window("console");
  const HWND chat = make_window("chat", {0, 0, 540, 480}, WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                platform::create_process("QQ.exe"));
  SetForegroundWindow(console);
  EXPECT_EQ(GetActiveWindow(), console);
  SetForegroundWindow(chat);
  EXPECT_EQ(GetActiveWindow(), 0u);
  EXPECT_EQ(SetActiveWindow(console), 0u);
  EXPECT_EQ(GetForegroundWindow(), chat);  // a background thread cannot take the foreground
}

}  // namespace
