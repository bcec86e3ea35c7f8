// The browser control's engine: loads through the loop, frames, browser objects, clicks, faults.
#include <gtest/gtest.h>

#include <map>

#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/queue.h"
#include "platform/random.h"
#include "platform/text.h"
#include "platform/web/browser.h"
#include "platform/web/document.h"
#include "platform/web/dom_error.h"
#include "platform/web/element.h"

namespace web {
namespace {

// Pages by address; anything else fails to load.
struct FakeSource : PageSource {
  std::map<std::string, PageResponse> pages;
  std::vector<PageRequest> requests;  // the answer to requests[i] has the mark i + 1
  std::vector<std::string> outside;
  std::vector<std::pair<std::string, FrameSkip>> not_loaded;
  std::vector<std::uint64_t> replaced;
  std::vector<std::uint64_t> arrived;

  void add(const std::string& url, const std::string& body, std::uint32_t extra_latency_ms = 0) {
    PageResponse r;
    r.body = "<html><head><title>" + url + "</title></head><body>" + body + "</body></html>";
    r.extra_latency_ms = extra_latency_ms;
    pages[url] = r;
  }
  PageResponse load(const PageRequest& request) override {
    requests.push_back(request);
    std::string key = request.url.substr(0, request.url.find('?'));
    auto it = pages.find(request.url);
    if (it == pages.end()) it = pages.find(key);
    if (it == pages.end()) {
      PageResponse missing;
      missing.ok = false;
      return missing;
    }
    PageResponse answer = it->second;
    answer.answer_id = requests.size();
    return answer;
  }
  void opened_outside(const std::string& url) override { outside.push_back(url); }
  void frame_not_loaded(const PageRequest& request, FrameSkip why) override {
    EXPECT_TRUE(request.frame);
    not_loaded.emplace_back(request.url, why);
  }
  void load_replaced(std::uint64_t answer_id) override { replaced.push_back(answer_id); }
  void load_arrived(std::uint64_t answer_id) override { arrived.push_back(answer_id); }
  std::vector<std::string> urls() const {
    std::vector<std::string> out;
    for (const PageRequest& r : requests) out.push_back(r.url);
    return out;
  }
};

struct Completion {
  BrowserObjectPtr object;
  std::string url;  // UTF-8
  std::uint64_t at_ms;
};

class BrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::reset_desktop();
    browser.set_source(&source);
    browser.set_size(1000, 600);
    browser.set_on_document_complete([this](const BrowserObjectPtr& pDisp, const std::string& url) {
      completions.push_back({pDisp, text::gbk_to_utf8(url), platform::now_ms()});
    });
  }
  // Loads an address and runs the loop until its top-level document has completed.
  void open(const std::string& url) {
    browser.navigate_utf8(url);
    settle();
  }
  void settle() {
    platform::run_until([this] { return !browser.busy(); }, 60'000);
    platform::run_until_idle();
  }
  std::string shown() const { return browser.Document() ? browser.Document()->URL_utf8() : ""; }
  // Clicks the link `id` in `frame`'s document and expects that frame alone to load `url`.
  void click_expecting_the_frame_alone(const BrowserObjectPtr& frame, const std::string& id,
                                       const std::string& url) {
    completions.clear();
    frame->Document()->getElementById_utf8(id)->click();
    platform::advance(5'000);
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_EQ(completions[0].object, frame);
    EXPECT_EQ(completions[0].url, url);
  }

  FakeSource source;
  Browser browser;
  std::vector<Completion> completions;
};

TEST_F(BrowserTest, FramesCompleteFirstEachWithItsOwnBrowserObjectAndTheTopLevelLast) {
  source.add("http://a.test/", "<iframe id='f1' src='/one.htm' style='width:200px;height:80px'></iframe>"
                               "<p>text</p><iframe name='two' src='http://b.test/two.htm'></iframe>");
  source.add("http://a.test/one.htm", "<iframe src='/inner.htm'></iframe>");
  source.add("http://a.test/inner.htm", "inner");
  source.add("http://b.test/two.htm", "two");
  open("http://a.test/");

  ASSERT_EQ(completions.size(), 4u);
  // Every frame's document before the page that holds it; the top-level one last.
  const Completion& top = completions.back();
  EXPECT_EQ(top.url, "http://a.test/");
  EXPECT_EQ(top.object, browser.Application());
  auto index_of = [&](const std::string& url) {
    for (std::size_t i = 0; i < completions.size(); ++i)
      if (completions[i].url == url) return i;
    return completions.size();
  };
  EXPECT_LT(index_of("http://a.test/inner.htm"), index_of("http://a.test/one.htm"));
  for (std::size_t i = 0; i + 1 < completions.size(); ++i) {
    const Completion& c = completions[i];
    SCOPED_TRACE(c.url);
    EXPECT_NE(c.object, browser.Application());
    EXPECT_FALSE(c.object->top_level());
    ASSERT_TRUE(c.object->Document());
    EXPECT_EQ(c.object->Document()->URL_utf8(), c.url);
    EXPECT_EQ(c.object->location_url_utf8(), c.url);
    EXPECT_LE(c.at_ms, top.at_ms);
    for (std::size_t k = 0; k < i; ++k) EXPECT_NE(c.object, completions[k].object);
  }
  // The frames of the shown page, in document order, with their boxes as their size.
  const auto& frames = browser.Application()->frames();
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0]->location_url_utf8(), "http://a.test/one.htm");
  EXPECT_EQ(frames[0]->Width(), 200);
  EXPECT_EQ(frames[0]->Height(), 80);
  EXPECT_EQ(frames[1]->location_url_utf8(), "http://b.test/two.htm");
  EXPECT_EQ(frames[0]->frames().size(), 1u);
  EXPECT_EQ(browser.Application()->Width(), 1000);
  EXPECT_EQ(browser.Application()->Height(), 600);
  EXPECT_EQ(browser.Application()->LocationURL(), "http://a.test/");
  EXPECT_EQ(browser.Document()->parentWindow().viewport_width(), 1000);

  // The top-level object stays the same object across pages; frame objects are new per page.
  const BrowserObjectPtr app = browser.Application();
  const BrowserObjectPtr old_frame = frames[0];
  completions.clear();
  open("http://a.test/");
  EXPECT_EQ(browser.Application(), app);
  EXPECT_NE(browser.Application()->frames()[0], old_frame);
}

TEST_F(BrowserTest, AFrameOfItsOwnPageOrOfAPageAboveIsLeftEmptyAndHoldsNothingUp) {
  // The page frames itself (also with a fragment); its frame frames the page above it and, once,
  // an address that differs only in its query, which is another page and loads.
  source.add("http://a.test/", "<iframe src='/'></iframe><iframe src='#part'></iframe>"
                               "<iframe src='/f.htm'></iframe>");
  source.add("http://a.test/f.htm", "<iframe src='http://a.test/#x'></iframe><iframe src='f.htm?2'></iframe>");
  source.pages["http://a.test/f.htm?2"] = source.pages["http://a.test/f.htm"];
  source.pages["http://a.test/f.htm?2"].body = "<iframe src='/f.htm'></iframe>";
  open("http://a.test/");

  EXPECT_EQ(source.urls(), (std::vector<std::string>{"http://a.test/", "http://a.test/f.htm",
                                                     "http://a.test/f.htm?2"}));
  for (std::size_t i = 1; i < source.requests.size(); ++i) EXPECT_TRUE(source.requests[i].frame);
  EXPECT_FALSE(source.requests[0].frame);
  using Skip = std::pair<std::string, FrameSkip>;
  EXPECT_EQ(source.not_loaded,
            (std::vector<Skip>{{"http://a.test/", FrameSkip::frames_itself},
                               {"http://a.test/#part", FrameSkip::frames_itself},
                               {"http://a.test/#x", FrameSkip::frames_itself},
                               {"http://a.test/f.htm", FrameSkip::frames_itself}}));
  // Every page completes, each once, the top-level one last; the frames left empty fire nothing.
  std::vector<std::string> completed;
  for (const Completion& c : completions) completed.push_back(c.url);
  EXPECT_EQ(completed, (std::vector<std::string>{"http://a.test/f.htm?2", "http://a.test/f.htm",
                                                 "http://a.test/"}));
  EXPECT_EQ(shown(), "http://a.test/");
  const auto& frames = browser.Application()->frames();
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_FALSE(frames[0]->Document());
  EXPECT_FALSE(frames[0]->busy());
  EXPECT_EQ(frames[0]->LocationURL(), "");
  EXPECT_EQ(frames[2]->location_url_utf8(), "http://a.test/f.htm");

  // A frame navigated on its own: the page shown above it counts too.
  source.add("http://a.test/g.htm", "<iframe src='/'></iframe>");
  completions.clear();
  frames[2]->Navigate("http://a.test/g.htm");
  platform::advance(5'000);
  ASSERT_EQ(completions.size(), 1u);
  EXPECT_EQ(completions[0].object, frames[2]);
  EXPECT_EQ(source.not_loaded.back(), Skip("http://a.test/", FrameSkip::frames_itself));
  EXPECT_EQ(source.requests.size(), 4u);
  EXPECT_TRUE(source.requests.back().frame);  // still a frame's document
}

TEST_F(BrowserTest, AFrameIsComparedWithThePagesAboveAsBrowsersReadAddresses) {
  // The page's address as typed has no path; a frame that spells it another way is the same page.
  struct Case {
    const char* src;
    bool loads;
  } cases[] = {
      {"/", false},
      {"http://a.test/", false},
      {"HTTP://A.Test/#top", false},
      {"http://a.test:80/", false},
      {"?", true},
      {"http://a.test:8080/", true},
      {"/A", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.src);
    source = FakeSource{};
    source.add("http://a.test", std::string("<iframe src='") + c.src + "'></iframe>");
    for (const char* other : {"http://a.test/?", "http://a.test:8080/", "http://a.test/A"}) source.add(other, "x");
    open("http://a.test");
    EXPECT_EQ(source.requests.size(), c.loads ? 2u : 1u);
    EXPECT_EQ(source.not_loaded.size(), c.loads ? 0u : 1u);
    EXPECT_EQ(shown(), "http://a.test");
  }
}

TEST_F(BrowserTest, FramesNestTenLevelsDeepAtMostSoAChainOfNewAddressesEnds) {
  for (int n = 1; n <= 20; ++n)
    source.add("http://a.test/m?" + std::to_string(n), "<iframe src='/m?" + std::to_string(n + 1) + "'></iframe>");
  source.add("http://a.test/", "<iframe src='/m?1'></iframe>");
  open("http://a.test/");
  ASSERT_EQ(source.requests.size(), 1u + Browser::kMaxFrameDepth);
  EXPECT_EQ(source.requests.back().url, "http://a.test/m?10");
  EXPECT_EQ(source.not_loaded,
            (std::vector<std::pair<std::string, FrameSkip>>{{"http://a.test/m?11", FrameSkip::too_deep}}));
  EXPECT_EQ(completions.size(), 1u + Browser::kMaxFrameDepth);
  EXPECT_EQ(shown(), "http://a.test/");
  BrowserObjectPtr deepest = browser.Application();
  for (int level = 0; level < Browser::kMaxFrameDepth; ++level) deepest = deepest->frames().at(0);
  EXPECT_EQ(deepest->location_url_utf8(), "http://a.test/m?10");
  ASSERT_EQ(deepest->frames().size(), 1u);
  EXPECT_FALSE(deepest->frames()[0]->Document());

  // The limit counts from the top-level page, wherever the chain begins.
  source.requests.clear();
  source.not_loaded.clear();
  open("http://a.test/m?5");
  EXPECT_EQ(source.requests.back().url, "http://a.test/m?15");
  EXPECT_EQ(source.not_loaded.at(0).first, "http://a.test/m?16");
}

TEST_F(BrowserTest, APageLoadsSoManyFramesAtMostSoThatABranchingChainEndsSoon) {
  // Every address answers the same page, whose three frames lie a folder deeper each time, as a
  // page saved with its frames beside it and served for a whole host: without a limit, the ten
  // levels would hold 3 + 9 + ... + 3^10 frames.
  struct EveryAddress : FakeSource {
    PageResponse load(const PageRequest& request) override {
      requests.push_back(request);
      PageResponse answer;
      answer.body = "<iframe src='f/a.htm'></iframe><iframe src='f/b.htm'></iframe><iframe src='f/c.htm'></iframe>";
      answer.answer_id = requests.size();
      return answer;
    }
  } every;
  browser.set_source(&every);
  open("http://a.test/");
  EXPECT_EQ(shown(), "http://a.test/");
  EXPECT_EQ(every.requests.size(), 1u + Browser::kMaxFramesPerPage);
  EXPECT_EQ(completions.size(), 1u + Browser::kMaxFramesPerPage);
  ASSERT_FALSE(every.not_loaded.empty());
  for (const auto& [url, why] : every.not_loaded) EXPECT_EQ(why, FrameSkip::too_many) << url;

  // The count is the page's: the next page starts afresh.
  every.requests.clear();
  open("http://b.test/");
  EXPECT_EQ(every.requests.size(), 1u + Browser::kMaxFramesPerPage);
  browser.set_source(&source);
}

TEST_F(BrowserTest, ALoadDroppedBeforeItCompletesIsToldToItsSourceByItsMark) {
  source.add("http://a.test/", "a");
  source.add("http://a.test/slow", "slow", 3'000);
  source.add("http://a.test/framed", "<iframe src='/slow'></iframe>");
  open("http://a.test/");  // answer 1
  EXPECT_TRUE(source.replaced.empty());

  browser.navigate_utf8("http://a.test/slow");  // answer 2, replaced before it arrives
  platform::advance(100);
  browser.navigate_utf8("http://a.test/framed");  // answer 3: arrives, its frame (4) is slow
  platform::advance(1'500);
  EXPECT_EQ(source.replaced, (std::vector<std::uint64_t>{2}));
  browser.navigate_utf8("http://a.test/");  // answer 5: the page waiting on its frame goes too
  settle();
  EXPECT_EQ(source.replaced, (std::vector<std::uint64_t>{2, 4, 3}));
  EXPECT_EQ(source.urls().size(), 5u);

  // A control closed with a load pending tells nothing: no navigation replaced it.
  {
    Browser closing(&source);
    closing.navigate_utf8("http://a.test/slow");
  }
  EXPECT_EQ(source.replaced.size(), 3u);
}

TEST_F(BrowserTest, TheSourceIsToldOfEachDocumentThatArrivedAndOfNoneStillOnItsWay) {
  source.add("http://a.test/", "a");
  source.add("http://a.test/slow", "slow", 5'000);
  source.add("http://a.test/framed", "<iframe src='/slow'></iframe>");
  source.add("http://a.test/stall", "never");
  browser.set_stall([](const std::string& url) { return url.ends_with("/stall"); });

  browser.navigate_utf8("http://a.test/framed");  // answer 1; its frame is answer 2
  platform::advance(1'200);
  EXPECT_EQ(source.arrived, (std::vector<std::uint64_t>{1}));  // the page, before it completes
  EXPECT_TRUE(completions.empty());
  settle();
  EXPECT_EQ(source.arrived, (std::vector<std::uint64_t>{1, 2}));

  browser.navigate_utf8("http://a.test/stall");  // answer 3 never arrives
  platform::advance(60'000);
  // A control closed with a load on its way tells nothing of it: it stays on its way.
  {
    Browser closing(&source);
    closing.navigate_utf8("http://a.test/");  // answer 4
  }
  platform::advance(60'000);
  EXPECT_EQ(source.arrived, (std::vector<std::uint64_t>{1, 2}));
  EXPECT_TRUE(source.replaced.empty());
}

TEST_F(BrowserTest, ALinkInsideAFrameLoadsOnlyThatFrameUnlessItTargetsTheTop) {
  source.add("http://a.test/", "<iframe src='/f.htm'></iframe>");
  source.add("http://a.test/f.htm", "<a id='in' href='/g.htm'>g</a>");
  source.add("http://a.test/g.htm", "<a id='top' href='/t.htm' target='_top'>t</a>");
  source.add("http://a.test/t.htm", "t");
  open("http://a.test/");
  const auto top_doc = browser.Document();
  const BrowserObjectPtr frame = browser.Application()->frames().at(0);

  click_expecting_the_frame_alone(frame, "in", "http://a.test/g.htm");
  EXPECT_EQ(browser.Document(), top_doc);

  completions.clear();
  frame->Document()->getElementById_utf8("top")->click();
  settle();
  ASSERT_EQ(completions.size(), 1u);
  EXPECT_EQ(completions[0].object, browser.Application());
  EXPECT_EQ(shown(), "http://a.test/t.htm");
}

TEST_F(BrowserTest, TheDocumentArrivesAfterTheDrawnLatencyFromTheLoopNeverInline) {
  source.add("http://a.test/", "a");
  source.add("http://a.test/slow", "slow", 5'000);

  // The same draws the control makes, from the same seed.
  platform::random::seed(platform::random::kDefaultSeed);
  const auto first_ms = platform::random::uniform_int(300, 1200);
  const auto second_ms = platform::random::uniform_int(300, 1200);
  platform::random::seed(platform::random::kDefaultSeed);

  browser.navigate_utf8("http://a.test/");
  EXPECT_TRUE(browser.busy());
  platform::run_until_idle();  // due work only: the clock does not move
  EXPECT_TRUE(completions.empty());
  EXPECT_FALSE(browser.Document());
  platform::advance(static_cast<std::uint64_t>(first_ms) - 1);
  EXPECT_TRUE(completions.empty());
  platform::advance(1);
  ASSERT_EQ(completions.size(), 1u);
  EXPECT_EQ(completions[0].at_ms, static_cast<std::uint64_t>(first_ms));

  // A slow page: the response's extra latency comes on top of the drawn one.
  const std::uint64_t start = platform::now_ms();
  browser.navigate_utf8("http://a.test/slow");
  platform::advance(1'200 + 4'000);
  EXPECT_EQ(completions.size(), 1u);
  EXPECT_EQ(shown(), "http://a.test/");
  settle();
  ASSERT_EQ(completions.size(), 2u);
  EXPECT_EQ(completions[1].at_ms, start + static_cast<std::uint64_t>(second_ms) + 5'000);
}

TEST_F(BrowserTest, FailingAndStalledLoadsFireNothingAndKeepTheOldDocument) {
  source.add("http://a.test/", "<p id='p'>a</p>");
  source.add("http://a.test/stall", "never");
  source.add("http://a.test/framed", "<iframe src='/stall'></iframe>");
  browser.set_stall([](const std::string& url) { return url.ends_with("/stall"); });
  open("http://a.test/");
  const auto doc = browser.Document();
  completions.clear();

  for (const char* url : {"http://a.test/missing", "http://a.test/stall", "http://a.test/framed"}) {
    SCOPED_TRACE(url);
    browser.navigate_utf8(url);
    platform::advance(60'000);
    EXPECT_TRUE(completions.empty());
    EXPECT_EQ(browser.Document(), doc);
    EXPECT_EQ(browser.Document()->getElementById_utf8("p")->innerText_utf8(), "a");
  }
  // A stalled page keeps the control busy; a later navigation replaces it.
  EXPECT_TRUE(browser.busy());
  open("http://a.test/");
  EXPECT_EQ(completions.size(), 1u);
}

TEST_F(BrowserTest, ALaterNavigationReplacesAPendingOneAndTheOldPageIsReleased) {
  source.add("http://a.test/", "<p id='p'>a</p>");
  source.add("http://a.test/b", "b");
  source.add("http://a.test/c", "c", 3'000);
  open("http://a.test/");
  const auto old_p = browser.Document()->getElementById_utf8("p");
  completions.clear();

  browser.navigate_utf8("http://a.test/c");  // slow: replaced before it arrives
  platform::advance(100);
  browser.navigate_utf8("http://a.test/b");
  platform::advance(60'000);
  ASSERT_EQ(completions.size(), 1u);
  EXPECT_EQ(completions[0].url, "http://a.test/b");
  EXPECT_EQ(shown(), "http://a.test/b");
  // An element of the page that was replaced fails as a released page's would.
  EXPECT_THROW(old_p->innerText_utf8(), DomError);
}

TEST_F(BrowserTest, AnchorClicksFollowTheLinkOpenOutsideOrStayOnThePage) {
  source.add("http://a.test/", "<div style='height:3000px'>x</div>"
                               "<a id='go' href='/b'>b</a><a id='blank' href='/b' target='_blank'>b</a>"
                               "<a id='frag' href='#end'>end</a><a id='js' href='javascript:void(0)'>js</a>"
                               "<div id='end'>end</div>");
  source.add("http://a.test/b", "b");
  struct Case {
    const char* id;
    const char* shown_after;
    std::size_t outside;
  } cases[] = {
      {"blank", "http://a.test/", 1},
      {"frag", "http://a.test/", 0},
      {"js", "http://a.test/", 0},
      {"go", "http://a.test/b", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    open("http://a.test/");
    const auto doc = browser.Document();
    const std::size_t requests = source.requests.size();
    source.outside.clear();
    doc->getElementById_utf8(c.id)->click();
    settle();
    platform::advance(5'000);
    EXPECT_EQ(shown(), c.shown_after);
    EXPECT_EQ(source.outside.size(), c.outside);
    if (c.outside) {
      EXPECT_EQ(source.outside[0], "http://a.test/b");
    }
    if (std::string(c.shown_after) == "http://a.test/") {
      EXPECT_EQ(browser.Document(), doc);  // not even reloaded
      EXPECT_EQ(source.requests.size(), requests);
    }
  }
  // The fragment link scrolled its target into view.
  open("http://a.test/");
  browser.Document()->getElementById_utf8("frag")->click();
  EXPECT_GT(browser.Document()->parentWindow().scroll_y(), 0);
}

TEST_F(BrowserTest, ASubmitButtonSendsTheFormWithTheKeywordEncoded) {
  source.add("http://a.test/", "<form action='http://s.test/search?x=1' method='get'>"
                               "<input id='q' name='q' value=''><input type='hidden' name='ie' value='utf8'>"
                               "<button id='go' class='btn-search' type='submit'>go</button></form>");
  source.add("http://s.test/search", "results");
  open("http://a.test/");
  browser.Document()->getElementById_utf8("q")->setAttribute("value", text::utf8_to_gbk("连衣裙 夏"));
  completions.clear();
  browser.Document()->getElementById_utf8("go")->click();
  settle();
  ASSERT_EQ(completions.size(), 1u);
  EXPECT_EQ(shown(), "http://s.test/search?q=%E8%BF%9E%E8%A1%A3%E8%A3%99+%E5%A4%8F&ie=utf8");
  EXPECT_EQ(source.requests.back().referrer, "http://a.test/");
}

TEST_F(BrowserTest, NavigateTakesGbkAndTheWindowNavigatesTheControl) {
  source.add("http://a.test/", "a");
  source.add("http://a.test/b", "b");
  browser.Navigate(text::utf8_to_gbk("a.test/?q=中"));  // no scheme: as typed into the address bar
  settle();
  ASSERT_EQ(source.requests.size(), 1u);
  EXPECT_EQ(source.requests[0].url, "http://a.test/?q=中");
  EXPECT_EQ(browser.Application()->LocationURL(), text::utf8_to_gbk("http://a.test/?q=中"));

  browser.Document()->parentWindow().navigate("/b");
  EXPECT_EQ(shown(), "http://a.test/?q=中");
  settle();
  EXPECT_EQ(shown(), "http://a.test/b");
}

TEST_F(BrowserTest, DomFaultMakesCallsOnTheShownPageFailUntilTheNextPage) {
  source.add("http://a.test/", "a");
  open("http://a.test/");
  browser.fail_dom_calls();
  EXPECT_THROW(browser.Document()->title(), DomError);
  EXPECT_THROW(browser.Document()->body(), DomError);
  open("http://a.test/");
  EXPECT_NO_THROW(browser.Document()->body());
}

// A page refusing the program's DOM calls (the dom_errors fault) does not refuse its browser:
// frames are found, sized by the page's layout, loaded or left empty by the frame rule, and the
// page completes, as without the fault.
TEST_F(BrowserTest, APageRefusingDomCallsStillHasItsFramesFoundSizedAndLoaded) {
  source.add("http://a.test/", "<img alt='picture'><input type='submit' value='Go'>"
                               "<iframe src='/f.htm' style='width:200px;height:80px'></iframe>"
                               "<iframe src='/'></iframe>");
  source.add("http://a.test/f.htm", "<iframe src='/inner.htm'></iframe>");
  source.add("http://a.test/inner.htm", "inner");
  browser_environment().dom_call_fault = [](const std::string&) { return true; };
  open("http://a.test/");

  std::vector<std::string> completed;
  for (const Completion& c : completions) completed.push_back(c.url);
  EXPECT_EQ(completed, (std::vector<std::string>{"http://a.test/inner.htm", "http://a.test/f.htm",
                                                 "http://a.test/"}));
  ASSERT_EQ(source.not_loaded.size(), 1u);
  EXPECT_EQ(source.not_loaded[0].second, FrameSkip::frames_itself);
  const auto& frames = browser.Application()->frames();
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0]->Width(), 200);
  EXPECT_EQ(frames[0]->Height(), 80);
  EXPECT_FALSE(frames[1]->Document());
  // The program's own calls are the ones refused.
  EXPECT_THROW(browser.Document()->body(), DomError);
  EXPECT_THROW(frames[0]->Document()->body(), DomError);
}

TEST_F(BrowserTest, ALinkFindsTheFrameItTargetsByNameWhileThePageAboveRefusesDomCalls) {
  source.add("http://a.test/", "<iframe name='Side' src='/f.htm'></iframe>");
  source.add("http://a.test/f.htm", "<a id='in' href='/g.htm' target='side'>g</a>");
  source.add("http://a.test/g.htm", "g");
  browser_environment().dom_fault = [](const std::string& url) { return url == "http://a.test/"; };
  open("http://a.test/");
  const BrowserObjectPtr frame = browser.Application()->frames().at(0);
  ASSERT_THROW(browser.Document()->body(), DomError);

  click_expecting_the_frame_alone(frame, "in", "http://a.test/g.htm");
  EXPECT_TRUE(source.outside.empty());
}

TEST_F(BrowserTest, ControlsWithoutTheirOwnSettingsTakeTheEnvironments) {
  source.add("http://a.test/", "a");
  source.add("http://a.test/broken", "b");
  BrowserEnvironment& environment = browser_environment();
  environment.source = &source;
  environment.latency_min_ms = environment.latency_max_ms = 50;
  environment.dom_fault = [](const std::string& url) { return url.ends_with("/broken"); };
  Browser other;  // as a form layout makes it: no source of its own
  std::vector<std::string> done;
  other.set_on_document_complete([&](const BrowserObjectPtr&, const std::string& url) { done.push_back(url); });

  other.navigate_utf8("http://a.test/");
  platform::advance(50);
  ASSERT_EQ(done.size(), 1u);
  EXPECT_NO_THROW(other.Document()->body());
  // A faulty page still completes, but every DOM call on it fails.
  other.navigate_utf8("http://a.test/broken");
  platform::advance(50);
  ASSERT_EQ(done.size(), 2u);
  EXPECT_THROW(other.Document()->body(), DomError);

  platform::reset_desktop();
  EXPECT_EQ(browser_environment().source, nullptr);
  EXPECT_FALSE(browser_environment().dom_fault);
}

TEST_F(BrowserTest, ResizingTheControlLaysThePageOutAtTheNewWidth) {
  source.add("http://a.test/", "<div id='d' style='width:100%'>x</div>");
  open("http://a.test/");
  const auto d = browser.Document()->getElementById_utf8("d");
  const int wide = d->offsetWidth();
  browser.set_size(500, 400);
  EXPECT_EQ(browser.Application()->Width(), 500);
  EXPECT_EQ(browser.Application()->Height(), 400);
  EXPECT_LT(d->offsetWidth(), wide);
  EXPECT_EQ(browser.Document()->parentWindow().viewport_height(), 400);
}

}  // namespace
}  // namespace web
