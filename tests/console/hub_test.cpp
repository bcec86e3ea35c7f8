// The message hub: run log, screenshot requests, the completion cut-off and voice prompts.
#include <algorithm>

#include "platform/sound.h"
#include "sim/catalog.h"
#include "sim/site.h"
#include "tests/console/console_fixture.h"
#include "tests/console/relay_fixture.h"

namespace {

const std::string kRequest = "[Velmira提示]>>请求发送截屏-->>所找商品-页头";

class Hub : public ConsoleTest {
 protected:
  TMain_f& StartRun() {
    TMain_f& f = StartConsole();
    OpenDefaultChatWindows();
    AnswerQuestionsWith(IDYES);
    f.btnRun->Click();
    EXPECT_EQ(RunState, rsRunning);
    return f;
  }
  static std::vector<std::string> PromptsPlayed() {
    std::vector<std::string> out;
    for (const auto& s : platform::sound_log()) out.push_back(s.path.substr(s.path.rfind('\\') + 1));
    return out;
  }
};

TEST_F(Hub, StatusLinesAreLoggedAndKeptAsTheLastReceived) {
  TMain_f& f = StartRun();
  PostHint("[Velmira提示]>>打开淘宝首页成功");
  EXPECT_EQ(Lines(*f.memLog).back(), "[Velmira提示]>>打开淘宝首页成功");
  EXPECT_EQ(f.ReceivedHint, "[Velmira提示]>>打开淘宝首页成功");
}

TEST_F(Hub, TheCompletionLineIsRewritten) {
  TMain_f& f = StartRun();
  PostHint("[Velmira提示]>>★★已完成浏览所有页面(共用时321秒)，请关闭");
  EXPECT_EQ(Lines(*f.memLog).back(), "★★已完成浏览所有页面★★");
  EXPECT_EQ(f.ReceivedHint, "★★已完成浏览所有页面★★");
  EXPECT_EQ(gLastHint, "★★已完成浏览所有页面★★");
}

// Once the log has more than 50 lines and holds the completion, status lines are ignored.
TEST_F(Hub, TheCompletionCutOffHoldsPastFiftyLines) {
  TMain_f& f = StartRun();
  std::vector<std::string> lines(49, "x");
  lines.push_back("★★已完成浏览所有页面★★");
  f.memLog->Lines.set_items(lines);
  PostHint("第51行");
  EXPECT_EQ(f.memLog->Lines.Count(), 51);
  PostHint("第52行");
  EXPECT_EQ(f.memLog->Lines.Count(), 51);
  EXPECT_EQ(f.ReceivedHint, "第51行");

  f.memLog->Lines.set_items(std::vector<std::string>(60, "x"));  // long, but not complete
  PostHint("第61行");
  EXPECT_EQ(f.memLog->Lines.Count(), 61);
}

// A request is accepted once per fresh start, in any letter case; a resume keeps the logs.
TEST_F(Hub, EachScreenshotRequestIsAcceptedOncePerFreshStart) {
  TMain_f& f = StartRun();
  // The start page first, so that no later page sets the status panel again.
  platform::run_until([] { return !ieWin_f->wb->Busy(); }, 20000);
  PostCut(kRequest);
  EXPECT_TRUE(gCutBusy);
  EXPECT_EQ(Lines(*f.memCutLog), std::vector<std::string>{kRequest});
  const auto log = Lines(*f.memLog);
  const auto request_line = std::find(log.begin(), log.end(), kRequest);
  ASSERT_TRUE(request_line != log.end() && request_line + 1 != log.end());
  EXPECT_EQ(request_line[1], "☆主控台接收到发送截屏请求...");  // then the relay's lines
  EXPECT_EQ(ieWin_f->staBar->Panels[0].Text, "");
  EXPECT_EQ(f.ScreenshotRequestsTaken, 1);

  gCutBusy = false;  // served
  std::string shouted = kRequest;
  shouted.replace(shouted.find("Velmira"), 7, "VELMIRA");
  PostCut(shouted);
  EXPECT_FALSE(gCutBusy);
  EXPECT_EQ(f.memCutLog->Lines.Count(), 1);
  EXPECT_EQ(Lines(*f.memLog).back(), shouted);  // the status line itself is logged
  EXPECT_EQ(f.ScreenshotRequestsTaken, 1);

  f.btnPause->Click();
  f.btnRun->Click();  // resume
  PostCut(kRequest);
  EXPECT_EQ(f.ScreenshotRequestsTaken, 1);
  EXPECT_EQ(Lines(*f.memLog)[1], "开始运行...");  // still the log of this run
  EXPECT_EQ(f.memCutLog->Lines.Count(), 1);

  f.btnStop->Click();
  f.btnRun->Click();  // fresh start
  EXPECT_EQ(f.memCutLog->Lines.Count(), 0);
  PostCut(kRequest);
  EXPECT_EQ(f.ScreenshotRequestsTaken, 2);
}

TEST_F(Hub, DoneIsLoggedAndStartsTheCannedChat) {
  TMain_f& f = StartRun();
  PostMessageA(vcl::Application->Handle(), WM_IE_DONE, 0, 0);
  platform::run_until_idle();
  const auto log = Lines(*f.memLog);
  EXPECT_NE(std::find(log.begin(), log.end(), "★★★主控台接收到ie完成任务请求★★★"), log.end());
  EXPECT_EQ(f.WangWangChatsStarted, 1);
}

// The browser's messages and the task-bar click count only on the application window.
TEST_F(Hub, OnlyMessagesToTheApplicationWindowAreTaken) {
  TMain_f& f = StartRun();
  const std::size_t before = Lines(*f.memLog).size();
  gLastHint = "别处";
  for (UINT msg : {WM_IE_HINT, WM_IE_CUT, WM_IE_DONE}) PostMessageA(f.Handle(), msg, 0, 0);
  PostMessageA(f.Handle(), WM_SYSCOMMAND, 0x400, 0);
  platform::run_until_idle();
  EXPECT_EQ(Lines(*f.memLog).size(), before);
  PostMessageA(vcl::Application->Handle(), WM_SYSCOMMAND, 0x400, 0);
  platform::run_until_idle();
  EXPECT_EQ(Lines(*f.memLog).back(), "点击任务栏按钮");
}

// With the other items first ("前"), the main item's prompt waits for its scrolling line; each
// item prompt sounds once per arming, and a found item arms them again.
TEST_F(Hub, VoicePromptsFollowTheOnceFlags) {
  TMain_f& f = StartRun();
  f.dxeBrowserOtherItemWay->Text = "前";
  platform::reset_sound();
  PostHint("打开所找商品页成功");
  PostHint("打开所找商品页成功,正在滚动浏览商品页面中");
  PostHint("打开所找商品页成功,正在滚动浏览商品页面中");
  PostHint("打开{货比N家1}");
  PostHint("打开{货比N家2}");
  PostHint("打开<本店其它商品1>");
  PostHint("打开<本店其它商品2>");
  PostHint("请求发送截屏-->>搜索到所找商品");
  PostHint("打开{货比N家3}");
  EXPECT_EQ(PromptsPlayed(), (std::vector<std::string>{"开始浏览主宝贝.wav", "开始货比.wav",
                                                       "开始副宝贝浏览.wav", "找到主宝贝.wav",
                                                       "开始货比.wav"}));
  // Without the sound box nothing sounds, but the decision is taken all the same.
  f.ckbPlaySound->Click();
  PostHint("打开<本店其它商品3>");
  f.ckbPlaySound->Click();
  PostHint("打开<本店其它商品4>");
  EXPECT_EQ(PromptsPlayed().size(), 5u);
}

TEST_F(Hub, WithTheOtherItemsAfterTheFirstOpeningLinePlaysTheMainPrompt) {
  TMain_f& f = StartRun();
  ASSERT_EQ(f.dxeBrowserOtherItemWay->Text.get(), "后");
  platform::reset_sound();
  PostHint("打开所找商品页成功");
  EXPECT_EQ(PromptsPlayed(), std::vector<std::string>{"开始浏览主宝贝.wav"});
}

// The shop offers one other item where three are asked for. The note that says so reaches the
// real console's run log before its first completion line, after which the hub's cut-off past
// 50 lines drops every status line.
class ShortList : public RelayTest {};

TEST_F(ShortList, TheNoteOnAShortListOfOtherItemsReachesTheRunLog) {
  sim::CatalogBuilder builder;
  const std::size_t shop = builder.add_shop(text::gbk_to_utf8("暮云裁衣坊"));
  const sim::ItemId main_id =
      builder.add_item(shop, text::gbk_to_utf8("纯棉连衣裙 主款"), "128.00");
  builder.add_item(shop, text::gbk_to_utf8("纯棉连衣裙 二款"), "98.00");
  site_ = std::make_unique<sim::Site>(builder.build());
  site_->set_page_size(sim::PageSize::small);
  web::browser_environment().source = site_.get();
  const std::string main_url = sim::item_url(site_->catalog(), main_id);

  TMain_f& f = StartConsole();
  f.dxeRevScrQQName->Text = kContact;
  f.ckbIsWangWangChat->Checked = false;
  auto qq = OpenQQ();
  TRunInfo run;
  run.SearchStr = "纯棉连衣裙";
  run.ShopName = "暮云裁衣坊";
  run.MainItemBrowserSec = 10;
  run.OtherItemCountInThisShop = 3;
  run.OtherItemBrowserSecInThisShop = 10;
  gFoundItemURL = main_url;
  f.IeWnd = ShowIeWin(main_url, run);
  gStepLabel = "打开所找商品";
  RunState = rsRunning;
  const auto holds = [&](const std::string& line) {
    const auto log = Lines(*f.memLog);
    return std::find(log.begin(), log.end(), line) != log.end();
  };
  platform::run_until([&] { return holds("★★★主控台接收到ie完成任务请求★★★"); }, 30 * 60 * 1000);
  platform::advance(5000);

  const auto log = Lines(*f.memLog);
  ASSERT_GT(log.size(), 50u);
  EXPECT_TRUE(holds("[Velmira提示]>>请求发送截屏-->>本店其它商品1-页头"));
  const auto note = std::find(log.begin(), log.end(),
                              "[Velmira提示]>>只找到1个本店其它商品(设定3个), 提前结束浏览...");
  ASSERT_NE(note, log.end());
  EXPECT_EQ(std::find(log.begin(), note, "★★已完成浏览所有页面★★"), note);
  EXPECT_EQ(log.back(), "★★已完成浏览所有页面★★");
}

}  // namespace
