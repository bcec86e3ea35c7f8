// Run control: the checks of Run, fresh start and resume, Pause, Stop and closing.
#include "platform/clock.h"
#include "platform/sound.h"
#include "sim/site.h"
#include "tests/console/console_fixture.h"

namespace {

class RunControl : public ConsoleTest {
 protected:
  void ExpectNothingStarted(TMain_f& f) {
    EXPECT_EQ(RunState, rsStopped);
    EXPECT_TRUE(f.btnRun->Enabled);
    EXPECT_FALSE(f.btnStop->Enabled);
    EXPECT_EQ(f.IeWnd, 0u);
  }
  // From now on, each run-log line with the virtual time at which it was appended.
  void RecordLogTimes(TMain_f& f) {
    f.memLog->Lines.OnChange = [&f, this] {
      if (f.memLog->Lines.Count() > 0) {
        logged_.emplace_back(platform::now_ms(), Lines(*f.memLog).back());
      }
    };
  }
  std::vector<std::pair<std::uint64_t, std::string>> logged_;
};

// Each failed input check shows its warning and changes nothing else.
TEST_F(RunControl, InputChecksWarnAndStopThere) {
  TMain_f& f = StartConsole();
  OpenDefaultChatWindows();
  struct Case {
    std::function<void()> setup;
    std::string warning;
  } cases[] = {
      {[&] { f.dxeSearchStr->Text = ""; }, "请填写好搜索关键字"},
      {[&] { f.dxeShopName->Text = ""; }, "请填写好店名"},
      {[&] { f.ckbIsLockItemId->Checked = true; },  // the placeholder is no number
       "请填写好要锁定搜索的主商品id\n\n(提示：商品id通常为纯数字)"},
      {[&] { f.ckbIsLockItemId->Checked = true; f.dxeMainItemId->Text = "12a"; },
       "请填写好要锁定搜索的主商品id\n\n(提示：商品id通常为纯数字)"},
      {[&] { f.ckbBeginOfThisPage->Checked = true; }, "请填写好要开始搜索主商品的网址！"},
      {[&] {
         f.ckbBeginOfThisPage->Checked = true;
         f.dxeBeginOfThisPageURL->Text = "http://www.taobao.com/search?q=x";
       },
       "请填写好要开始搜索主商品的网址！"},
      {[&] {  // the search address without its query
         f.ckbBeginOfThisPage->Checked = true;
         f.dxeBeginOfThisPageURL->Text = "http://s.taobao.com/search";
       },
       "请填写好要开始搜索主商品的网址！"},
      // Without a nickname or an account any conversation would match.
      {[&] { f.dxeRevScrQQName->Text = ""; }, "请填写好接收截图的QQ昵称"},
      {[&] { f.dxeRevMsgWangWang->Text = ""; }, "请填写好旺旺假聊的旺旺账号"},
  };
  for (const Case& c : cases) {
    f.LoadSettings();
    f.ckbIsLockItemId->Checked = false;
    f.ckbBeginOfThisPage->Checked = false;
    f.dxeMainItemId->Text = "输入商品id";
    f.dxeBeginOfThisPageURL->Text = "要开始搜索的网址";
    c.setup();
    platform::reset_message_boxes();
    f.btnRun->Click();
    ASSERT_EQ(BoxTexts(), std::vector<std::string>{c.warning});
    EXPECT_TRUE(platform::message_boxes()[0].through_application);
    EXPECT_EQ(Lines(*f.memLog), std::vector<std::string>{"[运行日志]"});
    EXPECT_EQ(f.pc_main->ActivePage.get(), f.tbMain);
    ExpectNothingStarted(f);
  }
}

// Blanks count as content; a locked id loses its blanks; 12.5 is a number; an address in upper
// case passes.
TEST_F(RunControl, InputsThatPass) {
  TMain_f& f = StartConsole();
  OpenDefaultChatWindows();
  f.dxeSearchStr->Text = "   ";
  f.ckbIsLockItemId->Checked = true;
  f.dxeMainItemId->Text = " 12 .5 ";
  f.ckbBeginOfThisPage->Checked = true;
  f.dxeBeginOfThisPageURL->Text = "HTTP://S.TAOBAO.COM/SEARCH?Q=X";
  f.btnRun->Click();
  EXPECT_TRUE(platform::message_boxes().empty());
  EXPECT_EQ(f.dxeMainItemId->Text.get(), "12.5");
  EXPECT_EQ(RunState, rsRunning);
  EXPECT_EQ(gMainItemId, "12.5");
  EXPECT_EQ(gSearchStr, "   ");
}

// With the canned chat off neither its account nor its window is asked for.
TEST_F(RunControl, WithTheCannedChatOffNoWangWangWindowIsNeeded) {
  TMain_f& f = StartConsole();
  OpenChatWindow("QQ.exe", "TXGuiFoundation", "验货小组");
  f.ckbIsWangWangChat->Checked = false;
  f.dxeRevMsgWangWang->Text = "";
  f.btnRun->Click();
  EXPECT_TRUE(platform::message_boxes().empty());
  EXPECT_EQ(RunState, rsRunning);
  EXPECT_NE(f.IeWnd, 0u);
}

// A fresh start describes the run from the console's controls. Every number differs from the
// others of its case, and every check box has its own pattern of ticks over the cases, so a
// field read from the wrong control fails somewhere; a count beyond its range runs as its bound.
TEST_F(RunControl, AFreshStartTakesEveryFieldFromItsOwnControl) {
  TMain_f& f = StartConsole();
  OpenDefaultChatWindows();
  AnswerQuestionsWith(IDYES);
  vcl::TCheckBox* const boxes[] = {
      f.ckbIsCutPageMid,          f.ckbIsCutPageFooter,          f.ckbFavItem,
      f.ckbIsCutReview,           f.ckbIsCutDeal,                f.ckbIsCutOtherShopPageMid,
      f.ckbIsCutOtherShopPageFooter, f.ckbIsCutOtherItemPageMid, f.ckbIsCutOtherItemPageFooter};
  const auto flags = [] {
    return std::vector<bool>{IsCutPageMid,          IsCutPageFooter,          FavItem,
                             IsCutReview,           IsCutDeal,                IsCutOtherShopPageMid,
                             IsCutOtherShopPageFooter, IsCutOtherItemPageMid, IsCutOtherItemPageFooter};
  };
  vcl::TdxSpinEdit* const spins[] = {f.dxeMainItemBrowserSec, f.dxeOtherShopCount,
                                     f.dxeOtherShopBrowserSec, f.dxeOtherItemCountInThisShop,
                                     f.dxeOtherItemBrowserSecInThisShop};
  const auto numbers = [] {
    return std::vector<std::int32_t>{MainItemBrowserSec, OtherShopCount, OtherShopBrowserSec,
                                     OtherItemCountInThisShop, OtherItemBrowserSecInThisShop};
  };
  const struct Case {
    std::vector<std::string> texts;  // of the spin editors, in the order above
    std::vector<std::int32_t> numbers;
  } cases[] = {
      {{"11", "2", "13", "4", "17"}, {11, 2, 13, 4, 17}},
      {{"23", "3", "19", "1", "29"}, {23, 3, 19, 1, 29}},
      {{"99999", "12", "10", "5", "31"}, {99999, 5, 10, 5, 31}},
      {{"37", "1", "41", "-2", "43"}, {37, 1, 41, 0, 43}},
  };
  for (std::size_t c = 0; c < std::size(cases); ++c) {
    SCOPED_TRACE(c);
    std::vector<bool> ticks;
    for (std::size_t k = 0; k < std::size(boxes); ++k) {
      ticks.push_back((((k + 1) >> c) & 1) != 0);
      boxes[k]->Checked = ticks.back();
    }
    for (std::size_t k = 0; k < std::size(spins); ++k) spins[k]->Text = cases[c].texts[k];
    f.dxeSearchStr->Text = "关键字" + std::to_string(c);
    f.dxeShopName->Text = "小店" + std::to_string(c);
    f.btnRun->Click();
    ASSERT_EQ(RunState, rsRunning);
    EXPECT_EQ(numbers(), cases[c].numbers);
    EXPECT_EQ(flags(), ticks);
    EXPECT_EQ(gSearchStr, "关键字" + std::to_string(c));
    EXPECT_EQ(gShopName, "小店" + std::to_string(c));
    f.btnStop->Click();
  }
}

// The number rule of a locked id, at its edges and for an id of any length.
TEST_F(RunControl, ALockedIdPassesWhenItIsANumber) {
  TMain_f& f = StartConsole();
  OpenDefaultChatWindows();
  AnswerQuestionsWith(IDYES);
  const struct Case {
    std::string id;
    bool passes;
  } cases[] = {{"1e5", true},  {"-.5", true}, {"5.", true},  {"+7E-2", true},
               {".", false},   {"1e", false}, {"+", false},  {"1.2.3", false},
               {"0x1F", false}, {std::string(200000, '7'), true}};
  for (const Case& c : cases) {
    platform::reset_message_boxes();
    f.ckbIsLockItemId->Checked = true;
    f.dxeMainItemId->Text = c.id;
    f.btnRun->Click();
    EXPECT_EQ(RunState == rsRunning, c.passes) << c.id.substr(0, 20);
    EXPECT_EQ(platform::message_boxes().empty(), c.passes) << c.id.substr(0, 20);
    if (RunState == rsRunning) {
      EXPECT_EQ(gMainItemId, c.id);
      f.btnStop->Click();
    }
  }
}

TEST_F(RunControl, AFreshStartWithoutTheContactsWindowLogsAndStops) {
  TMain_f& f = StartConsole();
  OpenChatWindow("AliIM.exe", "StandardFrame", "暮云裁衣坊掌柜-店小二");
  platform::reset_sound();
  RecordLogTimes(f);
  const std::uint64_t t0 = platform::now_ms();
  f.btnRun->Click();
  const std::string missing = "!!!找不到 昵称=验货小组 的QQ对话窗口！请先确认是否已打开！";
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{missing});
  // The line follows the box once the user has closed it.
  EXPECT_EQ(platform::message_boxes()[0].shown_ms, t0);
  EXPECT_EQ(logged_.back(), std::make_pair(t0 + platform::kDefaultThinkMs, missing));
  EXPECT_EQ(Lines(*f.memLog),
            (std::vector<std::string>{"<<2014-05-01 08:30:00>>", "开始运行...", missing}));
  EXPECT_EQ(f.memCutLog->Lines.Count(), 0);
  EXPECT_EQ(f.pc_main->ActivePage.get(), f.tbLog);
  EXPECT_TRUE(platform::sound_log().empty());
  ExpectNothingStarted(f);
}

// In time: the contact's window line, the 100 ms wait, the WangWang box, and the missing
// window's line only once the user has closed the box.
TEST_F(RunControl, AFreshStartWithoutTheWangWangWindowLogsAndStops) {
  TMain_f& f = StartConsole();
  const HWND qq = OpenChatWindow("QQ.exe", "TXGuiFoundation", "验货小组");
  RecordLogTimes(f);
  const std::uint64_t t0 = platform::now_ms();
  f.btnRun->Click();
  const auto log = Lines(*f.memLog);
  ASSERT_EQ(log.size(), 4u);
  const std::string found = "√ 捕捉到 昵称=验货小组 的QQ对话窗口(句柄=" + std::to_string(qq) + ")";
  const std::string missing = "!!!找不到 账号=暮云裁衣坊掌柜 的旺旺聊天窗口！请先确认是否已打开！";
  EXPECT_EQ(log[2], found);
  EXPECT_EQ(log[3], missing);
  ASSERT_EQ(platform::message_boxes().size(), 1u);
  const platform::MessageBoxRecord& box = platform::message_boxes()[0];
  EXPECT_EQ(box.text, missing);
  EXPECT_EQ(box.shown_ms - t0, 100u);
  EXPECT_EQ(box.closed_ms - t0, 100u + platform::kDefaultThinkMs);
  ASSERT_GE(logged_.size(), 2u);
  EXPECT_EQ(logged_[logged_.size() - 2], std::make_pair(t0, found));
  EXPECT_EQ(logged_.back(), std::make_pair(box.closed_ms, missing));
  ExpectNothingStarted(f);
}

// Fresh start, pause, a resume whose chat window is gone, a resume that passes.
TEST_F(RunControl, PauseAndResumeKeepTheLogs) {
  TMain_f& f = StartConsole();
  OpenChatWindow("AliIM.exe", "StandardFrame", "暮云裁衣坊掌柜-店小二");
  const HWND qq = OpenChatWindow("QQ.exe", "TXGuiFoundation", "验货小组");
  f.btnRun->Click();
  ASSERT_EQ(RunState, rsRunning);
  EXPECT_FALSE(f.btnRun->Enabled);
  EXPECT_TRUE(f.btnPause->Enabled);
  EXPECT_TRUE(f.btnStop->Enabled);
  EXPECT_FALSE(f.ckbBeginOfThisPage->Enabled);
  EXPECT_EQ(f.ChatWnd, 0u);
  EXPECT_EQ(f.WangWangWnd, 0u);
  const HWND browser = f.IeWnd;
  PostCut("[Velmira提示]>>请求发送截屏-->>首个搜索页页头");
  f.VoiceCompareDone = true;

  f.btnPause->Click();
  EXPECT_EQ(RunState, rsPaused);
  EXPECT_EQ(Lines(*f.memLog).back(), "暂停运行...");
  EXPECT_TRUE(f.btnRun->Enabled);
  EXPECT_FALSE(f.btnPause->Enabled);
  EXPECT_TRUE(f.btnStop->Enabled);

  DestroyWindow(qq);
  f.btnRun->Click();
  EXPECT_EQ(RunState, rsPaused);
  EXPECT_TRUE(f.btnRun->Enabled);

  OpenChatWindow("QQ.exe", "TXGuiFoundation", "验货小组");
  const std::size_t before = f.memLog->Lines.Count();
  platform::reset_sound();
  f.btnRun->Click();
  EXPECT_EQ(RunState, rsRunning);
  EXPECT_EQ(f.IeWnd, browser);
  EXPECT_EQ(f.memCutLog->Lines.Count(), 1);
  EXPECT_EQ(Lines(*f.memLog)[before + 1], "继续运行(暂停后)...");
  EXPECT_FALSE(f.VoiceCompareDone);
  ASSERT_EQ(platform::sound_log().size(), 1u);
  EXPECT_EQ(platform::sound_log()[0].path, ".\\语音文件\\软件继续运行.wav");
}

// Ctrl+1 and Ctrl+3 together while paused: the Stop confirmed during the resume's message pump
// stops the run, and the resume does not set it running again.
TEST_F(RunControl, AStopConfirmedDuringAResumeStopsTheRun) {
  TMain_f& f = StartConsole();
  OpenDefaultChatWindows();
  AnswerQuestionsWith(IDYES);
  f.btnRun->Click();
  f.btnPause->Click();
  platform::press_keys(MOD_CONTROL, '1');
  platform::press_keys(MOD_CONTROL, '3');
  platform::advance(5000);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"请确定是否终止运行？终止运行会关闭IE！"});
  const auto log = Lines(*f.memLog);
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log[log.size() - 3].rfind("√ 捕捉到 昵称=验货小组 的QQ对话窗口", 0), 0u);
  EXPECT_EQ(std::vector<std::string>(log.end() - 2, log.end()),
            (std::vector<std::string>{"终止运行...", "关闭ie..."}));
  ExpectNothingStarted(f);
  EXPECT_FALSE(f.btnPause->Enabled);
}

// Stop and close ask while a browser window is held; No changes nothing.
TEST_F(RunControl, StopAndCloseAnsweredNoChangeNothing) {
  TMain_f& f = StartConsole();
  OpenDefaultChatWindows();
  f.btnRun->Click();
  AnswerQuestionsWith(IDNO);
  const auto log = Lines(*f.memLog);
  f.btnStop->Click();
  f.Close();
  EXPECT_EQ(platform::message_boxes().size(), 2u);
  EXPECT_EQ(Lines(*f.memLog), log);
  EXPECT_EQ(RunState, rsRunning);
  EXPECT_TRUE(f.Visible);
  EXPECT_FALSE(vcl::Application->Terminated());

  AnswerQuestionsWith(IDYES);
  f.btnStop->Click();
  EXPECT_EQ(RunState, rsStopped);
  EXPECT_EQ(f.IeWnd, 0u);
  const auto after = Lines(*f.memLog);
  EXPECT_EQ(std::vector<std::string>(after.end() - 2, after.end()),
            (std::vector<std::string>{"终止运行...", "关闭ie..."}));
  platform::run_until_idle();
  EXPECT_FALSE(IsWindowVisible(ieWin_f->Handle()));  // hidden, kept for the next run
  EXPECT_TRUE(f.btnRun->Enabled);
  EXPECT_FALSE(f.btnPause->Enabled);
  EXPECT_FALSE(f.btnStop->Enabled);
  EXPECT_TRUE(f.ckbBeginOfThisPage->Enabled);
}

TEST_F(RunControl, ClosingWithoutABrowserWindowAsksNothing) {
  TMain_f& f = StartConsole();
  f.Close();
  EXPECT_TRUE(platform::message_boxes().empty());
  EXPECT_EQ(Lines(*f.memLog).back(), "终止运行...");
  EXPECT_TRUE(vcl::Application->Terminated());
}

// The browser type counts at a fresh start only: the icon and the title bar follow it then.
TEST_F(RunControl, TheBrowserTypeCountsAtTheNextFreshStart) {
  TMain_f& f = StartConsole();
  OpenDefaultChatWindows();
  AnswerQuestionsWith(IDYES);
  const auto icon = [] { return vcl::Application->Icon.source(); };
  f.btnRun->Click();
  EXPECT_EQ(icon(), f.icoIE->Picture.source());
  f.btnPause->Click();
  f.dxeBrowserType->PickItem(2);
  f.btnRun->Click();  // resume
  EXPECT_EQ(icon(), f.icoIE->Picture.source());
  EXPECT_TRUE(ieWin_f->pnlTitle->Visible);

  f.btnStop->Click();
  f.btnRun->Click();
  EXPECT_EQ(icon(), f.icoHH->Picture.source());
  EXPECT_TRUE(ieWin_f->pnlTitle_HH->Visible);

  f.btnStop->Click();
  f.dxeBrowserType->Text = "火狐";  // not a number: the IE-like bar
  f.btnRun->Click();
  EXPECT_EQ(icon(), f.icoIE->Picture.source());
  EXPECT_TRUE(ieWin_f->pnlTitle->Visible);
}

// A second fresh start on a search-result page begins a new search from that page, whatever
// page the first run had reached.
TEST_F(RunControl, ASecondFreshStartOnASearchPagePagesFromTheFirstPage) {
  TMain_f& f = StartConsole();
  OpenDefaultChatWindows();
  AnswerQuestionsWith(IDYES);
  f.btnRun->Click();
  platform::run_until([] { return gSearchPageNo >= 2; }, 30 * 60 * 1000);

  f.btnStop->Click();
  f.ckbBeginOfThisPage->Click();
  f.dxeBeginOfThisPageURL->Text = sim::search_url("纯棉连衣裙");
  f.btnRun->Click();
  EXPECT_EQ(gSearchPageNo, 0);
  EXPECT_TRUE(gCompareURLs.empty());
  platform::run_until(
      [&] {
        for (const auto& line : f.memLog->Lines.items()) {
          if (text::contains(line, "打开淘宝搜索页")) return true;
        }
        return false;
      },
      5 * 60 * 1000);
  bool first_page = false;
  for (const auto& line : f.memLog->Lines.items()) {
    if (text::contains(line, "打开淘宝搜索页")) {
      first_page = text::contains(line, "打开淘宝搜索页1成功");
      break;
    }
  }
  EXPECT_TRUE(first_page);
}

}  // namespace
