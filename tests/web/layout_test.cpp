// Layout: boxes, offsets and their parents, the body's scroll height, scrolling, client rects.
#include <gtest/gtest.h>

#include <functional>

#include "platform/web/document.h"
#include "platform/web/layout.h"

namespace web {
namespace {

// Sets the viewport before returning, so every layout query in a test is made at that window size,
// 800 by 600 unless given.
std::shared_ptr<Document> page(std::string_view body, int width = 800, int height = 600) {
  auto doc = Document::parse("<html><head><title>t</title></head><body>" + std::string(body) +
                                 "</body></html>",
                             "http://item.taobao.com/item.htm?id=1");
  doc->parentWindow().set_viewport(width, height);
  return doc;
}

// The sum the program forms: offsetTop up the chain of offset parents.
int absolute_top(ElementPtr e) {
  // Adds the element's offsetTop to that of each offset parent until one is null; for c in the
  // first test that gives 170 plus the body's 8, which is 178.
  int y = e->offsetTop();
  for (ElementPtr p = e->offsetParent(); p; p = p->offsetParent()) y += p->offsetTop();
  return y;
}

TEST(Layout, BlocksStackWithMarginsAndPadding) {
  auto doc = page(R"(<div id="a" style="height:100px"></div>)"
                  R"(<div id="b" style="margin:10px 0 20px;padding:5px;height:30px"></div>)"
                  R"(<div id="c" style="margin-top:15px;height:1px"></div>)");
  auto a = doc->getElementById("a"), b = doc->getElementById("b"), c = doc->getElementById("c");
  // The body sits 8 pixels down and its children are 16 pixels narrower than the viewport: an
  // 8-pixel margin on each side.
  EXPECT_EQ(doc->body()->offsetTop(), 8);  // the body's default margin
  EXPECT_EQ(a->offsetTop(), 0);
  EXPECT_EQ(a->offsetWidth(), 800 - 16);
  // b starts at a's 100 pixels plus its own 10-pixel top margin; its offsetHeight is 30 plus 5 of
  // padding above and below, with margins excluded.
  EXPECT_EQ(b->offsetTop(), 110);
  EXPECT_EQ(b->offsetHeight(), 40);
  // b's 20-pixel bottom margin and c's 15-pixel top margin give one gap of 20.
  EXPECT_EQ(c->offsetTop(), 110 + 40 + 20);  // adjacent margins collapse to the larger
  EXPECT_EQ(absolute_top(c), 8 + 170);
}

TEST(Layout, OffsetParentChainThroughNestedPositionedContainers) {
  auto doc = page(R"(<div style="height:50px"></div>)"
                  R"(<div id="outer" style="position:relative;top:10px;padding:20px">)"
                  R"(<div style="height:30px"></div>)"
                  R"(<div id="inner" style="position:absolute;top:100px;left:40px;width:200px">)"
                  R"(<p style="margin:0;height:7px"></p><a id="link" href="x.htm">商品</a></div></div>)");
  auto link = doc->getElementById("link");
  auto inner = doc->getElementById("inner");
  auto outer = doc->getElementById("outer");
  // offsetParent is the nearest positioned ancestor, falling back to the body, whose own
  // offsetParent is null.
  EXPECT_EQ(link->offsetParent(), inner);
  EXPECT_EQ(inner->offsetParent(), outer);
  EXPECT_EQ(outer->offsetParent(), doc->body());
  EXPECT_EQ(doc->body()->offsetParent(), nullptr);
  // The link's top is measured inside inner, past the 7-pixel p, whatever outer's padding is.
  EXPECT_EQ(link->offsetTop(), 7);
  EXPECT_EQ(inner->offsetTop(), 100);
  EXPECT_EQ(inner->offsetLeft(), 40);
  EXPECT_EQ(outer->offsetTop(), 60);  // 50 in the flow, moved 10 by top
  // 8 + 60 + 100 + 7 = 175 pixels from the top of the page.
  EXPECT_EQ(absolute_top(link), 8 + 60 + 100 + 7);
  EXPECT_EQ(link->offsetHeight(), 19);  // one line of 16 px text
  EXPECT_EQ(link->offsetWidth(), 32);   // two CJK characters of one em each
}

TEST(Layout, InlineTextWrapsAndHiddenElementsHaveNoBox) {
  auto doc = page(R"(<div style="width:100px"><span id="s">商品商品商品商</span></div>)"
                  R"(<div id="gone" style="display:none"><a id="in" href="#">x</a></div><p id="after">x</p>)");
  auto s = doc->getElementById("s");
  EXPECT_EQ(s->offsetHeight(), 2 * 19);  // 7 characters of 16 px in 100 px: two lines
  // display:none removes the whole subtree's boxes: descendants report zero height and no offset
  // parent.
  EXPECT_EQ(doc->getElementById("in")->offsetHeight(), 0);
  EXPECT_EQ(doc->getElementById("in")->offsetParent(), nullptr);
  // The hidden div takes no space, so #after starts below the span's two lines plus 16 pixels.
  EXPECT_EQ(doc->getElementById("after")->offsetTop(), 2 * 19 + 16);
}

TEST(Layout, BodyScrollHeightIsTheContentAtLeastTheViewport) {
  auto tall = page(R"(<div style="height:2000px"></div>)");
  // The content height plus the body's 16 pixels of vertical margin, but never less than the
  // 600-pixel viewport.
  EXPECT_EQ(tall->body()->scrollHeight(), 2000 + 16);
  auto small = page(R"(<div style="height:20px"></div>)");
  EXPECT_EQ(small->body()->scrollHeight(), 600);
  // Absolute boxes below the flow count too.
  auto abs = page(R"(<div style="position:absolute;top:3000px;height:10px"></div>)");
  // The absolute box's bottom, 3000 + 10, sets the height with no body margin added.
  EXPECT_EQ(abs->body()->scrollHeight(), 3010);
}

TEST(Layout, ScrollToIsClampedAndClientRectsFollowTheScroll) {
  auto doc = page(R"(<div style="height:1000px"></div><div id="x" style="height:50px;width:70px"></div>)"
                  R"(<div style="height:1000px"></div>)");
  Window& w = doc->parentWindow();
  const int page_h = doc->body()->scrollHeight();
  // 1000 + 50 + 1000 of content plus 16 of body margin gives 2066, so the deepest scroll is 2066 -
  // 600 = 1466.
  EXPECT_EQ(page_h, 2050 + 16);
  struct {
    int x, y, want_x, want_y;
  } cases[] = {{0, 500, 0, 500}, {0, -20, 0, 0}, {0, 99999, 0, page_h - 600}, {2, 10, 0, 10}};
  for (const auto& c : cases) {
    w.scrollTo(c.x, c.y);
    EXPECT_EQ(w.scroll_x(), c.want_x);
    EXPECT_EQ(w.scroll_y(), c.want_y);
  }
  w.scrollTo(0, 900);
  const ClientRect r = doc->getElementById("x")->getBoundingClientRect();
  // Rects are in viewport coordinates: the page top of 1008 minus the 900 scroll gives 108, and
  // right and bottom are left and top plus 70 and 50.
  EXPECT_EQ(r, (ClientRect{8, 1008 - 900, 78, 1058 - 900, 70, 50}));
}

TEST(Layout, RelaysOutOnlyWhenTheTreeOrTheWidthChanges) {
  auto doc = page(R"(<div id="d" style="width:50%">商品</div>)");
  auto d = doc->getElementById("d");
  // 50% of the body's content width: (800 - 16) / 2 = 392, and (1000 - 16) / 2 = 492 after the
  // resize.
  EXPECT_EQ(d->offsetWidth(), 392);  // half the body's content width
  const auto passes = doc->layout().passes();
  d->setAttribute("bodyHeight", 5LL);  // an expando changes nothing that is laid out
  d->offsetTop();
  EXPECT_EQ(doc->layout().passes(), passes);
  doc->parentWindow().set_viewport(1000, 600);
  EXPECT_EQ(d->offsetWidth(), 492);
  d->setAttribute("style", "width:10px");
  EXPECT_EQ(d->offsetWidth(), 10);
  // The two passes come from the resize and the style change; the expando and the offsetTop read
  // added none.
  EXPECT_EQ(doc->layout().passes(), passes + 2);
}

TEST(Layout, PicturesAndFieldsHaveIntrinsicSizes) {
  auto doc = page(R"(<a id="a" href="x"><img id="i" src="p.jpg" width="120" height="90"></a>)"
                  R"(<input id="q" value="x"><input type="hidden" id="h">)");
  // The picture's width and height attributes give its box size.
  EXPECT_EQ(doc->getElementById("i")->offsetWidth(), 120);
  EXPECT_EQ(doc->getElementById("i")->offsetHeight(), 90);
  // The link holds its picture: it starts where the picture does.
  EXPECT_EQ(doc->getElementById("a")->offsetTop(), doc->getElementById("i")->offsetTop());
  EXPECT_GE(doc->getElementById("a")->offsetHeight(), 90);
  // A text input with no size takes 150 pixels, and a hidden one takes none.
  EXPECT_EQ(doc->getElementById("q")->offsetWidth(), 150);
  EXPECT_EQ(doc->getElementById("h")->offsetWidth(), 0);
}

}  // namespace
}  // namespace web

namespace web {
namespace {

// Each step makes a change and then reads scrollHeight to force any pending layout; the expected
// count rises only for steps flagged lays_out. A style restated with other case and spacing counts
// as unchanged.
TEST(Layout, IsRedoneOnlyAfterAChangeThatAffectsIt) {
  auto doc = page(R"(<div id="d" style="display:none;">x</div><a id="a" href="x">a</a>)");
  const Layout& layout = doc->layout();
  const auto passes = layout.passes();
  struct Step {
    const char* what;
    std::function<void()> change;
    bool lays_out;
  } steps[] = {
      {"an expando", [&] { doc->body()->setAttribute_utf8("bodyHeight", "600"); }, false},
      {"a link's address", [&] { doc->getElementById_utf8("a")->setAttribute_utf8("href", "y"); }, false},
      {"a style restated", [&] { doc->getElementById_utf8("d")->setAttribute_utf8("style", " DISPLAY : none"); }, false},
      {"a scroll", [&] { doc->parentWindow().scrollTo(0, 10); }, false},
      {"a style changed", [&] { doc->getElementById_utf8("d")->setAttribute_utf8("style", "display:block"); }, true},
      {"markup set inside", [&] { doc->getElementById_utf8("d")->setInnerHTML_utf8("y"); }, true},
  };
  std::uint64_t expected = passes;
  for (const auto& s : steps) {
    s.change();
    (void)doc->body()->scrollHeight();
    if (s.lays_out) ++expected;
    EXPECT_EQ(doc->layout().passes(), expected) << s.what;
  }
}

}  // namespace
}  // namespace web
