// The browsing script on item pages: the courses of the comparison item, the shop's item and its
// other items, their end-of-page actions and moves, the pop-up closers, the collection of the
// shop's other items, and address lists shorter than their counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/app_window.h"
#include "platform/queue.h"
#include "platform/text.h"
#include "platform/vcl/vcl.h"
#include "platform/web/document.h"
#include "sim/catalog.h"
#include "tests/browser/browser_fixture.h"
#include "tests/browser/console_stand_in.h"
#include "tests/browser/step_trace.h"

namespace {

// The literals of this file are GBK; expectations are compared as UTF-8 so failures read well.
std::string U(const std::string& gbk) { return text::gbk_to_utf8(gbk); }
std::string S(std::int64_t v) { return std::to_string(v); }

// What one step posted, in order, as the console reads it when it handles each message
// (gLastHint at that moment): a line without its prefix, "[cut]" for the second message of a
// screenshot request, "[done]" for the completion.
using Posts = std::vector<std::string>;

Posts Line(const std::string& gbk) { return {U(gbk)}; }
Posts Cut(const std::string& tag_gbk) { return {U("请求发送截屏-->>" + tag_gbk), "[cut]"}; }
const Posts kDone = {"[done]"};
Posts operator+(Posts a, const Posts& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class PostRecorder {
 public:
  PostRecorder() : events_(new vcl::TApplicationEvents(vcl::Application)) {
    events_->OnMessage = [this](MSG& msg, bool& handled) { handled = take(msg); };
  }
  ~PostRecorder() { vcl::Free(events_); }
  PostRecorder(const PostRecorder&) = delete;
  PostRecorder& operator=(const PostRecorder&) = delete;

  Posts take_posts() { return std::exchange(posts_, {}); }

 private:
  bool take(const MSG& msg) {
    if (msg.hwnd != platform::application_window()) return false;
    switch (msg.message) {
      case WM_IE_HINT: {
        const std::string prefix = HintPrefix;
        std::string hint = gLastHint;
        if (hint.rfind(prefix, 0) == 0) hint.erase(0, prefix.size());
        posts_.push_back(U(hint));
        return true;
      }
      case WM_IE_CUT:
        posts_.push_back("[cut]");
        return true;
      case WM_IE_DONE:
        posts_.push_back("[done]");
        return true;
      default:
        return false;
    }
  }

  vcl::TApplicationEvents* events_;
  Posts posts_;
};

const char* const kMain = "打开所找商品";
constexpr int W = 10;

std::string MainHead(int N) {
  return "打开所找商品页成功(" + S(N) + "秒), 搜索关键字=纯棉连衣裙, 店名=暮云裁衣坊";
}
std::string Completion(int n, const std::string& line) {
  return "★★已完成浏览所有页面(" + S(n) + "秒), " + line;
}

// Pages of our own on the item host, and the item pages of the site.
class ItemPageTest : public BrowserWindowTest {
 protected:
  // An item page taller than any scroll target of these tests, with `extra` (GBK) at its top:
  // without it the page is 42000 pixels tall, its padding past the page gate's 1000 bytes
  // taking no room.
  std::string serve_item(int id, const std::string& extra_gbk = {}) {
    const std::string address = "http://item.taobao.com/item.htm?id=" + S(id);
    serve(address, extra_gbk);
    return address;
  }
  void serve(const std::string& address, const std::string& extra_gbk) {
    site_->add_saved_page(
        address, U("<html><head><title>宝贝详情-淘宝网</title></head><body style=\"margin:0\">" +
                   extra_gbk + "<p style=\"display:none\">" + std::string(1200, 'x') +
                   "</p><div style=\"display:block;height:42000px;\">详情</div></body></html>"));
  }
  // An item page 48000 pixels tall with the favourite, review and deal-record links 1000, 3000
  // and 5000 pixels down, and the close links of its pop-ups.
  std::string serve_item_with_links(int id) {
    const auto link = [](const std::string& attributes, const std::string& text) {
      return "<a " + attributes + " href=\"javascript:;\" style=\"display:block;height:20px\">" +
             text + "</a>";
    };
    return serve_item(
        id, "<div style=\"height:1000px\"></div>" + link("id=\"J_AddFavorite\"", "收藏宝贝") +
                "<div style=\"height:1980px\"></div>" + link("class=\"review-tab\"", "累计评价") +
                "<div style=\"height:1980px\"></div>" + link("class=\"deal-tab\"", "成交记录") +
                "<div style=\"height:980px\"></div>" + kPopUpCloseLinks);
  }
  // Close links of pop-ups that are not showing; the closers click them all the same.
  static constexpr const char* kPopUpCloseLinks =
      "<div style=\"display:none\">"
      "<a class=\"login-close J_LoginClose\" href=\"javascript:;\">关闭</a>"
      "<a class=\"J_Del close-btn\" href=\"javascript:;\">×</a>"
      "<a class=\"mui-dialog-close mui-overlay-close\" href=\"javascript:;\">×</a></div>";
  std::string site_item() const { return sim::item_url(site_->catalog(), sim::default_item_id()); }
  static web::Document& doc() { return *gWebBrowser->Document(); }
  static const std::vector<std::string>& requested() { return ieWin_f->wb->engine().requested(); }
};

// Each step is one direct call: the page is shown with the run stopped, so the gate neither resets
// the page nor starts the step timer, and the recorder takes what the step posted right after it.
class ItemSteps : public ItemPageTest {
 protected:
  void SetUp() override {
    ItemPageTest::SetUp();
    recorder_ = std::make_unique<PostRecorder>();
  }
  void TearDown() override {
    recorder_.reset();
    ItemPageTest::TearDown();
  }

  static TRunInfo info() {
    TRunInfo i = run_info(0);
    i.OtherShopBrowserSec = 20;
    i.MainItemBrowserSec = 20;
    i.OtherItemBrowserSecInThisShop = 20;
    return i;
  }

  void show(const std::string& address, const TRunInfo& run, const std::string& label) {
    RunState = rsStopped;
    ShowIeWin(address, run);
    platform::run_until(
        [&] {
          return !ieWin_f->wb->Busy() && gWebBrowser && gWebBrowser->Document() &&
                 gWebBrowser->Document()->URL_utf8() == address;
        },
        20000);
    ieWin_f->timDoc->Enabled =
        false;  // a page opened by an earlier case's move may have started it
    RunState = rsRunning;
    gStepLabel = label;
    gStepSec = 0;
    gBodyHeight = 0;
  }

  struct Tick {
    std::int32_t N;
    Posts posts;
    std::string trace;  // see StepTrace
  };
  Tick tick() {
    const std::int32_t N = gStepSec + 1;
    StepTrace trace;
    trace.begin(gWebBrowser->Document().get());
    ieWin_f->RunBrowseStep();
    trace.finish();
    platform::run_until_idle();
    return {N, recorder_->take_posts(), trace.text(bottom())};
  }
  // The page's bottom scroll position.
  static int bottom() {
    return std::max(0, doc().body()->scrollHeight() - doc().parentWindow().viewport_height());
  }
  // Steps up to the one that sees `last_N`, keyed by the count each step saw.
  std::map<std::int32_t, Tick> run_through(std::int32_t last_N) {
    std::map<std::int32_t, Tick> ticks;
    for (int guard = 0; gStepSec < last_N && guard < 500; ++guard) {
      Tick t = tick();
      ticks[t.N] = t;
    }
    return ticks;
  }

  std::unique_ptr<PostRecorder> recorder_;
};

TEST_F(ItemSteps, EachPhasePostsItsOwnHeadAndTails) {
  const std::string c1 = serve_item(900101), c2 = serve_item(900102);
  const std::string o1 = serve_item(900201), o2 = serve_item(900202);
  struct Row {
    const char* label;
    std::string countdown_9, countdown_1, browsing_k1, end_n0;
  } rows[] = {
      {"货比N家1", "打开{货比N家1}商品页面成功(1秒), 将在9秒后滚动浏览商品页面...",
       "打开{货比N家1}商品页面成功(9秒), 将在1秒后滚动浏览商品页面...",
       "打开{货比N家1}商品页面成功(11秒), 正在滚动浏览商品页面中(1秒)..., h=3000, y=150",
       "打开{货比N家1}商品页面成功(30秒), 滚动浏览商品页面完毕(0秒), "
       "将在5后打开{货比N家2}商品页面..."},
      {kMain, MainHead(1) + ", 将在9后滚动浏览商品页面...",
       MainHead(9) + ", 将在1后滚动浏览商品页面...",
       MainHead(11) + ", 正在滚动浏览商品页面中(1秒)..., h=3000, y=150", MainHead(30)},
      {"本店其它商品1", "打开<本店其它商品1>成功(1秒), 店名=暮云裁衣坊, 将在9后滚动浏览...",
       "打开<本店其它商品1>成功(9秒), 店名=暮云裁衣坊, 将在1后滚动浏览...",
       "打开<本店其它商品1>成功(11秒), 店名=暮云裁衣坊, 正在滚动浏览中(1秒)..., h=3000, y=150",
       "打开<本店其它商品1>成功(30秒), 店名=暮云裁衣坊, 滚动浏览商品页面完毕(0秒), "
       "将在5秒后打开<本店其它商品2>页面..." +
           o2},
  };
  const std::string page = serve_item(900001);
  for (const Row& row : rows) {
    SCOPED_TRACE(U(row.label));
    TRunInfo run = info();
    run.OtherShopCount = 2;
    run.OtherItemCountInThisShop = 2;
    show(page, run, row.label);
    gCompareURLs = {c1, c2};
    gOtherItemURLs = {o1, o2};

    EXPECT_EQ(tick().posts, Line(row.countdown_9));
    gStepSec = 8;
    EXPECT_EQ(tick().posts, Line(row.countdown_1));
    // An odd count measures nothing, so the height set here stands.
    gStepSec = 10;
    gBodyHeight = 3000;
    EXPECT_EQ(tick().posts, Line(row.browsing_k1));
    gStepSec = 29;
    EXPECT_EQ(tick().posts, Line(row.end_n0));
  }
}

TEST_F(ItemSteps, ShotsFallOnTheirTicksAndSkipTheCountsTheyAdd) {
  struct Shot {
    std::string tag;
    std::string trace;  // an even N first measures the page (100 ms); the page is 42000 tall
  };
  struct Row {
    const char* what;
    const char* label;
    int B;
    bool mid, foot;
    std::map<int, Shot> cuts;  // N -> place tag and what the step did
    std::set<int> skipped;     // counts no step sees up to the first end-of-page step
    int first_end_N;
  } rows[] = {
      // clang-format off
      {"comparison", "货比N家1", 20, true, true,
       {{10, {"货比N家1-页头", "100ms scroll:1000 100ms scroll:0 100ms hint 100ms cut@0"}},
        {20, {"货比N家1-页中", "100ms hint 100ms cut@16800"}},
        {30, {"货比N家1-页尾", "100ms scroll:end 1000ms scroll:end hint 100ms cut@end"}}},
       {11, 21, 31}, 32},
      {"main, odd B", kMain, 55, true, true,
       {{10, {"所找商品-页头", "100ms scroll:1000 100ms scroll:0 100ms hint 100ms cut@0"}},
        {37, {"所找商品-页中", "100ms hint 100ms cut@19838"}},
        {65, {"所找商品-页尾", "scroll:end 1000ms scroll:end 100ms hint 100ms cut@end"}}},
       {11, 38, 66, 67}, 68},
      {"other", "本店其它商品1", 21, true, true,
       {{10, {"本店其它商品1-页头", "100ms scroll:0 hint 100ms cut@0"}},
        {20, {"本店其它商品1-页中", "100ms hint 100ms cut@16000"}},
        {31, {"本店其它商品1-页尾", "scroll:end 1000ms scroll:end hint 100ms cut@end"}}},
       {32}, 33},
      {"main, no middle or foot", kMain, 20, false, false,
       {{10, {"所找商品-页头", "100ms scroll:1000 100ms scroll:0 100ms hint 100ms cut@0"}}},
       {11}, 30},
      // clang-format on
  };
  const std::string page = serve_item(900001);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    TRunInfo run = info();
    run.OtherShopCount = 2;
    run.OtherShopBrowserSec = run.MainItemBrowserSec = run.OtherItemBrowserSecInThisShop = row.B;
    run.IsCutOtherShopPageMid = run.IsCutPageMid = run.IsCutOtherItemPageMid = row.mid;
    run.IsCutOtherShopPageFooter = run.IsCutPageFooter = run.IsCutOtherItemPageFooter = row.foot;
    run.OtherItemCountInThisShop = 0;
    show(page, run, row.label);

    const auto ticks = run_through(row.first_end_N);
    for (int N = 1; N <= row.first_end_N; ++N) {
      SCOPED_TRACE(N);
      const auto it = ticks.find(N);
      if (row.skipped.count(N) != 0) {
        EXPECT_EQ(it, ticks.end());
        continue;
      }
      ASSERT_NE(it, ticks.end());
      if (const auto cut = row.cuts.find(N); cut != row.cuts.end()) {
        EXPECT_EQ(it->second.posts, Cut(cut->second.tag));
        EXPECT_EQ(it->second.trace, cut->second.trace);
      } else {
        // Every other tick posts one line; after the browsing ticks, the end-of-page line.
        ASSERT_EQ(it->second.posts.size(), 1u);
        EXPECT_EQ(it->second.posts[0].find(U("请求发送截屏")), std::string::npos);
      }
    }
  }
}

TEST_F(ItemSteps, BrowsingScrollsOnlyWhenTheCountIsAMultipleOfThree) {
  show(serve_item(900001), info(), kMain);
  gStepSec = 11;  // the first step measures the page: its count is even
  for (int k = 2; k < 20; ++k) {
    doc().parentWindow().scrollTo(0, 7);
    const Tick t = tick();
    SCOPED_TRACE(t.N);
    ASSERT_GT(gBodyHeight, 30000);
    const int y = (gBodyHeight / 20) * k;
    EXPECT_EQ(t.posts, Line(MainHead(t.N) + ", 正在滚动浏览商品页面中(" + S(k) +
                            "秒)..., h=" + S(gBodyHeight) + ", y=" + S(y)));
    EXPECT_EQ(doc().parentWindow().scroll_y(), t.N % 3 == 0 ? y : 7);
    EXPECT_EQ(t.trace, std::string(t.N % 2 == 0 ? "100ms " : "") +
                           (t.N % 3 == 0 ? "scroll:" + S(y) + " " : "") + "hint");
  }
}

TEST_F(ItemSteps, AnUnmeasuredHeightScrollsToZeroAndTheFootShotToFiveThousand) {
  // Odd counts do not measure the page, so the height given here is the one the step uses.
  for (const int h : {0, 2000}) {
    SCOPED_TRACE(h);
    TRunInfo run = info();
    run.MainItemBrowserSec = 21;
    run.IsCutPageFooter = true;
    show(serve_item(900001), run, kMain);
    gBodyHeight = h;
    gStepSec = 14;
    doc().parentWindow().scrollTo(0, 7);
    EXPECT_EQ(tick().posts, Line(MainHead(15) + ", 正在滚动浏览商品页面中(5秒)..., h=" + S(h) +
                                 ", y=" + S((h / 21) * 5)));
    EXPECT_EQ(doc().parentWindow().scroll_y(), (h / 21) * 5);
    gStepSec = 30;
    const Tick foot = tick();
    EXPECT_EQ(foot.posts, Cut("所找商品-页尾"));
    EXPECT_EQ(foot.trace, "scroll:" + S(h + 500) + " 1000ms scroll:" + S(h + 5000) +
                              " 100ms hint 100ms cut@" + S(h + 5000));
    EXPECT_EQ(gStepSec, 33);
  }
}

TEST_F(ItemSteps, AComparisonItemCountsDownAndMovesAtSix) {
  const std::string c1 = serve_item(900101), c2 = serve_item(900102);
  const std::string found = serve_item(900300);
  struct Row {
    const char* what;
    const char* label;
    int count;
    std::vector<std::string> urls;
    const char* next_label;
    std::string address;
    std::string note;  // posted on the moving tick instead of nothing
    const char* move_trace;
  } rows[] = {
      {"to the next comparison item",
       "货比N家1",
       2,
       {c1, c2},
       "货比N家2",
       c2,
       "",
       "100ms navigate"},
      {"the last one, to the shop's item",
       "货比N家2",
       2,
       {c1, c2},
       kMain,
       found,
       "",
       "100ms navigate"},
      {"no entry for the next one",
       "货比N家1",
       3,
       {c1},
       kMain,
       found,
       "只找到1家货比商品(设定3家), 将直接打开所找商品页面...",
       "100ms hint navigate"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    TRunInfo run = info();
    run.OtherShopCount = row.count;
    show(row.urls.front(), run, row.label);
    gCompareURLs = row.urls;
    gFoundItemURL = found;
    const std::size_t loads = requested().size();

    gStepSec = W + 20 - 1;
    for (int n = 0; n <= 5; ++n) {
      SCOPED_TRACE(n);
      const std::string t = S(5 - n);
      const std::string tail = row.next_label == std::string(kMain)
                                   ? ", 将在" + t + "秒后打开所找商品页面..."
                                   : ", 将在" + t + "后打开{" + row.next_label + "}商品页面...";
      EXPECT_EQ(tick().posts, Line("打开{" + std::string(row.label) + "}商品页面成功(" + S(30 + n) +
                                   "秒), 滚动浏览商品页面完毕(" + S(n) + "秒)" + tail));
    }
    EXPECT_EQ(requested().size(), loads);
    const Tick move = tick();
    EXPECT_EQ(move.posts, row.note.empty() ? Posts{} : Line(row.note));
    EXPECT_EQ(move.trace, row.move_trace);
    EXPECT_EQ(gStepLabel, row.next_label);
    EXPECT_EQ(gStepSec, 0);
    ASSERT_EQ(requested().size(), loads + 1);
    EXPECT_EQ(requested().back(), row.address);
  }
}

// What one end-of-page step does.
enum class Act {
  line,        // the phase's line
  foot,        // the foot shot
  fav,         // the favourite shot
  review,      // the review tab's shot
  deal,        // the deal record's shot
  move,        // opens the next page, posting nothing
  completion,  // the completion line
  done,        // the completion, then the completion line
  note,        // the note on fewer other items found
};
// n -> act and what the step did (see StepTrace; an even count first measures the page), step by
// step.
struct CourseTick {
  int n;
  Act act;
  const char* trace;
};
using Course = std::vector<CourseTick>;

// The favourite, review and deal-record shots on the page of serve_item_with_links, the pop-ups
// closed ahead of the review.
const char* const kFavouriteShot = "scroll:0 100ms click:J_AddFavorite@0 1000ms hint 100ms cut@0";
const char* const kReviewShot =
    "click:login-close@0 click:J_Del@0 click:mui-dialog-close@0 "
    "scroll:3000 100ms click:review-tab@3000 1000ms hint 100ms cut@3000";
const char* const kDealShot = "scroll:5000 100ms click:deal-tab@5000 1000ms hint 100ms cut@5000";
const char* const kMainFootShot = "100ms scroll:end 1000ms scroll:end 100ms hint 100ms cut@end";

TEST_F(ItemSteps, TheShopsItemShootsFavouriteReviewAndDealThenCompletes) {
  const std::string bare = serve_item(900001, kPopUpCloseLinks);
  const std::string links = serve_item_with_links(900002);
  struct Row {
    const char* what;
    bool foot;
    bool links;
    Course course;
  } rows[] = {
      // clang-format off
      {"foot shot, links found", true, true,
       {{0, Act::foot, kMainFootShot}, {3, Act::fav, kFavouriteShot},
        {5, Act::review, kReviewShot}, {7, Act::deal, kDealShot}, {9, Act::line, "hint"},
        {10, Act::done, "100ms done hint"}, {11, Act::completion, "hint"},
        {12, Act::completion, "100ms hint"}}},
      {"no foot shot, links found", false, true,
       {{0, Act::line, "100ms hint"}, {1, Act::line, "hint"}, {2, Act::line, "100ms hint"},
        {3, Act::fav, kFavouriteShot}, {5, Act::review, kReviewShot}, {7, Act::deal, kDealShot},
        {9, Act::line, "hint"}, {10, Act::done, "100ms done hint"},
        {11, Act::completion, "hint"}}},
      {"foot shot, no links", true, false,
       {{0, Act::foot, kMainFootShot}, {3, Act::line, "hint"},
        {4, Act::line, "100ms click:login-close@end click:J_Del@end click:mui-dialog-close@end hint"},
        {5, Act::line, "click:login-close@end click:J_Del@end click:mui-dialog-close@end hint"},
        {6, Act::line, "100ms hint"}, {7, Act::line, "hint"}, {8, Act::line, "100ms hint"},
        {9, Act::line, "hint"}, {10, Act::done, "100ms done hint"},
        {11, Act::completion, "hint"}}},
      {"no foot shot, no links", false, false,
       {{0, Act::line, "100ms hint"}, {1, Act::line, "hint"}, {2, Act::line, "100ms hint"},
        {3, Act::line, "hint"},
        {4, Act::line, "100ms click:login-close@0 click:J_Del@0 click:mui-dialog-close@0 hint"},
        {5, Act::line, "click:login-close@0 click:J_Del@0 click:mui-dialog-close@0 hint"},
        {6, Act::line, "100ms hint"}, {7, Act::line, "hint"}, {8, Act::line, "100ms hint"},
        {9, Act::line, "hint"}, {10, Act::done, "100ms done hint"},
        {11, Act::completion, "hint"}, {12, Act::completion, "100ms hint"}}},
      // clang-format on
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    TRunInfo run = info();
    run.MainItemBrowserSec = 6;
    run.IsCutPageFooter = row.foot;
    run.FavItem = run.IsCutReview = run.IsCutDeal = true;
    run.OtherItemCountInThisShop = 0;
    show(row.links ? links : bare, run, kMain);
    const std::size_t loads = requested().size();

    gStepSec = W + 6 - 1;
    for (const auto& [n, act, trace] : row.course) {
      SCOPED_TRACE(n);
      const Tick t = tick();
      ASSERT_EQ(t.N, W + 6 + n);
      EXPECT_EQ(t.trace, trace);
      const std::string line = MainHead(t.N);
      switch (act) {
        case Act::line:
          EXPECT_EQ(t.posts, Line(line));
          break;
        case Act::foot:
          EXPECT_EQ(t.posts, Cut("所找商品-页尾"));
          break;
        case Act::fav:
          EXPECT_EQ(t.posts, Cut("收藏商品"));
          break;
        case Act::review:
          EXPECT_EQ(t.posts, Cut("累计评价"));
          break;
        case Act::deal:
          EXPECT_EQ(t.posts, Cut("成交记录"));
          break;
        case Act::done:
          EXPECT_EQ(t.posts, kDone + Line(Completion(n, line)));
          break;
        case Act::completion:
          EXPECT_EQ(t.posts, Line(Completion(n, line)));
          break;
        default:
          FAIL();
      }
    }
    EXPECT_EQ(gStepLabel, kMain);
    EXPECT_EQ(requested().size(), loads);
  }
}

TEST_F(ItemSteps, AFoundLinkIsScrolledToOnlyWhenItStandsMoreThan100PixelsDown) {
  struct Row {
    const char* what;
    int n;                   // the end-of-page tick of the shot
    const char* attributes;  // the anchor's
    const char* text;        // by which its finder knows it
    const char* tag;
    int top;
    std::string trace;  // the page stands at 7 before the tick
  } rows[] = {
      {"favourite at 100", 3, "id=\"J_AddFavorite\"", "收藏宝贝", "收藏商品", 100,
       "100ms click:J_AddFavorite@7 1000ms hint 100ms cut@7"},
      {"favourite at 101", 3, "id=\"J_AddFavorite\"", "收藏宝贝", "收藏商品", 101,
       "scroll:0 100ms click:J_AddFavorite@0 1000ms hint 100ms cut@0"},
      {"review at 100", 5, "class=\"review-tab\"", "累计评价", "累计评价", 100,
       "100ms click:review-tab@7 1000ms hint 100ms cut@7"},
      {"review at 101", 5, "class=\"review-tab\"", "累计评价", "累计评价", 101,
       "scroll:101 100ms click:review-tab@101 1000ms hint 100ms cut@101"},
      {"deal record at 100", 7, "class=\"deal-tab\"", "成交记录", "成交记录", 100,
       "100ms click:deal-tab@7 1000ms hint 100ms cut@7"},
      {"deal record at 101", 7, "class=\"deal-tab\"", "成交记录", "成交记录", 101,
       "scroll:101 100ms click:deal-tab@101 1000ms hint 100ms cut@101"},
  };
  int id = 900400;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    TRunInfo run = info();
    run.MainItemBrowserSec = 6;
    run.FavItem = row.n == 3;
    run.IsCutReview = row.n == 5;
    run.IsCutDeal = row.n == 7;
    run.OtherItemCountInThisShop = 0;
    show(serve_item(++id, "<div style=\"height:" + S(row.top) + "px\"></div><a " +
                              row.attributes +
                              " href=\"javascript:;\" style=\"display:block;height:20px\">" +
                              row.text + "</a>"),
         run, kMain);
    gStepSec = W + 6 + row.n - 1;  // an odd count: no measurement before the shot
    doc().parentWindow().scrollTo(0, 7);
    const Tick t = tick();
    EXPECT_EQ(t.posts, Cut(row.tag));
    EXPECT_EQ(t.trace, row.trace);
    EXPECT_EQ(gStepSec, W + 6 + row.n + 1);
  }
}

TEST_F(ItemSteps, TheShopsItemOpensOtherItemOneAtTenOrEndsWhenNoneWasFound) {
  const std::string o1 = serve_item(900201), o2 = serve_item(900202);
  struct Row {
    const char* what;
    std::vector<std::string> others;
    Posts at_10;
    const char* trace_10;
    const char* label_after;
  } rows[] = {
      {"other items found",
       {o1, o2},
       Line("已找到本店其它商品1, 即将打开浏览(0秒)..." + o1),
       "100ms hint 100ms navigate",
       "本店其它商品1"},
      {"none found",
       {},
       Line("只找到0个本店其它商品(设定3个), 提前结束浏览...") + kDone,
       "100ms hint done",
       kMain},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    TRunInfo run = info();
    run.MainItemBrowserSec = 6;
    run.OtherItemCountInThisShop = 3;
    show(serve_item(900001), run, kMain);
    gOtherItemURLs = row.others;
    const std::size_t loads = requested().size();

    gStepSec = W + 6 + 9 - 1;
    EXPECT_EQ(tick().posts, Line(MainHead(25)));
    const Tick at_10 = tick();
    EXPECT_EQ(at_10.posts, row.at_10);
    EXPECT_EQ(at_10.trace, row.trace_10);
    EXPECT_EQ(gStepLabel, row.label_after);
    if (row.others.empty()) {
      EXPECT_EQ(requested().size(), loads);
      // The completion lines follow, the completion itself is not posted again.
      EXPECT_EQ(tick().posts, Line(Completion(11, MainHead(27))));
      EXPECT_EQ(tick().posts, Line(Completion(12, MainHead(28))));
    } else {
      EXPECT_EQ(gStepSec, 0);
      ASSERT_EQ(requested().size(), loads + 1);
      EXPECT_EQ(requested().back(), o1);
    }
  }
}

TEST_F(ItemSteps, OtherItemsMoveAtFiveAndTheLastOneFavouritesAndCompletes) {
  const std::string o1 = serve_item(900201), o2 = serve_item(900202);
  const std::string page = serve_item_with_links(900203);
  struct Row {
    const char* what;
    const char* label;
    int count;
    std::vector<std::string> others;
    bool fav_item;
    std::string next;  // the next item's line tail, empty for the last
    Course course;
  } rows[] = {
      // clang-format off
      {"not the last", "本店其它商品1", 2, {o1, o2}, true, "本店其它商品2>页面..." + o2,
       {{0, Act::line, "100ms hint"}, {1, Act::line, "hint"}, {2, Act::line, "100ms hint"},
        {3, Act::line, "hint"},
        {4, Act::line, "100ms click:login-close@0 click:J_Del@0 click:mui-dialog-close@0 hint"},
        {5, Act::move, "click:login-close@0 click:J_Del@0 click:mui-dialog-close@0 navigate"}}},
      {"the last", "本店其它商品2", 2, {o1, o2}, true, "",
       {{0, Act::line, "100ms hint"}, {1, Act::line, "hint"}, {2, Act::line, "100ms hint"},
        {3, Act::fav, kFavouriteShot},
        {5, Act::line, "click:login-close@0 click:J_Del@0 click:mui-dialog-close@0 hint"},
        {6, Act::line, "100ms hint"}, {7, Act::line, "hint"}, {8, Act::line, "100ms hint"},
        {9, Act::line, "hint"}, {10, Act::completion, "100ms hint"},
        {11, Act::done, "done hint"}, {12, Act::completion, "100ms hint"},
        {13, Act::completion, "hint"}}},
      {"the last, without favourite", "本店其它商品2", 2, {o1, o2}, false, "",
       {{2, Act::line, "100ms hint"}, {3, Act::line, "hint"}, {4, Act::line, "100ms hint"}}},
      {"the last of fewer than set", "本店其它商品1", 3, {o1}, true, "",
       {{0, Act::line, "100ms hint"}, {1, Act::line, "hint"}, {2, Act::line, "100ms hint"},
        {3, Act::fav, kFavouriteShot},
        {5, Act::line, "click:login-close@0 click:J_Del@0 click:mui-dialog-close@0 hint"},
        {6, Act::line, "100ms hint"}, {7, Act::line, "hint"}, {8, Act::line, "100ms hint"},
        {9, Act::line, "hint"}, {10, Act::note, "100ms hint"},
        {11, Act::done, "done hint"}, {12, Act::completion, "100ms hint"}}},
      // clang-format on
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    TRunInfo run = info();
    run.OtherItemBrowserSecInThisShop = 6;
    run.OtherItemCountInThisShop = row.count;
    run.FavItem = row.fav_item;
    show(page, run, row.label);
    gOtherItemURLs = row.others;
    const std::size_t loads = requested().size();

    gStepSec = W + 6 + row.course.front().n - 1;
    for (const auto& [n, act, trace] : row.course) {
      SCOPED_TRACE(n);
      const Tick t = tick();
      ASSERT_EQ(t.N, W + 6 + n);
      EXPECT_EQ(t.trace, trace);
      std::string line = "打开<" + std::string(row.label) + ">成功(" + S(t.N) +
                         "秒), 店名=暮云裁衣坊, 滚动浏览商品页面完毕(" + S(n) + "秒)";
      if (!row.next.empty()) line += ", 将在" + S(5 - n) + "秒后打开<" + row.next;
      switch (act) {
        case Act::line:
          EXPECT_EQ(t.posts, Line(line));
          break;
        case Act::fav:
          EXPECT_EQ(t.posts, Cut("收藏本店其它商品"));
          break;
        case Act::move:
          EXPECT_EQ(t.posts, Posts{});
          EXPECT_EQ(gStepLabel, "本店其它商品2");
          EXPECT_EQ(gStepSec, 0);
          ASSERT_EQ(requested().size(), loads + 1);
          EXPECT_EQ(requested().back(), o2);
          break;
        case Act::completion:
          EXPECT_EQ(t.posts, Line(Completion(n, line)));
          break;
        case Act::done:
          EXPECT_EQ(t.posts, kDone + Line(Completion(n, line)));
          break;
        case Act::note:
          EXPECT_EQ(t.posts, Line("只找到1个本店其它商品(设定3个), 提前结束浏览..."));
          break;
        default:
          FAIL();
      }
    }
  }
}

TEST_F(ItemSteps, PopUpsAreClosedAtFourAndFiveWithTheFavouriteOnly) {
  const char* const dialogs[] = {"J_LoginDialog", "J_FavDialog", "J_TmallLoginOverlay"};
  const std::string page = serve_item(
      900001,
      "<div id=\"J_LoginDialog\"><a class=\"login-close J_LoginClose\" href=\"#\" "
      "data-sim-click=\"hide:J_LoginDialog\">关闭</a></div>"
      "<div id=\"J_FavDialog\"><a class=\"J_Del close-btn\" href=\"#\" "
      "data-sim-click=\"hide:J_FavDialog\">×</a></div>"
      "<div id=\"J_TmallLoginOverlay\"><a class=\"mui-dialog-close mui-overlay-close\" href=\"#\" "
      "data-sim-click=\"hide:J_TmallLoginOverlay\">×</a></div>");
  const std::string o2 = serve_item(900202);
  struct Row {
    const char* what;
    const char* label;
    bool fav_item;
    int last_n;
  } rows[] = {
      {"shop's item", kMain, true, 9},
      {"other item, not the last", "本店其它商品1", true, 5},
      {"shop's item without the favourite", kMain, false, 9},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    TRunInfo run = info();
    run.MainItemBrowserSec = run.OtherItemBrowserSecInThisShop = 6;
    run.FavItem = row.fav_item;
    run.OtherItemCountInThisShop = 2;
    show(page, run, row.label);
    gOtherItemURLs = {page, o2};

    gStepSec = W + 6 - 1;
    for (int n = 0; n <= row.last_n; ++n) {
      SCOPED_TRACE(n);
      for (const char* id : dialogs)
        doc().getElementById(id)->setAttribute("style", "display:block");
      const auto document = gWebBrowser->Document();  // the move at n = 5 starts a new load only
      tick();
      const bool closes = row.fav_item && (n == 4 || n == 5);
      for (const char* id : dialogs) {
        EXPECT_EQ(document->getElementById(id)->layout_box().present, !closes) << id;
      }
    }
  }
}

TEST_F(ItemSteps, TheShopsItemCollectsItsOtherItemsOnCountdownThree) {
  const std::string page = "http://item.taobao.com/item.htm?id=500";
  const std::string found = "http://item.taobao.com/item.htm?id=600";
  serve(page,
        "<a href=\"http://item.taobao.com/item.htm?id=101\" title=\"一\">1</a>"
        "<a href=\"#\" data-u=\"http://item.taobao.com/item.htm?id=102\" title=\"井号\">2</a>"
        "<a href=\"http://item.taobao.com/item.htm?id=103\">无标题</a>"
        "<a class=\"pingjia\" href=\"http://item.taobao.com/item.htm?id=104\" title=\"评价\">4</a>"
        "<a href=\"http://item.taobao.com/item.htm?id=500\" title=\"本页\">5</a>"
        "<a href=\"http://item.taobao.com/item.htm?id=600\" title=\"所找\">6</a>"
        "<a href=\"http://detail.tmall.com/item.htm?id=600&amp;x=1\" title=\"所找的号\">7</a>"
        "<a class=\"again\" href=\"http://item.taobao.com/item.htm?id=101\" title=\"再次\">8</a>"
        "<a href=\"?id=109\" data-u=\"item.taobao.com/item.htm\" title=\"短\">9</a>"
        "<div title=\"非链接\">http://item.taobao.com/item.htm?id=110</div>"
        "<a href=\"http://detail.tmall.com/item.htm?id=105\" title=\"天猫\">10</a>"
        "<a href=\"http://item.taobao.com/item.htm?id=106&amp;SPM=AB\" title=\"大写\">11</a>"
        "<a href=\"http://item.taobao.com/item.htm?id=107\" title=\"后来\">12</a>");
  const std::vector<std::string> first_three = {"http://item.taobao.com/item.htm?id=101",
                                                "http://detail.tmall.com/item.htm?id=105",
                                                "http://item.taobao.com/item.htm?id=106&spm=ab"};
  std::vector<std::string> all_four = first_three;
  all_four.push_back("http://item.taobao.com/item.htm?id=107");
  const std::vector<std::string> kept = {"http://kept.example.com/item.htm?id=1"};
  struct Row {
    int count;
    std::vector<std::string> listed;
  } rows[] = {{3, first_three}, {5, all_four}, {0, kept}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.count);
    TRunInfo run = info();
    run.OtherItemCountInThisShop = row.count;
    show(page, run, kMain);
    gFoundItemURL = found;
    gOtherItemURLs = kept;
    ieWin_f->htmlList->Lines.set_items(kept);

    run_through(6);
    EXPECT_EQ(gOtherItemURLs, kept);
    // The collecting step still posts its countdown line.
    EXPECT_EQ(tick().posts, Line(MainHead(7) + ", 将在3后滚动浏览商品页面..."));
    EXPECT_EQ(gOtherItemURLs, row.listed);
    EXPECT_EQ(ieWin_f->htmlList->Lines.items(), row.listed);
  }
}

TEST_F(ItemSteps, TheCollectionSkipsShortAddressesAndTheSameEmptyIdAsThePage) {
  // Neither the page's address nor one of its links has an item id: two empty ids are the same.
  const std::string page = "http://item.taobao.com/item.htm?x=500";
  serve(page,
        "<a href=\"?id=123456\" data-u=\"item.taobao.com/item.htm\" title=\"十个字符\">1</a>"
        "<a href=\"?id=1234567\" data-u=\"item.taobao.com/item.htm\" title=\"十一个\">2</a>"
        "<a href=\"http://item.taobao.com/item.htm?x=2\" title=\"无号\">3</a>"
        "<a href=\"http://item.taobao.com/item.htm?id=7\" title=\"有号\">4</a>");
  TRunInfo run = info();
  run.OtherItemCountInThisShop = 5;
  show(page, run, kMain);
  gFoundItemURL = "http://item.taobao.com/item.htm?id=600";
  run_through(7);
  EXPECT_EQ(gOtherItemURLs,
            (std::vector<std::string>{"?id=1234567", "http://item.taobao.com/item.htm?id=7"}));
}

TEST_F(ItemSteps, AnItemPageUnderAnotherLabelGetsOnlyThePrologue) {
  const std::string not_an_item = "http://item.taobao.com/shop.htm?id=1";
  serve(not_an_item, "");
  const std::vector<std::string> kept = {"http://kept.example.com/item.htm?id=1"};
  struct Row {
    const char* what;
    std::string address;
    const char* label;
  } rows[] = {
      {"no label", site_item(), ""},
      {"search label", site_item(), "搜索商品"},
      {"a label that only begins like the shop's item", site_item(), "打开所找商品1"},
      {"no item page", not_an_item, kMain},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    TRunInfo run = info();
    run.OtherItemCountInThisShop = 3;
    show(row.address, run, row.label);
    gOtherItemURLs = kept;
    const std::size_t loads = requested().size();
    doc().parentWindow().scrollTo(0, 7);

    for (int N = 1; N <= 12; ++N) EXPECT_EQ(tick().posts, Posts{}) << N;
    EXPECT_EQ(gStepSec, 12);
    EXPECT_EQ(gStepLabel, row.label);
    EXPECT_EQ(gOtherItemURLs, kept);
    EXPECT_EQ(doc().parentWindow().scroll_y(), 7);
    EXPECT_EQ(requested().size(), loads);
  }
}

// Whole stretches of a run on the step timer, with the stand-in console serving the requests.
class ItemRuns : public ItemPageTest {
 protected:
  void SetUp() override {
    ItemPageTest::SetUp();
    console_ = std::make_unique<ConsoleStandIn>();
  }
  void TearDown() override {
    console_.reset();
    ItemPageTest::TearDown();
  }
  std::unique_ptr<ConsoleStandIn> console_;
};

TEST_F(ItemRuns, ShortListsEndTheirStageEarlyAndSayHowManyWereFound) {
  // The shop offers two other items where three are asked for; one comparison address of three.
  sim::CatalogBuilder builder;
  const std::size_t shop = builder.add_shop(U("暮云裁衣坊"));
  const sim::ItemId main_id = builder.add_item(shop, U("纯棉连衣裙 主款"), "128.00");
  const sim::ItemId first_id = builder.add_item(shop, U("纯棉连衣裙 二款"), "98.00");
  const sim::ItemId second_id = builder.add_item(shop, U("纯棉连衣裙 三款"), "88.00");
  site_ = std::make_unique<sim::Site>(builder.build());
  web::browser_environment().source = site_.get();
  const std::string main_url = sim::item_url(site_->catalog(), main_id);
  const std::string o1 = sim::item_url(site_->catalog(), first_id);
  const std::string o2 = sim::item_url(site_->catalog(), second_id);
  const std::string c1 = serve_item(900101);

  TRunInfo run = run_info(0);
  run.FavItem = true;
  run.OtherShopCount = 3;
  run.OtherShopBrowserSec = 4;
  run.MainItemBrowserSec = 4;
  run.OtherItemCountInThisShop = 3;
  run.OtherItemBrowserSecInThisShop = 4;
  gFoundItemURL = main_url;
  ShowIeWin(c1, run);
  gCompareURLs = {c1};  // the run stands on its first comparison item
  gStepLabel = "货比N家1";
  RunState = rsRunning;
  platform::run_until([&] { return console_->done_count() > 0; }, 30 * 60 * 1000);
  platform::advance(3000);

  std::vector<std::string> cut_tags;
  for (const char* tag : {"货比N家1-页头", "所找商品-页头", "收藏商品", "本店其它商品1-页头",
                          "本店其它商品2-页头", "收藏本店其它商品"}) {
    cut_tags.push_back(U(tag));
  }
  EXPECT_EQ(console_->cut_tags(), cut_tags);
  EXPECT_EQ(console_->done_count(), 1);
  EXPECT_EQ(console_->overlapping_requests(), 0);

  std::vector<std::string> items_opened;
  for (const std::string& address : requested()) {
    if (text::contains(address, "item.htm")) items_opened.push_back(address);
  }
  EXPECT_EQ(items_opened, (std::vector<std::string>{c1, main_url, o1, o2}));

  // The notes stand in the log where the stage ends: before the shop's item opens, and before
  // the completion lines that follow the completion.
  std::vector<std::string> lines;
  for (const auto& entry : console_->lines()) lines.push_back(entry.text);
  const auto at = [&](const std::string& gbk) {
    return std::find(lines.begin(), lines.end(), U(gbk)) - lines.begin();
  };
  const auto compare_note = at("只找到1家货比商品(设定3家), 将直接打开所找商品页面...");
  const auto other_note = at("只找到2个本店其它商品(设定3个), 提前结束浏览...");
  const auto move_to_first = at("已找到本店其它商品1, 即将打开浏览(0秒)..." + o1);
  ASSERT_LT(other_note, static_cast<std::ptrdiff_t>(lines.size()));
  EXPECT_LT(compare_note, move_to_first);
  EXPECT_LT(move_to_first, other_note);
  for (std::ptrdiff_t i = 0; i < other_note; ++i) {
    EXPECT_NE(lines[static_cast<std::size_t>(i)].rfind(U("★★已完成浏览所有页面("), 0), 0u) << i;
  }
  EXPECT_EQ(lines[static_cast<std::size_t>(other_note) + 1].rfind(
                U("★★已完成浏览所有页面(11秒), 打开<本店其它商品2>"), 0),
            0u);
  EXPECT_EQ(lines.back().rfind(U("★★已完成浏览所有页面("), 0), 0u);
}

}  // namespace
