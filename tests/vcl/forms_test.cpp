// Forms and the application: closing, window state, timers, the error report, OnMessage.
#include "vcl_fixture.h"

#include "platform/clock.h"
#include "platform/messages.h"
#include "platform/queue.h"
#include "platform/windows.h"

using namespace vcl;
using vcl_test::ProbeForm;

namespace {

class FormsTest : public vcl_test::VclTest {};

// Closing a form that is not the main form only hides it and leaves Terminated false; closing the
// main form is what sets Terminated.
TEST_F(FormsTest, CloseHidesAnOtherFormAndTerminatesForTheMainForm) {
  // The form made through CreateForm is the one MainForm reports, as the assert checks; other,
  // built with new and owned by Application, is an ordinary form.
  auto* main = Application->CreateForm<ProbeForm>();
  auto* other = new ProbeForm(Application, "TOther");
  ASSERT_EQ(Application->MainForm(), main);
  main->Show();
  other->Show();
  ASSERT_TRUE(IsWindowVisible(other->Handle()));

  other->Close();
  EXPECT_FALSE(other->Visible);
  EXPECT_FALSE(IsWindowVisible(other->Handle()));
  EXPECT_FALSE(Application->Terminated());
  // WM_CLOSE takes the same road: the form stays, with the same window.
  const HWND h = other->Handle();
  other->Show();
  // The message is posted, not sent, so it only reaches the form when run_until_idle pumps the
  // queue; IsWindow afterwards shows the handle was kept rather than destroyed.
  PostMessage(h, WM_CLOSE, 0, 0);
  platform::run_until_idle();
  EXPECT_TRUE(IsWindow(h));
  EXPECT_FALSE(other->Visible);

  // Only this close turns Terminated true, which is why closing other was checked against false
  // above.
  main->Close();
  EXPECT_TRUE(Application->Terminated());
}

// Close runs two gates in order: OnCloseQuery can refuse outright, and only when it allows does
// OnClose pick the action. caNone keeps the form shown, caFree destroys it.
TEST_F(FormsTest, CloseQueryCanVetoAndOnCloseChoosesTheAction) {
  auto* main = Application->CreateForm<ProbeForm>();
  (void)main;
  auto* f = new ProbeForm(Application, "TOther");
  f->Show();
  bool allow = false;
  // can_close reads allow by reference, so flipping allow below lifts the veto without rebinding
  // the handler.
  f->OnCloseQuery = [&](TObject*, bool& can_close) { can_close = allow; };
  f->Close();
  EXPECT_TRUE(f->Visible);
  allow = true;
  // The query now passes, yet caNone still leaves the form visible, so the two gates act
  // separately.
  f->OnClose = [](TObject*, TCloseAction& action) { action = caNone; };
  f->Close();
  EXPECT_TRUE(f->Visible);
  f->OnClose = [](TObject*, TCloseAction& action) { action = caFree; };
  int destroyed = 0;
  f->OnDestroy = [&](TObject*) { ++destroyed; };
  f->Close();
  // The queue is pumped before the checks, so a free carried out by the message loop has run.
  // After it, OnDestroy has fired once and only the main form is left in forms().
  platform::run_until_idle();
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(Application->forms().size(), 1u);
}

TEST_F(FormsTest, MaximizedFormAsksForItsLimits) {
  const RECT wa = platform::work_area();
  // A captioned form fills the work area.
  auto* framed = new ProbeForm(Application, "TFramed");
  framed->WindowState = wsMaximized;
  framed->Show();
  EXPECT_EQ(framed->ClientWidth, wa.right - wa.left);
  // Client height plus caption height equals the work area's height, so the client area alone is
  // shorter than the work area by the caption.
  EXPECT_EQ(framed->ClientHeight + framed->caption_height(), wa.bottom - wa.top);

  // A borderless one covers the screen, unless its WM_GETMINMAXINFO handler says otherwise.
  auto* plain = new ProbeForm(Application, "TPlain");
  plain->BorderStyle = bsNone;
  plain->WindowState = wsMaximized;
  plain->Show();
  // Without a caption and without a WM_GETMINMAXINFO handler, the form takes the full screen
  // height of 768 rather than the work area's.
  EXPECT_EQ(plain->Height, 768);

  auto* limited = new ProbeForm(Application, "TLimited");
  limited->BorderStyle = bsNone;
  // The handler changes only ptMaxSize.y, to the work area's height, and leaves the width alone; a
  // Result of 0 is the usual reply for a handled WM_GETMINMAXINFO.
  limited->handle(WM_GETMINMAXINFO, [&](TMessage& m) {
    reinterpret_cast<MINMAXINFO*>(m.LParam)->ptMaxSize.y = wa.bottom - wa.top;
    m.Result = 0;
  });
  int resized = 0;
  limited->OnResize = [&](TObject*) { ++resized; };
  limited->WindowState = wsMaximized;
  limited->Show();
  // 728 is the work area's height set by the handler, while 1366 is the untouched full width. The
  // state still reads maximized, and OnResize ran at least once.
  EXPECT_EQ(limited->Height, 728);
  EXPECT_EQ(limited->Width, 1366);
  EXPECT_EQ(limited->WindowState, wsMaximized);
  EXPECT_GE(resized, 1);
}

// Setting Enabled to true on a timer that is already running must not restart its interval; only a
// disable followed by an enable starts a new one.
TEST_F(FormsTest, TimerEnableKeepsTheRunningInterval) {
  auto* f = new ProbeForm(Application, "TTimed");
  f->bind_all({"timTimer"});
  f->load_text("object F: TTimed\n  object tim: TTimer\n    Interval = 1000\n    OnTimer = timTimer\n  end\nend\n",
               "timed.layout");
  auto* tim = f->find<TTimer>("tim");
  std::vector<std::uint64_t> ticks;
  // Each tick records now_ms from the simulated clock, so an entry is the exact time of a firing
  // as platform::advance moves time on.
  tim->SetOnTimer([&](TObject*) { ticks.push_back(platform::now_ms()); });
  platform::advance(600);
  tim->Enabled = true;  // already enabled: the interval runs on
  platform::advance(500);
  // Trace: the timer starts at 0 with a 1000 interval, and 600 plus 500 brings the clock to 1100,
  // so there is one tick at 1000. Had the enable at 600 restarted the interval, no tick would come
  // before 1600.
  ASSERT_EQ(ticks, (std::vector<std::uint64_t>{1000}));
  tim->Enabled = false;
  platform::advance(100);  // t = 1200
  tim->Enabled = true;     // a fresh interval
  platform::advance(1000);
  // Disabled at 1100 and re-enabled at 1200, the fresh interval fires at 2200. After the last
  // disable, 5000 more leave the count at two.
  EXPECT_EQ(ticks, (std::vector<std::uint64_t>{1000, 2200}));
  tim->Enabled = false;
  platform::advance(5000);
  EXPECT_EQ(ticks.size(), 2u);
}

// An exception escaping an event handler is caught and reported in one message box captioned with
// Application->Title, and the handler does not resume.
TEST_F(FormsTest, ErrorInAHandlerShowsTheDefaultReportAndTheProgramGoesOn) {
  Application->Title = "Velmira";
  auto* f = new ProbeForm(Application, "TErr");
  f->load_text("object F: TErr\n  object btn: TButton\n  end\nend\n", "err.layout");
  auto* btn = f->find<TButton>("btn");
  int after = 0;
  btn->OnClick = [&](TObject*) {
    throw Exception(vcl_test::G("写入失败"));
    // Never reached: after stays 0 because the throw leaves the handler at once.
    ++after;
  };
  btn->Click();
  ASSERT_EQ(platform::message_boxes().size(), 1u);
  const platform::MessageBoxRecord& box = platform::message_boxes().back();
  EXPECT_EQ(box.caption, "Velmira");
  // A period is appended to text that has none at its end.
  EXPECT_EQ(box.text, vcl_test::G("写入失败") + ".");
  EXPECT_TRUE(box.through_application);
  EXPECT_EQ(after, 0);

  // Inside a message's handling, a nested Click() ends the whole handling, and the loop goes on.
  int rest_of_handler = 0, later_messages = 0;
  // rest_of_handler stays 0 because the exception from the nested Click unwinds out of this lambda
  // too; later_messages reaching 1 shows the loop kept dispatching.
  f->handle(WM_USER + 5, [&](TMessage&) {
    btn->Click();
    ++rest_of_handler;
  });
  f->handle(WM_USER + 6, [&](TMessage&) { ++later_messages; });
  PostMessage(f->Handle(), WM_USER + 5, 0, 0);
  PostMessage(f->Handle(), WM_USER + 6, 0, 0);
  // The limit of 10000 bounds the wait, so the test ends even if the second message is never
  // dispatched.
  platform::run_until([&] { return later_messages == 1; }, 10000);
  EXPECT_EQ(rest_of_handler, 0);
  EXPECT_EQ(platform::message_boxes().size(), 2u);

  // A message ending in '!' keeps its end, as the class library's report does.
  btn->OnClick = [](TObject*) { throw std::runtime_error("stop!"); };
  btn->Click();
  EXPECT_EQ(platform::message_boxes().back().text, "stop!");
}

// OnMessage sees each posted message before the window procedure does, and setting handled to true
// stops that dispatch.
TEST_F(FormsTest, OnMessageSeesPostedMessagesBeforeDispatch) {
  auto* f = new ProbeForm(Application, "TMsg");
  std::vector<std::string> seen;
  TApplicationEvents events(nullptr);
  events.OnMessage = [&](MSG& m, bool& handled) {
    // Messages below WM_USER return early, so other traffic never enters seen.
    if (m.message < WM_USER) return;
    seen.push_back("hook " + std::to_string(m.message - WM_USER));
    // Only WM_USER + 2 is marked handled, which is why dispatch 2 is missing from the expected
    // list.
    handled = m.message == WM_USER + 2;
  };
  f->handle(WM_USER + 1, [&](TMessage&) { seen.push_back("dispatch 1"); });
  f->handle(WM_USER + 2, [&](TMessage&) { seen.push_back("dispatch 2"); });
  PostMessage(f->Handle(), WM_USER + 1, 0, 0);
  PostMessage(f->Handle(), WM_USER + 2, 0, 0);
  // 2024 is WM_USER + 1000, since WM_USER is 1024, so the hook records hook 1000. It goes to the
  // application's window, which has no test handler, so no dispatch entry follows it.
  PostMessage(Application->Handle(), 2024, 0, 0);
  Application->ProcessMessages();
  EXPECT_EQ(seen, (std::vector<std::string>{"hook 1", "dispatch 1", "hook 2", "hook 1000"}));
}

// Application->Minimize hides the shown form's window, and Restore makes it visible again.
TEST_F(FormsTest, MinimizeHidesTheFormsUntilRestore) {
  auto* f = new ProbeForm(Application, "TMin");
  f->Show();
  Application->Minimize();
  EXPECT_FALSE(IsWindowVisible(f->Handle()));
  Application->Restore();
  EXPECT_TRUE(IsWindowVisible(f->Handle()));
}

}  // namespace
