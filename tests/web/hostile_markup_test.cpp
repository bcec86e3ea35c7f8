// Markup that once broke the document builder: content after the end of the page, very deep
// nesting, and bytes that are not UTF-8.
#include <gtest/gtest.h>

#include "platform/text.h"
#include "platform/web/document.h"
#include "platform/web/layout.h"

namespace web {
namespace {

const char* const kAddress = "http://s.taobao.com/search?q=x";

TEST(HostileMarkup, ContentAfterTheEndOfThePageLandsInTheBody) {
  struct Case {
    const char* page;
    const char* body_inner;
  } cases[] = {
      {"<html><body></body></html><script>x</script>", "<script>x</script>"},
      {"<html><body><p>a</p></body></html>tail<!--c--><b>x</b>", "<p>a</p><p>tail<!--c--><b>x</b></p>"},
      // A second body start tag adds its attributes to the body that is there.
      {"<html><body id=b><p>a</p></body></html> <body class=z id=y><i>x</i></body>",
       "<p>a</p><i>x</i>"},
  };
  for (const auto& c : cases) {
    auto doc = Document::parse(c.page, kAddress);
    EXPECT_EQ(doc->body()->innerHTML_utf8(), c.body_inner) << c.page;
    EXPECT_EQ(doc->documentElement()->children().size(), 2u) << c.page;  // head and body only
  }
  auto doc = Document::parse("<html><body id=b></body></html> <body class=z id=y></body>", kAddress);
  EXPECT_EQ(doc->body()->outerHTML_utf8(), R"(<body id="b" class="z"></body>)");
}

TEST(HostileMarkup, MarkupSetAsInnerHtmlMayEndThePage) {
  auto doc = Document::parse("<html><body><div id=d></div></body></html>", kAddress);
  auto div = doc->getElementById_utf8("d");
  div->setInnerHTML_utf8("a</body></html><script>x</script><b>y</b>");
  EXPECT_EQ(div->innerHTML_utf8(), "a<script>x</script><b>y</b>");
  EXPECT_EQ(doc->all().length(), 6);
}

TEST(HostileMarkup, DeepNestingNeitherOverflowsTheStackNorLosesContent) {
  constexpr int kDepth = 100000;
  std::string inner;
  for (int i = 0; i < kDepth; ++i) inner += "<span>";
  inner += "x";
  for (int i = 0; i < kDepth; ++i) inner += "</span>";
  auto doc = Document::parse("<html><body>" + inner + "</body></html>", kAddress);
  EXPECT_EQ(doc->all().length(), kDepth + 3);
  EXPECT_EQ(doc->body()->innerHTML_utf8(), inner);
  EXPECT_EQ(doc->body()->innerText_utf8(), "x");
  EXPECT_EQ(doc->body()->all().length(), kDepth);
  // Layout stops at a depth of its own; the page still has its height.
  doc->parentWindow().set_viewport(800, 600);
  EXPECT_EQ(doc->body()->scrollHeight(), 600);
  // A detached deep subtree: its collection, and its end with the last handle.
  auto top = doc->body()->children().at(0);
  doc->body()->setInnerHTML_utf8("");
  EXPECT_EQ(top->all().length(), kDepth - 1);
  top.reset();
  doc.reset();
}

TEST(HostileMarkup, BytesThatAreNotUtf8BecomeReplacementCharactersAndNothingIsLost) {
  auto doc = Document::parse("<html><body><a id=l href=\"x\xE9\">link</a><b>bold</b><p>a\xE9" "b\xFF</p></body></html>",
                             kAddress);
  EXPECT_EQ(doc->getElementById_utf8("l")->getAttribute_utf8("href"), "x\uFFFD");
  EXPECT_EQ(doc->body()->innerHTML_utf8(), "<a id=\"l\" href=\"x\uFFFD\">link</a><b>bold</b><p>a\uFFFDb\uFFFD</p>");
  auto a = doc->getElementById_utf8("l");
  a->setAttribute_utf8("title", "t\xC0");
  a->setInnerHTML_utf8("<i title=\"\xE6\xB7\">\xED\xA0\x80</i>");
  EXPECT_EQ(a->outerHTML_utf8(),
            "<a id=\"l\" href=\"x\uFFFD\" title=\"t\uFFFD\"><i title=\"\uFFFD\">\uFFFD\uFFFD\uFFFD</i></a>");
  EXPECT_TRUE(text::is_valid_utf8(doc->documentElement()->outerHTML_utf8()));
}

}  // namespace
}  // namespace web
