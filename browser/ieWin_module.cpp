// The browser module's state, its start and end, and the run intake.
#include "browser/ieWin.h"

#include "platform/messages.h"
#include "platform/clock.h"
#include "platform/desktop.h"

TRunState RunState = rsStopped;

const char* const HintPrefix = "[Velmira提示]>>";
const char* const CutRequestPrefix = "[Velmira提示]>>请求发送截屏-->>";

TieWin_f* ieWin_f = nullptr;

HWND gMsgWnd = 0;
std::string gLastHint;
bool gCutBusy = false;
std::string gMainItemURL;

web::BrowserObjectPtr gWebBrowser;
std::string gStepLabel;
std::int32_t gStepSec = 0;
std::int32_t gBodyHeight = 0;
bool gKeywordSet = false;
bool gItemFound = false;
std::shared_ptr<web::Element> gFoundLink;
std::int32_t gFoundLinkTop = 0;
std::string gFoundItemURL;
std::shared_ptr<web::Element> gNextPageLink;
std::int32_t gSearchPageNo = 0;
std::int64_t gWaitStartTick = 0;
bool gScanDone = false;
bool gMoveIssued = false;
bool gFirstPageCut = false;
std::vector<std::string> gCompareURLs;
std::vector<std::string> gOtherItemURLs;

std::int32_t HomeWaitSec = 0;
std::int32_t SearchWaitSec = 0;
std::int32_t SearchScrollSec = 0;
std::int32_t FoundWaitSec = 0;
std::int32_t ItemWaitSec = 0;

std::string gSearchStr;
std::string gShopName;
std::string gMainItemId;
std::int32_t MainItemBrowserSec = 60;
bool IsCutPageMid = false, IsCutPageFooter = false, FavItem = false, IsCutReview = false,
     IsCutDeal = false;
std::int32_t OtherShopCount = 3;
std::int32_t OtherShopBrowserSec = 50;
bool IsCutOtherShopPageMid = false, IsCutOtherShopPageFooter = false;
std::int32_t OtherItemCountInThisShop = 3;
std::int32_t OtherItemBrowserSecInThisShop = 50;
bool IsCutOtherItemPageMid = false, IsCutOtherItemPageFooter = false;

namespace {

// A reset desktop is a new process: every module variable takes its value at process start again.
void RestoreProcessStartState() {
  RunState = rsStopped;
  ieWin_f = nullptr;  // the form belonged to the desktop just ended
  gMsgWnd = 0;
  gLastHint.clear();
  gCutBusy = false;
  gMainItemURL.clear();
  gWebBrowser.reset();
  gStepLabel.clear();
  gStepSec = 0;
  gBodyHeight = 0;
  gKeywordSet = false;
  gItemFound = false;
  gFoundLink.reset();
  gFoundLinkTop = 0;
  gFoundItemURL.clear();
  gNextPageLink.reset();
  gSearchPageNo = 0;
  gWaitStartTick = 0;
  gScanDone = false;
  gMoveIssued = false;
  gFirstPageCut = false;
  gCompareURLs.clear();
  gOtherItemURLs.clear();
  HomeWaitSec = SearchWaitSec = SearchScrollSec = FoundWaitSec = ItemWaitSec = 0;
  gSearchStr.clear();
  gShopName.clear();
  gMainItemId.clear();
  MainItemBrowserSec = 60;
  IsCutPageMid = IsCutPageFooter = FavItem = IsCutReview = IsCutDeal = false;
  OtherShopCount = 3;
  OtherShopBrowserSec = 50;
  IsCutOtherShopPageMid = IsCutOtherShopPageFooter = false;
  OtherItemCountInThisShop = 3;
  OtherItemBrowserSecInThisShop = 50;
  IsCutOtherItemPageMid = IsCutOtherItemPageFooter = false;
}

const bool kRestoredOnDesktopReset = [] {
  platform::on_desktop_reset(RestoreProcessStartState);
  return true;
}();

}  // namespace

void ieWin_Initialize() {
  gMsgWnd = vcl::Application->Handle();
  HomeWaitSec = 10;
  SearchWaitSec = 10;
  SearchScrollSec = 5;
  FoundWaitSec = 5;
  ItemWaitSec = 10;
  MainItemBrowserSec = 60;
  SetDefaultPageSigns();
  gCompareURLs.clear();
  OtherShopCount = 3;
  OtherShopBrowserSec = 50;
  gOtherItemURLs.clear();
  OtherItemCountInThisShop = 3;
  OtherItemBrowserSecInThisShop = 50;
}

void ieWin_Finalize() {
  gCompareURLs.clear();
  gOtherItemURLs.clear();
}

HWND ShowIeWin(const std::string& StartURL, TRunInfo RunInfo) {
  if (!ieWin_f) ieWin_f = new TieWin_f(nullptr);
  ieWin_f->pnlTitle->Visible = RunInfo.BrowserType == 0;
  ieWin_f->pnlTitle_CR->Visible = RunInfo.BrowserType == 1;
  ieWin_f->pnlTitle_HH->Visible = RunInfo.BrowserType == 2;
  ieWin_f->LayoutTitleBar();
  ieWin_f->Show();
  ieWin_f->Caption = "Velmira浏览器 - ";
  vcl::Application->ProcessMessages();

  gSearchStr = RunInfo.SearchStr;
  gShopName = RunInfo.ShopName;
  gMainItemId = RunInfo.IsLockItemId ? RunInfo.MainItemId : std::string();
  MainItemBrowserSec = RunInfo.MainItemBrowserSec;
  IsCutPageMid = RunInfo.IsCutPageMid;
  IsCutPageFooter = RunInfo.IsCutPageFooter;
  FavItem = RunInfo.FavItem;
  IsCutReview = RunInfo.IsCutReview;
  IsCutDeal = RunInfo.IsCutDeal;
  OtherShopCount = RunInfo.OtherShopCount;
  OtherShopBrowserSec = RunInfo.OtherShopBrowserSec;
  IsCutOtherShopPageMid = RunInfo.IsCutOtherShopPageMid;
  IsCutOtherShopPageFooter = RunInfo.IsCutOtherShopPageFooter;
  OtherItemCountInThisShop = RunInfo.OtherItemCountInThisShop;
  OtherItemBrowserSecInThisShop = RunInfo.OtherItemBrowserSecInThisShop;
  IsCutOtherItemPageMid = RunInfo.IsCutOtherItemPageMid;
  IsCutOtherItemPageFooter = RunInfo.IsCutOtherItemPageFooter;

  gStepLabel.clear();
  ieWin_f->wb->Navigate(StartURL);
  return ieWin_f->Handle();
}

void TieWin_f::SetStatusText(const std::string& S) {
  staBar->Panels[0].Text = S;
  gLastHint = S;
}

void TieWin_f::PostHint(const std::string& line) {
  SetStatusText(HintPrefix + line);
  if (gMsgWnd != 0) PostMessageA(gMsgWnd, WM_IE_HINT, 0, 0);
}

void TieWin_f::RequestCut(const std::string& tag) {
  SetStatusText(CutRequestPrefix + tag);
  if (gMsgWnd != 0) PostMessageA(gMsgWnd, WM_IE_HINT, 0, 0);
  Sleep(100);
  if (gMsgWnd != 0) PostMessageA(gMsgWnd, WM_IE_CUT, 0, 0);
}

void TieWin_f::PostDone() {
  if (gMsgWnd != 0) PostMessageA(gMsgWnd, WM_IE_DONE, 0, 0);
}
