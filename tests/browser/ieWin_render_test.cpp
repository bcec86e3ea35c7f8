// The browser form on the screen: each title bar drawn over a Tmall item page, saved as PNG.
#include <cairo.h>

#include <algorithm>
#include <string>

#include "platform/gdi.h"
#include "platform/image.h"
#include "tests/support/pixels.h"
#include "platform/windows.h"
#include "tests/browser/browser_fixture.h"

namespace {

class BrowserRender : public BrowserWindowTest {};

// The page as the browser control paints it on its own, at the control's size.
platform::Bitmap page_alone(shdocvw::TWebBrowser& wb) {
  platform::Bitmap page(wb.Width, wb.Height, 0);
  cairo_surface_t* surface = page.cairo_surface();
  cairo_t* cr = cairo_create(surface);
  wb.engine().paint(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return page;
}

// Pixels of the top-left w x h of `picture` that `screen` does not show at (x, y).
int differing_pixels(const platform::Bitmap& screen, int x, int y, const platform::Bitmap& picture,
                     int w, int h) {
  int n = 0;
  for (int yy = 0; yy < h; ++yy)
    for (int xx = 0; xx < w; ++xx)
      if (screen.pixel(x + xx, y + yy) != picture.pixel(xx, yy)) ++n;
  return n;
}

TEST_F(BrowserRender, EachTitleBarStandsAboveThePageItShows) {
  const std::string address = sim::item_url(site_->catalog(), sim::default_tmall_item_id());
  for (int type = 0; type < 3; ++type) {
    SCOPED_TRACE(type);
    const HWND wnd = ShowIeWin(address, run_info(type));
    platform::run_until([] { return ieWin_f->wb->Document() && !ieWin_f->wb->Busy(); }, 5000);
    auto& f = *ieWin_f;
    ASSERT_TRUE(f.imgTmallTab->Visible || f.ImgTmallTab_CR->Visible || f.imgTmallTab_HH->Visible);

    const platform::Bitmap screen = platform::compose_screen();
    std::string error;
    // Kept for a look by eye; the assertions below are what the test holds.
    EXPECT_TRUE(platform::save_png_file(
        screen, ::testing::TempDir() + "velmira-ieWin-bar" + std::to_string(type) + ".png", error))
        << error;

    RECT window{};
    GetWindowRect(wnd, &window);
    const auto at = [&](vcl::TControl* c) {
      const POINT p = c->form_origin();
      return POINT{window.left + p.x, window.top + p.y};
    };
    vcl::TPanel* const bars[] = {f.pnlTitle, f.pnlTitle_CR, f.pnlTitle_HH};
    const int bar_heights[] = {58, 61, 71};
    const int bar_height = bars[type]->Height;
    EXPECT_EQ(bar_height, bar_heights[type]);

    // Below the bar, pixel for pixel, the page as the control paints it from its top.
    const POINT page_at = at(f.wb);
    EXPECT_EQ(page_at.y, window.top + bar_height);
    const platform::Bitmap page = page_alone(*f.wb);
    EXPECT_GT(dark_pixels(page, 0, 0, page.width(), page.height()), 1000);  // not a blank page
    EXPECT_EQ(differing_pixels(screen, page_at.x, page_at.y, page, page.width(), page.height()), 0);

    // In the bar: the window buttons of the right picture, the Tmall icon over the tab's site
    // icon, and the page's title in the tab.
    vcl::TImage* const rights[] = {f.imgRight, f.imgRight_CR, f.imgRight_HH};
    vcl::TImage* const tmall_tabs[] = {f.imgTmallTab, f.ImgTmallTab_CR, f.imgTmallTab_HH};
    vcl::TLabel* const tab_titles[] = {f.lblTabTitle, f.lblTabTitle_CR, f.lblTabTitle_HH};
    // (The IE-like bar's right panel is a pixel narrower than its picture.)
    const POINT right = at(rights[type]);
    const int right_width =
        std::min<int>(rights[type]->Width, rights[type]->Parent()->Width - rights[type]->Left);
    EXPECT_EQ(
        differing_pixels(screen, right.x, right.y, rights[type]->Picture.Bitmap(), right_width, 16),
        0);
    const POINT icon = at(tmall_tabs[type]);
    const platform::Bitmap& icon_picture = tmall_tabs[type]->Picture.Bitmap();
    EXPECT_EQ(differing_pixels(screen, icon.x, icon.y, icon_picture, icon_picture.width(),
                               icon_picture.height()),
              0);
    const POINT title = at(tab_titles[type]);
    EXPECT_GT(
        dark_pixels(screen, title.x, title.y, tab_titles[type]->Width, tab_titles[type]->Height),
        30);
  }
}

}  // namespace
