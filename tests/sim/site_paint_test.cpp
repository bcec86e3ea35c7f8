// Every kind of page the site serves, painted as the browser window shows it from the top to the
// foot: no run of text is painted over another, unless a positioned box with an opaque ground
// (a dialog) lies over the earlier one and holds the later one; and no ground painted later
// covers a part of a text only, which would show it sliced.
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/desktop.h"
#include "platform/queue.h"
#include "platform/text.h"
#include "platform/web/browser.h"
#include "platform/web/document.h"
#include "platform/web/element.h"
#include "platform/web/html_collection.h"
#include "platform/web/paint.h"
#include "sim/site.h"

namespace sim {
void PrintTo(PageSize size, std::ostream* out) { *out << (size == PageSize::real ? "real" : "small"); }
}  // namespace sim

namespace {

using web::PaintRecord;

// The browser control's page area on the default 1366 x 768 screen.
constexpr int kViewWidth = 1366;
constexpr int kViewHeight = 673;

int overlap_area(const PaintRecord& a, const PaintRecord& b) {
  const int w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
  const int h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
  return w > 0 && h > 0 ? w * h : 0;
}

bool holds(const PaintRecord& outer, const PaintRecord& r) {
  return r.x >= outer.x && r.y >= outer.y && r.x + r.width <= outer.x + outer.width &&
         r.y + r.height <= outer.y + outer.height;
}

std::string describe(const PaintRecord& r) {
  return "(" + std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) +
         "x" + std::to_string(r.height) + ")";
}

// The first two text runs of one painting that overlap with nothing opaque painted between
// them that holds the later one, or else the first text a later ground covers in part; empty
// when there are none.
std::optional<std::string> overdrawn_text(const std::vector<PaintRecord>& painted) {
  for (std::size_t later = 0; later < painted.size(); ++later) {
    if (painted[later].kind != PaintRecord::Kind::text) continue;
    for (std::size_t earlier = 0; earlier < later; ++earlier) {
      if (painted[earlier].kind != PaintRecord::Kind::text ||
          overlap_area(painted[earlier], painted[later]) == 0)
        continue;
      bool covered = false;
      for (std::size_t f = earlier + 1; f < later && !covered; ++f) {
        covered = painted[f].kind == PaintRecord::Kind::fill && holds(painted[f], painted[later]);
      }
      if (!covered) {
        return "text " + describe(painted[later]) + " is painted over text " +
               describe(painted[earlier]);
      }
    }
  }
  // A ground painted later that covers part of a text only: the text shows sliced.
  for (std::size_t text = 0; text < painted.size(); ++text) {
    if (painted[text].kind != PaintRecord::Kind::text) continue;
    for (std::size_t f = text + 1; f < painted.size(); ++f) {
      if (painted[f].kind == PaintRecord::Kind::fill && overlap_area(painted[text], painted[f]) > 0 &&
          !holds(painted[f], painted[text]))
        return "text " + describe(painted[text]) + " is partly covered by " + describe(painted[f]);
    }
  }
  return std::nullopt;
}

TEST(OverdrawCheck, FindsTextOverTextUnlessADialogGroundLiesBetween) {
  using K = PaintRecord::Kind;
  const PaintRecord price{K::text, 100, 100, 80, 19}, note{K::text, 120, 105, 100, 17};
  const PaintRecord dialog{K::fill, 90, 90, 200, 100}, small_ground{K::fill, 110, 90, 50, 20};
  EXPECT_TRUE(overdrawn_text({price, note}));
  EXPECT_FALSE(overdrawn_text({price, dialog, note}));
  EXPECT_TRUE(overdrawn_text({dialog, price, note}));        // the ground lies below both
  EXPECT_TRUE(overdrawn_text({price, small_ground, note}));  // the ground does not hold the note
  // A ground over a part of a text slices it, with or without text of its own.
  EXPECT_TRUE(overdrawn_text({price, PaintRecord{K::fill, 100, 110, 200, 100}}));
  EXPECT_TRUE(overdrawn_text({price, PaintRecord{K::fill, 110, 95, 200, 100}, note}));
  EXPECT_FALSE(overdrawn_text({price, PaintRecord{K::text, 100, 119, 80, 19}}));  // lines touch
}

class SitePaint : public ::testing::TestWithParam<sim::PageSize> {
 protected:
  void SetUp() override {
    platform::reset_desktop();
    site.set_page_size(GetParam());
    browser.set_source(&site);
    browser.set_size(kViewWidth, kViewHeight);
    browser.set_on_document_complete(
        [this](const web::BrowserObjectPtr& object, const std::string&) {
          if (object == browser.Application()) ++completions;
        });
  }
  void TearDown() override {
    if (surface) cairo_surface_destroy(surface);
  }

  void open(const std::string& address) {
    const int before = completions;
    browser.Navigate(text::utf8_to_gbk(address));
    platform::run_until([&] { return completions > before && !browser.busy(); }, 60'000);
    ASSERT_GT(completions, before) << address;
  }
  web::Document& doc() { return *browser.Document(); }
  web::ElementPtr by_class(const std::string& name) {
    const web::HtmlCollection all = doc().body()->all();
    for (int i = 0; i < all.length(); ++i) {
      if (web::ElementPtr e = all.item(i); text::contains(text::gbk_to_utf8(e->className()), name))
        return e;
    }
    return nullptr;
  }
  // The page's own link that shows a dialog or a tab, clicked as the browsing script clicks it.
  void click(const web::ElementPtr& link) {
    ASSERT_TRUE(link);
    link->click();
    platform::run_until([&] { return !browser.busy(); }, 5'000);
  }

  // Paints the page at every place from the top to the foot (windows overlapping by 100
  // pixels, which takes in every place the browsing script scrolls to, besides the ones given)
  // and reports the first overdrawn text of each painting.
  void expect_readable(const std::string& what, std::vector<int> places = {}) {
    const int height = doc().body()->scrollHeight();
    for (int y = 0; y < height - kViewHeight; y += kViewHeight - 100) places.push_back(y);
    places.push_back(1000);
    places.push_back(height);
    if (!surface) surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kViewWidth, kViewHeight);
    int texts = 0;
    for (const int y : places) {
      doc().parentWindow().scrollTo(0, y);
      std::vector<PaintRecord> painted;
      cairo_t* cr = cairo_create(surface);
      web::paint_document(doc(), cr, &painted);
      cairo_destroy(cr);
      texts +=
          static_cast<int>(std::count_if(painted.begin(), painted.end(), [](const PaintRecord& r) {
            return r.kind == PaintRecord::Kind::text;
          }));
      if (auto fault = overdrawn_text(painted)) {
        ADD_FAILURE() << what << ", scrolled to " << doc().parentWindow().scroll_y() << ": "
                      << *fault;
        return;
      }
    }
    EXPECT_GT(texts, 0) << what;
  }

  // Opens the item page's reviews and deal records tabs in turn, as the browsing script does.
  void expect_tabs_readable(const std::string& what) {
    for (const char* tab : {"累计评价", "成交记录"}) {
      const web::HtmlCollection all = doc().body()->all();
      web::ElementPtr link;
      for (int i = 0; i < all.length() && !link; ++i) {
        const web::ElementPtr e = all.item(i);
        if (text::contains(text::gbk_to_utf8(e->className()), "tb-tab") &&
            text::contains(text::gbk_to_utf8(e->innerText()), tab))
          link = e;
      }
      click(link);
      expect_readable(what + ", tab " + tab);
    }
  }

  sim::Site site;
  web::Browser browser;
  int completions = 0;
  cairo_surface_t* surface = nullptr;
};

TEST_P(SitePaint, HomeAndResultPagesShowEveryTextReadably) {
  open(sim::home_url());
  expect_readable("home page");
  for (const std::string& keyword : {sim::default_keyword(), sim::default_tmall_keyword()}) {
    const int pages = site.catalog().find_keyword(keyword)->page_count();
    for (int page = 0; page < pages; ++page) {
      open(sim::search_url(keyword, page));
      // Where the script shows a found item: its title link a fifth of the width below the top.
      std::vector<int> places;
      if (const web::ElementPtr item = by_class("row-2")) {
        int top = item->offsetTop();
        for (auto p = item->offsetParent(); p; p = p->offsetParent()) top += p->offsetTop();
        places.push_back(top - kViewWidth / 5);
      }
      expect_readable(keyword + " result page " + std::to_string(page + 1), places);
    }
  }
}

TEST_P(SitePaint, TaobaoItemPageWithItsTabsAndDialogs) {
  for (const bool needs_login : {false, true}) {
    site.set_favourite_needs_login(needs_login);
    open(sim::item_url(site.catalog(), sim::default_item_id()));
    expect_readable("Taobao item page");
    click(doc().getElementById("J_AddFavorite"));
    ASSERT_TRUE(
        doc().getElementById(needs_login ? "J_LoginDialog" : "J_FavDialog")->layout_box().present);
    expect_readable(needs_login ? "Taobao item page, login dialog open"
                                : "Taobao item page, favourite dialog open");
  }
  click(by_class("login-close"));
  expect_tabs_readable("Taobao item page");
}

TEST_P(SitePaint, TmallItemPageWithItsLoginOverlayAndTabs) {
  open(sim::item_url(site.catalog(), sim::default_tmall_item_id()));
  expect_readable("Tmall item page");
  click(by_class("fav-btn"));
  ASSERT_TRUE(doc().getElementById("J_TmallLoginOverlay")->layout_box().present);
  expect_readable("Tmall item page, login overlay open");
  click(by_class("mui-dialog-close"));
  expect_tabs_readable("Tmall item page");
}

TEST_P(SitePaint, FavouriteAndNotFoundPages) {
  for (const char* address :
       {"http://favorite.taobao.com/popup/add_collection.htm?id=41000012345&itemtype=1",
        "http://favorite.taobao.com/list_item.htm", "http://s.taobao.com/no/such/page.htm",
        "http://item.taobao.com/item.htm?id=1"}) {
    open(address);
    expect_readable(address);
  }
}

INSTANTIATE_TEST_SUITE_P(BothPageSizes, SitePaint,
                         ::testing::Values(sim::PageSize::real, sim::PageSize::small),
                         [](const auto& info) {
                           return info.param == sim::PageSize::real ? "Real" : "Small";
                         });

}  // namespace
