// The console form: its creation, first show and layout.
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
  EXPECT_EQ(RunState, rsStopped);
  EXPECT_EQ(f.ChatExe, "QQ.exe");
  EXPECT_EQ(f.ChatClass, "TXGuiFoundation");
}

}  // namespace
