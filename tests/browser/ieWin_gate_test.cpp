// The page gate, PageReset, the step timer, the title-bar update and the posts to the console.
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/queue.h"
#include "platform/text.h"
#include "platform/web/document.h"
#include "tests/browser/browser_fixture.h"

namespace {

// The literals of this file are GBK; the site serves UTF-8.
std::string page_html(const std::string& title, const std::string& body_inner) {
  return text::gbk_to_utf8("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title +
                           "</title></head><body>" + body_inner + "</body></html>");
}

// Body content whose body element serialises to exactly `gbk_bytes` bytes of GBK. Its 26 Chinese
// characters make the UTF-8 form 26 bytes longer, so counting the wrong encoding shows.
std::string body_of_size(std::size_t gbk_bytes) {
  const std::string head = "<p>夏季新款纯棉短袖连衣裙女装宽松显瘦中长款裙子特价包邮</p><p>";
  const auto measure = [&](std::size_t pad) {
    const auto document =
        web::Document::parse(page_html("x", head + std::string(pad, 'x') + "</p>"),
                             "http://item.taobao.com/measure.htm");
    return document->body()->outerHTML().size();
  };
  const std::size_t bare = measure(0);
  EXPECT_LT(bare, gbk_bytes);
  return head + std::string(gbk_bytes - bare, 'x') + "</p>";
}

// What the gate may touch, compared around each document-complete event.
struct GateState {
  web::BrowserObjectPtr browser;
  std::string app_title, url_ie, url_cr, url_hh, last_hint;
  bool timer_enabled;
  std::int32_t step_sec;
  std::uint64_t now_ms;
  bool operator==(const GateState&) const = default;
};

GateState gate_state() {
  const auto& f = *ieWin_f;
  return {gWebBrowser,
          std::string(vcl::Application->Title),
          std::string(f.lblURL->Caption),
          std::string(f.lblURL_CR->Caption),
          std::string(f.lblURL_HH->Caption),
          gLastHint,
          static_cast<bool>(f.timDoc->Enabled),
          gStepSec,
          platform::now_ms()};
}

struct GateEvent {
  bool top_level;
  GateState before, after;
  std::uint64_t took_ms() const { return after.now_ms - before.now_ms; }
};

class PageGate : public BrowserWindowTest {
 protected:
  // Serves a page on `address` with this title and a body of `body_bytes` GBK bytes.
  void serve(const std::string& address, const std::string& title, std::size_t body_bytes = 2000) {
    site_->add_saved_page(address, page_html(title, body_of_size(body_bytes)));
  }

  // Shows the browser form on a page that fails the gate, and records every gate event after.
  void open(int browser_type) {
    ShowIeWin("about:blank", run_info(browser_type));
    platform::run_until([] { return !ieWin_f->wb->Busy(); }, 5000);
    auto gate = ieWin_f->wb->OnDocumentComplete;
    ieWin_f->wb->OnDocumentComplete = [this, gate](vcl::TObject* sender,
                                                   const web::BrowserObjectPtr& pDisp,
                                                   const std::string& url) {
      const GateState before = gate_state();
      gate(sender, pDisp, url);
      events_.push_back({pDisp == ieWin_f->wb->Application(), before, gate_state()});
    };
  }

  void load(const std::string& address) {
    ieWin_f->wb->Navigate(address);
    platform::run_until([] { return !ieWin_f->wb->Busy(); }, 5000);
  }

  // A running run on the page at the address, its first step taken.
  void run_on(const std::string& address) {
    open(2);
    RunState = rsRunning;
    load(address);
    platform::run_until([] { return gStepSec >= 1; }, 2000);
  }

  const GateEvent& last_top_event() const {
    for (auto it = events_.rbegin(); it != events_.rend(); ++it)
      if (it->top_level) return *it;
    throw std::logic_error("no top-level document completed");
  }

  std::vector<GateEvent> events_;
};

TEST_F(PageGate, AdmitsLongEnoughPagesNamedForTheSiteOnItsHosts) {
  web::browser_environment().dom_fault = [](const std::string& url) {
    return text::contains(url, "domfault");
  };
  struct Case {
    const char* address;
    const char* title;
    std::size_t body_bytes;
    bool passes;
    const char* content_type = "text/html";
  } cases[] = {
      {"http://item.taobao.com/b999.htm", "短裙-淘宝网", 999, false},
      {"http://item.taobao.com/b1000.htm", "短裙-淘宝网", 1000, true},
      {"http://item.taobao.com/tmall-title.htm", "短裙-tmall.com天猫", 2000, true},
      {"http://detail.tmall.com/no-name.htm", "短裙-精品女装", 2000, false},
      {"HTTP://ITEM.TAOBAO.COM/UPPER.HTM", "短裙-淘宝网", 2000, true},
      {"http://www.tmall.com/shop.htm", "短裙-天猫", 2000, false},  // the site, not a gate host
      {"http://go.example.com/jump?to=detail.tmall.com", "短裙-天猫", 2000, true},  // host anywhere
      {"http://item.taobao.com/domfault.htm", "短裙-淘宝网", 2000, false},
      {"http://item.taobao.com/picture.htm", "短裙-淘宝网", 2000, false, "image/jpeg"},
  };
  for (const Case& c : cases)
    site_->add_saved_page(c.address, page_html(c.title, body_of_size(c.body_bytes)),
                          c.content_type);
  open(0);
  RunState = rsRunning;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    ieWin_f->timDoc->Enabled = false;
    gStepSec = 7;
    gWebBrowser.reset();
    vcl::Application->Title = "before";
    load(c.address);
    if (c.body_bytes < 2000) {
      // The page really is that long in GBK, and longer in UTF-8.
      const auto body = ieWin_f->wb->Document()->body();
      EXPECT_EQ(body->outerHTML().size(), c.body_bytes);
      EXPECT_GT(body->outerHTML_utf8().size(), 1000u);
    }
    EXPECT_EQ(gWebBrowser, ieWin_f->wb->Application());  // every top-level document sets it
    const GateEvent& gate = last_top_event();
    if (c.passes) {
      EXPECT_EQ(std::string(vcl::Application->Title), c.title);
      EXPECT_EQ(std::string(ieWin_f->lblURL->Caption), c.address);  // as the document gives it
      EXPECT_EQ(gLastHint, c.address);
      EXPECT_TRUE(ieWin_f->timDoc->Enabled);
      EXPECT_EQ(gStepSec, 0);
      EXPECT_EQ(gate.took_ms(), 500u);
    } else {
      EXPECT_EQ(std::string(vcl::Application->Title), "before");
      EXPECT_FALSE(ieWin_f->timDoc->Enabled);
      EXPECT_EQ(gStepSec, 7);
      EXPECT_EQ(gate.took_ms(), 0u);
    }
  }
}

TEST_F(PageGate, FrameDocumentChangesNothing) {
  // The frame's page would pass the gate on its own; the page around it does too.
  serve("http://item.taobao.com/frame/inner.htm", "相关宝贝-淘宝网");
  site_->add_saved_page(
      "http://item.taobao.com/outer.htm",
      page_html("外层-淘宝网", body_of_size(1500) +
                                   "<iframe src=\"http://item.taobao.com/frame/inner.htm\""
                                   " width=\"400\" height=\"200\"></iframe>"));
  open(0);
  RunState = rsRunning;
  load("http://item.taobao.com/outer.htm");

  ASSERT_EQ(events_.size(), 2u);
  EXPECT_FALSE(events_[0].top_level);
  EXPECT_EQ(events_[0].after, events_[0].before);
  EXPECT_TRUE(events_[1].top_level);
  EXPECT_EQ(gWebBrowser, ieWin_f->wb->Application());
  EXPECT_EQ(std::string(vcl::Application->Title), "外层-淘宝网");
}

TEST_F(PageGate, PageCompletingWhilePausedMovesTitlesButResetsNothing) {
  serve("http://item.taobao.com/a.htm", "短裙A-淘宝网");
  serve("http://item.taobao.com/b.htm", "短裙B-淘宝网");
  serve("http://item.taobao.com/c.htm", "短裙C-天猫");
  open(2);
  RunState = rsPaused;
  gStepSec = 5;
  gBodyHeight = 300;
  gKeywordSet = gItemFound = gScanDone = gMoveIssued = true;
  gWaitStartTick = 77;
  load("http://item.taobao.com/a.htm");
  EXPECT_EQ(std::string(vcl::Application->Title), "短裙A-淘宝网");
  EXPECT_EQ(std::string(ieWin_f->lblTabTitle_HH->Caption), "短裙A-淘宝网");
  EXPECT_EQ(std::string(ieWin_f->lblURL_HH->Caption), "http://item.taobao.com/a.htm");
  EXPECT_FALSE(ieWin_f->timDoc->Enabled);
  EXPECT_EQ(last_top_event().took_ms(), 0u);
  EXPECT_EQ(gStepSec, 5);
  EXPECT_EQ(gBodyHeight, 300);
  EXPECT_TRUE(gKeywordSet && gItemFound && gScanDone && gMoveIssued);
  EXPECT_EQ(gWaitStartTick, 77);

  // A paused page inside a running run: the script resumes with the page before's state.
  RunState = rsRunning;
  load("http://item.taobao.com/b.htm");
  platform::run_until([] { return gStepSec >= 1; }, 2000);
  gScanDone = true;
  RunState = rsPaused;
  load("http://item.taobao.com/c.htm");
  EXPECT_EQ(std::string(vcl::Application->Title), "短裙C-天猫");
  EXPECT_TRUE(ieWin_f->imgTmallTab_HH->Visible);
  platform::advance(3000);
  EXPECT_EQ(gStepSec, 1);
  EXPECT_TRUE(gScanDone);
  RunState = rsRunning;
  platform::run_until([] { return gStepSec >= 2; }, 980);
  EXPECT_EQ(gStepSec, 2);
  EXPECT_TRUE(gScanDone);
}

TEST_F(PageGate, FirstGatedPageStartsTheTimerAndItsFirstStepComesOneIntervalLater) {
  serve("http://item.taobao.com/first.htm", "短裙-淘宝网");
  open(1);
  RunState = rsRunning;
  load("http://item.taobao.com/first.htm");
  ASSERT_TRUE(ieWin_f->timDoc->Enabled);
  EXPECT_EQ(last_top_event().took_ms(), 500u);
  const std::uint64_t gate_done_ms = platform::now_ms();
  platform::run_until([] { return gStepSec >= 1; }, 2000);
  EXPECT_EQ(gStepSec, 1);
  EXPECT_EQ(platform::now_ms(), gate_done_ms + 980);
}

TEST_F(PageGate, PageResetClearsThePageStateOnlyAndKeepsTheTimersBeat) {
  serve("http://item.taobao.com/a.htm", "短裙A-淘宝网");
  serve("http://item.taobao.com/b.htm", "短裙B-淘宝网");
  run_on("http://item.taobao.com/a.htm");
  const std::uint64_t step_done_ms = platform::now_ms();

  const auto body = ieWin_f->wb->Document()->body();
  gBodyHeight = 300;
  gKeywordSet = gItemFound = gScanDone = gMoveIssued = true;
  gFoundLink = gNextPageLink = body;
  gWaitStartTick = 77;
  gSearchPageNo = 2;
  gFirstPageCut = true;
  gStepLabel = "搜索商品";
  gCompareURLs = {"http://item.taobao.com/item.htm?id=1"};
  gOtherItemURLs = {"http://item.taobao.com/item.htm?id=2"};
  gFoundItemURL = gMainItemURL = "http://item.taobao.com/item.htm?id=3";
  gFoundLinkTop = 640;
  gLastHint = "hint";
  // The next page completes 300 ms after the step, so the gate runs inside the timer's interval.
  ieWin_f->wb->engine().set_latency_range(300, 300);
  load("http://item.taobao.com/b.htm");
  EXPECT_EQ(last_top_event().took_ms(), 500u);
  EXPECT_EQ(platform::now_ms(), step_done_ms + 800);
  EXPECT_EQ(gStepSec, 0);
  EXPECT_EQ(gBodyHeight, 0);
  EXPECT_FALSE(gKeywordSet || gItemFound || gScanDone || gMoveIssued);
  EXPECT_EQ(gFoundLink, nullptr);
  EXPECT_EQ(gNextPageLink, nullptr);
  EXPECT_EQ(gWaitStartTick, 0);
  EXPECT_EQ(gSearchPageNo, 2);
  EXPECT_TRUE(gFirstPageCut);
  EXPECT_EQ(gStepLabel, "搜索商品");
  EXPECT_EQ(gCompareURLs.size(), 1u);
  EXPECT_EQ(gOtherItemURLs.size(), 1u);
  EXPECT_EQ(gFoundItemURL, "http://item.taobao.com/item.htm?id=3");
  EXPECT_EQ(gMainItemURL, "http://item.taobao.com/item.htm?id=3");
  EXPECT_EQ(gFoundLinkTop, 640);
  EXPECT_EQ(gLastHint, "hint");

  // Enabling the running timer does not restart its interval: the next tick keeps its time.
  gStepLabel.clear();
  platform::run_until([] { return gStepSec >= 1; }, 2000);
  EXPECT_EQ(gStepSec, 1);
  EXPECT_EQ(platform::now_ms(), step_done_ms + 980);
}

TEST_F(PageGate, TicksDoNothingUnlessRunningAndFreeThenTheNextTickSteps) {
  serve("http://item.taobao.com/a.htm", "短裙-淘宝网");
  run_on("http://item.taobao.com/a.htm");
  struct Case {
    TRunState state;
    bool cut_busy;
  } cases[] = {{rsRunning, true}, {rsPaused, false}, {rsStopped, false}, {rsPaused, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << int(c.state) << " busy " << c.cut_busy);
    RunState = c.state;
    gCutBusy = c.cut_busy;
    const std::int32_t sec = gStepSec;
    const std::uint64_t ticks = ieWin_f->timDoc->ticks();
    platform::advance(5000);
    EXPECT_GE(ieWin_f->timDoc->ticks(), ticks + 5);
    EXPECT_EQ(gStepSec, sec);
    EXPECT_TRUE(ieWin_f->timDoc->Enabled);
    RunState = rsRunning;
    gCutBusy = false;
    platform::run_until([sec] { return gStepSec > sec; }, 980);
    EXPECT_EQ(gStepSec, sec + 1);
  }
}

TEST_F(PageGate, StepThatThrowsLeavesTheTimerRunning) {
  serve("http://item.taobao.com/a.htm", "短裙A-淘宝网");
  serve("http://item.taobao.com/b.htm", "短裙B-淘宝网");
  run_on("http://item.taobao.com/a.htm");
  ieWin_f->wb->engine().fail_dom_calls();
  EXPECT_ANY_THROW(ieWin_f->wb->Document()->URL());  // what the step reads fails from now on
  const std::uint64_t ticks = ieWin_f->timDoc->ticks();
  platform::advance(5000);
  EXPECT_GE(ieWin_f->timDoc->ticks(), ticks + 4);
  EXPECT_TRUE(ieWin_f->timDoc->Enabled);
  // A healthy page afterwards gets its steps as usual.
  load("http://item.taobao.com/b.htm");
  EXPECT_EQ(gStepSec, 0);
  platform::run_until([] { return gStepSec >= 1; }, 2000);
  EXPECT_EQ(gStepSec, 1);
}

class TitleBar : public PageGate {};

TEST_F(TitleBar, TmallIconsShowForTmallPagesOnEveryBar) {
  struct Page {
    const char* address;
    const char* title;
    bool tmall;
  } pages[] = {
      {"http://item.taobao.com/tb1.htm", "连衣裙-淘宝网", false},
      {"http://item.taobao.com/tm-title.htm", "连衣裙-天猫", true},
      {"http://item.taobao.com/tb2.htm", "连衣裙-淘宝网", false},
      {"HTTP://DETAIL.TMALL.COM/tm-host.htm", "连衣裙-淘宝网", true},
      {"http://item.taobao.com/tb3.htm", "连衣裙-淘宝网", false},
  };
  for (const Page& p : pages) serve(p.address, p.title);
  open(0);
  auto& f = *ieWin_f;
  // Every Tmall icon of the form, with the bar it belongs to.
  const auto icons = [&f] {
    return std::vector<bool>{
        static_cast<bool>(f.imgTmallURL->Visible), static_cast<bool>(f.imgTmallTab->Visible),
        static_cast<bool>(f.ImgTmallTab_CR->Visible), static_cast<bool>(f.imgTmallTab_HH->Visible)};
  };
  const int bar_of_icon[] = {0, 0, 1, 2};
  for (int type = 0; type < 3; ++type) {
    ShowIeWin("about:blank", run_info(type));
    platform::run_until([] { return !ieWin_f->wb->Busy(); }, 5000);
    vcl::TLabel* const tab_titles[] = {f.lblTabTitle, f.lblTabTitle_CR, f.lblTabTitle_HH};
    vcl::TLabel* const urls[] = {f.lblURL, f.lblURL_CR, f.lblURL_HH};
    for (const Page& p : pages) {
      SCOPED_TRACE(testing::Message() << "bar " << type << ", " << p.address);
      const GateState before = gate_state();
      gLastHint = "untouched";
      load(p.address);
      const std::vector<bool> shown = icons();
      for (int i = 0; i < 4; ++i)
        EXPECT_EQ(shown[i], bar_of_icon[i] == type && p.tmall) << "icon " << i;
      EXPECT_EQ(std::string(tab_titles[type]->Caption), p.title);
      EXPECT_EQ(std::string(urls[type]->Caption), p.address);
      // Hidden bars keep their addresses.
      const GateState after = gate_state();
      const std::string urls_before[] = {before.url_ie, before.url_cr, before.url_hh};
      const std::string urls_after[] = {after.url_ie, after.url_cr, after.url_hh};
      for (int bar = 0; bar < 3; ++bar) {
        if (bar != type) {
          EXPECT_EQ(urls_after[bar], urls_before[bar]) << "bar " << bar;
        }
      }
      EXPECT_EQ(gLastHint, type == 0 ? std::string(p.address) : "untouched");
    }
  }
}

TEST_F(TitleBar, TypesOutsideTheThreeShowNoBarAndThePageFillsTheForm) {
  serve("http://detail.tmall.com/tm.htm", "连衣裙-天猫");
  open(1);
  for (int type : {3, -1}) {
    SCOPED_TRACE(type);
    ShowIeWin("about:blank", run_info(type));
    auto& f = *ieWin_f;
    EXPECT_FALSE(f.pnlTitle->Visible || f.pnlTitle_CR->Visible || f.pnlTitle_HH->Visible);
    EXPECT_EQ(f.pnlClient->Top, 0);
    EXPECT_EQ(f.pnlClient->Height, f.ClientHeight());
    const GateState before = gate_state();
    load("http://detail.tmall.com/tm.htm");
    const GateState after = gate_state();
    EXPECT_EQ(after.app_title, "连衣裙-天猫");
    EXPECT_EQ(after.url_ie, before.url_ie);
    EXPECT_EQ(after.url_cr, before.url_cr);
    EXPECT_EQ(after.url_hh, before.url_hh);
    EXPECT_EQ(after.last_hint, before.last_hint);
    EXPECT_FALSE(f.imgTmallURL->Visible || f.imgTmallTab->Visible || f.ImgTmallTab_CR->Visible ||
                 f.imgTmallTab_HH->Visible);
  }
}

class ConsolePosts : public BrowserWindowTest {};

TEST_F(ConsolePosts, TextsAreSetAlwaysAndPostsSkippedWithoutATarget) {
  ShowIeWin("about:blank", run_info(0));
  auto& f = *ieWin_f;
  const HWND app = vcl::Application->Handle();
  struct Case {
    HWND target;
    std::vector<UINT> posts;
  } cases[] = {{app, {WM_IE_HINT, WM_IE_HINT, WM_IE_CUT, WM_IE_DONE}}, {0, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "gMsgWnd " << c.target);
    gMsgWnd = c.target;
    platform::clear_trace();
    f.PostHint("已成功打开淘宝首页");
    EXPECT_EQ(gLastHint, "[Velmira提示]>>已成功打开淘宝首页");
    EXPECT_EQ(f.staBar->Panels[0].Text, gLastHint);
    const std::uint64_t before_cut_ms = platform::now_ms();
    f.RequestCut("首个搜索页页头");
    EXPECT_EQ(platform::now_ms(), before_cut_ms + 100);
    EXPECT_EQ(gLastHint, "[Velmira提示]>>请求发送截屏-->>首个搜索页页头");
    EXPECT_EQ(f.staBar->Panels[0].Text, gLastHint);
    f.PostDone();
    std::vector<UINT> posts;
    for (const platform::TraceEntry& e : platform::trace()) {
      if (e.kind != platform::TraceKind::kPost) continue;
      posts.push_back(e.message);
      EXPECT_EQ(e.hwnd, app);
      EXPECT_EQ(e.wparam, 0u);
      EXPECT_EQ(e.lparam, 0);
    }
    EXPECT_EQ(posts, c.posts);
  }
}

}  // namespace
