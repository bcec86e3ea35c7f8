// The item page's finders, the pop-up closers, AbsoluteTop, the page dump and the debug button.
#include <string>
#include <vector>

#include "platform/msgbox.h"
#include "platform/text.h"
#include "tests/browser/browser_fixture.h"

namespace {

using Finder = std::shared_ptr<web::Element> (TieWin_f::*)();

class PageFinders : public BrowserWindowTest {
 protected:
  void TearDown() override {
    platform::set_message_box_responder({});
    BrowserWindowTest::TearDown();
  }

  // An item page of our own (body in GBK), padded to pass the page gate.
  std::string serve(const std::string& body_gbk, const std::string& content_type = "text/html") {
    const std::string address = "http://item.taobao.com/item.htm?id=" + std::to_string(++pages_);
    serve_page(address, "宝贝详情-淘宝网", body_gbk, content_type);
    return address;
  }
  void open_body(const std::string& body_gbk, const std::string& content_type = "text/html") {
    open_page(serve(body_gbk, content_type));
  }

  static web::ElementPtr by_id(const char* id) {
    return gWebBrowser->Document()->getElementById(id);
  }
  static bool shown(const char* id) { return by_id(id)->layout_box().present; }

  int pages_ = 0;
};

// A dialog whose close link hides it when clicked.
std::string dialog(const char* id, const std::string& close_class) {
  return std::string("<div id=\"") + id + "\"><a class=\"" + close_class +
         "\" href=\"javascript:;\" data-sim-click=\"hide:" + id + "\">关闭</a></div>";
}

TEST_F(PageFinders, MarkersIgnoreBlanksAndAsciiCaseButNotTabsOrLineBreaks) {
  struct Case {
    const char* what;
    Finder finder;
    std::string body;
    bool found;
  } cases[] = {
      {"login, one blank", &TieWin_f::FindLoginCloseLink,
       "<a class=\"login-close J_LoginClose\">x</a>", true},
      {"login, several blanks", &TieWin_f::FindLoginCloseLink,
       "<a class=\"login-close    J_LoginClose\">x</a>", true},
      {"login, mixed case", &TieWin_f::FindLoginCloseLink,
       "<A class=\"LOGIN-Close j_loginCLOSE\">x</A>", true},
      {"login, tab", &TieWin_f::FindLoginCloseLink, "<a class=\"login-close\tJ_LoginClose\">x</a>",
       false},
      {"login, line break", &TieWin_f::FindLoginCloseLink,
       "<a class=\"login-close\nJ_LoginClose\">x</a>", false},
      {"login, not an anchor", &TieWin_f::FindLoginCloseLink,
       "<span class=\"login-close J_LoginClose\">x</span>", false},
      {"favourite dialog, blanks and case", &TieWin_f::FindFavCloseLink,
       "<a class=\"j_del   CLOSE-BTN\">x</a>", true},
      {"favourite dialog, line break", &TieWin_f::FindFavCloseLink,
       "<a class=\"J_Del\r\nclose-btn\">x</a>", false},
      {"Tmall overlay, several blanks", &TieWin_f::FindTmallLoginCloseLink,
       "<a class=\"mui-dialog-close     mui-overlay-close\">x</a>", true},
      {"Tmall overlay, line break", &TieWin_f::FindTmallLoginCloseLink,
       "<a class=\"mui-dialog-close\nmui-overlay-close\">x</a>", false},
      {"review, first word", &TieWin_f::FindReviewLink, "<a href=\"#r\">累计评论</a>", true},
      {"review, second word", &TieWin_f::FindReviewLink, "<a href=\"#r\">累计评价<em>(12)</em></a>",
       true},
      {"review, other words", &TieWin_f::FindReviewLink, "<a href=\"#r\">评价详情</a>", false},
      {"review, not an anchor", &TieWin_f::FindReviewLink, "<span>累计评价</span>", false},
      {"deal record, a blank inside the words", &TieWin_f::FindDealRecordLink,
       "<a href=\"#d\">成交 记录</a>", true},
      {"deal record, other words", &TieWin_f::FindDealRecordLink, "<a href=\"#d\">交易记录</a>",
       false},
      {"favourite, all four conditions", &TieWin_f::FindFavoriteLink,
       "<a href=\"http://favorite.taobao.com/popup/add_collection.htm?id=1&amp;itemtype=1\">"
       "收藏宝贝</a>",
       true},
      {"favourite, the other word, J_AddFavorite, upper case", &TieWin_f::FindFavoriteLink,
       "<a class=\"J_ADDFAVORITE\" data-item-ID=\"1\" href=\"#\">收藏商品</a>", true},
      {"favourite, id= only where it joins the tag name", &TieWin_f::FindFavoriteLink,
       "<a id=\"fav\" class=\"J_AddFavorite\" href=\"#\">收藏宝贝</a>", true},
      {"favourite, blanks removed before the test", &TieWin_f::FindFavoriteLink,
       "<a id=\"fav\" class=\"J_Add Favorite\" href=\"#\">收藏 宝贝</a>", true},
      {"favourite, neither the host nor J_AddFavorite", &TieWin_f::FindFavoriteLink,
       "<a class=\"favorite\" href=\"http://www.taobao.com/add?id=1\">收藏宝贝</a>", false},
      {"favourite, no id=", &TieWin_f::FindFavoriteLink,
       "<a class=\"J_AddFavorite\" href=\"http://favorite.taobao.com/add\">收藏宝贝</a>", false},
      {"favourite, no favourite word", &TieWin_f::FindFavoriteLink,
       "<a id=\"J_AddFavorite\" href=\"http://favorite.taobao.com/add?id=1\">加入收藏</a>", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    open_body("<div>" + c.body + "</div>");
    const auto link = (ieWin_f->*c.finder)();
    EXPECT_EQ(link != nullptr, c.found);
    if (link) {
      EXPECT_TRUE(IsAnchor(*link));
    }
  }
}

TEST_F(PageFinders, OnlyTheFirstQualifyingAnchorIsReturned) {
  open_body(
      "<span class=\"login-close J_LoginClose J_Del close-btn\">累计评价 成交记录</span>"
      "<a href=\"#review1\">累计评价</a><a href=\"#review2\">累计评论</a>"
      "<a href=\"#deal1\">成交记录</a><a href=\"#deal2\">成交记录</a>"
      "<a id=\"f1\" class=\"J_AddFavorite\" href=\"#fav1\">收藏宝贝</a>"
      "<a id=\"f2\" class=\"J_AddFavorite\" href=\"#fav2\">收藏宝贝</a>"
      "<a class=\"login-close J_LoginClose\" href=\"#login1\">x</a>"
      "<a class=\"login-close J_LoginClose\" href=\"#login2\">x</a>"
      "<a class=\"J_Del close-btn\" href=\"#favclose1\">x</a>"
      "<a class=\"J_Del close-btn\" href=\"#favclose2\">x</a>"
      "<a class=\"mui-dialog-close mui-overlay-close\" href=\"#tmall1\">x</a>"
      "<a class=\"mui-dialog-close mui-overlay-close\" href=\"#tmall2\">x</a>");
  const struct {
    Finder finder;
    const char* href;
  } cases[] = {
      {&TieWin_f::FindReviewLink, "#review1"},     {&TieWin_f::FindDealRecordLink, "#deal1"},
      {&TieWin_f::FindFavoriteLink, "#fav1"},      {&TieWin_f::FindLoginCloseLink, "#login1"},
      {&TieWin_f::FindFavCloseLink, "#favclose1"}, {&TieWin_f::FindTmallLoginCloseLink, "#tmall1"},
  };
  for (const auto& c : cases) {
    const auto link = (ieWin_f->*c.finder)();
    ASSERT_NE(link, nullptr) << c.href;
    EXPECT_EQ(HrefOf(*link), c.href);
  }
}

TEST_F(PageFinders, DealRecordFinderRewritesTheMemoEvenWhenNothingIsFound) {
  open_body("<a href=\"#r\">累计评价</a>");
  ieWin_f->memLog->Lines.set_items({"earlier", "lines"});
  EXPECT_EQ(ieWin_f->FindDealRecordLink(), nullptr);
  EXPECT_EQ(ieWin_f->memLog->Lines.Count(), 0);

  open_body(
      "<a class=\"Tab Deal\" href=\"#deal1\">成交记录 <em>(5)</em></a>"
      "<a href=\"#deal2\">成交记录</a>");
  ieWin_f->memLog->Lines.set_items({"earlier"});
  const auto link = ieWin_f->FindDealRecordLink();
  ASSERT_NE(link, nullptr);
  ASSERT_EQ(ieWin_f->memLog->Lines.Count(), 1);
  // The anchor's outer HTML as the page gives it, not its normalised form.
  EXPECT_EQ(ieWin_f->memLog->Lines[0], link->outerHTML());
  EXPECT_TRUE(text::contains(ieWin_f->memLog->Lines[0], "Tab Deal"));
}

TEST_F(PageFinders, WithoutAnHtmlDocumentNothingIsFoundAndTheMemoStays) {
  const std::string body = "<a href=\"#deal\">成交记录</a><a href=\"#r\">累计评价</a>" +
                           dialog("login", "login-close J_LoginClose");
  ShowIeWin(serve(body), run_info(0));
  ASSERT_EQ(gWebBrowser, nullptr);  // the page is still loading
  const std::vector<std::string> memo = {"memLog kept"};
  ieWin_f->memLog->Lines.set_items(memo);
  EXPECT_EQ(ieWin_f->FindDealRecordLink(), nullptr);
  EXPECT_EQ(ieWin_f->FindLoginCloseLink(), nullptr);
  EXPECT_EQ(ieWin_f->memLog->Lines.items(), memo);

  open_body(body, "application/octet-stream");
  ASSERT_NE(gWebBrowser, nullptr);
  ASSERT_FALSE(gWebBrowser->Document()->isHTML());
  EXPECT_EQ(ieWin_f->FindDealRecordLink(), nullptr);
  EXPECT_EQ(ieWin_f->FindReviewLink(), nullptr);
  EXPECT_EQ(ieWin_f->FindLoginCloseLink(), nullptr);
  EXPECT_EQ(ieWin_f->memLog->Lines.items(), memo);
}

TEST_F(PageFinders, AbsoluteTopSumsTheChainOfOffsetParents) {
  open_body(
      "<div style=\"height:100px;\"></div>"
      "<div id=\"outer\" style=\"position:relative;margin:0 0 0 20px;\">"
      "<div style=\"height:30px;\"></div>"
      "<div id=\"inner\" style=\"position:absolute;left:10px;top:40px;width:200px;\">"
      "<div style=\"height:25px;\"></div>"
      "<a id=\"deep\" href=\"#\" style=\"display:block;\">成交记录</a>"
      "</div></div>"
      "<div id=\"fixed\" style=\"position:fixed;top:37px;\">固定</div>");
  const auto deep = by_id("deep");
  const auto inner = by_id("inner");
  const auto outer = by_id("outer");
  const auto body = gWebBrowser->Document()->body();
  ASSERT_EQ(deep->offsetParent(), inner);
  ASSERT_EQ(inner->offsetParent(), outer);
  ASSERT_EQ(outer->offsetParent(), body);
  ASSERT_EQ(body->offsetParent(), nullptr);
  EXPECT_EQ(deep->offsetTop(), 25);
  EXPECT_EQ(AbsoluteTop(*deep), body->offsetTop() + 100 + 40 + 25);
  EXPECT_EQ(AbsoluteTop(*deep), deep->layout_box().y);  // the document coordinate

  // Without an offset parent the element's own offsetTop is the answer.
  const auto fixed = by_id("fixed");
  ASSERT_EQ(fixed->offsetParent(), nullptr);
  EXPECT_EQ(AbsoluteTop(*fixed), 37);
  EXPECT_EQ(AbsoluteTop(*body), body->offsetTop());
}

TEST_F(PageFinders, DumpBeforeAnyPageChangesNothing) {
  ShowIeWin(serve(dialog("ov", kTmallOverlayCloseMarker)), run_info(0));
  ASSERT_EQ(gWebBrowser, nullptr);
  const std::vector<std::string> memo = ieWin_f->memLog->Lines.items();
  ieWin_f->btnAppend->Click();
  EXPECT_EQ(ieWin_f->memLog->Lines.items(), memo);
}

TEST_F(PageFinders, DumpClicksTheLastOverlayCloseLinkWhileTheFinderReturnsTheFirst) {
  open_body(dialog("ov1", "mui-dialog-close mui-overlay-close") +
            dialog("ov2", "MUI-dialog-close    mui-overlay-close") +
            dialog("ov3", "mui-dialog-close\nmui-overlay-close"));
  const auto first = ieWin_f->FindTmallLoginCloseLink();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->parentElement(), by_id("ov1"));

  ieWin_f->memLog->Lines.set_items({"earlier"});
  ieWin_f->btnAppend->Click();
  EXPECT_TRUE(shown("ov1"));
  EXPECT_FALSE(shown("ov2"));
  EXPECT_TRUE(shown("ov3"));  // a line break parts the words
  const auto document = gWebBrowser->Document();
  EXPECT_EQ(ieWin_f->memLog->Lines.Count(), document->all().length());
  EXPECT_TRUE(ieWin_f->memLog->Lines[0].starts_with("<html>"));
}

TEST_F(PageFinders, DumpWritesEveryElementAndClicksNothingWithoutAnOverlayCloseLink) {
  // Only anchors count: the span carries the marker and would close the login dialog.
  open_body(dialog("login", "login-close J_LoginClose") +
            dialog("ov", "mui-dialog-close\nmui-overlay-close") +
            "<span class=\"mui-dialog-close mui-overlay-close\" data-sim-click=\"hide:login\">"
            "关闭</span>");
  ieWin_f->memLog->Lines.set_items({"earlier"});
  ieWin_f->btnAppend->Click();
  EXPECT_TRUE(shown("login"));
  EXPECT_TRUE(shown("ov"));
  // Every element's outer HTML in document order, the whole page first.
  const web::HtmlCollection all = gWebBrowser->Document()->all();
  std::vector<std::string> expected;
  for (int i = 0; i < all.length(); ++i) expected.push_back(all.item(i)->outerHTML());
  EXPECT_EQ(ieWin_f->memLog->Lines.items(), expected);
  EXPECT_EQ(expected.front(), gWebBrowser->Document()->documentElement()->outerHTML());
}

TEST_F(PageFinders, Button1ClosesTheFirstKindOfDialogFoundAndSaysWhich) {
  const std::string login = dialog("login", "login-close J_LoginClose");
  const std::string fav = dialog("fav", "J_Del close-btn");
  const std::string tmall = dialog("tmall", "mui-dialog-close mui-overlay-close");
  struct Case {
    std::string body;
    const char* message;  // null: no message
    const char* closed;   // null: nothing closed
    std::vector<const char*> open;
  } cases[] = {
      {tmall + fav + login, "关闭淘宝用户登录窗口", "login", {"fav", "tmall"}},
      {tmall + fav, "关闭淘宝收藏窗口", "fav", {"tmall"}},
      {tmall, "关闭天猫用户登录窗口", "tmall", {}},
      {"<a class=\"close\" href=\"javascript:;\">关闭</a>", nullptr, nullptr, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message ? c.message : "no dialog");
    open_body(c.body);
    bool closed_before_box = false;
    platform::set_message_box_responder([&](const platform::MessageBoxRecord&) {
      closed_before_box = c.closed && !shown(c.closed);
      return platform::MessageBoxReply{};
    });
    const std::size_t boxes = platform::message_boxes().size();
    ieWin_f->Button1->Click();
    if (c.closed) {
      EXPECT_FALSE(shown(c.closed));
    }
    for (const char* id : c.open) EXPECT_TRUE(shown(id)) << id;
    if (!c.message) {
      EXPECT_EQ(platform::message_boxes().size(), boxes);
      continue;
    }
    ASSERT_EQ(platform::message_boxes().size(), boxes + 1);
    const auto& box = platform::message_boxes().back();
    EXPECT_EQ(box.text, c.message);
    EXPECT_EQ(box.caption, "宝贝详情-淘宝网");  // the application's title, kept as the page's
    EXPECT_TRUE(box.closed);
    EXPECT_TRUE(closed_before_box);
  }
}

}  // namespace
