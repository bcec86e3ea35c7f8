// The console form: first show and layout, the global hotkeys, the boss key.
#include "platform/atoms.h"
#include "platform/sound.h"
#include "platform/windows.h"
#include "tests/console/console_fixture.h"

namespace {

TEST_F(ConsoleTest, FirstShowTakesTheWorkingLayoutAtTheBottomRight) {
  TMain_f& f = StartConsole();
  const RECT work = platform::work_area();
  EXPECT_EQ(f.Width, 655);
  EXPECT_EQ(f.Height, 420);
  EXPECT_EQ(f.Left, work.right - 655 - 20);
  EXPECT_EQ(f.Top, work.bottom - 420 - 20);
  EXPECT_EQ(f.pc_main->ActivePage.get(), f.tbMain);
  EXPECT_EQ(vcl::Application->Title.get(), "");
  EXPECT_TRUE(platform::window_state(f.Handle())->topmost);
  EXPECT_EQ(RunState, rsStopped);
  EXPECT_EQ(f.IeWnd, 0u);
  // The chat target starts as QQ with the criteria of the shipped settings file.
  EXPECT_EQ(f.ChatExe, "QQ.exe");
  EXPECT_EQ(f.ChatClass, "TXGuiFoundation");
  EXPECT_EQ(f.WangWangExe, "AliIM.exe");
  EXPECT_EQ(f.WangWangClass, "StandardFrame");
  for (const char* name : {"Ctrl+H", "Ctrl+1", "Ctrl+2", "Ctrl+3"}) {
    EXPECT_NE(GlobalFindAtomA(name), 0) << name;
  }
}

// Ctrl+1, Ctrl+2 and Ctrl+3 click their buttons only while those are enabled.
TEST_F(ConsoleTest, RunPauseAndStopHotkeysFollowTheButtons) {
  TMain_f& f = StartConsole();
  OpenDefaultChatWindows();
  AnswerQuestionsWith(IDYES);

  PressCtrl('2');
  PressCtrl('3');
  EXPECT_EQ(RunState, rsStopped);
  EXPECT_EQ(Lines(*f.memLog), std::vector<std::string>{"[运行日志]"});

  PressCtrl('1');
  EXPECT_EQ(RunState, rsRunning);
  EXPECT_NE(f.IeWnd, 0u);
  const HWND browser = f.IeWnd;
  const std::size_t prompts = platform::sound_log().size();
  PressCtrl('1');  // disabled while running: no second start, no second start prompt
  EXPECT_EQ(f.IeWnd, browser);
  EXPECT_EQ(platform::sound_log().size(), prompts);

  PressCtrl('2');
  EXPECT_EQ(RunState, rsPaused);
  PressCtrl('2');  // disabled while paused
  EXPECT_EQ(Lines(*f.memLog).back(), "暂停运行...");

  PressCtrl('3');  // asks, and the user answers Yes
  platform::run_until([] { return RunState == rsStopped; }, 5000);
  EXPECT_EQ(f.IeWnd, 0u);
  EXPECT_EQ(BoxTexts().back(), "请确定是否终止运行？终止运行会关闭IE！");
  PressCtrl('3');  // disabled while stopped
  EXPECT_EQ(platform::message_boxes().size(), 1u);
}

TEST_F(ConsoleTest, BossKeyHidesAMinimizedConsoleAndShowsItNormalAndOnTop) {
  TMain_f& f = StartConsole();
  const HWND h = f.Handle();
  ShowWindow(h, SW_MINIMIZE);
  PressCtrl('H');
  EXPECT_TRUE(gConsoleHidden);
  EXPECT_FALSE(IsWindowVisible(h));
  PressCtrl('H');
  EXPECT_FALSE(gConsoleHidden);
  EXPECT_TRUE(IsWindowVisible(h));
  EXPECT_FALSE(IsIconic(h));
  EXPECT_TRUE(platform::window_state(h)->topmost);
}

// The relay hides the console for each capture; Ctrl+H meanwhile keeps it hidden afterwards.
TEST_F(ConsoleTest, BossKeyWhileTheRelayHidesTheConsoleKeepsItHidden) {
  TMain_f& f = StartConsole();
  const HWND h = f.Handle();
  f.ShowConsole(false);
  PressCtrl('H');
  EXPECT_TRUE(gConsoleHidden);
  f.ShowConsole(true);  // the relay's show after its capture
  EXPECT_FALSE(IsWindowVisible(h));
  PressCtrl('H');
  EXPECT_TRUE(IsWindowVisible(h));
  EXPECT_TRUE(platform::window_state(h)->topmost);
}

}  // namespace
