// The outer HTML an element answers from its cache is what a fresh serialization gives, after
// every kind of change a run makes to a page.
#include <gtest/gtest.h>

#include <functional>

#include "platform/clock.h"
#include "platform/text.h"
#include "platform/web/document.h"
#include "platform/web/element.h"
#include "platform/web/serializer.h"
#include "platform/web/text_range.h"
#include "sim/site.h"

namespace {

// The page is loaded through the site and parsed with the url as its base. The 1366x700 viewport
// gives layout-dependent values, such as the scrollHeight one change reads, a size to work from.
std::shared_ptr<web::Document> Open(sim::Site& site, const std::string& url) {
  web::PageRequest request;
  request.url = url;
  auto doc = web::Document::parse(site.load(request).body, url);
  doc->parentWindow().set_viewport(1366, 700);
  return doc;
}

// Reads every element's outer HTML, filling every cache.
void ReadAll(const web::Document& doc) {
  // Reading every outer HTML first puts each cache in place, so a change that fails to drop a
  // cache leaves a stale value for the next check to catch.
  for (web::Element* e : doc.element_order()) (void)e->outerHTML();
}

// Every element's outer HTML, both texts, against a serialization made now.
void ExpectAllFresh(const web::Document& doc, const std::string& change) {
  // Both the UTF-8 and the GBK outer HTML are compared against a serialization made now. Only the
  // first three stale elements are reported by name, but stale counts all of them.
  int stale = 0;
  for (web::Element* e : doc.element_order()) {
    std::string fresh;
    web::serialize_outer(*e, fresh);
    if ((e->outerHTML_utf8() != fresh || e->outerHTML() != text::utf8_to_gbk(fresh)) && ++stale <= 3)
      ADD_FAILURE() << change << ": stale outer HTML of <" << e->local_name() << ">";
  }
  EXPECT_EQ(stale, 0) << change;
}

// page chooses between the two open documents. moves_markup says whether make must change the
// document's version.
struct Change {
  const char* page;  // "item" or "home"
  const char* what;
  bool moves_markup;
  std::function<void(web::Document&)> make;
};

// For each change, the caches are filled, the version is noted and the change is applied. The
// version must move exactly when markup changes; re-setting an attribute to its current value and
// scrolling must leave it alone. Afterwards every cached outer HTML must still match a fresh one.
TEST(MarkupCache, AnswersAsAFreshSerializationAfterEveryKindOfChange) {
  platform::reset_clock();
  sim::Site site;
  const std::string item = sim::item_url(site.catalog(), sim::default_item_id());
  const Change changes[] = {
      {"item", "a click that opens a dialog", true,
       [](web::Document& d) { d.getElementById_utf8("J_AddFavorite")->click(); }},
      {"item", "a script that sets an attribute", true,
       [](web::Document& d) {
         d.parentWindow().execScript_utf8(
             "var o=document.body;o.setAttribute(\"bodyHeight\", document.body.scrollHeight);");
       }},
      {"item", "the same attribute value again", false,
       [](web::Document& d) { d.body()->setAttribute_utf8("bodyheight", d.body()->getAttribute_utf8("bodyheight").value_or("")); }},
      {"item", "pasted markup", true,
       [](web::Document& d) {
         auto range = d.body()->createTextRange();
         range->collapse(false);
         range->pasteHTML_utf8("<div id=\"pasted\"><a href=\"#\">粘贴</a></div>");
       }},
      {"home", "a typed keyword", true,
       [](web::Document& d) { d.getElementById_utf8("q")->setAttribute_utf8("value", "纯棉连衣裙"); }},
      {"home", "markup set inside an element", true,
       [](web::Document& d) { d.getElementsByTagName("label").item(0)->setInnerHTML_utf8(" "); }},
      {"item", "a link turned to another address", true,
       [](web::Document& d) {
         for (web::Element* e : d.element_order()) {
           if (e->local_name() == "a" && e->getAttribute_utf8("href")) {
             e->setAttribute_utf8("href", "http://item.taobao.com/item.htm?id=7");
             break;
           }
         }
       }},
      {"item", "a scroll", false, [](web::Document& d) { d.parentWindow().scrollTo(0, 900); }},
  };
  auto item_page = Open(site, item);
  auto home_page = Open(site, sim::home_url());
  for (const Change& c : changes) {
    // Both documents live across the whole loop, so each change applies on top of the earlier ones
    // made to the same page.
    web::Document* doc = std::string(c.page) == "home" ? home_page.get() : item_page.get();
    ReadAll(*doc);
    const std::uint64_t before = doc->version();
    c.make(*doc);
    EXPECT_EQ(doc->version() != before, c.moves_markup) << c.what;
    ExpectAllFresh(*doc, c.what);
  }
}

// Moving p out of div a into div b must drop the caches along both the old and the new parent's
// chain of ancestors. Otherwise a would still answer with its p inside.
TEST(MarkupCache, ANodeMovedElsewhereMarksBothPlacesChanged) {
  auto doc = web::Document::parse(
      "<html><body><div id=a><p id=p>x</p></div><div id=b></div></body></html>", "http://www.taobao.com/");
  ReadAll(*doc);
  doc->getElementById_utf8("b")->append_child(doc->getElementById_utf8("p"));
  ExpectAllFresh(*doc, "a move");
  EXPECT_EQ(doc->getElementById_utf8("a")->outerHTML_utf8(), "<div id=\"a\"></div>");
}

}  // namespace
