// Painting: what covers what (positioned boxes above the flow), clipping to overflow: hidden
// boxes, borders.
#include "platform/web/paint.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/web/browser.h"
#include "platform/web/document.h"
#include "platform/web/dom_error.h"
#include "platform/web/element.h"

namespace web {
namespace {

std::shared_ptr<Document> page(std::string_view body) {
  auto doc = Document::parse("<html><head><title>t</title></head><body style=\"margin:0\">" +
                                 std::string(body) + "</body></html>",
                             "http://item.taobao.com/item.htm?id=1");
  doc->parentWindow().set_viewport(400, 300);
  return doc;
}

struct Painting {
  std::vector<PaintRecord> records;
  std::vector<std::uint32_t> pixels;  // 0xRRGGBB, row by row
  std::uint32_t at(int x, int y) const {
    return pixels[static_cast<std::size_t>(y * 400 + x)] & 0xFFFFFF;
  }
};

Painting paint(const Document& doc) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 400, 300);
  cairo_t* cr = cairo_create(surface);
  Painting p;
  paint_document(doc, cr, &p.records);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  for (int y = 0; y < 300; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
    p.pixels.insert(p.pixels.end(), row, row + 400);
  }
  cairo_surface_destroy(surface);
  return p;
}

using Kind = PaintRecord::Kind;

bool inside(const PaintRecord& r, int x, int y, int w, int h) {
  return r.x >= x && r.y >= y && r.x + r.width <= x + w && r.y + r.height <= y + h;
}

TEST(Paint, OverflowHiddenCutsTextGroundsAndPicturesToThePaddingBox) {
  // Five lines in a box of 30 pixels with a 2-pixel border, and a tall ground and picture inside.
  auto doc = page(
      R"(<div id="box" style="height:26px;width:200px;border:2px solid #0000ff;overflow:hidden">)"
      R"(<div style="height:200px;background-color:#00ff00"><p style="margin:0;width:40px">一二三四五六七八九十</p>)"
      R"(<img src="p.jpg" alt="图" width="50" height="150"></div></div>)");
  const Painting p = paint(*doc);
  int texts = 0;
  for (const PaintRecord& r : p.records) {
    EXPECT_TRUE(inside(r, 2, 2, 200, 26)) << r.x << "," << r.y << " " << r.width << "x" << r.height;
    if (r.kind == Kind::text) ++texts;
  }
  EXPECT_EQ(texts, 2);                  // the first line and what shows of the second
  EXPECT_EQ(p.at(100, 20), 0x00FF00u);  // the ground inside
  EXPECT_EQ(p.at(100, 29), 0x0000FFu);  // the border, over the cut ground
  EXPECT_EQ(p.at(180, 60), 0xFFFFFFu);  // below the box: nothing of its content
  // Nor the lower half of the second line, which the box cuts: the pixels follow the records.
  int inked = 0;
  for (int y = 31; y < 60; ++y) {
    for (int x = 0; x < 400; ++x) inked += p.at(x, y) != 0xFFFFFFu;
  }
  EXPECT_EQ(inked, 0);
  EXPECT_EQ(doc->getElementById_utf8("box")->offsetHeight(), 30);
}

TEST(Paint, NestedClipsMeetAndAnAbsoluteBoxEscapesAClipAroundItsContainingBlockOnly) {
  auto doc = page(
      R"(<div style="position:relative;height:100px;overflow:hidden">)"
      R"(<div style="height:50px;overflow:hidden"><div style="height:80px;background-color:#ff0000"></div></div>)"
      R"(<div style="height:10px;overflow:hidden">)"
      R"(<div style="position:absolute;top:60px;left:0;width:300px;height:90px;background-color:#00ff00"></div>)"
      R"(</div></div>)"
      R"(<div style="height:10px;overflow:hidden">)"
      R"(<div style="position:absolute;top:200px;left:0;width:300px;height:20px;background-color:#0000ff"></div></div>)");
  const Painting p = paint(*doc);
  EXPECT_EQ(p.at(10, 49), 0xFF0000u);
  EXPECT_EQ(p.at(10, 55), 0xFFFFFFu);  // the red ground is cut to its 50-pixel box
  // The green box's containing block clips at 100 pixels; the 10-pixel box around it does not
  // hold its containing block, so does not cut it.
  EXPECT_EQ(p.at(10, 70), 0x00FF00u);
  EXPECT_EQ(p.at(10, 99), 0x00FF00u);
  EXPECT_EQ(p.at(10, 101), 0xFFFFFFu);
  EXPECT_EQ(p.at(10, 210), 0x0000FFu);  // its containing block is the page
}

TEST(Paint, PositionedBoxesPaintAboveTheFlowInDocumentOrder) {
  // A dialog early in the document over text later in the flow; a second box over the first.
  auto doc = page(
      R"(<div style="position:absolute;left:0;top:0;width:200px;height:60px;background-color:#ffffff;)"
      R"(border:1px solid #cccccc">成功加入收藏夹</div>)"
      R"(<div style="position:absolute;left:100px;top:30px;width:200px;height:60px;background-color:#ffeeee">)"
      R"(查看我的收藏夹</div>)"
      R"(<p style="margin:0">价格 168.00 价格 168.00 价格 168.00</p><p>累计评价</p>)");
  const Painting p = paint(*doc);
  // The flow's text first, then each box's ground and text, in document order.
  std::vector<std::pair<Kind, int>> order;  // kind and left edge
  for (const PaintRecord& r : p.records) order.push_back({r.kind, r.x});
  ASSERT_GE(order.size(), 6u);
  EXPECT_EQ(order[0], std::make_pair(Kind::text, 0));
  EXPECT_EQ(order[1].first, Kind::text);
  const std::vector<std::pair<Kind, int>> boxes(order.end() - 4, order.end());
  EXPECT_EQ(boxes, (std::vector<std::pair<Kind, int>>{
                       {Kind::fill, 0}, {Kind::text, 1}, {Kind::fill, 100}, {Kind::text, 100}}));
  EXPECT_EQ(p.at(0, 0), 0xCCCCCCu);     // the first box's border
  EXPECT_EQ(p.at(150, 50), 0xFFEEEEu);  // the second box lies over the first
}

TEST(Paint, TheBorderShorthandAddsToTheBoxOnlyWithAStyle) {
  struct Case {
    const char* border;
    int width;  // offsetWidth of a 100-pixel box
  } cases[] = {{"1px solid #cccccc", 102},
               {"solid 2px red", 104},
               {"#000 thin dashed", 102},
               {"solid red", 106},  // medium
               {"none", 100},
               {"0 solid red", 100},
               {"2px none red", 100},
               {"2px red", 100}};
  for (const Case& c : cases) {
    auto doc = page(std::string(R"(<div id="d" style="width:100px;height:10px;border:)") +
                    c.border + R"("><span id="s">x</span></div>)");
    EXPECT_EQ(doc->getElementById_utf8("d")->offsetWidth(), c.width) << c.border;
    EXPECT_EQ(doc->getElementById_utf8("s")->offsetLeft() * 2 + 100, c.width) << c.border;
  }
}

// Painting is the engine's own work: a page refusing the program's DOM calls for a while (the
// dom_errors fault) still shows what it holds, so a screenshot taken meanwhile is the page's.
TEST(Paint, APageRefusingTheProgramsDomCallsIsPaintedAsBefore) {
  auto doc = page(R"(<div style="height:50px;width:100px;background-color:#00ff00"></div>)");
  const Painting before = paint(*doc);
  ASSERT_EQ(before.at(10, 10), 0x00FF00u);
  struct Restore {
    ~Restore() { browser_environment().dom_call_fault = nullptr; }
  } restore;
  browser_environment().dom_call_fault = [](const std::string&) { return true; };
  ASSERT_THROW(doc->body(), DomError);
  const Painting during = paint(*doc);
  EXPECT_EQ(during.pixels, before.pixels);
}

}  // namespace
}  // namespace web
