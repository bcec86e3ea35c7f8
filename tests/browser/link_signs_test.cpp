// Link tests and item ids.
#include "browser/link_signs.h"

#include <gtest/gtest.h>

namespace {

class LinkSigns : public ::testing::Test {
 protected:
  void SetUp() override { SetDefaultPageSigns(); }
};

TEST_F(LinkSigns, ItemIds) {
  struct Case {
    const char* url;
    const char* id;
  } cases[] = {
      {"http://item.taobao.com/item.htm?id=42&ns=1", "42"},
      {"http://item.taobao.com/item.htm?ID=42", "42"},
      {"http://x/item.htm?userid=7&id=9", "7"},
      {"http://x/item.htm?id=abc", ""},
      {"http://x/item.htm", ""},
      {"", ""},
      {"id=123", "123"},
  };
  for (const auto& c : cases) EXPECT_EQ(GetItemIdFromUrl(c.url), c.id) << c.url;
}

TEST_F(LinkSigns, LinkTestsKeepCase) {
  struct Case {
    const char* html;
    bool item, shop, next;
  } cases[] = {
      {R"(<a href="http://item.taobao.com/item.htm?id=1">x</a>)", true, false, false},
      {R"(<a href="http://detail.tmall.com/item.htm?id=1">x</a>)", true, false, false},
      {R"(<a href="http://ITEM.TAOBAO.COM/item.htm?id=1">x</a>)", false, false, false},
      {R"(<a href="http://store.taobao.com/shop/view_shop.htm">s</a>)", false, true, false},
      {R"(<a href="//store.taobao.com/shop">s</a>)", false, false, false},
      {R"(<a href="https://shop.taobao.com/">s</a>)", false, false, false},
      {R"(<a title="下一页" href="?s=44">下一页</a>)", false, false, true},
      {R"(<a title='下一页'>下一页</a>)", false, false, false},
      {R"(<a href="http://item.taobao.com/item.htm?id=1" data-x="shop">x</a>)", true, true, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsItemLink(c.html), c.item) << c.html;
    EXPECT_EQ(IsShopLink(c.html), c.shop) << c.html;
    EXPECT_EQ(IsNextPageLink(c.html), c.next) << c.html;
  }
}

TEST_F(LinkSigns, EmptySignsMatchNothing) {
  gTaobaoItemURLSign.clear();
  gTmallItemURLSign.clear();
  EXPECT_FALSE(IsItemLink("anything"));
  EXPECT_FALSE(IsItemPageUrl("http://item.taobao.com/item.htm?id=1"));
}

}  // namespace
