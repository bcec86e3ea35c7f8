// Controls: the spin editor's reading rule, memo files, check boxes and edits firing their
// events, and painting the forms onto the desktop.
#include "vcl_fixture.h"

#include <filesystem>
#include <limits>

#include "platform/files.h"
#include "platform/gdi.h"
#include "platform/image.h"
#include "tests/support/pixels.h"
#include "tests/support/scratch_dir.h"
#include "platform/windows.h"

using namespace vcl;
using vcl_test::G;
using vcl_test::ProbeForm;

namespace {

class ControlsTest : public vcl_test::VclTest {};

// Empty or non-numeric text reads as the minimum, a number beyond the range as the nearest
// bound; the text itself stays as it was typed or loaded.
TEST_F(ControlsTest, SpinEditReadsItsTextWithinItsRange) {
  TdxSpinEdit spin(nullptr);
  spin.MinValue = 3;
  spin.MaxValue = 999;
  struct Case { const char* text; double value; } cases[] = {
      {"", 3},      {"abc", 3},  {"5x", 3},    {"12", 12},       {" 7", 7},   {"12.5", 12.5},
      {"0", 3},     {"-4", 3},   {"3", 3},     {"999", 999},     {"1000", 999}, {"1e300", 999},
      {"-1e300", 3}};
  for (const Case& c : cases) {
    spin.Text = c.text;
    EXPECT_EQ(spin.Value, c.value) << "'" << c.text << "'";
    EXPECT_EQ(spin.Text, c.text);
  }
  spin.Text = "12.9";
  EXPECT_EQ(spin.IntValue(), 12);
  spin.Text = "3000000000";
  EXPECT_EQ(spin.IntValue(), 999);
  spin.Value = 60;
  EXPECT_EQ(spin.Text, "60");

  // Equal bounds set no range; the int read of any number stays defined.
  TdxSpinEdit free(nullptr);
  free.Text = "-12.9";
  EXPECT_EQ(free.IntValue(), -12);
  free.Text = "3000000000";
  EXPECT_EQ(free.IntValue(), std::numeric_limits<int>::max());
  free.Text = "-1e300";
  EXPECT_EQ(free.IntValue(), std::numeric_limits<int>::min());
}

TEST_F(ControlsTest, MemoLinesRoundTripAsGbkWithCrLf) {
  const ScratchDir dir;
  platform::set_drive_root(dir.path().string());
  platform::create_directories("C:\\Velmira");

  TMemo memo(nullptr);
  memo.Lines.Add(G("你好在吗？"));
  memo.Lines.Add("");
  memo.Lines.Add(G(" 那我直接拍下了！ "));
  memo.Lines.SaveToFile("C:\\Velmira\\Velmira.Ini.txt");
  const auto bytes = platform::read_file("C:\\VELMIRA\\velmira.ini.txt");
  ASSERT_TRUE(bytes);
  EXPECT_EQ(*bytes, G("你好在吗？") + "\r\n\r\n" + G(" 那我直接拍下了！ ") + "\r\n");

  TMemo back(nullptr);
  back.Lines.LoadFromFile("C:\\Velmira\\Velmira.Ini.txt");
  EXPECT_EQ(back.Lines.items(), memo.Lines.items());
  // CR, LF and CR LF each end a line.
  platform::write_file("C:\\Velmira\\mixed.txt", "a\rb\nc\r\nd");
  back.Lines.LoadFromFile("C:\\Velmira\\mixed.txt");
  EXPECT_EQ(back.Lines.items(), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_THROW(back.Lines.LoadFromFile("C:\\Velmira\\missing.txt"), Exception);
  platform::set_read_only("C:\\Velmira\\mixed.txt", true);
  EXPECT_THROW(back.Lines.SaveToFile("C:\\Velmira\\mixed.txt"), Exception);
}

TEST_F(ControlsTest, ValueChangesFireTheirEventsExceptWhileLoading) {
  auto* f = new ProbeForm(Application, "TEv");
  f->bind_all({"ckbClick", "edtChange"});
  f->load_text("object F: TEv\n  object ckb: TCheckBox\n    OnClick = ckbClick\n    Checked = True\n  end\n"
               "  object edt: TdxEdit\n    OnChange = edtChange\n    Text = 'x'\n  end\nend\n",
               "ev.layout");
  EXPECT_EQ(f->calls["ckbClick"], 0);
  EXPECT_EQ(f->calls["edtChange"], 0);
  auto* ckb = f->find<TCheckBox>("ckb");
  ckb->Checked = false;  // setting Checked in code fires OnClick, as the class library does
  ckb->Click();          // the user's click toggles it
  EXPECT_TRUE(ckb->Checked);
  EXPECT_EQ(f->calls["ckbClick"], 2);
  auto* edt = f->find<TdxEdit>("edt");
  edt->Text = "x";  // unchanged: no event
  edt->Text = "abc";
  EXPECT_EQ(f->calls["edtChange"], 1);
  edt->SelectAll();
  EXPECT_EQ(edt->SelText(), "abc");

  TdxPickEdit pick(nullptr);
  pick.OnDropDown = [&](TObject*) { pick.Items.set_items({"QQ", "YY"}); };
  pick.DropDown();
  pick.PickItem(1);
  EXPECT_EQ(pick.Text, "YY");
}

TEST_F(ControlsTest, FormsPaintLegibleCaptionsOntoTheDesktop) {
  auto* console = new ProbeForm(Application, "TMain_f");
  console->bind_all({"FormCreate", "FormShow", "FormCloseQuery", "FormDestroy", "btnRunClick", "btnPauseClick",
                     "btnStopClick", "btnSaveClick", "ckbBeginOfThisPageClick", "ckbIsLockItemIdClick",
                     "dxeBeginOfThisPageURLClick", "dxeBeginOfThisPageURLChange", "dxeMainItemIdClick",
                     "dxeMainItemIdChange", "dxeBrowserTypeChange", "dxeCutToChange", "dxeRevScrQQNameDropDown",
                     "dxeRevMsgWangWangDropDown", "ApplicationEvents1Message", "timOpenQQDlgTimer",
                     "timOpenWangWangDlgTimer", "timSearchTimer", "Button1Click", "Button2Click",
                     "btnSearchClick", "Button3Click", "WebBrowser1DocumentComplete", "SpeedButton1Click"});
  console->load("Main.layout");
  console->Left = 0;
  console->Top = 0;
  console->Show();
  const platform::Bitmap screen = platform::compose_screen();
  // Kept for a look by eye; the assertions below are what the test holds.
  const std::string out = ::testing::TempDir() + "velmira-console.png";
  std::string error;
  platform::save_png_file(screen, out, error);

  // Ink where the group captions and labels stand, none in an empty part of a group box.
  const int f = console->frame_width(), top = f + console->caption_height();
  auto origin = [&](const char* name) {
    const POINT p = console->find<TControl>(name)->form_origin();
    return POINT{p.x + f, p.y + top};
  };
  const POINT label = origin("Label1");
  EXPECT_GT(dark_pixels(screen, label.x, label.y, 60, 14), 40);
  const POINT group = origin("GroupBox4");
  EXPECT_GT(dark_pixels(screen, group.x + 8, group.y, 50, 14), 20);
  const POINT run = origin("btnRun");
  EXPECT_GT(dark_pixels(screen, run.x + 20, run.y + 4, 36, 17), 20);
  EXPECT_EQ(dark_pixels(screen, group.x + 600, group.y + 20, 20, 20), 0);
  // The placeholder shows in grey, not black.
  const POINT id = origin("dxeMainItemId");
  EXPECT_EQ(dark_pixels(screen, id.x + 2, id.y + 2, 100, 17), 0);

  console->Hide();
  auto* browser = new ProbeForm(Application, "TieWin_f");
  browser->bind_all({"FormCreate", "FormShow", "FormResize", "btnMinClick", "btnMaxClick", "btnCloseClick",
                     "btnAppendClick", "btnGoClick", "Button1Click", "timDocTimer", "wbDocumentComplete"});
  browser->load("ieWin.layout");
  browser->find<TWebBrowser>("wb")->paint_page = [](cairo_t* cr, int w, int) {
    paint::fill_rect(cr, 0, 0, w, 40, RGB(255, 80, 0));
  };
  browser->Show();
  const platform::Bitmap shot = platform::compose_screen();
  platform::save_png_file(shot, ::testing::TempDir() + "velmira-browser.png", error);
  // The address label of the visible bar shows its text; the page seam paints below the bar.
  EXPECT_GT(dark_pixels(shot, 91, 43, 150, 13), 30);
  EXPECT_EQ(shot.pixel(10, 71 + 10), 0xFF5000u);
  EXPECT_EQ(shot.pixel(10, 71 + 50), 0xFFFFFFu);
}

}  // namespace
