// The screenshot relay: capture, the wait for the contact's chat window, paste, note and send.
#include "platform/gdi.h"
#include "tests/console/relay_fixture.h"

namespace {

using Strings = std::vector<std::string>;

std::string Handle(HWND wnd) { return std::to_string(static_cast<std::uint32_t>(wnd)); }

TEST_F(RelayTest, ARequestIsCapturedPastedWithItsNoteSentAndTheBrowserRaisedAgain) {
  TMain_f& f = StartRunningConsole();
  auto qq = OpenQQ();
  f.ckbPlaySound->Checked = true;
  const std::size_t log_before = LogSize();
  const std::size_t keys_before = platform::key_records().size();
  const std::uint64_t t0 = platform::now_ms();

  Request("所找商品-页头");
  RunUntilServed();

  EXPECT_EQ(
      LogFrom(log_before),
      U({"[Velmira提示]>>请求发送截屏-->>所找商品-页头", "☆主控台接收到发送截屏请求...", "完成截屏",
         "发现QQ(昵称=小美)聊天窗口(句柄=" + Handle(qq->window()) + ")，尝试置为前端窗口...",
         "Ctrl+V键：粘贴截屏", "Ctrl+V键：粘贴说明", "Alt+S键：发送截屏...",
         "★已完成发送截屏， 继续等待IE操作...先最小化QQ对话窗口并置顶置前ie..."}));
  // The picture is the browser form's rectangle at the screen's origin, taken once it was raised.
  const auto& clips = platform::clipboard_records();
  ASSERT_GE(clips.size(), 2u);
  EXPECT_EQ(clips[0].kind, platform::ClipboardRecord::Kind::kBitmap);
  EXPECT_EQ(clips[0].width, ieWin_f->Width.get());
  EXPECT_EQ(clips[0].height, ieWin_f->Height.get());
  EXPECT_EQ(clips[0].time_ms - t0, 2000u);

  // One message: the picture 500 ms into the first tick (a second after the capture's end), the
  // note a second later, sent a second after that.
  ASSERT_EQ(qq->transcript().size(), 1u);
  const auto& message = qq->transcript()[0].pieces;
  ASSERT_EQ(message.size(), 2u);
  EXPECT_EQ(message[0].kind, sim::ChatPiece::Kind::picture);
  EXPECT_EQ(message[0].picture.checksum(), clips[0].checksum);
  EXPECT_EQ(message[0].pasted_ms - t0, 4500u);
  EXPECT_EQ(message[1].text, U("主商品页头"));
  EXPECT_EQ(message[1].pasted_ms - t0, 5500u);
  EXPECT_EQ(Keys(keys_before), (Strings{"11+", "56+", "56-", "11-", "11+", "56+", "56-", "11-",
                                        "12+", "53+", "53-", "12-"}));

  EXPECT_EQ(platform::now_ms() - t0, 8600u);
  EXPECT_FALSE(gCutBusy);
  EXPECT_FALSE(f.timOpenQQDlg->Enabled);
  EXPECT_TRUE(IsIconic(qq->window()));
  // The browser window is raised, maximized, and the console shows again in front of it.
  EXPECT_TRUE(IsZoomed(f.IeWnd) && IsWindowVisible(f.IeWnd));
  EXPECT_EQ(GetForegroundWindow(), f.Handle());
  EXPECT_EQ(platform::cursor_count(), 0);
  EXPECT_EQ(PromptsPlayed(), U({"截图.wav"}));
}

// The console hides for the capture: where it stands over the browser window, the picture shows
// the browser window.
TEST_F(RelayTest, TheConsoleIsNotInThePicture) {
  TMain_f& f = StartRunningConsole();
  auto qq = OpenQQ();
  Request("累计评价");
  RunUntilServed();
  ASSERT_EQ(SentTexts(*qq), (Strings{"[picture]", U("累计评价")}));
  const platform::Bitmap picture = qq->transcript()[0].pieces[0].picture.unpack();
  RECT console{}, browser{};
  GetWindowRect(f.Handle(), &console);
  GetWindowRect(f.IeWnd, &browser);
  ASSERT_LE(console.right, picture.width());
  ASSERT_LE(console.bottom, picture.height());
  // The share of the console's pixels that the picture shows as the window paints itself.
  const auto share_like = [&](HWND wnd, const RECT& at) {
    const platform::Bitmap painted = platform::paint_window(wnd);
    int same = 0;
    for (int y = console.top; y < console.bottom; ++y) {
      for (int x = console.left; x < console.right; ++x) {
        same += picture.pixel(x, y) == painted.pixel(x - at.left, y - at.top);
      }
    }
    return double(same) / ((console.right - console.left) * (console.bottom - console.top));
  };
  EXPECT_LT(share_like(f.Handle(), console), 0.5);
  EXPECT_GT(share_like(f.IeWnd, browser), 0.99);
}

// The in-front test: the class criterion (case-sensitive, empty never matches), a client area
// less than 100 pixels taller than wide, and the contact's title as the search tests it.
TEST_F(RelayTest, InFrontTest) {
  StartConsole();
  struct Case {
    const char* what;
    const char* window_class;
    const char* title;
    int client_height;  // the client area is 300 pixels wide
    const char* class_criterion;
    const char* title_criterion;
    bool in_front;
  };
  const Case cases[] = {
      {"99 pixels taller", "TXGuiFoundation", "小美", 399, "TXGuiFoundation", "小美", true},
      {"100 pixels taller", "TXGuiFoundation", "小美", 400, "TXGuiFoundation", "小美", false},
      {"wider than tall", "TXGuiFoundation", "小美", 200, "TXGuiFoundation", "小美", true},
      {"class contains the criterion", "xTXGuiFoundationx", "小美", 200, "TXGui", "小美", true},
      {"class in another case", "txguifoundation", "小美", 200, "TXGuiFoundation", "小美", false},
      {"empty class criterion", "TXGuiFoundation", "小美", 200, "", "小美", false},
      {"another conversation", "TXGuiFoundation", "老王", 200, "TXGuiFoundation", "小美", false},
      {"title contains the name", "TXGuiFoundation", "与小美聊天中", 200, "TXGuiFoundation", "小美",
       true},
      {"title in another case", "StandardFrame", "Shop-阿里旺旺", 200, "StandardFrame", "shop",
       true},
      {"no title criterion", "TXGuiFoundation", "老王", 200, "TXGuiFoundation", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::WindowSpec spec;
    spec.class_name = c.window_class;
    spec.title = c.title;
    spec.style = WS_POPUP | WS_VISIBLE;  // no frame: the client area is the window
    spec.rect = RECT{100, 100, 400, 100 + c.client_height};
    const HWND window = platform::create_window(spec);
    ASSERT_TRUE(SetForegroundWindow(window));
    const HWND expected = c.in_front ? window : 0;
    EXPECT_EQ(chat_window_in_front(c.class_criterion, c.title_criterion), expected);
    DestroyWindow(window);
  }
}

// Misses log once a tick; the fifth minimizes and the tenth restores the application, each only
// when the search found the window on that tick.
struct MissCase {
  bool found_on_5th;
  bool found_on_10th;
  bool minimized_after_5th;
  bool minimized_after_10th;
};

class RelayMisses : public RelayTest, public ::testing::WithParamInterface<MissCase> {};

TEST_P(RelayMisses, FifthAndTenthMissesMinimizeAndRestoreOnlyWhenTheWindowWasFound) {
  const MissCase& c = GetParam();
  TMain_f& f = StartRunningConsole();
  auto qq = OpenQQ();
  platform::set_refuses_foreground(qq->window(), true);
  Request("累计评价");
  platform::run_until([&] { return f.timOpenQQDlg->Enabled.get(); }, 10000);
  const std::size_t log_before = LogSize();
  for (int miss = 1; miss <= 11; ++miss) {
    const bool found = !((miss == 5 && !c.found_on_5th) || (miss == 10 && !c.found_on_10th));
    ShowWindow(qq->window(), found ? SW_SHOWNOACTIVATE : SW_HIDE);
    const std::uint64_t ticks = f.timOpenQQDlg->ticks();
    platform::run_until([&] { return f.timOpenQQDlg->ticks() > ticks; }, 1500);
    const std::string expected =
        found ? "!!!捕捉 昵称=小美 的QQ聊天窗口失败(" + std::to_string(miss) + "次)！将继续等待..."
              : "!!!抓不到 昵称=小美 的QQ聊天窗口！将确认是否打开！！！";
    EXPECT_EQ(LogFrom(log_before).back(), U(expected)) << miss;
    EXPECT_EQ(LogSize() - log_before, static_cast<std::size_t>(miss));
    const bool minimized = miss < 5    ? false
                           : miss < 10 ? c.minimized_after_5th
                                       : c.minimized_after_10th;
    EXPECT_EQ(vcl::Application->Minimized(), minimized) << miss;
  }
  EXPECT_TRUE(gCutBusy);
  EXPECT_TRUE(qq->transcript().empty() && qq->input_box().empty());
}

INSTANTIATE_TEST_SUITE_P(FoundOrNot, RelayMisses,
                         ::testing::Values(MissCase{true, true, true, false},
                                           MissCase{true, false, true, true},
                                           MissCase{false, true, false, false}),
                         [](const ::testing::TestParamInfo<MissCase>& info) {
                           return std::string(info.param.found_on_5th ? "Found" : "Missing") +
                                  "On5th" + (info.param.found_on_10th ? "Found" : "Missing") +
                                  "On10th";
                         });

// An empty class criterion never passes: the relay waits without end and pastes nothing.
TEST_F(RelayTest, AnEmptyClassCriterionWaitsWithoutEnd) {
  TMain_f& f = StartRunningConsole();
  auto qq = OpenQQ();
  f.ChatClass.clear();
  Request("累计评价");
  platform::advance(30000);
  EXPECT_TRUE(gCutBusy);
  EXPECT_TRUE(f.timOpenQQDlg->Enabled);
  EXPECT_TRUE(qq->input_box().empty());
  EXPECT_GE(gCatchTries, 20);
  EXPECT_EQ(LogFrom(0).back(), U("!!!捕捉 昵称=小美 的QQ聊天窗口失败(" +
                                 std::to_string(gCatchTries) + "次)！将继续等待..."));
}

// A window of the chat class with another contact in front is a miss: nothing lands there.
TEST_F(RelayTest, AnotherConversationInFrontGetsNothing) {
  TMain_f& f = StartRunningConsole();
  auto contact = OpenQQ();
  auto other = OpenQQ("老王", RECT{100, 100, 640, 580});
  platform::set_refuses_foreground(contact->window(), true);
  Request("成交记录");
  platform::run_until([&] { return f.timOpenQQDlg->ticks() >= 2; }, 10000);
  SetForegroundWindow(other->window());
  platform::run_until([&] { return f.timOpenQQDlg->ticks() >= 3; }, 1500);
  EXPECT_EQ(GetForegroundWindow(), other->window());
  EXPECT_TRUE(other->input_box().empty() && other->transcript().empty());
  EXPECT_EQ(LogFrom(0).back(), U("!!!捕捉 昵称=小美 的QQ聊天窗口失败(3次)！将继续等待..."));

  platform::set_refuses_foreground(contact->window(), false);
  RunUntilServed();
  EXPECT_TRUE(other->input_box().empty() && other->transcript().empty());
  EXPECT_EQ(SentTexts(*contact), (Strings{"[picture]", U("成交记录")}));
}

// Paused while waiting: ticks do nothing and the timer stays on; running again resumes the wait.
TEST_F(RelayTest, PausedWhileWaitingTheTicksDoNothing) {
  TMain_f& f = StartRunningConsole();
  auto qq = OpenQQ();
  Request("收藏商品");
  platform::run_until([&] { return f.timOpenQQDlg->Enabled.get(); }, 10000);
  RunState = rsPaused;
  const std::size_t log_before = LogSize();
  platform::advance(5000);
  EXPECT_GE(f.timOpenQQDlg->ticks(), 4u);
  EXPECT_TRUE(f.timOpenQQDlg->Enabled);
  EXPECT_EQ(LogSize(), log_before);
  EXPECT_TRUE(qq->input_box().empty() && qq->transcript().empty());
  EXPECT_TRUE(gCutBusy);

  RunState = rsRunning;
  RunUntilServed(3000 + 4000);
  EXPECT_EQ(SentTexts(*qq), (Strings{"[picture]", U("收藏商品")}));
}

// With sending off nothing goes out, yet the window is minimized, the browser raised and the
// request served. A status line that is no request at paste time leaves the picture alone.
TEST_F(RelayTest, SendingOffPastesWithoutAltSAndStillEndsTheRequest) {
  TMain_f& f = StartRunningConsole();
  auto qq = OpenQQ();
  f.chkDoSending->Checked = false;
  Request("收藏商品");
  platform::run_until([&] { return f.timOpenQQDlg->Enabled.get(); }, 10000);
  gLastHint = "[Velmira提示]>>正在滚动浏览商品页面中";
  PostMessageA(vcl::Application->Handle(), WM_IE_HINT, 0, 0);
  const std::size_t log_before = LogSize() + 1;
  const std::size_t keys_before = platform::key_records().size();
  RunUntilServed();

  EXPECT_EQ(LogFrom(log_before),
            U({"Ctrl+V键：粘贴截屏",
               "★已完成发送截屏， 继续等待IE操作...先最小化QQ对话窗口并置顶置前ie..."}));
  EXPECT_EQ(Keys(keys_before), (Strings{"11+", "56+", "56-", "11-"}));
  EXPECT_TRUE(qq->transcript().empty());
  ASSERT_EQ(qq->input_box().size(), 1u);
  EXPECT_EQ(qq->input_box()[0].kind, sim::ChatPiece::Kind::picture);
  EXPECT_TRUE(IsIconic(qq->window()));
  EXPECT_TRUE(IsZoomed(f.IeWnd) && IsWindowVisible(f.IeWnd));
}

// A capture that puts no picture on the clipboard is logged and taken again before anything is
// pasted: the contact never gets the older picture the clipboard held.
TEST_F(RelayTest, AFailedCaptureIsTakenAgainBeforeAnythingIsPasted) {
  TMain_f& f = StartRunningConsole();
  auto qq = OpenQQ();
  ASSERT_TRUE(OpenClipboard(0));
  EmptyClipboard();
  SetClipboardBitmap(platform::Bitmap(20, 20, 0x123456));
  CloseClipboard();
  const std::uint64_t stale = platform::clipboard_records().back().checksum;
  platform::set_clipboard_open_fails(true);
  const std::size_t log_before = LogSize();

  Request("所找商品-页中");
  platform::run_until([&] { return f.timOpenQQDlg->ticks() >= 1; }, 10000);
  EXPECT_TRUE(qq->input_box().empty());
  platform::set_clipboard_open_fails(false);
  RunUntilServed();

  const Strings log = LogFrom(log_before);
  ASSERT_GE(log.size(), 7u);
  EXPECT_EQ(log[2], U("!!!截屏失败，未取得截屏图片！将重新截屏..."));
  EXPECT_EQ(log[4], U("!!!截屏失败，未取得截屏图片！将重新截屏..."));  // the first tick's retry
  EXPECT_EQ(log[6], U("完成截屏"));
  ASSERT_EQ(qq->transcript().size(), 1u);
  const sim::ChatPiece& picture = qq->transcript()[0].pieces[0];
  ASSERT_EQ(picture.kind, sim::ChatPiece::Kind::picture);
  EXPECT_NE(picture.picture.checksum(), stale);
  EXPECT_EQ(picture.picture.checksum(), platform::clipboard_records()[1].checksum);
}

// A canned chat still under way puts its line on the clipboard while the relay waits for the
// contact's window: the relay captures again instead of sending that line as the picture.
TEST_F(RelayTest, APictureReplacedOnTheClipboardIsCapturedAgain) {
  TMain_f& f = StartRunningConsole();
  f.dxeWangWangIntervalSec->Value = 3;
  f.memWangWangMsg->Lines.set_items({"这个宝贝有货吗？"});
  gMainItemURL = "http://item.taobao.com/item.htm?id=520000000001";
  auto ww = OpenWangWang();
  auto qq = OpenQQ();
  Done();
  platform::run_until_idle();
  platform::run_until([&] { return f.WangWangSent == 1; }, 10000);
  platform::set_refuses_foreground(qq->window(), true);
  const std::size_t clips_before = platform::clipboard_records().size();
  Request("首个搜索页页头");
  platform::run_until_idle();
  platform::run_until([&] { return !f.timOpenWangWangDlg->Enabled.get(); }, 60000);
  // The canned chat's last line went onto the clipboard after the capture.
  const auto& clips = platform::clipboard_records();
  ASSERT_GE(clips.size(), clips_before + 2);
  EXPECT_EQ(clips[clips_before].kind, platform::ClipboardRecord::Kind::kBitmap);
  EXPECT_EQ(clips.back().text, "这个宝贝有货吗？");
  EXPECT_TRUE(qq->input_box().empty() && qq->transcript().empty());

  platform::set_refuses_foreground(qq->window(), false);
  RunUntilServed();
  EXPECT_EQ(SentTexts(*ww), (Strings{gMainItemURL, U("这个宝贝有货吗？")}));
  ASSERT_EQ(SentTexts(*qq), (Strings{"[picture]", U("搜索页")}));
  const sim::ChatPiece& picture = qq->transcript()[0].pieces[0];
  const auto recaptured = std::find_if(clips.rbegin(), clips.rend(), [](const auto& clip) {
    return clip.kind == platform::ClipboardRecord::Kind::kBitmap;
  });
  ASSERT_NE(recaptured, clips.rend());
  EXPECT_GT(clips.rend() - recaptured, static_cast<std::ptrdiff_t>(clips_before + 1));
  EXPECT_EQ(picture.picture.checksum(), recaptured->checksum);
  const Strings log = LogFrom(0);
  EXPECT_NE(std::find(log.begin(), log.end(), U("!!!剪贴板中的截屏已被替换！将重新截屏...")),
            log.end());
}

// An error inside a tick (the note cannot go on the clipboard) ends that tick: the cursor shows
// again, the error is reported, and the timer is on again, so the request is served later.
TEST_F(RelayTest, AnErrorInsideATickEndsItAndTheRelayTriesAgain) {
  TMain_f& f = StartRunningConsole();
  auto qq = OpenQQ();
  Request("累计评价");
  platform::run_until([&] { return f.timOpenQQDlg->Enabled.get(); }, 10000);
  platform::set_clipboard_open_fails(true);
  platform::run_until([] { return platform::message_boxes().size() == 1; }, 5000);
  EXPECT_EQ(platform::message_boxes()[0].text, "Cannot open clipboard.");
  EXPECT_EQ(platform::cursor_count(), 0);
  EXPECT_TRUE(f.timOpenQQDlg->Enabled);
  EXPECT_TRUE(gCutBusy);
  platform::set_clipboard_open_fails(false);
  // Another program's text on the clipboard now is no reason to capture again: the picture
  // already waits in the input box, and only the note is still to come.
  ASSERT_TRUE(OpenClipboard(0));
  EmptyClipboard();
  SetClipboardText("别的程序");
  CloseClipboard();
  RunUntilServed();
  ASSERT_EQ(qq->transcript().size(), 1u);
  EXPECT_EQ(SentTexts(*qq), (Strings{"[picture]", U("累计评价")}));
  EXPECT_EQ(U(f.memLog->Lines.items().back()),
            U("★已完成发送截屏， 继续等待IE操作...先最小化QQ对话窗口并置顶置前ie..."));
}

// Without a browser window nothing is raised or waited for: the picture is taken a pumping wait
// earlier, still with the browser form's size, and the completion line has no suffix.
TEST_F(RelayTest, WithoutABrowserWindowNothingIsRaisedAndTheLastLineHasNoSuffix) {
  TMain_f& f = StartRunningConsole();
  auto qq = OpenQQ();
  const HWND browser = f.IeWnd;
  ShowWindow(browser, SW_HIDE);
  f.IeWnd = 0;
  const std::size_t log_before = LogSize();
  const std::uint64_t t0 = platform::now_ms();
  Request("累计评价");
  RunUntilServed();

  const auto& clips = platform::clipboard_records();
  ASSERT_FALSE(clips.empty());
  EXPECT_EQ(clips[0].width, ieWin_f->Width.get());
  EXPECT_EQ(clips[0].height, ieWin_f->Height.get());
  EXPECT_EQ(clips[0].time_ms - t0, 1000u);
  EXPECT_FALSE(IsWindowVisible(browser));
  EXPECT_EQ(LogFrom(log_before).back(), U("★已完成发送截屏， 继续等待IE操作..."));
  EXPECT_EQ(SentTexts(*qq), (Strings{"[picture]", U("累计评价")}));
}

// The full-screen shot goes through PrintScreen: the system puts the whole screen there.
TEST_F(RelayTest, FullScreenShotUsesPrintScreen) {
  TMain_f& f = StartRunningConsole();
  auto qq = OpenQQ();
  f.ckbCutFullScreen->Checked = true;
  Request("累计评价");
  RunUntilServed();
  const auto& clips = platform::clipboard_records();
  ASSERT_FALSE(clips.empty());
  EXPECT_EQ(clips[0].width, platform::screen_width());
  EXPECT_EQ(clips[0].height, platform::screen_height());
  EXPECT_EQ(SentTexts(*qq), (Strings{"[picture]", U("累计评价")}));
}

// The notes of the screenshot requests, by place tag and the console's note settings.
TEST_F(RelayTest, ScreenshotNotes) {
  TMain_f& f = StartConsole();
  struct Case {
    const char* hint;  // after the request prefix, unless it has its own
    int compare_count;
    int other_count;
    const char* main_header_note;
    std::optional<std::string> note;
  };
  const Case cases[] = {
      {"首个搜索页页头", 3, 3, "主商品页头", "搜索页"},
      {"搜索到所找商品", 3, 3, "主商品页头", "搜索到所找商品"},
      {"货比N家2-页头", 3, 3, "主商品页头", "货比2"},
      {"货比N家1-页头", 1, 3, "主商品页头", "货比"},
      {"货比N家1-页头", 3, 3, "主商品页头", "货比1"},
      {"货比N家2-页中", 3, 3, "主商品页头", std::nullopt},
      {"货比N家2-页尾", 3, 3, "主商品页头", std::nullopt},
      {"所找商品-页头", 3, 3, "主商品页头", "主商品页头"},
      {"所找商品-页头", 3, 3, "", "所找商品-页头"},
      {"所找商品-页头", 3, 3, "不说明", "不说明"},
      {"所找商品-页中", 3, 3, "主商品页头", "主商品页中"},
      {"所找商品-页尾", 3, 3, "主商品页头", "主商品页尾"},
      {"收藏商品", 3, 3, "主商品页头", "收藏商品"},
      {"累计评价", 3, 3, "主商品页头", "累计评价"},
      {"成交记录", 3, 3, "主商品页头", "成交记录"},
      {"本店其它商品3-页头", 3, 3, "主商品页头", "副商品3"},
      {"本店其它商品1-页头", 3, 1, "主商品页头", "副商品"},
      {"本店其它商品2-页中", 3, 3, "主商品页头", std::nullopt},
      {"本店其它商品2-页尾", 3, 3, "主商品页头", std::nullopt},
      {"收藏本店其它商品", 3, 3, "主商品页头", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.hint << " " << c.compare_count << c.other_count);
    f.dxeOtherShopNote->Text = "货比";
    f.dxeOtherItemNoteInThisShop->Text = "副商品";
    f.dxeOtherShopCount->Value = c.compare_count;
    f.dxeOtherItemCountInThisShop->Value = c.other_count;
    f.dxeMainItemPageHeader->Text = c.main_header_note;
    f.dxeMainItemPageMid->Text = "主商品页中";
    f.dxeMainItemPageFooter->Text = "主商品页尾";
    const auto note = f.ScreenshotNote(CutRequestPrefix + std::string(c.hint));
    ASSERT_EQ(note.has_value(), c.note.has_value());
    if (note) {
      EXPECT_EQ(U(*note), U(*c.note));
    }
  }
}

}  // namespace
