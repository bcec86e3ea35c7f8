// The browser form: borderless frame, the three picture title bars, and their buttons.
#include "browser/ieWin.h"

#include "platform/text.h"
#include "platform/windows.h"

TieWin_f::TieWin_f(vcl::TComponent* owner) : vcl::TForm(owner) {
  bind("FormCreate", &TieWin_f::FormCreate);
  bind("FormShow", &TieWin_f::FormShow);
  bind("FormResize", &TieWin_f::FormResize);
  bind("btnCloseClick", &TieWin_f::btnCloseClick);
  bind("btnMinClick", &TieWin_f::btnMinClick);
  bind("btnMaxClick", &TieWin_f::btnMaxClick);
  bind("btnAppendClick", &TieWin_f::btnAppendClick);
  bind("btnGoClick", &TieWin_f::btnGoClick);
  bind("Button1Click", &TieWin_f::Button1Click);
  bind("timDocTimer", &TieWin_f::timDocTimer);
  bind("wbDocumentComplete", &TieWin_f::wbDocumentComplete);
  on_message(WM_GETMINMAXINFO, &TieWin_f::WMGetMinMaxInfo);
  shdocvw::register_web_browser();
  load_form("ieWin.layout");
}

// Components are looked up once the layout has made them, before OnCreate runs.
void TieWin_f::FormCreate(vcl::TObject*) {
  pnlTitle = find<vcl::TPanel>("pnlTitle");
  pnlTitle_CR = find<vcl::TPanel>("pnlTitle_CR");
  pnlTitle_HH = find<vcl::TPanel>("pnlTitle_HH");
  pnlRight = find<vcl::TPanel>("pnlRight");
  pnlClient = find<vcl::TPanel>("pnlClient");
  imgLeft2 = find<vcl::TImage>("imgLeft2");
  imgM1 = find<vcl::TImage>("imgM1");
  imgM2 = find<vcl::TImage>("imgM2");
  imgLeft1 = find<vcl::TImage>("imgLeft1");
  imgTmallTab = find<vcl::TImage>("imgTmallTab");
  imgTmallURL = find<vcl::TImage>("imgTmallURL");
  imgRight = find<vcl::TImage>("imgRight");
  lblTabTitle = find<vcl::TLabel>("lblTabTitle");
  lblURL = find<vcl::TLabel>("lblURL");
  btnMin = find<vcl::TSpeedButton>("btnMin");
  btnMax = find<vcl::TSpeedButton>("btnMax");
  btnClose = find<vcl::TSpeedButton>("btnClose");
  btnHome = find<vcl::TSpeedButton>("btnHome");
  btnAppend = find<vcl::TSpeedButton>("btnAppend");
  SpeedButton2 = find<vcl::TSpeedButton>("SpeedButton2");
  imgLeft_CR = find<vcl::TImage>("imgLeft_CR");
  imgMid_CR = find<vcl::TImage>("imgMid_CR");
  ImgTmallTab_CR = find<vcl::TImage>("ImgTmallTab_CR");
  imgRight_CR = find<vcl::TImage>("imgRight_CR");
  lblURL_CR = find<vcl::TLabel>("lblURL_CR");
  lblTabTitle_CR = find<vcl::TLabel>("lblTabTitle_CR");
  btnMin_CR = find<vcl::TSpeedButton>("btnMin_CR");
  btnMax_CR = find<vcl::TSpeedButton>("btnMax_CR");
  btnClose_CR = find<vcl::TSpeedButton>("btnClose_CR");
  imgLeft_HH = find<vcl::TImage>("imgLeft_HH");
  imgMid_HH = find<vcl::TImage>("imgMid_HH");
  imgRight_HH = find<vcl::TImage>("imgRight_HH");
  imgTmallTab_HH = find<vcl::TImage>("imgTmallTab_HH");
  lblTabTitle_HH = find<vcl::TLabel>("lblTabTitle_HH");
  lblURL_HH = find<vcl::TLabel>("lblURL_HH");
  btnMin_HH = find<vcl::TSpeedButton>("btnMin_HH");
  btnMax_HH = find<vcl::TSpeedButton>("btnMax_HH");
  btnClose_HH = find<vcl::TSpeedButton>("btnClose_HH");
  wb = find<shdocvw::TWebBrowser>("wb");
  GroupBox1 = find<vcl::TGroupBox>("GroupBox1");
  htmlList = find<vcl::TMemo>("htmlList");
  memLog = find<vcl::TMemo>("memLog");
  memCutLog = find<vcl::TMemo>("memCutLog");
  edtURL = find<vcl::TEdit>("edtURL");
  btnGo = find<vcl::TButton>("btnGo");
  Button1 = find<vcl::TButton>("Button1");
  staBar = find<vcl::TStatusBar>("staBar");
  timDoc = find<vcl::TTimer>("timDoc");

  // No caption bar: clear WS_BORDER and WS_DLGFRAME.
  const LONG style = GetWindowLongA(Handle(), GWL_STYLE);
  SetWindowLongA(Handle(), GWL_STYLE, style & static_cast<LONG>(0xFF3FFFFF));
}

void TieWin_f::WMGetMinMaxInfo(vcl::TMessage& Msg) {
  auto* info = reinterpret_cast<MINMAXINFO*>(Msg.LParam);
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  info->ptMaxSize.y = work.bottom - work.top;
  Msg.Result = 0;
}

void TieWin_f::FormShow(vcl::TObject*) { LayoutTitleBar(); }
void TieWin_f::FormResize(vcl::TObject*) { LayoutTitleBar(); }

void TieWin_f::LayoutTitleBar() {
  if (pnlTitle->Visible) {
    const int W = pnlTitle->Width;
    imgLeft2->Left = imgLeft1->Left + imgLeft1->Width;
    imgLeft2->Width = W / 2 - imgLeft1->Width - imgM1->Width / 3;
    lblURL->Left = imgLeft2->Left + 1;
    lblURL->Width = imgLeft2->Width - 1;
    imgM1->Left = imgLeft2->Left + imgLeft2->Width;
    imgTmallTab->Left = imgM1->Left + 64;
    lblTabTitle->Left = imgM1->Left + 85;
    imgM2->Left = imgM1->Left + imgM1->Width;
    imgM2->Width = W - imgM2->Left - imgRight->Width + 3;
  }
  if (pnlTitle_CR->Visible) {
    const int W = pnlTitle_CR->Width;
    imgMid_CR->Left = imgLeft_CR->Width;
    imgMid_CR->Width = W - imgLeft_CR->Width - imgRight_CR->Width + 1;
    lblURL_CR->Width = imgMid_CR->Width + 170;
    btnMin_CR->Left = imgRight_CR->Left + 6;
    btnMax_CR->Left = btnMin_CR->Left + btnMin_CR->Width + 3;
    btnClose_CR->Left = btnMax_CR->Left + btnMax_CR->Width + 3;
  }
  if (pnlTitle_HH->Visible) {
    const int W = pnlTitle_HH->Width;
    imgMid_HH->Left = imgLeft_HH->Width;
    imgMid_HH->Width = W - imgLeft_HH->Width - imgRight_HH->Width;
    lblURL_HH->Width = imgMid_HH->Width + 220;
    btnMin_HH->Left = imgRight_HH->Left + 80;
    btnMax_HH->Left = btnMin_HH->Left + btnMin_HH->Width + 3;
    btnClose_HH->Left = btnMax_HH->Left + btnMax_HH->Width + 3;
  }
}

void TieWin_f::UpdateTitleBar(const std::string& T, const std::string& U, const std::string& L) {
  const bool tmall = text::contains(T, "天猫") || text::contains(L, "tmall");
  if (pnlTitle->Visible) {
    imgTmallURL->Visible = tmall;
    lblURL->Caption = U;
    imgTmallTab->Visible = static_cast<bool>(imgTmallURL->Visible);
    lblTabTitle->Caption = T;
    SetStatusText(U);
  }
  if (pnlTitle_CR->Visible) {
    ImgTmallTab_CR->Visible = tmall;
    lblTabTitle_CR->Caption = T;
    lblURL_CR->Caption = U;
  }
  if (pnlTitle_HH->Visible) {
    imgTmallTab_HH->Visible = tmall;
    lblTabTitle_HH->Caption = T;
    lblURL_HH->Caption = U;
  }
}

void TieWin_f::btnCloseClick(vcl::TObject*) { Close(); }
void TieWin_f::btnMinClick(vcl::TObject*) { ShowWindow(Handle(), SW_MINIMIZE); }
void TieWin_f::btnMaxClick(vcl::TObject*) {}
