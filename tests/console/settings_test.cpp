// Settings persistence: loading with fallbacks, saving in key order, failures that lose nothing.
#include "platform/files.h"
#include "tests/console/console_fixture.h"

namespace {

const char* const kIni = "C:\\Velmira\\Velmira.Ini";
const char* const kCanned = "C:\\Velmira\\Velmira.Ini.txt";

std::string ReadDrive(const char* path) { return platform::read_file(path).value_or("<missing>"); }

class Settings : public ConsoleTest {
 protected:
  // Replaces the shipped settings file with a "RunTime" section of these lines, keeping the
  // chat-window criteria.
  void WriteRunTime(const std::string& lines) {
    ASSERT_TRUE(platform::write_file(
        kIni, "[RunTime]\r\n" + lines +
                  "[ChatWindows]\r\nQQExe=QQ.exe\r\nQQClass=TXGuiFoundation\r\n"
                  "WangWangExe=AliIM.exe\r\nWangWangClass=StandardFrame\r\n"));
  }
};

TEST_F(Settings, TheShippedFileFillsTheConsole) {
  TMain_f& f = StartConsole();
  EXPECT_EQ(f.dxeSearchStr->Text.get(), "纯棉连衣裙");
  EXPECT_EQ(f.dxeShopName->Text.get(), "暮云裁衣坊");
  EXPECT_EQ(f.dxeOtherShopCount->IntValue(), 3);
  EXPECT_EQ(f.dxeOtherItemCountInThisShop->IntValue(), 3);
  EXPECT_TRUE(f.ckbFavItem->Checked);
  EXPECT_TRUE(f.ckbIsCutReview->Checked);
  EXPECT_TRUE(f.ckbIsCutDeal->Checked);
  EXPECT_FALSE(f.ckbCutFullScreen->Checked);
  EXPECT_EQ(f.dxeRevScrQQName->Text.get(), "验货小组");
  EXPECT_EQ(f.dxeRevMsgWangWang->Text.get(), "暮云裁衣坊掌柜");
  EXPECT_TRUE(f.ckbPlaySound->Checked);
  EXPECT_EQ(Lines(*f.memWangWangMsg).size(), 5u);
  EXPECT_EQ(Lines(*f.memWangWangMsg)[0], "你好在吗？");
}

TEST_F(Settings, WithoutFilesTheConsoleKeepsTheValuesOfTheForm) {
  ASSERT_TRUE(platform::delete_file(kIni));
  ASSERT_TRUE(platform::delete_file(kCanned));
  TMain_f& f = StartConsole();
  for (auto* spin : {f.dxeMainItemBrowserSec, f.dxeOtherShopBrowserSec, f.dxeOtherItemBrowserSecInThisShop}) {
    EXPECT_EQ(spin->Text.get(), "60");
  }
  EXPECT_EQ(f.dxeOtherShopCount->Text.get(), "0");
  EXPECT_EQ(f.dxeOtherItemCountInThisShop->Text.get(), "0");
  EXPECT_EQ(f.dxeWangWangIntervalSec->Text.get(), "5");
  EXPECT_TRUE(f.ckbIsWangWangChat->Checked);
  EXPECT_EQ(Lines(*f.memWangWangMsg).back(), "那我直接拍下了！");
}

// Missing keys read as empty: the fallbacks apply to five editors, the others stay empty, the
// notes keep the form's text, and every box loads unticked.
TEST_F(Settings, MissingKeysGiveTheFallbacks) {
  WriteRunTime("; kept by hand\r\n浏览器类型=\r\n货比说明=\r\n截图主商品页中=yes\r\n");
  TMain_f& f = StartConsole();
  EXPECT_EQ(f.dxeBrowserType->Text.get(), "0");
  EXPECT_EQ(f.dxeMainItemBrowserSec->Text.get(), "60");
  EXPECT_EQ(f.dxeOtherShopBrowserSec->Text.get(), "55");
  EXPECT_EQ(f.dxeOtherItemBrowserSecInThisShop->Text.get(), "50");
  EXPECT_EQ(f.dxeOtherShopCount->Text.get(), "0");
  EXPECT_EQ(f.dxeOtherItemCountInThisShop->Text.get(), "0");
  EXPECT_EQ(f.dxeOtherShopNote->Text.get(), "货比");
  EXPECT_EQ(f.dxeMainItemPageHeader->Text.get(), "主商品页头");
  EXPECT_EQ(f.dxeRevScrQQName->Text.get(), "");
  // No fallback for the interval: the empty editor reads as its minimum, 3 seconds.
  EXPECT_EQ(f.dxeWangWangIntervalSec->Text.get(), "");
  EXPECT_EQ(f.dxeWangWangIntervalSec->IntValue(), 3);
  EXPECT_FALSE(f.ckbIsCutPageMid->Checked);
  EXPECT_FALSE(f.ckbIsWangWangChat->Checked);
}

// A file as the original wrote it (GBK, CR LF, other sections, comments, blank lines): saved
// back, only the changed keys differ, byte for byte.
TEST_F(Settings, SavingBackChangesOnlyTheChangedKeys) {
  const std::string before = ReadDrive(kIni);
  const std::string original = "; Velmira\r\n\r\n[Other]\r\nA=1\r\n\r\n" + before + "\r\n[Tail]\r\nB=2\r\n";
  ASSERT_TRUE(platform::write_file(kIni, original));
  TMain_f& f = StartConsole();
  f.dxeShopName->Text = "另一家店";
  f.ckbFavItem->Click();
  f.btnSave->Click();
  std::string expected = original;
  const auto replace = [&](const std::string& from, const std::string& to) {
    expected.replace(expected.find(from), from.size(), to);
  };
  replace("店名=暮云裁衣坊", "店名=另一家店");
  replace("是否收藏商品=是", "是否收藏商品=否");
  EXPECT_EQ(ReadDrive(kIni), expected);
  EXPECT_TRUE(platform::message_boxes().empty());
}

TEST_F(Settings, AFreshSaveWritesEveryKeyInOrderAndTheLinesWithCrLf) {
  ASSERT_TRUE(platform::delete_file(kIni));
  TMain_f& f = StartConsole();
  f.memWangWangMsg->Lines.set_items({" 在吗 ", "", "好的"});
  f.btnSave->Click();
  std::string expected = "[RunTime]\r\n";
  for (const char* line :
       {"浏览器类型=0", "搜索关键字=", "店名=", "主商品浏览秒数=60", "主商品的页头说明=主商品页头",
        "主商品浏页中说明=主商品页中", "主商品浏页尾说明=主商品页尾", "截图主商品页中=是",
        "截图主商品页尾=是", "是否收藏商品=否", "截图累计评价=否", "截图交易记录=否", "货比数=0",
        "货比浏览秒数=60", "货比说明=货比", "截图货比页中=是", "截图货比页尾=是",
        "主商品前或后浏览副商品=后", "副商品数=0", "副商品浏览秒数=60", "副商品说明=副商品",
        "截图副商品页中=是", "截图副商品页尾=是", "接收截图QQ昵称=", "全屏截图=否",
        "是否截屏淘宝首页=否", "是否旺旺假聊=是", "旺旺假聊账号=", "旺旺假聊间隔秒数=5",
        "语音提醒=否"}) {
    expected += std::string(line) + "\r\n";
  }
  EXPECT_EQ(ReadDrive(kIni), expected);
  EXPECT_EQ(ReadDrive(kCanned), " 在吗 \r\n\r\n好的\r\n");
}

// Numbers beyond an editor's range read as its nearest bound, so a run never browses more items
// than the notes can number; the texts stay as the file held them and are saved back unchanged.
TEST_F(Settings, NumbersBeyondTheRangesReadAsTheBoundsAndSaveUnchanged) {
  WriteRunTime("货比数=12\r\n副商品数=-2\r\n主商品浏览秒数=3\r\n旺旺假聊间隔秒数=5000\r\n");
  TMain_f& f = StartConsole();
  EXPECT_EQ(f.dxeOtherShopCount->IntValue(), 5);
  EXPECT_EQ(f.dxeOtherItemCountInThisShop->IntValue(), 0);
  EXPECT_EQ(f.dxeMainItemBrowserSec->IntValue(), 10);
  EXPECT_EQ(f.dxeWangWangIntervalSec->IntValue(), 999);
  EXPECT_EQ(f.dxeOtherShopCount->Text.get(), "12");
  f.btnSave->Click();
  const std::string saved = ReadDrive(kIni);
  for (const char* line : {"\r\n货比数=12\r\n", "\r\n副商品数=-2\r\n", "\r\n主商品浏览秒数=3\r\n",
                           "\r\n旺旺假聊间隔秒数=5000\r\n"}) {
    EXPECT_NE(saved.find(line), std::string::npos) << line;
  }
}

TEST_F(Settings, AnEmptyMemoComesBackEmpty) {
  TMain_f& f = StartConsole();
  f.memWangWangMsg->Clear();
  f.btnSave->Click();
  EXPECT_EQ(ReadDrive(kCanned), "");
  f.memWangWangMsg->Lines.set_items({"表单的行"});
  f.LoadSettings();  // as the next start loads it
  EXPECT_EQ(f.memWangWangMsg->Lines.Count(), 0);
}

// A refused settings write ends the save at that key with the error report; the canned lines
// stay as they were.
TEST_F(Settings, AReadOnlySettingsFileReportsTheErrorAndKeepsTheCannedLines) {
  const std::string ini = ReadDrive(kIni);
  const std::string canned = ReadDrive(kCanned);
  TMain_f& f = StartConsole();
  platform::set_read_only(kIni, true);
  f.memWangWangMsg->Clear();
  f.btnSave->Click();
  ASSERT_EQ(platform::message_boxes().size(), 1u);
  EXPECT_NE(platform::message_boxes()[0].text.find("Velmira.Ini"), std::string::npos);
  EXPECT_EQ(ReadDrive(kIni), ini);
  EXPECT_EQ(ReadDrive(kCanned), canned);
}

// A canned-lines file that cannot be replaced: every key is written, the error is reported,
// and the old lines are intact with nothing left beside them.
TEST_F(Settings, ACannedLinesFileThatCannotBeReplacedKeepsItsLines) {
  const std::string canned = ReadDrive(kCanned);
  TMain_f& f = StartConsole();
  platform::set_read_only(kCanned, true);
  f.dxeShopName->Text = "另一家店";
  f.memWangWangMsg->Clear();
  f.btnSave->Click();
  ASSERT_EQ(platform::message_boxes().size(), 1u);
  EXPECT_NE(ReadDrive(kIni).find("语音提醒=是"), std::string::npos);
  EXPECT_NE(ReadDrive(kIni).find("店名=另一家店"), std::string::npos);
  EXPECT_EQ(ReadDrive(kCanned), canned);
  EXPECT_FALSE(platform::file_exists(std::string(kCanned) + ".new"));
}

}  // namespace
