// The console's hidden debug page: its browser, the automatic search, the listing scan, the
// position script test, and the button that shows the browser window.
#include <string>
#include <vector>

#include "platform/msgbox.h"
#include "platform/vcl/ext_ctrls.h"
#include "platform/web/document.h"
#include "platform/windows.h"
#include "tests/console/console_fixture.h"

namespace {

const std::string kShop = "暮云裁衣坊";
const std::string kOther = "别家小店";
const char* const kSearching = "!!!暂停查找(正在查找中...)";
const char* const kNextPageBox = "!!!找不到商品! 跳到下一页";
const char* const kNothingBox = "!!!你提供商品或店品根本就不存在!\n\n请再次确认后, 再重试!";

// Pieces of a result page; every anchor carries an id so that a test can name it.
std::string item_address(int id) {
  return "http://item.taobao.com/item.htm?id=" + std::to_string(id);
}
std::string item(int id) {
  return "<a id=\"i" + std::to_string(id) + "\" href=\"" + item_address(id) + "\">宝贝" +
         std::to_string(id) + "</a>";
}
std::string picture(int id) {
  return "<a id=\"p" + std::to_string(id) + "\" class=\"pic-link\" href=\"" + item_address(id) +
         "\"><img src=\"p.jpg\"></a>";
}
std::string review(int id) {
  return "<a id=\"r" + std::to_string(id) + "\" class=\"pingjia\" href=\"" + item_address(id) +
         "&amp;on_comment=1\">12条评价</a>";
}
std::string shop(const std::string& id, const std::string& name) {
  return "<a id=\"" + id +
         "\" href=\"http://store.taobao.com/shop/view_shop.htm?user_number_id=7\"><span>" + name +
         "</span></a>";
}
// A shop link that the listing scan knows by "store" and the automatic search does not know.
std::string store_only(const std::string& id, const std::string& name) {
  return "<a id=\"" + id + "\" href=\"http://store.example.com/7\">" + name + "</a>";
}
// A shop link that both scans know by "shop" alone.
std::string shop_only(const std::string& id, const std::string& name) {
  return "<a id=\"" + id + "\" href=\"http://shop7.example.com/\">" + name + "</a>";
}
std::string ww(const std::string& id) {
  return "<a id=\"" + id +
         "\" class=\"ww-inline ww-online\" href=\"http://www.taobao.com/webww/ww.php?touid=x\" "
         "title=\"和我联系\"><span>旺旺在线</span></a>";
}
const std::string kNextAddress = "http://s.taobao.com/search?q=next&s=44";
std::string next(const std::string& id = "n1", const std::string& address = kNextAddress) {
  return "<a id=\"" + id + "\" class=\"next\" href=\"" + address + "\" title=\"下一页\">下一页</a>";
}

class DebugPage : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    f_ = &StartConsole();
    platform::run_until_idle();
  }

  // Serves a page of our own: the body in GBK, or the whole document.
  void serve(const std::string& address, const std::string& body_gbk) {
    serve_html(address,
               "<html><head><title>调试页</title></head><body>" + body_gbk + "</body></html>");
  }
  void serve_html(const std::string& address, const std::string& html_gbk) {
    site_->add_saved_page(address, text::gbk_to_utf8(html_gbk));
  }

  // Opens the address as the user does (Edit1, then "go") and waits until every document of it
  // has completed and its box is answered.
  void open(const std::string& address) {
    f_->Edit1->Text = address;
    f_->Button1->Click();
    settle();
  }
  void open_body(const std::string& body_gbk) {
    const std::string address = "http://s.taobao.com/search?q=case" + std::to_string(++pages_);
    serve(address, body_gbk);
    open(address);
  }
  void settle() {
    platform::run_until(
        [&] { return !f_->WebBrowser1->Busy() && platform::open_message_box_count() == 0; }, 60000);
  }
  // Waits for the automatic search's next tick and for what it set off.
  void next_tick() {
    const auto before = f_->timSearch->ticks();
    platform::run_until([&] { return f_->timSearch->ticks() > before; }, 60000);
    settle();
  }

  static std::vector<std::string> boxes_since(std::size_t from) {
    std::vector<std::string> texts;
    const auto& boxes = platform::message_boxes();
    for (std::size_t i = from; i < boxes.size(); ++i) texts.push_back(boxes[i].text);
    return texts;
  }
  const std::vector<std::string>& requested() const {
    return f_->WebBrowser1->engine().requested();
  }
  std::shared_ptr<web::Document> document() const { return f_->WebBrowser1->Document(); }
  // The ids of the anchors listed in Memo1, blank-separated.
  std::string listed_ids() const {
    std::string ids;
    for (const std::string& line : f_->Memo1->Lines.items()) {
      const std::size_t at = line.find("id=\"");
      const std::string id =
          at == std::string::npos ? "?" : line.substr(at + 4, line.find('"', at + 4) - at - 4);
      ids += (ids.empty() ? "" : " ") + id;
    }
    return ids;
  }
  void stop_search() {
    if (gDebugSearching) f_->btnSearch->Click();
  }

  TMain_f* f_ = nullptr;
  int pages_ = 0;
};

TEST_F(DebugPage, LayoutHidesThePageAndTheButtonAndHoldsTheControlsAsShipped) {
  EXPECT_FALSE(f_->tbDebug->TabVisible);
  EXPECT_FALSE(f_->SpeedButton1->Visible);
  EXPECT_EQ(f_->SpeedButton1->Caption.get(), "t1");
  EXPECT_EQ(f_->Button1->Caption.get(), "go");
  EXPECT_EQ(f_->Button2->Caption.get(), "each body's elems");
  EXPECT_EQ(f_->btnSearch->Caption.get(), "开始自动搜索");
  EXPECT_EQ(f_->Button3->Caption.get(), "Button3");
  EXPECT_EQ(f_->Memo1->Lines.items(), std::vector<std::string>{"[链表列表]"});
  EXPECT_EQ(f_->Memo1->ScrollBars, vcl::ssBoth);
  EXPECT_FALSE(f_->timSearch->Enabled);
  EXPECT_EQ(f_->timSearch->Interval, 3000);
  EXPECT_EQ(document(), nullptr);
  EXPECT_EQ(f_->Edit1->Text.get().rfind("http://s.taobao.com/search?", 0), 0u);
}

TEST_F(DebugPage, NothingHappensBeforeTheBrowserHasCompletedADocument) {
  f_->Button2->Click();
  f_->Button3->Click();
  f_->btnSearch->Click();
  platform::advance(10000);
  EXPECT_GE(f_->timSearch->ticks(), 3u);
  EXPECT_TRUE(platform::message_boxes().empty());
  EXPECT_EQ(f_->Memo1->Lines.items(), std::vector<std::string>{"[链表列表]"});
  EXPECT_TRUE(requested().empty());
}

TEST_F(DebugPage, EveryCompletedDocumentFramesIncludedShowsAnEmptyBoxAndBecomesTheScannedOne) {
  serve("http://s.taobao.com/debug/inner.htm", item(9) + shop("s9", kShop) + ww("w9"));
  serve("http://s.taobao.com/debug/outer.htm",
        item(1) + shop("s1", kOther) + ww("w1") + next() +
            "<iframe src=\"http://s.taobao.com/debug/inner.htm\"></iframe>");
  std::vector<web::BrowserObjectPtr> seen;
  platform::set_message_box_responder([&](const platform::MessageBoxRecord&) {
    seen.push_back(gDebugBrowser);
    return platform::MessageBoxReply{};
  });
  open("http://s.taobao.com/debug/outer.htm");

  EXPECT_EQ(boxes_since(0), (std::vector<std::string>{"", ""}));
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_FALSE(seen[0]->top_level());
  EXPECT_EQ(seen[0]->LocationURL(), "http://s.taobao.com/debug/inner.htm");
  EXPECT_EQ(seen[1], f_->WebBrowser1->Application());
  EXPECT_EQ(gDebugBrowser, f_->WebBrowser1->Application());

  // The scans read the page that completed last: the frame's match is not seen.
  f_->Button2->Click();
  EXPECT_EQ(boxes_since(2), std::vector<std::string>{"有下一页"});
  EXPECT_EQ(f_->Memo1->Text(), document()->body()->outerHTML());
}

TEST_F(DebugPage, AutomaticSearchScansOnePageATick) {
  struct Case {
    const char* what;
    std::string body;
    std::string shop_name;
    std::string box;       // the box shown, unless an item is found
    std::string listed;    // ids of the anchors listed in Memo1
    std::string clicked;   // the address the click loads; empty when nothing is clicked
    std::string found_id;  // the candidate found, scrolled to and clicked
  } cases[] = {
      {"item A, shop, item B, WangWang: B is opened",
       item(1) + shop("s1", kShop) + item(2) + ww("w1"), kShop, "", "i1 s1 i2 w1", item_address(2),
       "i2"},
      {"a shop link known by \"shop\" alone", item(1) + shop_only("s1", kShop) + ww("w1"), kShop,
       "", "i1 s1 w1", item_address(1), "i1"},
      {"a WangWang link before the shop link decides nothing; the shop link is followed by none",
       item(1) + ww("w1") + shop("s1", kShop) + next(), kShop, kNextPageBox, "i1 w1 s1 n1",
       kNextAddress, ""},
      {"a WangWang link before any item link starts no match test",
       ww("w1") + shop("s1", kShop) + ww("w2"), kShop, kNothingBox, "w1 s1 w2", "", ""},
      {"no match at one WangWang link goes on to the next",
       item(1) + shop("s1", kOther) + ww("w1") + item(2) + shop("s2", kShop) + ww("w2"), kShop, "",
       "i1 s1 w1 i2 s2 w2", item_address(2), "i2"},
      {"ASCII case counts in neither the texts nor the shop name",
       "<a id=\"i3\" href=\"HTTP://ITEM.TAOBAO.COM/ITEM.HTM?id=3\">宝贝</a>"
       "<a id=\"s1\" href=\"http://STORE.taobao.com/SHOP/7\">MuYun</a>"
       "<a id=\"w1\" class=\"WW-Inline\" href=\"http://www.taobao.com/webww/\">旺旺</a>",
       "MUYUN", "", "i3 s1 w1", "HTTP://ITEM.TAOBAO.COM/ITEM.HTM?id=3", "i3"},
      {"an empty shop name never matches: the search pages on",
       item(1) + shop("s1", kShop) + ww("w1") + next(), "", kNextPageBox, "i1 s1 w1 n1",
       kNextAddress, ""},
      {"picture and review links are neither listed nor candidates",
       item(1) + picture(2) + review(3) + shop("s1", kShop) + ww("w1"), kShop, "", "i1 s1 w1",
       item_address(1), "i1"},
      {"picture and review links alone give no candidate",
       picture(2) + review(3) + shop("s1", kShop) + ww("w1") + next(), kShop, kNextPageBox,
       "s1 w1 n1", kNextAddress, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Tall enough that the scroll to the candidate is not clipped at the top.
    open_body("<div style=\"height:1500px\">top</div>" + c.body +
              "<div style=\"height:1500px\">foot</div>");
    f_->edtShopName->Text = c.shop_name;
    std::string box = c.box;
    std::int32_t expected_scroll = -1;
    if (!c.found_id.empty()) {
      const std::int32_t y = AbsoluteTop(*document()->getElementById(c.found_id));
      box = "找到商品(y=" + std::to_string(y) + "), 点击确定后打开链接!";
      expected_scroll = y - gDebugBrowser->Height() / 4;
    }
    // What the scan left when it spoke: a later tick may scan the page its click opened.
    struct AtBox {
      std::string text, listed;
      std::int32_t scroll = -1;
      bool found = false;
    };
    std::vector<AtBox> said;
    const auto shown_document = document();
    platform::set_message_box_responder([&](const platform::MessageBoxRecord& r) {
      if (!r.text.empty()) {
        said.push_back(
            {r.text, listed_ids(), shown_document->parentWindow().scroll_y(), gDebugItemFound});
      }
      return platform::MessageBoxReply{};
    });
    const std::size_t loads = requested().size();

    f_->btnSearch->Click();
    next_tick();

    ASSERT_FALSE(said.empty());
    EXPECT_EQ(said[0].text, box);
    EXPECT_EQ(said[0].listed, c.listed);
    EXPECT_EQ(said[0].found, !c.found_id.empty());
    if (expected_scroll >= 0) {
      EXPECT_EQ(said[0].scroll, expected_scroll);
    }
    if (c.clicked.empty()) {
      EXPECT_EQ(requested().size(), loads);
    } else {
      ASSERT_GT(requested().size(), loads);
      EXPECT_EQ(requested()[loads], c.clicked);
    }
    platform::set_message_box_responder(nullptr);
    stop_search();
  }
}

TEST_F(DebugPage, ListingScanTestsTheSignsWithCaseKeptAndClicksNothing) {
  struct Case {
    const char* what;
    std::string body;
    std::string shop_name;
    std::vector<std::string> boxes;
    bool found;
  } cases[] = {
      {"a shop link known by \"store\" alone",
       item(1) + store_only("s1", kShop) + ww("w1"),
       kShop,
       {"有找到"},
       true},
      {"a shop link known by \"shop\" alone",
       item(1) + shop_only("s1", kShop) + ww("w1"),
       kShop,
       {"有找到"},
       true},
      {"the shop name ignores ASCII case",
       item(1) + store_only("s1", "MuYun") + ww("w1"),
       "muyun",
       {"有找到"},
       true},
      {"the item sign keeps its case",
       "<a href=\"HTTP://ITEM.TAOBAO.COM/ITEM.HTM?id=1\">宝贝</a>" + shop("s1", kShop) + ww("w1") +
           next(),
       kShop,
       {"有下一页"},
       false},
      {"a WangWang link that does not match may still be the next-page link",
       item(1) + shop("s1", kOther) +
           "<a class=\"ww-inline\" href=\"http://s.taobao.com/search?s=44\" "
           "title=\"下一页\">旺</a>",
       kShop,
       {"有下一页"},
       false},
      {"a picture link is no candidate; nothing to say",
       picture(1) + shop("s1", kShop) + ww("w1"),
       kShop,
       {},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    open_body(c.body);
    f_->edtShopName->Text = c.shop_name;
    gDebugItemFound = !c.found;  // the scan sets it afresh
    const std::size_t boxes = platform::message_boxes().size();
    const std::size_t loads = requested().size();
    f_->Button2->Click();
    EXPECT_EQ(boxes_since(boxes), c.boxes);
    EXPECT_EQ(gDebugItemFound, c.found);
    EXPECT_EQ(f_->Memo1->Text(), document()->body()->outerHTML());
    EXPECT_EQ(document()->parentWindow().scroll_y(), 0);
    platform::run_until_idle();
    EXPECT_EQ(requested().size(), loads);
  }
}

TEST_F(DebugPage, OnlyACompletedDocumentEndsTheWaitEvenAcrossClicksOfTheSearchButton) {
  site_->add_fault({"*q=broken*", sim::Fault::fail});
  const std::string page = "http://s.taobao.com/search?q=wait";
  serve(page, item(1) + shop("s1", kOther) + ww("w1") +
                  next("n1", "http://s.taobao.com/search?q=broken&s=44"));
  open(page);
  std::size_t boxes = platform::message_boxes().size();
  f_->btnSearch->Click();
  next_tick();
  EXPECT_EQ(boxes_since(boxes), std::vector<std::string>{kNextPageBox});
  EXPECT_TRUE(gDebugWaitPage);

  // The next page never comes: ticks do nothing, also after the search is switched off and on.
  boxes = platform::message_boxes().size();
  platform::advance(20000);
  f_->btnSearch->Click();
  EXPECT_EQ(f_->btnSearch->Caption.get(), "开始查找(尚未查找)");
  EXPECT_FALSE(f_->timSearch->Enabled);
  EXPECT_TRUE(gDebugWaitPage);
  f_->btnSearch->Click();
  EXPECT_EQ(f_->btnSearch->Caption.get(), kSearching);
  platform::advance(20000);
  EXPECT_EQ(boxes_since(boxes), std::vector<std::string>{});
  EXPECT_TRUE(gDebugWaitPage);

  // A completed document ends the wait and the next tick scans again.
  open(page);
  EXPECT_FALSE(gDebugWaitPage);
  boxes = platform::message_boxes().size();
  next_tick();
  EXPECT_EQ(boxes_since(boxes), std::vector<std::string>{kNextPageBox});
}

TEST_F(DebugPage, AMatchOfTheListingScanStopsTheTicksUntilTheSearchIsSwitchedOffAndOn) {
  // The automatic search knows no "store" link, so this page has nothing for it.
  open_body(item(1) + store_only("s1", kShop) + ww("w1"));
  f_->btnSearch->Click();
  std::size_t boxes = platform::message_boxes().size();
  next_tick();
  EXPECT_EQ(boxes_since(boxes), std::vector<std::string>{kNothingBox});

  boxes = platform::message_boxes().size();
  f_->Button2->Click();
  platform::advance(20000);
  EXPECT_EQ(boxes_since(boxes), std::vector<std::string>{"有找到"});
  EXPECT_TRUE(gDebugSearching);
  EXPECT_TRUE(f_->timSearch->Enabled);

  f_->btnSearch->Click();
  f_->btnSearch->Click();
  boxes = platform::message_boxes().size();
  next_tick();
  EXPECT_EQ(boxes_since(boxes), std::vector<std::string>{kNothingBox});
  // The next box comes 3000 ms after the previous one was closed.
  const std::uint64_t closed = platform::message_boxes().back().closed_ms;
  next_tick();
  EXPECT_EQ(platform::message_boxes().back().shown_ms, closed + 3000);
}

TEST_F(DebugPage, SearchOverTheSitePagesOnAndOpensTheShopsItem) {
  f_->Button1->Click();  // the search-result address the page ships with
  settle();
  EXPECT_EQ(text::gbk_to_utf8(f_->edtShopName->Text), sim::default_shop_name());
  std::size_t boxes = platform::message_boxes().size();
  f_->btnSearch->Click();
  platform::run_until([&] { return gDebugItemFound && platform::open_message_box_count() == 0; },
                      120000);
  // The shop's item is on the third result page; every page and frame says so with an empty box.
  std::vector<std::string> said;
  for (const std::string& box : boxes_since(boxes)) {
    if (!box.empty()) said.push_back(box);
  }
  ASSERT_EQ(said.size(), 3u);
  EXPECT_EQ(said[0], kNextPageBox);
  EXPECT_EQ(said[1], kNextPageBox);
  EXPECT_EQ(said[2].rfind("找到商品(y=", 0), 0u) << text::gbk_to_utf8(said[2]);
  EXPECT_EQ(text::gbk_to_utf8(document()->URL()), sim::search_url(sim::default_keyword(), 2));
  ASSERT_EQ(site_->outside_opens().size(), 1u);  // result links open in a new window
  EXPECT_EQ(site_->outside_opens().back().url,
            sim::item_url(site_->catalog(), sim::default_item_id()));

  // Found: the ticks rest while the button still reads as searching; its next click searches
  // the page shown anew.
  EXPECT_FALSE(gDebugSearching);
  EXPECT_TRUE(gDebugItemFound);
  EXPECT_TRUE(f_->timSearch->Enabled);
  EXPECT_EQ(f_->btnSearch->Caption.get(), kSearching);
  boxes = platform::message_boxes().size();
  platform::advance(20000);
  EXPECT_EQ(platform::message_boxes().size(), boxes);
  f_->btnSearch->Click();
  EXPECT_TRUE(gDebugSearching);
  EXPECT_FALSE(gDebugItemFound);
  next_tick();
  EXPECT_EQ(boxes_since(boxes).size(), 1u);
  EXPECT_EQ(site_->outside_opens().size(), 2u);
}

TEST_F(DebugPage, PositionTestPastesADivMeasuresTheFirstOneAndScrolls) {
  open_body("<div style=\"height:3000px\">tall</div>");
  const auto doc = document();
  web::Window& window = doc->parentWindow();
  std::size_t boxes = platform::message_boxes().size();
  f_->Button3->Click();

  const auto first = doc->getElementById("gDivForRecInfo");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(doc->body()->children().back(), first);
  EXPECT_EQ(first->innerHTML(), "gDivForRecInfo");  // the empty end tag adds nothing
  EXPECT_EQ(first->getAttribute("style"), std::optional<std::string>("color:red;displayxx:none;"));
  EXPECT_EQ(first->getAttribute("bodyHeight"), std::to_string(doc->body()->scrollHeight()));
  const std::int32_t top = AbsoluteTop(*first);
  EXPECT_GT(top, 3000);
  EXPECT_EQ(boxes_since(boxes), std::vector<std::string>{std::to_string(top)});
  EXPECT_EQ(window.scroll_y(), window.screen_availHeight());

  // A second div of the same id: the lookup and the script still measure the first.
  boxes = platform::message_boxes().size();
  f_->Button3->Click();
  const auto children = doc->body()->children();
  ASSERT_GE(children.size(), 2u);
  const auto second = children.back();
  EXPECT_EQ(second->id(), "gDivForRecInfo");
  EXPECT_NE(second, first);
  EXPECT_EQ(second->getAttribute("absY"), std::nullopt);
  EXPECT_EQ(boxes_since(boxes),
            std::vector<std::string>{std::to_string(top - window.screen_availHeight())});
}

TEST_F(DebugPage, PositionTestOnAFramesetPageEndsWithTheDefaultErrorReport) {
  serve("http://s.taobao.com/debug/left.htm", "left");
  serve_html("http://s.taobao.com/debug/frames.htm",
             "<html><head><title>框架</title></head><frameset cols=\"50%,50%\">"
             "<frame src=\"http://s.taobao.com/debug/left.htm\">"
             "<frame src=\"http://s.taobao.com/debug/left.htm\"></frameset></html>");
  open("http://s.taobao.com/debug/frames.htm");
  ASSERT_EQ(gDebugBrowser, f_->WebBrowser1->Application());
  const std::size_t boxes = platform::message_boxes().size();
  f_->Button3->Click();
  ASSERT_EQ(platform::message_boxes().size(), boxes + 1);
  const auto& report = platform::message_boxes().back();
  EXPECT_EQ(report.style & MB_ICONSTOP, static_cast<UINT>(MB_ICONSTOP));
  EXPECT_NE(report.text.find("frameset"), std::string::npos) << report.text;
  EXPECT_EQ(document()->getElementById("gDivForRecInfo"), nullptr);
}

TEST_F(DebugPage, SpeedButtonShowsTheBrowserWindowWithoutARun) {
  ASSERT_EQ(ieWin_f, nullptr);
  f_->SpeedButton1->Click();
  ASSERT_NE(ieWin_f, nullptr);
  EXPECT_TRUE(IsWindowVisible(ieWin_f->Handle()));
  EXPECT_TRUE(ieWin_f->wb->engine().requested().empty());
  EXPECT_EQ(RunState, rsStopped);

  // An existing form is only shown again: no new form, no address, the title bar it had.
  TieWin_f* const form = ieWin_f;
  ieWin_f->pnlTitle->Visible = false;
  ieWin_f->pnlTitle_CR->Visible = true;
  ieWin_f->btnClose_CR->Click();
  platform::run_until_idle();
  ASSERT_FALSE(IsWindowVisible(form->Handle()));
  f_->SpeedButton1->Click();
  platform::run_until_idle();
  EXPECT_EQ(ieWin_f, form);
  EXPECT_TRUE(IsWindowVisible(form->Handle()));
  EXPECT_TRUE(form->pnlTitle_CR->Visible);
  EXPECT_FALSE(form->pnlTitle->Visible);
  EXPECT_TRUE(form->wb->engine().requested().empty());
}

}  // namespace
