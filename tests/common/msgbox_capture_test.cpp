// Message boxes by kind, and screen capture under the capture lock.
#include <gtest/gtest.h>

#include "common/TasbinCommLib.h"
#include "platform/app_window.h"
#include "platform/gdi.h"
#include "platform/msgbox.h"
#include "platform/windows.h"
#include "tests/support/fresh_desktop.h"

namespace {

class MsgBox : public FreshDesktop {
 protected:
  void SetUp() override {
    FreshDesktop::SetUp();
    platform::WindowSpec app;
    app.class_name = "TApplication";
    app.style = 0;  // hidden, as the application window is
    platform::set_application_window(platform::create_window(app));
  }
  static void answer_with(int button) {
    platform::set_message_box_responder(
        [button](const platform::MessageBoxRecord&) { return platform::MessageBoxReply{button}; });
  }
};

TEST_F(MsgBox, KindChoosesCaptionStyleAndResult) {
  struct Case {
    MsgKind kind;
    int answer;
    const char* caption;
    UINT style;
    int want;
  } cases[] = {
      {mkError, IDOK, "错误", 0x10, IDOK},
      {mkInfo, IDOK, "提示", 0x40, -1},
      {200, IDOK, "提示", 0x40, -1},
      {mkQuestion, IDYES, "询问", 0x24, IDYES},
      {mkQuestion, IDNO, "询问", 0x24, IDNO},
      {mkAbortRetryIgnore, IDRETRY, "询问", 0x22, IDRETRY},
      {mkErrorYesNo, IDNO, "错误", 0x14, IDNO},
      {mkWarning, IDOK, "警示", 0x30, IDOK},
      {mkWarningYesNo, IDYES, "警示", 0x34, IDYES},
      {mkYesNoCancel, IDCANCEL, "询问", 0x23, IDCANCEL},
  };
  for (const auto& c : cases) {
    answer_with(c.answer);
    EXPECT_EQ(ShowMsgBox("文本\n第二行", c.kind), c.want) << int(c.kind);
    const auto& box = platform::message_boxes().back();
    EXPECT_EQ(box.caption, c.caption);
    EXPECT_EQ(box.style, c.style);
    EXPECT_EQ(box.text, "文本\n第二行");
    EXPECT_EQ(box.owner, platform::application_window());
    EXPECT_EQ(box.through_application, c.kind == mkWarning);
  }
}

TEST_F(MsgBox, WarningDisablesTheConsoleWhileUpAndReactivatesIt) {
  platform::WindowSpec spec;
  spec.class_name = "TMain_f";
  spec.style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
  const HWND console = platform::create_window(spec);
  SetActiveWindow(console);
  bool disabled_while_up = false;
  platform::set_message_box_responder([&](const platform::MessageBoxRecord&) {
    disabled_while_up = !IsWindowEnabled(console);
    return platform::MessageBoxReply{IDOK};
  });
  EXPECT_EQ(ShowMsgBox("", mkWarning), IDOK);
  EXPECT_TRUE(disabled_while_up);
  EXPECT_TRUE(IsWindowEnabled(console));
  EXPECT_EQ(GetActiveWindow(), console);
}

TEST_F(MsgBox, FailedBoxGivesZeroOrMinusOne) {
  platform::set_message_box_fails(true);
  EXPECT_EQ(ShowMsgBox("x", mkQuestion), 0);
  EXPECT_EQ(ShowMsgBox("x", mkInfo), -1);
}

class Capture : public FreshDesktop {
 protected:
  void SetUp() override {
    FreshDesktop::SetUp();
    TasbinCommLib_Initialize();
  }
  void TearDown() override {
    TasbinCommLib_Finalize();
    FreshDesktop::TearDown();
  }
};

TEST_F(Capture, CopiesWhatTheScreenShows) {
  platform::WindowSpec spec;
  spec.class_name = "Red";
  spec.style = WS_POPUP | WS_VISIBLE;
  spec.rect = {0, 0, 100, 50};
  spec.paint = [](HWND, platform::Bitmap& b) {
    for (int y = 0; y < b.height(); ++y)
      for (int x = 0; x < b.width(); ++x) b.set_pixel(x, y, 0xFF0000);
  };
  platform::create_window(spec);
  const auto whole = CaptureScreenRect(0, 0, 1366, 768);
  EXPECT_EQ(*whole, platform::compose_screen());
  const auto part = CaptureScreenRect(90, 40, 20, 20);
  EXPECT_EQ(part->pixel(0, 0), 0xFF0000u);
  EXPECT_NE(part->pixel(15, 15), 0xFF0000u);
  EXPECT_EQ(gCaptureLock.recursion, 0);
  EXPECT_EQ(platform::open_dc_count(), 0);
}

TEST_F(Capture, EdgesEmptySizesAndFailuresLeaveTheLockFree) {
  const auto beyond = CaptureScreenRect(1300, 700, 200, 100);
  EXPECT_EQ(beyond->width(), 200);
  EXPECT_EQ(beyond->height(), 100);
  EXPECT_EQ(beyond->pixel(199, 99), 0u);  // beyond the screen: black
  const auto empty = CaptureScreenRect(0, 0, 0, 10);
  EXPECT_TRUE(empty->empty());
  EXPECT_THROW(CaptureScreenRect(0, 0, -1, 10), std::runtime_error);
  EXPECT_EQ(gCaptureLock.recursion, 0);
  EXPECT_EQ(platform::open_dc_count(), 0);
  EXPECT_EQ(CaptureScreenRect(0, 0, 10, 10)->width(), 10);
}

}  // namespace
