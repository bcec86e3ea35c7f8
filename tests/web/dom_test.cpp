// The document tree: parsing, serialization, attributes, collections, lookups and handles.
#include <gtest/gtest.h>

#include "platform/text.h"
#include "platform/web/document.h"
#include "platform/web/dom_error.h"
#include "platform/web/text_range.h"

namespace web {
namespace {

// Wraps the given body markup in html, head and body with a one-title head, so the body's children
// are exactly what the caller passes; the fixed address is what URL() gives back.
std::shared_ptr<Document> page(std::string_view body, std::string head = "<title>t</title>") {
  return Document::parse("<html><head>" + head + "</head><body>" + std::string(body) + "</body></html>",
                         "http://s.taobao.com/search?q=x");
}

// Each case parses its source as the body's only child and compares that child's UTF-8 outer HTML
// with the expected text.
TEST(Serializer, WritesMarkupAsTheHtmlAlgorithmDoes) {
  struct Case {
    const char* source;
    const char* outer;
  } cases[] = {
      // attribute order kept, names lower-cased, values double-quoted
      {R"(<A HREF='x.htm' Class=b id="i">t</A>)", R"(<a href="x.htm" class="b" id="i">t</a>)"},
      // void elements have no end tag; a valueless attribute keeps libxml2's value
      {R"(<p>a<br>b<img src="p.jpg" alt=""><input disabled></p>)",
       R"(<p>a<br>b<img src="p.jpg" alt=""><input disabled="disabled"></p>)"},
      // text escapes &, <, >, nbsp; attributes escape &, ", nbsp
      {R"(<p title="a&amp;b &quot;c&quot; <d>">1 &lt; 2 &amp;&nbsp;"q"</p>)",
       R"(<p title="a&amp;b &quot;c&quot; <d>">1 &lt; 2 &amp;&nbsp;"q"</p>)"},
      // comments stay; raw text of script is written as it stands
      {R"(<div><!-- c --><script>if (a<b) x=1;</script></div>)",
       R"(<div><!-- c --><script>if (a<b) x=1;</script></div>)"},
  };
  for (const auto& c : cases) {
    auto doc = page(c.source);
    // Stops a case whose markup the parser split or wrapped, so the comparison below never reads
    // the wrong node.
    ASSERT_EQ(doc->body()->children().size(), 1u) << c.source;
    EXPECT_EQ(doc->body()->children()[0]->outerHTML_utf8(), c.outer) << c.source;
  }
}

// tagName is upper-cased, while className, id and innerHTML read the element as parsed; a child
// with no id attribute gives an empty string, not null.
TEST(Element, TagNameIsUpperCaseAndNamesComeFromAttributes) {
  auto doc = page(R"(<div id="box" class="a b"><span>x</span></div>)");
  auto div = doc->getElementById("box");
  ASSERT_TRUE(div);
  EXPECT_EQ(div->tagName(), "DIV");
  EXPECT_EQ(div->className(), "a b");
  EXPECT_EQ(div->innerHTML(), "<span>x</span>");
  EXPECT_EQ(div->children()[0]->id(), "");
}

TEST(Element, MissingAttributeIsNullAndEmptyIsEmpty) {
  auto doc = page(R"(<a id="l" title="" href="x">x</a>)");
  auto a = doc->getElementById("l");
  // An attribute that is present but empty comes back as an optional holding "", and an absent one
  // as nullopt, so callers must test has_value rather than emptiness.
  EXPECT_EQ(a->getAttribute("title", 0), std::optional<std::string>(""));
  EXPECT_EQ(a->getAttribute("target", 0), std::nullopt);
  // Names are case-insensitive; a number is stored as its decimal text.
  a->setAttribute("bodyHeight", 1234LL, 0);
  EXPECT_EQ(a->getAttribute("BODYHEIGHT", 0), std::optional<std::string>("1234"));
  a->setAttribute("target", "_self", 0);
  // Attributes set later are written after the parsed ones in the order they were set, and the
  // name given as bodyHeight is written lower-cased.
  EXPECT_EQ(a->outerHTML(), R"(<a id="l" title="" href="x" bodyheight="1234" target="_self">x</a>)");
}

// Markup set as inner HTML is parsed as a fragment: the unclosed span is closed when written out,
// and the bare text tail is not wrapped in a p.
TEST(Element, SetInnerHtmlKeepsTrailingTextWithoutAnImpliedParagraph) {
  auto doc = page(R"(<div id="d">old</div>)");
  auto div = doc->getElementById("d");
  div->setInnerHTML(R"(<a href="x">a</a>tail<span>s)");
  EXPECT_EQ(div->innerHTML(), R"(<a href="x">a</a>tail<span>s</span>)");
  div->setInnerHTML(" ");
  EXPECT_EQ(div->innerHTML(), " ");
  // all() counts elements only, so the single space left in the div adds nothing to the five.
  EXPECT_EQ(doc->all().length(), 5);  // html head title body div: nothing of the old content
}

// Each refusal throws DomError: a row fragment set into a table, any content set into an input,
// and any markup set on the html element itself.
TEST(Element, SetInnerHtmlFailsWhereItIsNotAllowed) {
  auto doc = page(R"(<table id="t"><tr><td>1</td></tr></table><input id="i">)");
  EXPECT_THROW(doc->getElementById("t")->setInnerHTML("<tr></tr>"), DomError);
  EXPECT_THROW(doc->getElementById("i")->setInnerHTML("x"), DomError);
  EXPECT_THROW(doc->documentElement()->setInnerHTML("x"), DomError);
}

// Ids match case-sensitively, so "X" finds only the third p. The first match in document order
// wins even when it is nested deeper than a later one, and an empty id finds nothing.
TEST(Document, GetElementByIdGivesTheFirstInDocumentOrder) {
  auto doc = page(R"(<div><p id="x">1</p></div><p id="x">2</p><p id="X">3</p>)");
  EXPECT_EQ(doc->getElementById("x")->innerHTML(), "1");
  EXPECT_EQ(doc->getElementById("X")->innerHTML(), "3");
  EXPECT_EQ(doc->getElementById("nope"), nullptr);
  EXPECT_EQ(doc->getElementById(""), nullptr);
}

TEST(Document, AllOfTheDocumentAndOfTheBody) {
  auto doc = page(R"(<div id="a"><span id="b"></span></div><p id="c"></p>)");
  // all() lists elements in preorder; on an element it lists only its descendants, which is why
  // the body's own collection below has 3 items and no BODY.
  const HtmlCollection all = doc->all();
  std::vector<std::string> names;
  for (int i = 0; i < all.length(); ++i) names.push_back(all.item(i)->tagName());
  EXPECT_EQ(names, (std::vector<std::string>{"HTML", "HEAD", "TITLE", "BODY", "DIV", "SPAN", "P"}));
  const HtmlCollection body_all = doc->body()->all();
  ASSERT_EQ(body_all.length(), 3);
  EXPECT_EQ(body_all.item(0)->id(), "a");
  EXPECT_EQ(body_all.item(2)->id(), "c");
  // item() returns null for any index outside 0..length-1, negative ones included.
  EXPECT_EQ(body_all.item(3), nullptr);
  EXPECT_EQ(body_all.item(-1), nullptr);
  // Live: the collection follows a change of the tree.
  doc->getElementById("a")->setInnerHTML("<i></i><b></b>");
  EXPECT_EQ(body_all.length(), 4);
  EXPECT_EQ(body_all.item(1)->tagName(), "I");
  // Tag names match case-insensitively here: "B" finds the b inserted above.
  EXPECT_EQ(doc->getElementsByTagName("B").length(), 1);
  EXPECT_EQ(doc->getElementsByTagName("label").length(), 0);
}

TEST(Document, TitleAddressAndKinds) {
  // title_utf8 trims the newline and spaces at both ends and collapses the inner run of two spaces
  // to one; title() gives the same text converted to GBK.
  auto doc = page("x", "<title>\n  淘宝网 -  搜索 </title>");
  EXPECT_TRUE(doc->isHTML());
  EXPECT_EQ(doc->title_utf8(), "淘宝网 - 搜索");
  EXPECT_EQ(doc->title(), text::utf8_to_gbk("淘宝网 - 搜索"));
  EXPECT_EQ(doc->URL(), "http://s.taobao.com/search?q=x");

  auto plain = Document::parse("just text", "http://x/a.txt", "text/plain");
  EXPECT_FALSE(plain->isHTML());
  EXPECT_EQ(plain->body(), nullptr);
  EXPECT_EQ(Document::parse("<p>x", "http://x/", "text/html; charset=utf-8")->isHTML(), true);

  // A page with only a head still has a body, as browsers give one.
  EXPECT_TRUE(Document::parse("<title>x</title>", "http://x/")->body());
}

// In a frameset page, body() returns the FRAMESET element, no body element exists, and a text
// range cannot be made on the frameset.
TEST(Document, FramesetPageHasTheFramesetAsBodyAndNoTextRange) {
  auto doc = Document::parse(R"(<html><head><title>f</title></head><frameset cols="*"><frame src="a.htm"></frameset></html>)",
                             "http://x/");
  auto body = doc->body();
  ASSERT_TRUE(body);
  EXPECT_EQ(body->tagName(), "FRAMESET");
  EXPECT_EQ(doc->getElementsByTagName("body").length(), 0);
  EXPECT_THROW(body->createTextRange(), DomError);
}

TEST(Document, TextIsGbkOnTheWayOutWithUnknownCharactersAsQuestionMarks) {
  auto doc = page("<a id=\"a\" title=\"宝贝\">商品•™</a>");
  auto a = doc->getElementById("a");
  EXPECT_EQ(a->innerHTML(), text::utf8_to_gbk("商品") + "??");
  EXPECT_EQ(a->getAttribute("title", 0), text::utf8_to_gbk("宝贝"));
  EXPECT_EQ(a->innerHTML_utf8(), "商品•™");
  // GBK on the way in.
  a->setAttribute("value", text::utf8_to_gbk("连衣裙"), 0);
  EXPECT_EQ(a->getAttribute_utf8("value"), std::optional<std::string>("连衣裙"));
}

// A detached element still serializes and reports no parent and a zero offset; once the document
// is closed or destroyed, every call through a handle throws DomError.
TEST(Handles, StaySafeWhenTheTreeOrTheDocumentGoes) {
  ElementPtr kept;
  ElementPtr inner;
  {
    auto doc = page(R"(<div id="d"><a id="a" href="x">x</a></div>)");
    kept = doc->getElementById("d");
    inner = doc->getElementById("a");
    kept->setInnerHTML("new");  // the anchor leaves the tree but its handle stays usable
    EXPECT_EQ(inner->outerHTML(), R"(<a id="a" href="x">x</a>)");
    EXPECT_EQ(inner->parentElement(), nullptr);
    EXPECT_EQ(inner->offsetTop(), 0);
    // From here on, element calls and document calls both throw, though doc is still alive in this
    // scope.
    doc->close();  // the control replaced the document
    EXPECT_THROW(kept->outerHTML(), DomError);
    EXPECT_THROW(doc->body(), DomError);
  }
  // The document itself is gone now.
  EXPECT_THROW(kept->tagName(), DomError);
  EXPECT_THROW(inner->click(), DomError);
}

// In markup an empty end tag is dropped and closes nothing, so "a</>b</>" leaves "ab"; inside
// attribute values, comments and script or style text it is kept as written.
TEST(TextRange, PastedMarkupIgnoresAnEmptyEndTagOutsideValuesCommentsAndScripts) {
  struct Case {
    const char* pasted;
    const char* body;  // the body's inner HTML afterwards
  } cases[] = {
      {R"(<div id="g" style="color:red;">gDivForRecInfo</>)",
       R"(<div id="g" style="color:red;">gDivForRecInfo</div>)"},
      {"a</>b</><i>c</i>", "ab<i>c</i>"},
      {R"(<p title="x</>y" data-q='</>'>t</p><!-- </> -->)",
       R"(<p title="x</>y" data-q="</>">t</p><!-- </> -->)"},
      {"<script>var s='</>';</script><style>/*</>*/</style>",
       "<script>var s='</>';</script><style>/*</>*/</style>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pasted);
    auto doc = page("");
    auto range = doc->body()->createTextRange();
    // Collapsing to the end makes the paste append after the body's current content.
    range->collapse(false);
    range->pasteHTML(c.pasted);
    EXPECT_EQ(doc->body()->innerHTML(), c.body);
  }
  auto doc = page("");
  // setInnerHTML drops the empty end tag the same way, leaving only the text x inside b.
  doc->body()->setInnerHTML("<b>x</></b>");
  EXPECT_EQ(doc->body()->innerText(), "x");
}

// Each paste uses a fresh range: one collapsed to the end or start inserts there, and an
// uncollapsed range over the whole body replaces all its content.
TEST(TextRange, PastesAtTheEndOrReplacesTheBody) {
  auto doc = page("<p>a</p>");
  auto range = doc->body()->createTextRange();
  range->collapse(false);
  range->pasteHTML(R"(<div id="gDivForRecInfo" style="color:red;displayxx:none;">gDivForRecInfo</div>)");
  range = doc->body()->createTextRange();
  range->collapse(false);
  range->pasteHTML(R"(<div id="gDivForRecInfo">second</div>)");
  EXPECT_EQ(doc->body()->children().size(), 3u);
  // With two divs sharing an id, the lookup returns the first pasted one.
  EXPECT_EQ(doc->getElementById("gDivForRecInfo")->innerText(), "gDivForRecInfo");
  range = doc->body()->createTextRange();
  range->collapse(true);
  range->pasteHTML("<b>first</b>");
  EXPECT_EQ(doc->body()->children()[0]->tagName(), "B");
  range = doc->body()->createTextRange();
  // The text of a range over the whole body joins the block-level texts with CRLF.
  EXPECT_EQ(range->text(), "first\r\na\r\ngDivForRecInfo\r\nsecond");
  range->pasteHTML("<i>only</i>");
  EXPECT_EQ(doc->body()->innerHTML(), "<i>only</i>");
}

}  // namespace
}  // namespace web
