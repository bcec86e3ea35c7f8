// The browser module's state, its start and end, and the run intake.
#include "browser/ieWin.h"

#include "platform/messages.h"
#include "platform/clock.h"
#include "platform/desktop.h"

// Values at process start: see RestoreProcessStartState below, which sets them all.
TRunState RunState;

const char* const HintPrefix = "[Velmira提示]>>";
const char* const CutRequestPrefix = "[Velmira提示]>>请求发送截屏-->>";

TieWin_f* ieWin_f = nullptr;

HWND gMsgWnd;
std::string gLastHint;
bool gCutBusy;
std::string gMainItemURL;

web::BrowserObjectPtr gWebBrowser;
std::string gStepLabel;
std::int32_t gStepSec;
std::int32_t gBodyHeight;
bool gKeywordSet;
bool gItemFound;
std::shared_ptr<web::Element> gFoundLink;
std::int32_t gFoundLinkTop;
std::string gFoundItemURL;
std::shared_ptr<web::Element> gNextPageLink;
std::int32_t gSearchPageNo;
std::int64_t gWaitStartTick;
bool gScanDone;
bool gMoveIssued;
bool gFirstPageCut;
std::vector<std::string> gCompareURLs;
std::vector<std::string> gOtherItemURLs;

std::int32_t HomeWaitSec;
std::int32_t SearchWaitSec;
std::int32_t SearchScrollSec;
std::int32_t FoundWaitSec;
std::int32_t ItemWaitSec;

std::string gSearchStr;
std::string gShopName;
std::string gMainItemId;
std::int32_t MainItemBrowserSec;
bool IsCutPageMid, IsCutPageFooter, FavItem, IsCutReview, IsCutDeal;
std::int32_t OtherShopCount;
std::int32_t OtherShopBrowserSec;
bool IsCutOtherShopPageMid, IsCutOtherShopPageFooter;
std::int32_t OtherItemCountInThisShop;
std::int32_t OtherItemBrowserSecInThisShop;
bool IsCutOtherItemPageMid, IsCutOtherItemPageFooter;

namespace {

// Every module variable's value at process start. A reset desktop is a new process, so the
// module takes these values again then.
void RestoreProcessStartState() {
  RunState = rsStopped;
  // The form belonged to the desktop just ended. Its window went with that desktop (and its
  // handle may name a new window by now); the form itself is freed here.
  if (ieWin_f) {
    TieWin_f* form = ieWin_f;
    ieWin_f = nullptr;
    form->forget_window();
    vcl::Free(form);
  }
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

const bool kProcessStartState = [] {
  RestoreProcessStartState();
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

  // A fresh start begins a new search, also when it starts on a search-result page: the last
  // run's page number and comparison addresses must not carry over.
  gSearchPageNo = 0;
  gFirstPageCut = false;
  gCompareURLs.clear();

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
