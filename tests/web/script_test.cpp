// execScript: the program's own scripts against the DOM, and how their errors come back.
#include <gtest/gtest.h>

#include "platform/web/document.h"
#include "platform/web/dom_error.h"
#include "platform/web/text_range.h"

namespace web {
namespace {

// Sets an 800 by 600 viewport so script results that depend on layout have fixed numbers.
std::shared_ptr<Document> page(std::string_view body) {
  auto doc = Document::parse("<html><head><title>t</title></head><body>" + std::string(body) +
                                 "</body></html>",
                             "http://item.taobao.com/item.htm?id=1");
  doc->parentWindow().set_viewport(800, 600);
  return doc;
}

TEST(Script, PageHeightScriptStoresTheScrollHeightOnTheBody) {
  auto doc = page(R"(<div style="height:3000px"></div>)");
  doc->parentWindow().execScript(
      R"(var o=document.body;o.setAttribute("bodyHeight", document.body.scrollHeight);)", "javascript");
  // 3000 of content plus the body's 16 pixels of margin, stored as decimal text.
  EXPECT_EQ(doc->body()->getAttribute("bodyHeight", 0), std::optional<std::string>("3016"));
}

TEST(Script, DebugPagePositionScriptMeasuresThePastedDiv) {
  auto doc = page(R"(<div style="height:900px"></div>)");
  auto range = doc->body()->createTextRange();
  range->collapse(false);
  range->pasteHTML(R"(<div id="gDivForRecInfo" style="color:red;displayxx:none;">gDivForRecInfo</div>)");
  doc->parentWindow().scrollTo(0, 100);
  doc->parentWindow().execScript(
      R"(var o=document.getElementById("gDivForRecInfo");o.setAttribute("bodyHeight", document.body.scrollHeight);o.setAttribute("absY", o.getBoundingClientRect().top  );)",
      "javascript");
  auto div = doc->getElementById("gDivForRecInfo");
  EXPECT_EQ(div->getAttribute_utf8("absY"), std::optional<std::string>("808"));  // 8 + 900 - 100
  // Body top margin 8, the 900-pixel div, one 19-pixel line of pasted text, bottom margin 8; this
  // is above 600, so the viewport does not raise it.
  EXPECT_EQ(div->getAttribute_utf8("bodyHeight"), std::optional<std::string>(std::to_string(8 + 900 + 19 + 8)));
}

TEST(Script, WrappersAreOnePerNodeAndReadTheDom) {
  auto doc = page(R"(<div id="p" style="position:relative"><a id="a" href="x">商品</a></div>)");
  Window& w = doc->parentWindow();
  // Returns the script's result as a string; "true" here shows that both reads of document.body
  // give one wrapper object.
  EXPECT_EQ(w.execScript_utf8("document.body === document.body"), "true");
  EXPECT_EQ(w.execScript_utf8(R"(document.getElementById("a").offsetParent === document.getElementById("p"))"), "true");
  EXPECT_EQ(w.execScript_utf8(R"(var a=document.getElementById("a"); a.tagName + "|" + a.innerHTML + "|" + a.getAttribute("target"))"),
            "A|商品|null");
  // One link plus screen.availHeight gives 729.
  EXPECT_EQ(w.execScript_utf8("document.getElementsByTagName('a').length + screen.availHeight"), "729");
  EXPECT_EQ(w.execScript_utf8("document.getElementById('missing')"), "null");
  // Variables live on between scripts of the same document.
  w.execScript_utf8("var kept = 41;");
  EXPECT_EQ(w.execScript_utf8("kept + 1"), "42");
}

TEST(Script, ScrollToFromScriptIsClamped) {
  auto doc = page(R"(<div style="height:1000px"></div>)");
  doc->parentWindow().execScript("window.scrollTo(0, 5000);", "javascript");
  EXPECT_EQ(doc->parentWindow().scroll_y(), 1016 - 600);
}

// Each failing script throws DomError whose message contains the engine's error name or the DOM
// message, and ADD_FAILURE marks a case that did not throw; an unknown script language throws as
// well.
TEST(Script, ErrorsComeBackAsDomErrorsWithTheEnginesMessage) {
  auto doc = page("<p>x</p>");
  Window& w = doc->parentWindow();
  struct {
    const char* code;
    const char* message_part;
  } cases[] = {
      {R"(document.getElementById("none").setAttribute("x", 1);)", "TypeError"},
      {"var = ;", "SyntaxError"},
      {"undefinedName.x", "ReferenceError"},
      // A DOM failure inside a binding reaches the script as an error, and the caller too.
      {R"(document.body.parentNode.innerHTML = "x";)", "innerHTML cannot be set"},
  };
  for (const auto& c : cases) {
    try {
      w.execScript(c.code, "javascript");
      ADD_FAILURE() << c.code;
    } catch (const DomError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message_part), std::string::npos) << e.what();
    }
  }
  EXPECT_THROW(w.execScript("1", "vbscript"), DomError);
  // The engine is still usable after errors.
  EXPECT_EQ(w.execScript_utf8("1+1"), "2");
}

// The page's inline script, its javascript: address and its onclick handler are never run, even by
// click().
TEST(Script, ScriptsInsidePagesNeverRun) {
  auto doc = page(R"html(<script>document.body.setAttribute("ran", "1");</script>)html"
                  R"html(<a id="a" href="javascript:document.body.setAttribute('ran','1')" onclick="document.body.setAttribute('ran','1')">x</a>)html");
  doc->getElementById("a")->click();
  EXPECT_EQ(doc->body()->getAttribute_utf8("ran"), std::nullopt);
}

}  // namespace
}  // namespace web
