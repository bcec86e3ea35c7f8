// The scripted browser window: run description, module state, the form and its run intake.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "browser/link_signs.h"
#include "platform/vcl/vcl.h"
#include "platform/vcl/web_browser.h"
#include "platform/web/document.h"
#include "platform/web/element.h"
#include "platform/win_types.h"

// What the console hands over for a run, by value.
struct TRunInfo {
  std::int32_t BrowserType = 0;
  std::string SearchStr;
  std::string ShopName;
  bool IsLockItemId = false;
  std::string MainItemId;
  std::int32_t MainItemBrowserSec = 0;
  bool BeginOfThisPage = false;
  std::string BeginOfThisPageURL;
  bool IsCutPageMid = false;
  bool IsCutPageFooter = false;
  bool FavItem = false;
  bool IsCutReview = false;
  bool IsCutDeal = false;
  std::int32_t OtherShopCount = 0;
  std::int32_t OtherShopBrowserSec = 0;
  bool IsCutOtherShopPageMid = false;
  bool IsCutOtherShopPageFooter = false;
  std::int32_t OtherItemCountInThisShop = 0;
  std::int32_t OtherItemBrowserSecInThisShop = 0;
  bool IsCutOtherItemPageMid = false;
  bool IsCutOtherItemPageFooter = false;
};

// The run state, written only by the console.
enum TRunState : std::uint8_t { rsRunning = 0, rsPaused = 1, rsStopped = 2 };
extern TRunState RunState;

// Messages to the console; they carry no data.
constexpr UINT WM_IE_HINT = 2024;
constexpr UINT WM_IE_CUT = 2025;
constexpr UINT WM_IE_DONE = 2026;

extern const char* const HintPrefix;
extern const char* const CutRequestPrefix;

class TieWin_f;
extern TieWin_f* ieWin_f;

// Link to the console.
extern HWND gMsgWnd;
extern std::string gLastHint;
extern bool gCutBusy;
extern std::string gMainItemURL;

// State of the browsing script.
extern web::BrowserObjectPtr gWebBrowser;
extern std::string gStepLabel;
extern std::int32_t gStepSec;
extern std::int32_t gBodyHeight;
extern bool gKeywordSet;
extern bool gItemFound;
extern std::shared_ptr<web::Element> gFoundLink;
extern std::int32_t gFoundLinkTop;
extern std::string gFoundItemURL;
extern std::shared_ptr<web::Element> gNextPageLink;
extern std::int32_t gSearchPageNo;
extern std::int64_t gWaitStartTick;
extern bool gScanDone;
extern bool gMoveIssued;
extern bool gFirstPageCut;
extern std::vector<std::string> gCompareURLs;
extern std::vector<std::string> gOtherItemURLs;

// Fixed timings.
extern std::int32_t HomeWaitSec;
extern std::int32_t SearchWaitSec;
extern std::int32_t SearchScrollSec;
extern std::int32_t FoundWaitSec;
extern std::int32_t ItemWaitSec;

// Copies of the run description.
extern std::string gSearchStr;
extern std::string gShopName;
extern std::string gMainItemId;
extern std::int32_t MainItemBrowserSec;
extern bool IsCutPageMid, IsCutPageFooter, FavItem, IsCutReview, IsCutDeal;
extern std::int32_t OtherShopCount;
extern std::int32_t OtherShopBrowserSec;
extern bool IsCutOtherShopPageMid, IsCutOtherShopPageFooter;
extern std::int32_t OtherItemCountInThisShop;
extern std::int32_t OtherItemBrowserSecInThisShop;
extern bool IsCutOtherItemPageMid, IsCutOtherItemPageFooter;

bool IsAnchor(const web::Element& E);
// An anchor's "href" as text; empty without one.
std::string HrefOf(const web::Element& E);
// The document of gWebBrowser when it is an HTML document; null otherwise.
std::shared_ptr<web::Document> CurrentHtmlDocument();
// The search-result scan over one result page: sets gItemFound, gFoundLink, gFoundItemURL,
// gMainItemURL, gCompareURLs and gNextPageLink as ScanSearchResults does for the shown page.
void ScanResultDocument(const web::Document& document, const std::string& ShopName);
// A text without blanks, lower-cased: the form in which the finders compare markers and HTML.
std::string Normalised(const std::string& text);
// An element's outer HTML in that form.
std::string NormalisedHtml(const web::Element& E);
// The element's distance from the top of the document, summed over its offset parents.
std::int32_t AbsoluteTop(const web::Element& E);

// The next search-result page's address from the next-page link's href and the new page index.
std::string NextSearchPageAddress(std::string href, std::int32_t page_no);

extern const char* const kTmallOverlayCloseMarker;

void ieWin_Initialize();
void ieWin_Finalize();

HWND ShowIeWin(const std::string& StartURL, TRunInfo RunInfo);

class TieWin_f : public vcl::TForm {
 public:
  explicit TieWin_f(vcl::TComponent* owner);
  const char* ClassName() const override { return "TieWin_f"; }

  void SetStatusText(const std::string& S);
  void LayoutTitleBar();
  // The title bar follows a gated page: its title T, address U and lower-cased address L.
  void UpdateTitleBar(const std::string& T, const std::string& U, const std::string& L);

  // Talking to the console.
  void PostHint(const std::string& line);
  void RequestCut(const std::string& tag);
  void PostDone();

  // Event handlers named by the form's layout.
  void FormCreate(vcl::TObject* Sender);
  void FormShow(vcl::TObject* Sender);
  void FormResize(vcl::TObject* Sender);
  void btnCloseClick(vcl::TObject* Sender);
  void btnMinClick(vcl::TObject* Sender);
  void btnMaxClick(vcl::TObject* Sender);
  void btnAppendClick(vcl::TObject* Sender);
  void btnGoClick(vcl::TObject* Sender);
  void Button1Click(vcl::TObject* Sender);
  void timDocTimer(vcl::TObject* Sender);
  void wbDocumentComplete(vcl::TObject* Sender, const web::BrowserObjectPtr& pDisp,
                          const std::string& URL);
  void WMGetMinMaxInfo(vcl::TMessage& Msg);

  // One step of the browsing script, run by the step timer.
  void RunBrowseStep();

  // Reading the current page.
  void ScanSearchResults(const std::string& ShopName);
  std::shared_ptr<web::Element> FindFavoriteLink();
  std::shared_ptr<web::Element> FindReviewLink();
  std::shared_ptr<web::Element> FindDealRecordLink();
  std::shared_ptr<web::Element> FindLoginCloseLink();
  std::shared_ptr<web::Element> FindFavCloseLink();
  std::shared_ptr<web::Element> FindTmallLoginCloseLink();

  vcl::TPanel *pnlTitle, *pnlTitle_CR, *pnlTitle_HH, *pnlRight, *pnlClient;
  vcl::TImage *imgLeft2, *imgM1, *imgM2, *imgLeft1, *imgTmallTab, *imgTmallURL, *imgRight;
  vcl::TLabel *lblTabTitle, *lblURL;
  vcl::TSpeedButton *btnMin, *btnMax, *btnClose, *btnHome, *btnAppend, *SpeedButton2;
  vcl::TImage *imgLeft_CR, *imgMid_CR, *ImgTmallTab_CR, *imgRight_CR;
  vcl::TLabel *lblURL_CR, *lblTabTitle_CR;
  vcl::TSpeedButton *btnMin_CR, *btnMax_CR, *btnClose_CR;
  vcl::TImage *imgLeft_HH, *imgMid_HH, *imgRight_HH, *imgTmallTab_HH;
  vcl::TLabel *lblTabTitle_HH, *lblURL_HH;
  vcl::TSpeedButton *btnMin_HH, *btnMax_HH, *btnClose_HH;
  shdocvw::TWebBrowser* wb;
  vcl::TGroupBox* GroupBox1;
  vcl::TMemo *htmlList, *memLog, *memCutLog;
  vcl::TEdit* edtURL;
  vcl::TButton *btnGo, *Button1;
  vcl::TStatusBar* staBar;
  vcl::TTimer* timDoc;
};
