// Queue order, timers, the idle jump and the drivers of the GUI thread's loop.
#include <cstdint>

#include "desktop_fixture.h"
#include "platform/clock.h"
#include "platform/timers.h"

namespace {

using platform::LoopFailure;

class QueueTest : public DesktopTest {};

// The expected order is posted messages first, in posting order. WM_USER + 9 is sent from inside
// the WM_USER + 1 handler and is handled before that handler returns, so it lands between the two
// posted messages. The hotkey comes after them, and WM_TIMER comes last even though it fell due at
// 100 ms, before anything was posted.
TEST_F(QueueTest, PostedBeforeHotkeyBeforeTimerAndSentRunsInline) {
  const HWND w = make_window("w");
  platform::set_window_proc(w, [&](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m >= WM_USER || m == WM_TIMER || m == WM_HOTKEY) log.push_back({m, wp});
    if (m == WM_USER + 1) SendMessage(h, WM_USER + 9, 0, 0);  // runs before WM_USER + 2
    return DefWindowProcA(h, m, wp, lp);
  });
  SetTimer(w, 7, 100, nullptr);
  Sleep(150);  // the timer is due before anything is posted
  platform::post_hotkey(w, 42, 0);
  PostMessage(w, WM_USER + 1, 1, 0);
  PostMessage(w, WM_USER + 2, 2, 0);

  platform::run_until_idle();

  const std::vector<Received> expected = {
      {WM_USER + 1, 1}, {WM_USER + 9, 0}, {WM_USER + 2, 2}, {WM_HOTKEY, 42}, {WM_TIMER, 7}};
  EXPECT_EQ(log, expected);
}

// PostQuitMessage does not take a place in the queue. WM_USER + 2, posted after it, is still
// returned first. GetMessage returns false, with exit code 3 in wParam, only once nothing posted
// is left.
TEST_F(QueueTest, QuitComesOnlyWhenNothingIsPosted) {
  const HWND w = make_window("w");
  PostMessage(w, WM_USER + 1, 0, 0);
  PostQuitMessage(3);
  PostMessage(w, WM_USER + 2, 0, 0);
  MSG m;
  ASSERT_TRUE(GetMessage(&m, 0, 0, 0));
  EXPECT_EQ(m.message, WM_USER + 1u);
  ASSERT_TRUE(GetMessage(&m, 0, 0, 0));
  EXPECT_EQ(m.message, WM_USER + 2u);
  EXPECT_FALSE(GetMessage(&m, 0, 0, 0));
  EXPECT_EQ(m.wParam, 3u);
}

// The timer is armed at 0 with a 100 ms interval. By 1050 the due times 100 through 1000 have all
// passed, yet only one WM_TIMER comes out. The next due time is the first multiple of 100 after
// now, 1100, not 1050 + 100.
TEST_F(QueueTest, LateTimerYieldsOneMessageAndReArmsPastNowInPhase) {
  const HWND w = make_window("w");
  SetTimer(w, 1, 100, nullptr);
  Sleep(1050);  // ten intervals missed while the thread was busy
  platform::run_until_idle();
  EXPECT_EQ(log, (std::vector<Received>{{WM_TIMER, 1}}));
  EXPECT_EQ(platform::timer_due_ms(w, 1), 1100u);
}

// The interval counts from 0, and enabling at 500 changes nothing, so the tick comes at 980. After
// the disable at 1000 and the re-enable at 1200, counting restarts: 1200 + 980 = 2180, which falls
// inside the advance to 2200.
TEST_F(QueueTest, EnablingAnEnabledTimerKeepsItsPhaseAndReEnablingStartsAfresh) {
  platform::Timer t("step");
  std::vector<std::uint64_t> ticks_at;
  t.set_interval_ms(980);
  t.set_on_timer([&] { ticks_at.push_back(platform::now_ms()); });
  platform::advance(500);
  t.set_enabled(true);  // already enabled: nothing changes
  platform::advance(500);
  EXPECT_EQ(ticks_at, (std::vector<std::uint64_t>{980}));

  t.set_enabled(false);
  platform::advance(200);  // 1200
  t.set_enabled(true);
  platform::advance(1000);
  EXPECT_EQ(ticks_at, (std::vector<std::uint64_t>{980, 2180}));
}

// The first tick at 980 disables the timer and sleeps 500 ms of virtual time. Re-enabling at 1480
// restarts the count, so the second tick is at 1480 + 980 = 2460. The next would be 3440, past the
// 3000 advanced.
TEST_F(QueueTest, StepThatDisablesItsTimerTicksIntervalPlusStepDuration) {
  platform::Timer t;
  std::vector<std::uint64_t> ticks_at;
  t.set_interval_ms(980);
  t.set_on_timer([&] {
    t.set_enabled(false);
    ticks_at.push_back(platform::now_ms());
    Sleep(500);  // the step blocks the thread
    t.set_enabled(true);
  });
  platform::advance(3000);
  EXPECT_EQ(ticks_at, (std::vector<std::uint64_t>{980, 2460}));
}

// The clock starts at 2^32 - 10 = 0xFFFFFFF6. Adding 100 gives 2^32 + 90, which GetTickCount
// truncates to 90. The timer armed before the wrap still fires exactly once.
TEST_F(QueueTest, TickCountWrapsAt32Bits) {
  platform::advance_ms(0xFFFFFFFFull - 9);
  EXPECT_EQ(GetTickCount(), 0xFFFFFFF6u);
  const HWND w = make_window("w");
  SetTimer(w, 1, 100, nullptr);
  platform::advance(100);
  EXPECT_EQ(GetTickCount(), 90u);
  EXPECT_EQ(log.size(), 1u);
}

// With nothing posted, run_until moves the clock straight to the event scheduled at 5000, and that
// event is the last trace entry. The second call has no timers, events or messages left that could
// ever make its condition true, and it must throw a LoopFailure that names a deadlock.
TEST_F(QueueTest, IdleLoopJumpsToTheNextEventAndDetectsDeadlock) {
  bool loaded = false;
  platform::schedule(
      5000, [&] { loaded = true; }, "page load");
  platform::run_until([&] { return loaded; }, 10'000);
  EXPECT_EQ(platform::now_ms(), 5000u);
  EXPECT_EQ(platform::trace().back().kind, platform::TraceKind::kEvent);

  try {
    platform::run_until([] { return false; }, 10'000);
    FAIL() << "a deadlock was not detected";
  } catch (const LoopFailure& e) {
    EXPECT_NE(std::string(e.what()).find("deadlock"), std::string::npos) << e.what();
  }
}

// A repeating timer keeps producing work, so this is not a deadlock. The loop runs until the 5000
// ms budget is spent and fails with the clock at exactly 5000.
TEST_F(QueueTest, RunUntilFailsWhenTheConditionMissesItsTime) {
  const HWND w = make_window("w");
  SetTimer(w, 1, 980, nullptr);
  EXPECT_THROW(platform::run_until([] { return false; }, 5000), LoopFailure);
  EXPECT_EQ(platform::now_ms(), 5000u);
}

// An empty queue with no timers or events could never return, so GetMessage throws instead of
// blocking.
TEST_F(QueueTest, GetMessageWithNothingToComeIsADeadlock) {
  MSG m;
  EXPECT_THROW(GetMessage(&m, 0, 0, 0), LoopFailure);
}

// The hook sees posted messages as they are taken. Returning true for WM_USER + 5 keeps it from
// the window procedure. The sent WM_USER + 7 skips the hook, runs at the SendMessage call, and so
// is first in the log.
TEST_F(QueueTest, HookSeesEveryTakenMessageAndCanStopItsDispatch) {
  const HWND w = make_window("w");
  std::vector<UINT> hooked;
  platform::set_message_hook([&](MSG& m) {
    hooked.push_back(m.message);
    return m.message == WM_USER + 5;
  });
  PostMessage(w, WM_USER + 5, 0, 0);
  PostMessage(w, WM_USER + 6, 0, 0);
  SendMessage(w, WM_USER + 7, 0, 0);  // sent messages do not pass the hook
  platform::run_until_idle();
  EXPECT_EQ(hooked, (std::vector<UINT>{WM_USER + 5, WM_USER + 6}));
  EXPECT_EQ(log, (std::vector<Received>{{WM_USER + 7, 0}, {WM_USER + 6, 0}}));
}

// The posted message is handled, but the timer due at 100 is not, because process_messages leaves
// the clock at 0.
TEST_F(QueueTest, ProcessMessagesHandlesWhatIsDueWithoutMovingTheClock) {
  const HWND w = make_window("w");
  SetTimer(w, 1, 100, nullptr);
  PostMessage(w, WM_USER, 0, 0);
  platform::process_messages();
  EXPECT_EQ(log, (std::vector<Received>{{WM_USER, 0}}));
  EXPECT_EQ(platform::now_ms(), 0u);
}

// Ticks fall at 980·k. The last one within the hour is at 3673 × 980 = 3,599,540, so the count is
// 3,600,000 / 980 rounded down, which is 3673.
TEST_F(QueueTest, AnHourOfAnIdleTimerRunsInVirtualTime) {
  platform::Timer t;
  t.set_interval_ms(980);
  t.set_on_timer([] {});
  platform::advance(3'600'000);
  EXPECT_EQ(t.ticks(), 3'600'000u / 980);
  EXPECT_EQ(platform::now_ms(), 3'600'000u);
}

// The hook returns true for every message, so the posted message is only recorded, not dispatched.
// The two events due at 0 still run after it, in the order they were scheduled.
TEST_F(QueueTest, EventsDueTogetherRunInScheduleOrderAfterPostedMessages) {
  const HWND w = make_window("w");
  std::vector<std::string> order;
  platform::schedule(0, [&] { order.push_back("event 1"); });
  platform::schedule(0, [&] { order.push_back("event 2"); });
  platform::set_message_hook([&](MSG&) {
    order.push_back("posted");
    return true;
  });
  PostMessage(w, WM_USER, 0, 0);
  platform::run_until_idle();
  EXPECT_EQ(order, (std::vector<std::string>{"posted", "event 1", "event 2"}));
}

}  // namespace
