// Message boxes: the modal loop, the scripted answer, the record, the application's routine.
#include "platform/msgbox.h"

#include "desktop_fixture.h"
#include "platform/clock.h"
#include "platform/processes.h"
#include "platform/timers.h"

namespace {

class MsgBoxTest : public DesktopTest {};

TEST_F(MsgBoxTest, ModalBoxKeepsTimersAndPostedMessagesGoingAndRecordsTheAnswer) {
  const HWND w = make_window("w");
  SetTimer(w, 1, 400, nullptr);
  PostMessage(w, WM_USER, 0, 0);
  const int answer = MessageBoxA(w, "text", "caption", MB_OK | MB_ICONWARNING);
  EXPECT_EQ(answer, IDOK);
  EXPECT_EQ(platform::now_ms(), platform::kDefaultThinkMs);
  EXPECT_EQ(log,
            (std::vector<Received>{{WM_USER, 0}, {WM_TIMER, 1}, {WM_TIMER, 1}, {WM_TIMER, 1}}));

  ASSERT_EQ(platform::message_boxes().size(), 1u);
  const platform::MessageBoxRecord& r = platform::message_boxes()[0];
  EXPECT_EQ(r.owner, w);
  EXPECT_EQ(r.text, "text");
  EXPECT_EQ(r.caption, "caption");
  EXPECT_EQ(r.style, MB_OK | MB_ICONWARNING);
  EXPECT_EQ(r.shown_ms, 0u);
  EXPECT_EQ(r.closed_ms, 1500u);
  EXPECT_EQ(r.answer, IDOK);
  EXPECT_FALSE(IsWindow(r.box));
  EXPECT_EQ(GetForegroundWindow(), w);
}

TEST_F(MsgBoxTest, ResponderChoosesTheButtonAndTheOwnerIsDisabledMeanwhile) {
  const HWND owner = make_window("owner");
  struct Case {
    UINT style;
    int button;
    int expected;
  } cases[] = {{MB_YESNO | MB_ICONQUESTION, IDYES, IDYES},
               {MB_YESNO | MB_ICONQUESTION, IDNO, IDNO},
               {MB_YESNO, 0, IDYES},
               {MB_ABORTRETRYIGNORE, 0, IDABORT},
               {MB_OK, IDNO, IDOK}};  // a button the box lacks: the first one is pressed
  for (const Case& c : cases) {
    bool owner_enabled_during = true;
    platform::set_message_box_responder([&](const platform::MessageBoxRecord&) {
      platform::schedule_after(10, [&] { owner_enabled_during = IsWindowEnabled(owner); });
      return platform::MessageBoxReply{c.button, 200};
    });
    EXPECT_EQ(MessageBoxA(owner, "?", "q", c.style), c.expected) << c.style;
    EXPECT_FALSE(owner_enabled_during);
    EXPECT_TRUE(IsWindowEnabled(owner));
  }
}

TEST_F(MsgBoxTest, ABoxThatCannotBeShownReturnsZero) {
  platform::set_message_box_fails(true);
  EXPECT_EQ(MessageBoxA(0, "t", "c", MB_YESNO), 0);
  EXPECT_EQ(platform::message_boxes().size(), 1u);
  EXPECT_EQ(platform::now_ms(), 0u);
}

TEST_F(MsgBoxTest, ABoxWithoutAnAnswerWaitsForTheUser) {
  platform::set_message_box_responder([](const platform::MessageBoxRecord&) {
    return platform::MessageBoxReply{0, platform::kNeverAnswer};
  });
  platform::schedule(
      60'000, [] { platform::answer_message_box(platform::message_boxes().back().box, IDNO); });
  EXPECT_EQ(MessageBoxA(0, "t", "c", MB_YESNO), IDNO);
  EXPECT_EQ(platform::now_ms(), 60'000u);
}

TEST_F(MsgBoxTest, ApplicationRoutineDisablesOurVisibleWindowsAndRestoresTheActiveOne) {
  const HWND app = make_window("", {0, 0, 0, 0}, WS_POPUP);  // hidden application window
  const HWND browser = make_window("browser");
  const HWND console = make_window("console");
  const HWND chat = make_window("chat", {0, 0, 540, 480}, WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                platform::create_process("QQ.exe"));
  SetForegroundWindow(console);
  SetWindowPos(chat, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

  std::vector<bool> enabled_during;
  platform::schedule(100, [&] {
    for (HWND h : {browser, console, chat, app}) enabled_during.push_back(IsWindowEnabled(h));
  });
  EXPECT_EQ(platform::application_message_box(app, "warn", "caption", MB_OK | MB_ICONWARNING),
            IDOK);
  // The owner (the hidden application window) is disabled by the box itself.
  EXPECT_EQ(enabled_during, (std::vector<bool>{false, false, true, false}));
  for (HWND h : {browser, console, chat, app}) EXPECT_TRUE(IsWindowEnabled(h));
  EXPECT_EQ(GetActiveWindow(), console);
  EXPECT_EQ(GetForegroundWindow(), console);
  EXPECT_TRUE(platform::message_boxes()[0].through_application);
  EXPECT_EQ(platform::message_boxes()[0].owner, app);
}

}  // namespace
