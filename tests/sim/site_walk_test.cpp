// A user's walk over the simulated site through the browser control, checking at each step what
// the program reads: the address, the title and what the page shows.
#include <gtest/gtest.h>

#include "platform/desktop.h"
#include "platform/queue.h"
#include "platform/text.h"
#include "platform/web/browser.h"
#include "platform/web/document.h"
#include "platform/web/element.h"
#include "platform/web/html_collection.h"
#include "tests/sim/site_test_support.h"

namespace {

using web::ElementPtr;

class SiteWalk : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::reset_desktop();
    browser.set_source(&site);
    browser.set_size(1366, 700);
    browser.set_on_document_complete([this](const web::BrowserObjectPtr& pDisp, const std::string& url) {
      if (pDisp == browser.Application()) top_completions.push_back(text::gbk_to_utf8(url));
    });
  }
  void settle() {
    const std::size_t before = top_completions.size();
    platform::run_until([&] { return top_completions.size() > before && !browser.busy(); }, 30'000);
  }
  web::Document& doc() { return *browser.Document(); }
  std::string address() { return text::gbk_to_utf8(browser.Application()->LocationURL()); }
  std::string title() { return text::gbk_to_utf8(doc().title()); }
  // The first element of the body, in collection order, that the predicate accepts.
  template <typename Pred>
  ElementPtr first(Pred pred) {
    const web::HtmlCollection all = doc().body()->all();
    for (int i = 0; i < all.length(); ++i) {
      if (ElementPtr e = all.item(i); e && pred(*e)) return e;
    }
    return nullptr;
  }
  static bool is(const web::Element& e, const char* tag) { return text::to_lower(e.tagName()) == tag; }
  static std::string outer(const web::Element& e) { return e.outerHTML_utf8(); }
  static bool shown(const ElementPtr& e) { return e->layout_box().present; }

  sim::Site site;
  web::Browser browser;
  std::vector<std::string> top_completions;
};

TEST_F(SiteWalk, HomeSearchPagingItemAndTheLoginDialog) {
  site.set_favourite_needs_login(true);
  const std::string keyword = sim::default_keyword();

  // Home page.
  browser.Navigate(text::utf8_to_gbk(sim::home_url()));
  settle();
  EXPECT_EQ(address(), "http://www.taobao.com/");
  EXPECT_TRUE(text::contains(title(), "淘宝"));

  // Type the keyword into q and click the search button.
  const ElementPtr q = first([](const web::Element& e) { return is(e, "input") && text::to_lower(e.id()) == "q"; });
  ASSERT_TRUE(q);
  q->setAttribute("value", text::utf8_to_gbk(keyword));
  const ElementPtr button = first([](const web::Element& e) {
    return is(e, "button") && text::contains(text::to_lower(e.className()), "search");
  });
  ASSERT_TRUE(button);
  button->click();
  settle();
  EXPECT_EQ(address(), sim::search_url(keyword));
  EXPECT_EQ(title(), keyword + "_淘宝搜索");

  // Two pages on, by the next-page link, addressed the way the browsing script builds it.
  for (int page_no = 1; page_no <= 2; ++page_no) {
    SCOPED_TRACE(page_no);
    const ElementPtr next = first([](const web::Element& e) {
      return is(e, "a") && text::contains(outer(e), sim_test::kNextPageSign);
    });
    ASSERT_TRUE(next);
    const std::string href = next->getAttribute_utf8("href").value_or("");
    const std::string target = sim_test::next_page_address(href, page_no);
    doc().parentWindow().navigate(text::utf8_to_gbk(target));
    settle();
    EXPECT_EQ(address(), target);
    // The pager marks the page shown.
    const ElementPtr current = first([&](const web::Element& e) {
      return e.className_utf8() == "current" && e.innerText_utf8() == std::to_string(page_no + 1);
    });
    EXPECT_TRUE(current);
  }

  // The sought item stands on this page: open its title link in the control.
  const std::string item_url = sim::item_url(site.catalog(), sim::default_item_id());
  const ElementPtr link = first([&](const web::Element& e) {
    return is(e, "a") && e.getAttribute_utf8("href") == item_url && e.getAttribute_utf8("title");
  });
  ASSERT_TRUE(link);
  EXPECT_EQ(link->getAttribute_utf8("target"), "_blank");
  link->setAttribute("target", "_self");
  link->click();
  settle();
  EXPECT_EQ(address(), item_url);
  const sim::Item& item = *site.catalog().find_item(sim::default_item_id());
  EXPECT_TRUE(text::contains(title(), item.title));
  EXPECT_TRUE(text::contains(title(), "淘宝"));

  // A favourite click without being logged in shows the login dialog; its close link hides it.
  const ElementPtr dialog = doc().getElementById_utf8("J_LoginDialog");
  ASSERT_TRUE(dialog);
  EXPECT_FALSE(shown(dialog));
  const ElementPtr fav = doc().getElementById_utf8("J_AddFavorite");
  ASSERT_TRUE(fav);
  fav->click();
  EXPECT_TRUE(shown(dialog));
  const ElementPtr close = first([](const web::Element& e) {
    return is(e, "a") && text::contains(e.className_utf8(), "login-close");
  });
  ASSERT_TRUE(close);
  close->click();
  EXPECT_FALSE(shown(dialog));
  EXPECT_FALSE(shown(doc().getElementById_utf8("J_FavDialog")));

  // Nothing of this left the page: the address stands, and no further page was asked for.
  platform::advance(5'000);
  EXPECT_EQ(address(), item_url);
  ASSERT_FALSE(site.served().empty());
  EXPECT_EQ(site.served().back().kind, "frame");  // the item page's own frame, loaded with it
}

}  // namespace
