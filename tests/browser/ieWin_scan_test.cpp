// The search-result scan over pages of our own and over the site's generated result pages.
#include <string>
#include <vector>

#include "platform/text.h"
#include "tests/browser/browser_fixture.h"

namespace {

class SearchScan : public BrowserWindowTest {
 protected:
  // A result page of our own (body in GBK), padded to pass the page gate, opened.
  void open_body(const std::string& body_gbk, const std::string& content_type = "text/html") {
    const std::string address = "http://s.taobao.com/search?q=case" + std::to_string(++pages_);
    serve_page(address, "连衣裙_淘宝搜索", body_gbk, content_type);
    open_page(address);
  }

  static std::string ids_of(const std::vector<std::string>& urls) {
    std::string ids;
    for (const auto& url : urls) ids += (ids.empty() ? "" : ",") + GetItemIdFromUrl(url);
    return ids;
  }

  int pages_ = 0;
};

// Pieces of a result page, as the site's result rows carry them.
std::string item(int id) {
  return "<a href=\"http://item.taobao.com/item.htm?id=" + std::to_string(id) + "\">宝贝" +
         std::to_string(id) + "</a>";
}
std::string tmall_item(int id) {
  return "<a href=\"http://detail.tmall.com/item.htm?id=" + std::to_string(id) + "\">宝贝</a>";
}
std::string picture(int id) {
  return "<a class=\"pic-link\" href=\"http://item.taobao.com/item.htm?id=" + std::to_string(id) +
         "\"><img src=\"p.jpg\"></a>";
}
std::string review(int id) {
  return "<a class=\"pingjia\" href=\"http://item.taobao.com/item.htm?id=" + std::to_string(id) +
         "&amp;on_comment=1\">12条评价</a>";
}
std::string shop(const std::string& name) {
  return "<a href=\"http://store.taobao.com/shop/view_shop.htm?user_number_id=7\"><span>" + name +
         "</span></a>";
}
std::string next(int offset) {
  return "<a href=\"http://s.taobao.com/search?q=x&amp;s=" + std::to_string(offset) +
         "\" title=\"下一页\">下一页</a>";
}
std::string next_href(int offset) {
  return "http://s.taobao.com/search?q=x&s=" + std::to_string(offset);
}

const std::string kShop = "暮云裁衣坊";
const std::string kOther = "别家小店";

TEST_F(SearchScan, WalkCases) {
  struct Case {
    const char* what;
    std::string locked_id;
    int other_shop_count;
    std::string shop_name;
    std::string body;
    std::string found_id;     // empty: nothing found
    std::string compare_ids;  // of gCompareURLs, comma-joined
    std::string next;         // href of gNextPageLink, empty for none
  } cases[] = {
      {"a picture link is no item link of its own", "", 0, kShop,
       item(10) + picture(11) + shop(kShop), "10", "", ""},
      {"a review-count link is no item link of its own", "", 0, kShop,
       item(12) + review(13) + shop(kShop), "12", "", ""},
      {"a locked id decides, the shop name is not looked at", "21", 0, kShop,
       item(20) + shop(kShop) + item(21) + shop(kOther) + item(22) + shop(kShop), "21", "", ""},
      {"no comparisons wanted: the walk stops at the match", "", 0, kShop,
       item(30) + shop(kOther) + item(31) + shop(kShop) + item(32) + shop(kShop) + next(44), "31",
       "", ""},
      {"three comparisons: a later match before the stop replaces the first", "", 3, kShop,
       item(40) + shop(kOther) + item(41) + shop(kShop) + item(42) + shop(kOther) + item(43) +
           shop(kShop) + item(44) + shop(kOther) + item(45) + shop(kOther) + item(46) + shop(kShop),
       "43", "40,42,44", ""},
      {"a next-page link after the match ends the walk", "", 2, kShop,
       next(44) + item(50) + shop(kOther) + item(51) + shop(kShop) + next(88) + item(52) +
           shop(kOther) + next(132),
       "51", "50", next_href(88)},
      {"a shop link before any item link is read as a next-page link", "", 1, kShop,
       "<a href=\"http://store.taobao.com/shop/view_shop.htm\" title=\"下一页\">暮云裁衣坊</a>" +
           item(60) + shop(kOther),
       "", "60", "http://store.taobao.com/shop/view_shop.htm"},
      {"an item link that looks like a shop link is only an item link", "", 1, kShop,
       item(70) + "<a href=\"http://item.taobao.com/item.htm?id=71&amp;from=shop\">暮云裁衣坊</a>" +
           shop(kOther),
       "", "71", ""},
      {"a shop link without http:// is no shop link", "", 1, kShop,
       item(80) + "<a href=\"//store.taobao.com/shop/view_shop.htm\">暮云裁衣坊</a>", "", "", ""},
      {"ASCII case of the shop name does not matter", "", 0, "MuYun裁衣坊",
       item(90) + shop("mUYUN裁衣坊"), "90", "", ""},
      {"an empty shop name matches nothing", "", 1, "", item(100) + shop(kShop), "", "100", ""},
      {"two shop links after one item link add its address twice", "", 3, kShop,
       item(110) + shop(kOther) + shop(kOther) + item(111) + shop(kOther), "", "110,110,111", ""},
      {"the second shop link of an item can match", "", 1, kShop,
       item(120) + shop(kOther) + shop(kShop), "120", "120", ""},
      {"a page without the item: comparisons up to the count, the last next-page link", "", 2,
       kShop,
       next(44) + item(130) + shop(kOther) + tmall_item(131) + shop("天猫别家") + item(132) +
           shop(kOther) + next(88),
       "", "130,131", next_href(88)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    open_body(c.body);
    gMainItemId = c.locked_id;
    OtherShopCount = c.other_shop_count;
    gCompareURLs.clear();
    gFoundLink.reset();
    gNextPageLink.reset();
    gFoundItemURL.clear();
    gMainItemURL.clear();

    ieWin_f->ScanSearchResults(c.shop_name);

    EXPECT_EQ(gItemFound, !c.found_id.empty());
    EXPECT_EQ(GetItemIdFromUrl(gFoundItemURL), c.found_id);
    EXPECT_EQ(gMainItemURL, gFoundItemURL);
    if (c.found_id.empty()) {
      EXPECT_EQ(gFoundLink, nullptr);
    } else {
      ASSERT_NE(gFoundLink, nullptr);
      EXPECT_EQ(HrefOf(*gFoundLink), gFoundItemURL);
    }
    EXPECT_EQ(ids_of(gCompareURLs), c.compare_ids);
    EXPECT_EQ(gNextPageLink ? HrefOf(*gNextPageLink) : std::string(), c.next);
  }
}

TEST_F(SearchScan, EachWalkCountsAfreshAndKeepsTheLastFind) {
  open_body(item(1) + shop(kShop));
  OtherShopCount = 1;
  ieWin_f->ScanSearchResults(kShop);
  ASSERT_TRUE(gItemFound);
  const auto found = gFoundLink;

  // A page without the item: the earlier find stays, only gItemFound drops.
  open_body(item(2) + shop(kOther) + item(3) + shop(kOther));
  gCompareURLs = {"http://item.taobao.com/item.htm?id=9"};
  ieWin_f->ScanSearchResults(kShop);
  EXPECT_FALSE(gItemFound);
  EXPECT_EQ(gFoundLink, found);
  EXPECT_EQ(GetItemIdFromUrl(gFoundItemURL), "1");
  EXPECT_EQ(GetItemIdFromUrl(gMainItemURL), "1");
  EXPECT_EQ(ids_of(gCompareURLs), "9,2");
  ieWin_f->ScanSearchResults(kShop);
  EXPECT_EQ(ids_of(gCompareURLs), "9,2,2");
}

TEST_F(SearchScan, WithoutAnHtmlDocumentNothingChanges) {
  ShowIeWin("http://s.taobao.com/search?q=none", run_info(0));
  ASSERT_EQ(gWebBrowser, nullptr);  // the page is still loading
  gItemFound = true;
  ieWin_f->ScanSearchResults(kShop);
  EXPECT_TRUE(gItemFound);

  open_body(item(1) + shop(kShop), "application/octet-stream");
  ASSERT_NE(gWebBrowser, nullptr);
  ASSERT_FALSE(gWebBrowser->Document()->isHTML());
  gItemFound = true;
  OtherShopCount = 1;
  ieWin_f->ScanSearchResults(kShop);
  EXPECT_TRUE(gItemFound);
  EXPECT_TRUE(gCompareURLs.empty());
  EXPECT_EQ(gFoundLink, nullptr);
}

TEST_F(SearchScan, GeneratedResultPagesOfTheDefaultCatalog) {
  const std::string keyword = sim::default_keyword();
  const std::string shop_name = text::utf8_to_gbk(sim::default_shop_name());
  const sim::Catalog& catalog = site_->catalog();
  const std::vector<sim::ItemId> results = catalog.results_of(keyword);
  const auto placement = catalog.placement(keyword, sim::default_item_id());
  ASSERT_TRUE(placement.has_value());
  ASSERT_EQ(placement->page, 2);
  ASSERT_GE(placement->position, 3);  // three other shops' items come first
  const auto page_items = [&](int page, int count) {
    std::vector<std::string> urls;
    for (int i = 0; i < count; ++i) {
      urls.push_back(
          sim::item_url(catalog, results[static_cast<std::size_t>(page * sim::kPageSize + i)]));
    }
    return urls;
  };
  // The first page holds other shops' items only: three comparisons and the way on.
  open_page(sim::search_url(keyword));
  OtherShopCount = 3;  // after ShowIeWin, which takes the run's count
  ieWin_f->ScanSearchResults(shop_name);
  EXPECT_FALSE(gItemFound);
  EXPECT_EQ(gFoundLink, nullptr);
  EXPECT_EQ(gCompareURLs, page_items(0, 3));
  ASSERT_NE(gNextPageLink, nullptr);
  EXPECT_EQ(HrefOf(*gNextPageLink), sim::search_url(keyword, 1));

  // The third page holds the shop's item after three other shops' items.
  gCompareURLs.clear();
  gNextPageLink.reset();
  open_page(sim::search_url(keyword, 2));
  ieWin_f->ScanSearchResults(shop_name);
  EXPECT_TRUE(gItemFound);
  const std::string item_url = sim::item_url(catalog, sim::default_item_id());
  EXPECT_EQ(gFoundItemURL, item_url);
  EXPECT_EQ(gMainItemURL, item_url);
  ASSERT_NE(gFoundLink, nullptr);
  EXPECT_EQ(HrefOf(*gFoundLink), item_url);
  EXPECT_FALSE(text::contains(text::to_lower(gFoundLink->outerHTML()), "<img src=\""));
  EXPECT_EQ(gCompareURLs, page_items(2, 3));
  ASSERT_NE(gNextPageLink, nullptr);  // the small pager above the results
  EXPECT_EQ(HrefOf(*gNextPageLink), sim::search_url(keyword, 3));

  // Locked to the item's id, the shop name is not needed.
  gCompareURLs.clear();
  gMainItemId = std::to_string(sim::default_item_id());
  OtherShopCount = 0;
  gFoundItemURL.clear();
  ieWin_f->ScanSearchResults("");
  EXPECT_TRUE(gItemFound);
  EXPECT_EQ(gFoundItemURL, item_url);
  EXPECT_TRUE(gCompareURLs.empty());
}

}  // namespace
