// The site's pages parsed by the browser control's DOM: what the program reads through it.
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/web/document.h"
#include "platform/web/document_host.h"
#include "platform/web/element.h"
#include "platform/web/html_collection.h"
#include "tests/sim/site_test_support.h"

namespace {

using namespace sim_test;

// Host that records each navigation a document asks for instead of loading it, so a test can check
// both the address a click would open and the target window it names.
struct RecordingHost : web::DocumentHost {
  std::vector<std::pair<std::string, std::string>> navigations;  // url, target
  void navigate(const web::PageRequest& request, const std::string& target) override {
    navigations.emplace_back(request.url, target);
  }
};

class SiteDomTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::reset_clock(); }
  // Loads the address from the simulated site and parses the body with the response's content
  // type. The host is attached before any click so that navigations are recorded. The fixed
  // viewport gives layout a width, which the offset and scroll-height checks depend on.
  std::shared_ptr<web::Document> open(const std::string& url) {
    web::PageRequest request;
    request.url = url;
    const web::PageResponse r = site.load(request);
    auto doc = web::Document::parse(r.body, url, r.content_type);
    doc->set_host(&host);
    doc->parentWindow().set_viewport(1366, 700);
    return doc;
  }
  // Visits every element under body and keeps those whose tag name lowercases to "a". Null items
  // are skipped, so the result holds only real anchors, in document order.
  static std::vector<web::ElementPtr> anchors_of(const web::Document& doc) {
    std::vector<web::ElementPtr> out;
    const web::HtmlCollection all = doc.body()->all();
    for (int i = 0; i < all.length(); ++i) {
      web::ElementPtr e = all.item(i);
      if (e && text::to_lower(e->tagName()) == "a") out.push_back(e);
    }
    return out;
  }
  // Adds offsetTop up the offsetParent chain to get the top relative to the document. For example,
  // offsets 40, 200 and 8 give 248. The loop ends when offsetParent returns null.
  static int absolute_top(web::ElementPtr e) {
    int top = e->offsetTop();
    while ((e = e->offsetParent())) top += e->offsetTop();
    return top;
  }
  sim::Site site;
  RecordingHost host;
};

// Every listed address must parse into a body of at least 1000 bytes, and its title must name one
// of the two site brands. This includes the plain item address with id 1.
TEST_F(SiteDomTest, EveryPageKindPassesTheGateThroughTheDom) {
  for (const std::string& url :
       {sim::home_url(), sim::search_url(sim::default_keyword(), 2),
        sim::item_url(site.catalog(), sim::default_item_id()),
        sim::item_url(site.catalog(), sim::default_tmall_item_id()),
        std::string("http://item.taobao.com/item.htm?id=1")}) {
    auto doc = open(url);
    SCOPED_TRACE(url);
    EXPECT_GE(doc->body()->outerHTML().size(), 1000u);  // GBK bytes
    const std::string title = doc->title_utf8();
    EXPECT_TRUE(text::contains(title, "淘宝") || text::contains(title, "天猫"));
  }
}

// Where every shown link stands, and how tall the page is.
std::vector<std::pair<std::string, int>> ShownLinks(const std::shared_ptr<web::Document>& doc) {
  std::vector<std::pair<std::string, int>> out;
  const web::HtmlCollection all = doc->body()->all();
  for (int i = 0; i < all.length(); ++i) {
    web::ElementPtr e = all.item(i);
    // Only anchors that have a layout box are counted, so hidden links stay out of the comparison.
    if (e->local_name() != "a" || !e->layout_box().present) continue;
    int top = e->offsetTop();
    for (web::ElementPtr p = e->offsetParent(); p; p = p->offsetParent()) top += p->offsetTop();
    out.emplace_back(e->outerHTML_utf8(), top);
  }
  // The body's scroll height goes in as the last pair, so equal results also mean equal page
  // height.
  out.emplace_back("height", doc->body()->scrollHeight());
  return out;
}

TEST_F(SiteDomTest, RealAndSmallPagesLayOutAlike) {
  for (const std::string& url : {sim::search_url(sim::default_keyword(), 2),
                                 sim::item_url(site.catalog(), sim::default_item_id()),
                                 sim::item_url(site.catalog(), sim::default_tmall_item_id())}) {
    // The page size must be set before open, because open loads from the site at the moment it is
    // called.
    site.set_page_size(sim::PageSize::real);
    const auto real = ShownLinks(open(url));
    site.set_page_size(sim::PageSize::small);
    EXPECT_EQ(real, ShownLinks(open(url))) << url;
  }
}

TEST_F(SiteDomTest, TheScanFindsTheItemInTheSerializedAnchors) {
  auto doc = open(sim::search_url(sim::default_keyword(), 2));
  std::string page;
  // Joining each anchor's UTF-8 outerHTML with newlines gives the scanner one line per link, in
  // document order.
  for (const web::ElementPtr& a : anchors_of(*doc)) page += a->outerHTML_utf8() + "\n";
  const ScanResult r = scan(page, sim::default_shop_name(), "", 3);
  EXPECT_TRUE(r.found);
  EXPECT_EQ(r.found_url, sim::item_url(site.catalog(), sim::default_item_id()));
  EXPECT_EQ(r.compares.size(), 3u);
  // The small pager above the list is met before any result, so a page with the item still
  // leaves a next-page link behind; the script opens the found item ahead of it.
  EXPECT_TRUE(text::contains(r.next_href, "&s=132"));
  // The results page must lay out taller than 3000 pixels.
  EXPECT_GT(doc->body()->scrollHeight(), 3000);
}

TEST_F(SiteDomTest, HomePageSearchControls) {
  auto doc = open(sim::home_url());
  ASSERT_TRUE(doc->getElementById_utf8("J_SearchIcon"));
  EXPECT_GE(doc->getElementsByTagName("label").length(), 1);
  const web::HtmlCollection all = doc->all();
  web::ElementPtr input, button;
  for (int i = 0; i < all.length(); ++i) {
    web::ElementPtr e = all.item(i);
    const std::string tag = text::to_lower(e->tagName());
    // Only the first matching input and the first matching button are kept. The id and class name
    // are compared in lower case.
    if (!input && tag == "input" && text::to_lower(e->id()) == "q") input = e;
    if (!button && tag == "button" && text::contains(text::to_lower(e->className()), "search")) button = e;
  }
  ASSERT_TRUE(input);
  ASSERT_TRUE(button);
  // The button click must not load anything itself. It must ask the host for exactly one
  // navigation, to a search address carrying the value set here.
  input->setAttribute_utf8("value", sim::default_keyword());
  button->click();
  ASSERT_EQ(host.navigations.size(), 1u);
  const std::string target = host.navigations[0].first;
  EXPECT_TRUE(target.starts_with("http://s.taobao.com/search?")) << target;
  // Following the recorded address through the site must give the results page, titled with the
  // keyword.
  auto results = open(target);
  EXPECT_EQ(results->title_utf8(), sim::default_keyword() + "_淘宝搜索");
}

TEST_F(SiteDomTest, ItemPageClicksShowDialogsAndTabs) {
  auto doc = open(sim::item_url(site.catalog(), sim::default_item_id()));
  EXPECT_GT(doc->body()->scrollHeight(), 5000);
  // Returns the first anchor whose normalised outerHTML contains the marker, or a null pointer
  // when none does.
  const auto find = [&](const char* marker) {
    for (const web::ElementPtr& a : anchors_of(*doc)) {
      if (text::contains(normalised(a->outerHTML_utf8()), marker)) return a;
    }
    return web::ElementPtr();
  };
  const web::ElementPtr favourite = find("j_addfavorite");
  const web::ElementPtr review = find("累计评价");
  const web::ElementPtr close = find("j_delclose-btn");
  ASSERT_TRUE(favourite && review && close);
  // The reviews link must lie more than 100 pixels below the top of the document.
  EXPECT_GT(absolute_top(review), 100);

  const web::ElementPtr dialog = doc->getElementById_utf8("J_FavDialog");
  // The dialog starts without a layout box, gains one after the favourite click and loses it again
  // after the close click.
  EXPECT_FALSE(dialog->layout_box().present);
  favourite->click();
  EXPECT_TRUE(dialog->layout_box().present);
  close->click();
  EXPECT_FALSE(dialog->layout_box().present);

  // Clicking the reviews link shows the reviews panel and hides the description, as a tab switch
  // does.
  review->click();
  EXPECT_TRUE(doc->getElementById_utf8("J_Reviews")->layout_box().present);
  EXPECT_FALSE(doc->getElementById_utf8("J_Description")->layout_box().present);

  // Tmall's favourite opens its popup outside the control and shows the login overlay.
  auto tmall = open(sim::item_url(site.catalog(), sim::default_tmall_item_id()));
  // Clearing the list means only navigations caused by the Tmall clicks are counted below.
  host.navigations.clear();
  for (const web::ElementPtr& a : anchors_of(*tmall)) {
    // Every anchor containing the marker is clicked, yet exactly one navigation is expected, so at
    // most one of those anchors may open a window.
    if (text::contains(normalised(a->outerHTML_utf8()), "收藏商品")) a->click();
  }
  EXPECT_TRUE(tmall->getElementById_utf8("J_TmallLoginOverlay")->layout_box().present);
  ASSERT_EQ(host.navigations.size(), 1u);
  EXPECT_EQ(host.navigations[0].second, "_blank");
}

}  // namespace
