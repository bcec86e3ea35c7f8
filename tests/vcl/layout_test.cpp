// Form layouts: load errors, the three forms against their tables, and alignment at two widths.
#include "vcl_fixture.h"

#include "platform/windows.h"

using namespace vcl;
using vcl_test::G;
using vcl_test::ProbeForm;

namespace {

// bind_all turns each of these names into a counting handler before loading, so the layout's event
// references resolve.
const std::vector<std::string> kBrowserHandlers = {
    "FormCreate", "FormShow", "FormResize", "btnMinClick", "btnMaxClick", "btnCloseClick",
    "btnAppendClick", "btnGoClick", "Button1Click", "timDocTimer", "wbDocumentComplete"};
const std::vector<std::string> kSplashHandlers = {"FormCreate", "timBootTimer"};
const std::vector<std::string> kConsoleHandlers = {
    "FormCreate", "FormShow", "FormCloseQuery", "FormDestroy", "btnRunClick", "btnPauseClick",
    "btnStopClick", "btnSaveClick", "ckbBeginOfThisPageClick", "ckbIsLockItemIdClick",
    "dxeBeginOfThisPageURLClick", "dxeBeginOfThisPageURLChange", "dxeMainItemIdClick",
    "dxeMainItemIdChange", "dxeBrowserTypeChange", "dxeCutToChange", "dxeRevScrQQNameDropDown",
    "dxeRevMsgWangWangDropDown", "ApplicationEvents1Message", "timOpenQQDlgTimer",
    "timOpenWangWangDlgTimer", "timSearchTimer", "Button1Click", "Button2Click", "btnSearchClick",
    "Button3Click", "WebBrowser1DocumentComplete", "SpeedButton1Click"};

// Handlers must be bound before load, because the loader resolves event names while it reads and
// otherwise fails with unknown handler, as ErrorsNameTheFileAndLine shows.
ProbeForm* load_form(const std::string& cls, const std::string& file, const std::vector<std::string>& handlers) {
  auto* f = new ProbeForm(Application, cls);
  f->bind_all(handlers);
  f->load(file);
  return f;
}

class LayoutTest : public vcl_test::VclTest {};

TEST_F(LayoutTest, ErrorsNameTheFileAndLine) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"object F: TForm\n  Caption = 'x'\n  Colour = clRed\nend\n", "bad.layout:3: unknown property 'Colour' of TForm"},
      {"object F: TForm\n  object P: TPanle\n  end\nend\n", "bad.layout:2: unknown class 'TPanle'"},
      {"object F: TForm\n  object B: TButton\n\n    OnClick = NoSuchClick\n  end\nend\n",
       "bad.layout:4: unknown handler 'NoSuchClick'"},
      {"object F: TForm\n  OnCloseQuery = FormShow\nend\n", "bad.layout:2: handler 'FormShow' does not fit this event"},
      {"object F: TForm\n  Visible = Maybe\nend\n", "bad.layout:2: True or False is expected, not Maybe"},
      {"object F: TForm\n  object P: TPageControl\n    ActivePage = tbNone\n  end\nend\n",
       "bad.layout:3: unknown component 'tbNone'"},
      {"object F: TForm\n  object T: TTimer\n    object L: TLabel\n    end\n  end\nend\n",
       "bad.layout:3: 'L' cannot lie on TTimer"},
      {"object F: TMain_f\nend\n", "bad.layout:1: the layout is of class 'TMain_f', the form is a TForm"},
      {"object F: TForm\n  Caption = 'open\nend\n", "bad.layout:2: unterminated text"},
      {"object F: TForm\n  Caption = 'x'\n", "bad.layout:3: 'end' is missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Each case gets its own form, freed at the end of the iteration, so no case sees components
    // left by an earlier one.
    auto* f = new ProbeForm(Application, "TForm");
    // Only FormShow is bound, so NoSuchClick is unknown. FormShow is a notify handler, so it does
    // not fit OnCloseQuery, whose handlers also take a can-close flag.
    f->bind_all({"FormShow"});
    try {
      f->load_text(c.text, "bad.layout");
      // Reached only if load_text returned normally. Any exception other than ELayoutError is not
      // caught here and fails the test on its own.
      ADD_FAILURE() << "loaded without error";
    } catch (const ELayoutError& e) {
      EXPECT_EQ(e.what(), std::string(c.message));
    }
    Free(f);
  }
}

// Out-of-range and malformed numbers, a picture path that is not a file and nesting that is too
// deep are all reported as ELayoutError with file and line.
TEST_F(LayoutTest, BadNumbersPathsAndNestingAreTheReadersOwnErrors) {
  std::string deep = "object F: TForm\n";
  for (int i = 0; i < 5000; ++i) deep += "object P" + std::to_string(i) + ": TPanel\n";
  // Twenty decimal nines exceed 64 bits, as do seventeen hex digits after $. A 1 followed by 400
  // zeros is out of range even with a fraction, and 1.2.3 has two points.
  struct Case {
    std::string text;
    std::string message;
  } cases[] = {
      {"object F: TForm\n  Left = 99999999999999999999\nend\n",
       "bad.layout:2: '99999999999999999999' is not a number in range"},
      {"object F: TForm\n  Color = $123456789ABCDEF01\nend\n",
       "bad.layout:2: '$123456789ABCDEF01' is not a number in range"},
      {"object F: TForm\n  Left = 1" + std::string(400, '0') + ".5\nend\n",
       "bad.layout:2: '1" + std::string(400, '0') + ".5' is not a number in range"},
      {"object F: TForm\n  Left = 1.2.3\nend\n", "bad.layout:2: '1.2.3' is not a number in range"},
      {"object F: TForm\n  object I: TImage\n    Picture = 'forms'\n  end\nend\n",
       "bad.layout:3: the picture 'forms' is not a file"},
      {deep, "bad.layout:65: objects nest more than 64 deep"},
  };
  for (const Case& c : cases) {
    // Only the first 60 characters go into the trace, because the nesting case runs to tens of
    // thousands of characters.
    SCOPED_TRACE(c.text.substr(0, 60));
    auto* f = new ProbeForm(Application, "TForm");
    try {
      f->load_text(c.text, "bad.layout");
      ADD_FAILURE() << "loaded without error";
    } catch (const ELayoutError& e) {
      EXPECT_EQ(e.what(), c.message);
    }
    Free(f);
  }
}

// Unlike the 'forms' case above, a picture path with nothing at it loads without error as an empty
// picture. AutoSize then leaves the Width and Height that the layout gave.
TEST_F(LayoutTest, MissingPicturesLoadEmptyWithTheLayoutsSize) {
  auto* f = new ProbeForm(Application, "TForm");
  f->load_text("object F: TForm\n  object I: TImage\n    Width = 21\n    Height = 22\n    AutoSize = True\n"
               "    Picture = 'titlebar/not_drawn_yet.bmp'\n  end\nend\n",
               "pic.layout");
  auto* img = f->find<TImage>("I");
  EXPECT_TRUE(img->Picture.Empty());
  EXPECT_EQ(img->Width, 21);
  EXPECT_EQ(img->Height, 22);
  EXPECT_THROW(f->find<TLabel>("I"), EComponentError);
  EXPECT_THROW(f->find<TImage>("J"), EComponentError);
}

TEST_F(LayoutTest, BrowserFormHoldsItsTable) {
  ProbeForm* f = load_form("TieWin_f", "ieWin.layout", kBrowserHandlers);
  // FormCreate ran once during load, before any Show.
  EXPECT_EQ(f->calls["FormCreate"], 1);
  EXPECT_EQ(f->BorderStyle, bsNone);
  EXPECT_EQ(f->WindowState, wsMaximized);
  EXPECT_EQ(f->ClientWidth, 1360);
  EXPECT_EQ(f->ClientHeight, 706);
  EXPECT_EQ(f->Caption, G("Velmira浏览器"));
  EXPECT_FALSE(f->find<TPanel>("pnlTitle")->Visible);
  EXPECT_FALSE(f->find<TPanel>("pnlTitle_CR")->Visible);
  EXPECT_TRUE(f->find<TPanel>("pnlTitle_HH")->Visible);
  EXPECT_EQ(f->find<TPanel>("pnlTitle_CR")->Caption, G("pnlTitle2-酷容"));

  auto* tab = f->find<TLabel>("lblTabTitle");
  EXPECT_EQ(tab->Caption, G("新选项卡"));
  EXPECT_EQ(tab->Font.Name, "Tahoma");
  EXPECT_EQ(tab->Font.Height, -11);
  EXPECT_FALSE(tab->AutoSize);
  EXPECT_EQ(tab->Width, 153);
  auto* url = f->find<TLabel>("lblURL");
  EXPECT_TRUE(url->Transparent);
  EXPECT_EQ(url->Font.Color, RGB(69, 69, 69));
  EXPECT_EQ(f->find<TLabel>("lblTabTitle_HH")->Caption, G("淘宝网，我淘我喜欢"));
  // Read through effective_font rather than Font, whose Name for lblTabTitle is checked separately
  // above.
  EXPECT_EQ(f->find<TLabel>("lblTabTitle_HH")->effective_font().Name, "MS Sans Serif");

  auto* close = f->find<TSpeedButton>("btnClose");
  EXPECT_TRUE(close->Flat);
  EXPECT_EQ(close->Hint, G("关闭"));
  EXPECT_EQ((std::vector<int>{close->Left, close->Top, close->Width, close->Height}), (std::vector<int>{64, 0, 44, 17}));
  EXPECT_EQ(f->find<TSpeedButton>("btnAppend")->Left, 62);
  EXPECT_TRUE(f->find<TImage>("imgLeft2")->Stretch);
  EXPECT_FALSE(f->find<TImage>("imgMid_HH")->Stretch);
  EXPECT_EQ(f->find<TImage>("imgTmallURL")->Left, 74);
  EXPECT_FALSE(f->find<TImage>("imgTmallURL")->Visible);

  auto* group = f->find<TGroupBox>("GroupBox1");
  EXPECT_FALSE(group->Visible);
  EXPECT_EQ(group->Caption, "debug");
  // Lines.Text ends every line with CR LF, the last one included, so a one-line memo reads back
  // with a trailing pair.
  EXPECT_EQ(f->find<TMemo>("htmlList")->Lines.Text(), "htmlList\r\n");
  EXPECT_EQ(f->find<TEdit>("edtURL")->Text, "edtURL");
  EXPECT_EQ(f->find<TButton>("btnGo")->Caption, "go");
  auto* sta = f->find<TStatusBar>("staBar");
  EXPECT_FALSE(sta->Visible);
  ASSERT_EQ(sta->Panels.Count(), 1);
  EXPECT_EQ(sta->Panels[0].Width, 1000);
  auto* tim = f->find<TTimer>("timDoc");
  EXPECT_FALSE(tim->Enabled);
  EXPECT_EQ(tim->Interval, 980);
  // The layout's OnDocumentComplete binding is stored by event name in events, and the single
  // entry shows it was bound once.
  EXPECT_EQ(f->find<TWebBrowser>("wb")->events.count("OnDocumentComplete"), 1u);
  // Window style: no caption bar, owned by the application window.
  EXPECT_EQ(GetWindowLongA(f->Handle(), GWL_STYLE) & WS_CAPTION, 0);
}

TEST_F(LayoutTest, SplashHoldsItsTable) {
  ProbeForm* f = load_form("Tboot_f", "boot.layout", kSplashHandlers);
  EXPECT_EQ(f->ClientWidth, 182);
  EXPECT_EQ(f->ClientHeight, 34);
  EXPECT_EQ(f->Position, poDesktopCenter);
  auto* hint = f->find<TLabel>("lblHint");
  EXPECT_EQ(hint->Caption, G("Velmira启动中..."));
  EXPECT_EQ(hint->Font.Height, -13);
  EXPECT_TRUE(hint->Font.Style.count(fsBold));
  EXPECT_EQ((std::vector<int>{hint->Left, hint->Top, hint->Width, hint->Height}), (std::vector<int>{42, 9, 137, 16}));
  EXPECT_EQ(f->find<TImage>("Image1")->Left, 3);
  EXPECT_FALSE(f->find<TTimer>("timBoot")->Enabled);
  EXPECT_EQ(f->find<TTimer>("timBoot")->Interval, 1000);
  // Centred on the desktop when first shown.
  f->Show();
  // Centring uses integer division: (1366 - 182) / 2 = 592 and (768 - 34) / 2 = 367, the screen
  // size less the form's client size, halved.
  EXPECT_EQ(f->Left, (1366 - 182) / 2);
  EXPECT_EQ(f->Top, (768 - 34) / 2);
}

// The console loads hidden and topmost, and its pages, group boxes, spin edits, pick edits, check
// boxes, buttons, memos and timers hold the values the layout sets.
TEST_F(LayoutTest, ConsoleHoldsItsTable) {
  ProbeForm* f = load_form("TMain_f", "Main.layout", kConsoleHandlers);
  EXPECT_EQ(f->Caption, "Velmira");
  EXPECT_EQ(f->FormStyle, fsStayOnTop);
  EXPECT_EQ(f->BorderStyle, bsSingle);
  EXPECT_EQ(f->BorderIcons, (TBorderIcons{biSystemMenu, biMinimize}));
  // fsStayOnTop is also checked on the window itself, through its extended style bit.
  EXPECT_TRUE(GetWindowLongA(f->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_FALSE(f->Visible);

  auto* pc = f->find<TPageControl>("pc_main");
  // ActivePage is compared through get() with the TTabSheet found by name, so both refer to the
  // same component.
  EXPECT_EQ(pc->ActivePage.get(), f->find<TTabSheet>("tbMain"));
  EXPECT_EQ(pc->Style, tsFlatButtons);
  const std::vector<std::pair<const char*, const char*>> tabs = {
      {"tbMain", "  主控台  "}, {"tbWWMsg", "旺旺聊天内容"}, {"tbDebug", "deubg"}, {"tbLog", "运行日志"}, {"TabSheet1", "截屏日志"}};
  // Pages(i) is checked by index, so the order of the tabs is held as well as their names and
  // captions.
  for (int i = 0; i < static_cast<int>(tabs.size()); ++i) {
    EXPECT_EQ(pc->Pages(i)->Name, tabs[i].first);
    EXPECT_EQ(pc->Pages(i)->Caption, G(tabs[i].second));
  }
  // The debug tab still counts among Pages at index 2, but TabVisible keeps it out of the tab row.
  EXPECT_FALSE(f->find<TTabSheet>("tbDebug")->TabVisible);
  auto* toolbar = f->find<TPanel>("pnlToolBar");
  EXPECT_EQ(toolbar->Height, 41);
  EXPECT_EQ(toolbar->Color, clSilver);
  // The toolbar, 41 high, sits at the bottom of the client area, and the page control above it
  // takes the remaining ClientHeight - 41.
  EXPECT_EQ(toolbar->Top, f->ClientHeight - 41);
  EXPECT_EQ(pc->Height, f->ClientHeight - 41);

  struct Box { const char* name; const char* caption; int top, height; };
  for (const Box& b : {Box{"GroupBox5", "1、主商品", 0, 94}, Box{"GroupBox4", "2、货比", 97, 47},
                       Box{"GroupBox3", "3、副商品(本店其它商品)", 150, 48},
                       Box{"GroupBox2", "4、截图到......需先开聊天窗口", 205, 45}, Box{"pnlWW", "5、旺旺假聊", 259, 50}}) {
    // pnlWW is fetched as a TGroupBox, so find's class check holds only because the layout made it
    // one, whatever its name suggests.
    auto* g = f->find<TGroupBox>(b.name);
    EXPECT_EQ(g->Caption, G(b.caption));
    // All five boxes stand at left 3 and are 633 wide, with small gaps between them: GroupBox5
    // ends at 94 and GroupBox4 starts at 97.
    EXPECT_EQ((std::vector<int>{g->Left, g->Top, g->Width, g->Height}), (std::vector<int>{3, b.top, 633, b.height})) << b.name;
  }

  struct Spin { const char* name; double min, max, value; };
  for (const Spin& s : {Spin{"dxeMainItemBrowserSec", 10, 99999, 60}, Spin{"dxeOtherShopCount", 0, 5, 0},
                        Spin{"dxeOtherShopBrowserSec", 10, 99999, 60}, Spin{"dxeOtherItemCountInThisShop", 0, 5, 0},
                        Spin{"dxeOtherItemBrowserSecInThisShop", 10, 99999, 60},
                        Spin{"dxeWangWangIntervalSec", 3, 999, 5}}) {
    auto* e = f->find<TdxSpinEdit>(s.name);
    // Value is compared as loaded. Where a value equals the minimum, as 0 in 0 to 5, the clamping
    // rule of the spin edit would give the same reading either way.
    EXPECT_EQ((std::vector<double>{e->MinValue, e->MaxValue, e->Value}), (std::vector<double>{s.min, s.max, s.value})) << s.name;
  }

  auto* cut_to = f->find<TdxPickEdit>("dxeCutTo");
  EXPECT_TRUE(cut_to->DropDownListStyle);
  EXPECT_EQ(cut_to->Items.items(), (std::vector<std::string>{"QQ", "YY"}));
  // With DropDownListStyle set, Text reads the first of the two items.
  EXPECT_EQ(cut_to->Text, "QQ");
  EXPECT_EQ(f->find<TdxPickEdit>("dxeMainItemPageHeader")->Items.items(), (std::vector<std::string>{G("主商品页头"), G("不说明")}));
  EXPECT_FALSE(f->find<TdxPickEdit>("dxeBrowserOtherItemWay")->Visible);
  // A hidden pick edit still keeps the text the layout gave it.
  EXPECT_EQ(f->find<TdxPickEdit>("dxeBrowserOtherItemWay")->Text, G("后"));

  auto* id = f->find<TdxEdit>("dxeMainItemId");
  EXPECT_EQ(id->Text, G("输入商品id"));
  // The prompt is real Text drawn in a light grey font, the grey the painting test expects to
  // leave no dark pixels in this box.
  EXPECT_EQ(id->Style.Font.Color, RGB(180, 180, 180));
  // StyleController resolves to the component of that name, and its Style carries the green
  // border.
  EXPECT_EQ(id->StyleController, f->find<TdxEditStyleController>("dxEditStyleController"));
  EXPECT_EQ(id->StyleController->Style.BorderColor, clGreen);

  struct Check { const char* name; const char* caption; bool checked; bool visible; };
  for (const Check& c : {Check{"ckbIsLockItemId", "锁定id=", false, true}, Check{"ckbIsCutPageMid", "页中", true, true},
                         Check{"ckbFavItem", "收藏商品(先登号)", false, true}, Check{"chkDoSending", "截图后立即发出", true, true},
                         Check{"chkIsCutTBFirstPage", "截图淘宝首页", false, false},
                         Check{"ckbIsWangWangChat", "最后每", true, true}, Check{"ckbPlaySound", "语音提醒", false, true}}) {
    auto* b = f->find<TCheckBox>(c.name);
    EXPECT_EQ(b->Caption, G(c.caption)) << c.name;
    EXPECT_EQ(b->Checked, c.checked) << c.name;
    EXPECT_EQ(b->Visible, c.visible) << c.name;
  }
  // chkIsCutTBFirstPage is both hidden and disabled; the table rows above check only Caption,
  // Checked and Visible.
  EXPECT_FALSE(f->find<TCheckBox>("chkIsCutTBFirstPage")->Enabled);

  auto* browser_type = f->find<TdxImageEdit>("dxeBrowserType");
  // Text stays the string "0", while Descriptions separately lists the three choices.
  EXPECT_EQ(browser_type->Text, "0");
  EXPECT_EQ(browser_type->Descriptions.items(), (std::vector<std::string>{G("ie(默认)"), G("谷歌酷容"), G("火狐Firefox")}));
  EXPECT_TRUE(f->find<TBitBtn>("btnRun")->Enabled);
  // As loaded, only Run is enabled; Pause and Stop start disabled.
  EXPECT_FALSE(f->find<TBitBtn>("btnPause")->Enabled);
  EXPECT_FALSE(f->find<TBitBtn>("btnStop")->Enabled);
  EXPECT_EQ(f->find<TBitBtn>("btnSave")->Caption, G("保存所有设置"));
  EXPECT_FALSE(f->find<TSpeedButton>("SpeedButton1")->Visible);

  EXPECT_EQ(f->find<TMemo>("memWangWangMsg")->Lines.Count(), 5);
  // Lines is indexed from 0, so Lines[3] is the fourth of the five lines.
  EXPECT_EQ(f->find<TMemo>("memWangWangMsg")->Lines[3], G("能不能再便宜点？如果有朋友需要都会帮你介绍的。。。"));
  EXPECT_TRUE(f->find<TMemo>("memLog")->ReadOnly);
  // The memo's Text() returns its single line with no trailing CR LF, unlike Lines.Text() on
  // htmlList in the browser test.
  EXPECT_EQ(f->find<TMemo>("memLog")->Text(), G("[运行日志]"));
  EXPECT_EQ(f->find<TMemo>("memCutLog")->Text(), G("截屏日志"));
  // The three timers all load disabled, with intervals of 1000, 1000 and 3000.
  for (auto [name, interval] : {std::pair{"timOpenQQDlg", 1000}, {"timOpenWangWangDlg", 1000}, {"timSearch", 3000}}) {
    EXPECT_FALSE(f->find<TTimer>(name)->Enabled) << name;
    EXPECT_EQ(f->find<TTimer>(name)->Interval, interval) << name;
  }
  EXPECT_FALSE(f->find<TImage>("icoIE")->Visible);
  // A non-null OnMessage shows the layout bound ApplicationEvents1Message, which bind_all creates
  // as a TMessageEvent for that name.
  EXPECT_NE(f->find<TApplicationEvents>("ApplicationEvents1")->OnMessage, nullptr);
}

// The title bars' right-aligned parts follow the form's width, and the page area starts below
// the visible bar.
TEST_F(LayoutTest, TitleBarsAlignAtTwoWidths) {
  ProbeForm* f = load_form("TieWin_f", "ieWin.layout", kBrowserHandlers);
  // Both extra bars are hidden in the layout, so showing them here lays out all three bars.
  f->find<TPanel>("pnlTitle")->Visible = true;
  f->find<TPanel>("pnlTitle_CR")->Visible = true;
  for (int width : {1366, 1920}) {
    SCOPED_TRACE(width);
    // Setting ClientWidth re-runs the alignment with no Show, so the checks that follow already
    // see the new positions.
    f->ClientWidth = width;
    EXPECT_EQ(f->find<TPanel>("pnlTitle")->Width, width);
    // Right-aligned parts keep a fixed distance from the right edge: pnlRight's Left is 1253 at
    // 1366 and 1807 at 1920, each time 113 less than the width.
    EXPECT_EQ(f->find<TPanel>("pnlRight")->Left, width - 113);
    EXPECT_EQ(f->find<TImage>("imgRight_CR")->Left, width - 110);
    EXPECT_EQ(f->find<TImage>("imgRight_HH")->Left, width - 184);
    EXPECT_EQ(f->find<TImage>("imgLeft1")->Left, 0);
    EXPECT_EQ(f->find<TImage>("imgLeft1")->Height, 58);
    // Three bars stacked in creation order, the page area below them.
    EXPECT_EQ(f->find<TPanel>("pnlTitle_CR")->Top, 58);
    // Each Top is the sum of the bar heights above it. The differences give bars 58, 61 and 71
    // high, so the page panel starts at 190.
    EXPECT_EQ(f->find<TPanel>("pnlTitle_HH")->Top, 58 + 61);
    EXPECT_EQ(f->find<TPanel>("pnlClient")->Top, 58 + 61 + 71);
    EXPECT_EQ(f->find<TWebBrowser>("wb")->Width, width);
  }
  // One bar, as a run shows it: the page fills the rest of the form.
  f->find<TPanel>("pnlTitle")->Visible = false;
  f->find<TPanel>("pnlTitle_CR")->Visible = false;
  // With only pnlTitle_HH shown, the page panel starts at that bar's 71 and takes the rest of
  // ClientHeight.
  EXPECT_EQ(f->find<TPanel>("pnlClient")->Top, 71);
  EXPECT_EQ(f->find<TPanel>("pnlClient")->Height, f->ClientHeight - 71);
  f->find<TPanel>("pnlTitle_HH")->Visible = false;
  // Hiding the last bar moves the page panel to 0, so hidden panels keep no space in the
  // alignment.
  EXPECT_EQ(f->find<TPanel>("pnlClient")->Top, 0);
}

}  // namespace
