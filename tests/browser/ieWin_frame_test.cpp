// The browser form's frame, title bars and the start of a run.
#include "tests/browser/browser_fixture.h"

#include <vector>

#include "platform/text.h"
#include "platform/windows.h"

namespace {

class BrowserFrame : public BrowserWindowTest {};

TEST_F(BrowserFrame, TitleBarLayoutsAtTwoWidths) {
  struct Expect {
    int width;
    int imgLeft2_left, imgLeft2_width, lblURL_left, lblURL_width, imgM1_left, imgTmallTab_left,
        lblTabTitle_left, imgM2_left, imgM2_width;
    int imgMid_CR_left, imgMid_CR_width, lblURL_CR_width, btn_CR[3];
    int imgMid_HH_left, imgMid_HH_width, lblURL_HH_width, btn_HH[3];
  } cases[] = {
      {1366, 95, 491, 96, 490, 586, 650, 671, 877, 378, 237, 1020, 1190, {1262, 1290, 1317}, 278,
       904, 1124, {1262, 1290, 1317}},
      {1920, 95, 768, 96, 767, 863, 927, 948, 1154, 655, 237, 1574, 1744, {1816, 1844, 1871}, 278,
       1458, 1678, {1816, 1844, 1871}},
  };
  for (const auto& c : cases) {
    platform::reset_desktop({c.width, 1080, 40});
    vcl::reset_application();
    ieWin_Initialize();
    for (int type = 0; type < 3; ++type) ShowIeWin(sim::home_url(), run_info(type));
    // Lay out every bar at the form's width, as each run's choice would.
    auto& f = *ieWin_f;
    f.pnlTitle->Visible = true;
    f.pnlTitle_CR->Visible = true;
    f.pnlTitle_HH->Visible = true;
    f.LayoutTitleBar();
    EXPECT_EQ(f.pnlTitle->Width, c.width);
    EXPECT_EQ(f.imgLeft2->Left, c.imgLeft2_left);
    EXPECT_EQ(f.imgLeft2->Width, c.imgLeft2_width);
    EXPECT_EQ(f.lblURL->Left, c.lblURL_left);
    EXPECT_EQ(f.lblURL->Width, c.lblURL_width);
    EXPECT_EQ(f.imgM1->Left, c.imgM1_left);
    EXPECT_EQ(f.imgTmallTab->Left, c.imgTmallTab_left);
    EXPECT_EQ(f.lblTabTitle->Left, c.lblTabTitle_left);
    EXPECT_EQ(f.imgM2->Left, c.imgM2_left);
    EXPECT_EQ(f.imgM2->Width, c.imgM2_width);
    EXPECT_EQ(f.imgMid_CR->Left, c.imgMid_CR_left);
    EXPECT_EQ(f.imgMid_CR->Width, c.imgMid_CR_width);
    EXPECT_EQ(f.lblURL_CR->Width, c.lblURL_CR_width);
    EXPECT_EQ(f.btnMin_CR->Left, c.btn_CR[0]);
    EXPECT_EQ(f.btnMax_CR->Left, c.btn_CR[1]);
    EXPECT_EQ(f.btnClose_CR->Left, c.btn_CR[2]);
    EXPECT_EQ(f.imgMid_HH->Left, c.imgMid_HH_left);
    EXPECT_EQ(f.imgMid_HH->Width, c.imgMid_HH_width);
    EXPECT_EQ(f.lblURL_HH->Width, c.lblURL_HH_width);
    EXPECT_EQ(f.btnMin_HH->Left, c.btn_HH[0]);
    EXPECT_EQ(f.btnMax_HH->Left, c.btn_HH[1]);
    EXPECT_EQ(f.btnClose_HH->Left, c.btn_HH[2]);
  }
}

TEST_F(BrowserFrame, BorderlessAndMaximizedAboveTheTaskBar) {
  const HWND wnd = ShowIeWin(sim::home_url(), run_info(0));
  EXPECT_EQ(GetWindowLongA(wnd, GWL_STYLE) & (WS_BORDER | WS_DLGFRAME), 0);
  RECT r{};
  GetWindowRect(wnd, &r);
  EXPECT_EQ(r.bottom - r.top, 728);
  EXPECT_EQ(std::string(ieWin_f->Caption), "Velmira浏览器 - ");
}

TEST_F(BrowserFrame, RunStartsWhenTheHomePagePassesTheGate) {
  const HWND first = ShowIeWin(sim::home_url(), run_info(0));
  RunState = rsRunning;
  EXPECT_FALSE(ieWin_f->timDoc->Enabled);
  platform::run_until([] { return static_cast<bool>(ieWin_f->timDoc->Enabled); }, 5000);
  EXPECT_EQ(gWebBrowser, ieWin_f->wb->Application());
  EXPECT_TRUE(text::contains(std::string(vcl::Application->Title), "淘宝"));
  EXPECT_EQ(gLastHint, "http://www.taobao.com/");  // the IE-like bar shows the address
  EXPECT_EQ(std::string(ieWin_f->lblURL->Caption), "http://www.taobao.com/");
  // The first step on the page sees gStepSec 1.
  platform::run_until([] { return gStepSec >= 1; }, 2000);
  EXPECT_EQ(gStepSec, 1);

  const HWND second = ShowIeWin(sim::home_url(), run_info(2));
  EXPECT_EQ(second, first);
  EXPECT_FALSE(ieWin_f->pnlTitle->Visible);
  EXPECT_TRUE(ieWin_f->pnlTitle_HH->Visible);
  EXPECT_EQ(gStepLabel, "");
}

TEST_F(BrowserFrame, RunIntakeCopiesTheDescriptionAndTheItemIdOnlyWhenLocked) {
  // Every field a value of its own, so that two copies crossed over would show.
  TRunInfo info = run_info(0);
  info.MainItemId = "123";
  info.MainItemBrowserSec = 61;
  info.IsCutPageFooter = true;
  info.IsCutReview = true;
  info.OtherShopCount = 2;
  info.OtherShopBrowserSec = 41;
  info.IsCutOtherShopPageMid = true;
  info.OtherItemCountInThisShop = 4;
  info.OtherItemBrowserSecInThisShop = 31;
  info.IsCutOtherItemPageFooter = true;
  for (const bool locked : {false, true}) {
    SCOPED_TRACE(locked ? "locked" : "not locked");
    info.IsLockItemId = locked;
    ShowIeWin(sim::home_url(), info);
    EXPECT_EQ(gSearchStr, info.SearchStr);
    EXPECT_EQ(gShopName, info.ShopName);
    // Without the lock the shop is found by its name, whatever the id field holds.
    EXPECT_EQ(gMainItemId, locked ? "123" : "");
    EXPECT_EQ(MainItemBrowserSec, 61);
    EXPECT_EQ(std::vector<bool>({IsCutPageMid, IsCutPageFooter, FavItem, IsCutReview, IsCutDeal}),
              std::vector<bool>({false, true, false, true, false}));
    EXPECT_EQ(OtherShopCount, 2);
    EXPECT_EQ(OtherShopBrowserSec, 41);
    EXPECT_EQ(std::vector<bool>({IsCutOtherShopPageMid, IsCutOtherShopPageFooter}),
              std::vector<bool>({true, false}));
    EXPECT_EQ(OtherItemCountInThisShop, 4);
    EXPECT_EQ(OtherItemBrowserSecInThisShop, 31);
    EXPECT_EQ(std::vector<bool>({IsCutOtherItemPageMid, IsCutOtherItemPageFooter}),
              std::vector<bool>({false, true}));
  }
}

TEST_F(BrowserFrame, CloseHidesMinimizeMinimizesMaximizeDoesNothing) {
  const HWND wnd = ShowIeWin(sim::home_url(), run_info(1));
  ieWin_f->btnMax_CR->Click();
  EXPECT_TRUE(IsZoomed(wnd));
  ieWin_f->btnMin_CR->Click();
  EXPECT_TRUE(IsIconic(wnd));
  ieWin_f->btnClose_CR->Click();
  EXPECT_FALSE(IsWindowVisible(wnd));
  EXPECT_TRUE(IsWindow(wnd));
}

}  // namespace
