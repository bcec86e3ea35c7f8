// Console options and the chat-window pick lists.
#include "tests/console/console_fixture.h"

namespace {

TEST_F(ConsoleTest, StartOptionsTickOnlyWhileStopped) {
  TMain_f& f = StartConsole();
  for (TRunState state : {rsRunning, rsPaused}) {
    RunState = state;
    for (vcl::TCheckBox* box : {f.ckbBeginOfThisPage, f.ckbIsLockItemId}) {
      box->Click();
      EXPECT_FALSE(box->Checked) << int(state);
    }
  }
  RunState = rsStopped;
  f.ckbIsLockItemId->Click();
  EXPECT_TRUE(f.ckbIsLockItemId->Checked);
  RunState = rsRunning;
  f.ckbIsLockItemId->Click();  // unticking works in every state
  EXPECT_FALSE(f.ckbIsLockItemId->Checked);
}

// Grey exactly while the edit shows its placeholder; a click selects the whole text.
TEST_F(ConsoleTest, PlaceholderEditsAreGreyOnlyWhileShowingThePlaceholder) {
  TMain_f& f = StartConsole();
  struct Case {
    vcl::TdxEdit* edit;
    std::string placeholder;
  } cases[] = {{f.dxeMainItemId, "输入商品id"}, {f.dxeBeginOfThisPageURL, "要开始搜索的网址"}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.edit->Style.Font.Color, 0xB4B4B4);
    c.edit->Click();
    EXPECT_EQ(c.edit->SelText(), c.placeholder);
    c.edit->Text = "123";
    EXPECT_EQ(c.edit->Style.Font.Color, vcl::clBlack);
    c.edit->Click();
    EXPECT_EQ(c.edit->SelText(), "123");
    c.edit->Text = c.placeholder;
    EXPECT_EQ(c.edit->Style.Font.Color, 0xB4B4B4);
    c.edit->Text = "";
    EXPECT_EQ(c.edit->Style.Font.Color, vcl::clBlack);
    EXPECT_TRUE(c.edit->OnChange) << "the change handling came back";
  }
}

TEST_F(ConsoleTest, ChatTargetSelectsTheCriteriaAndTheContactList) {
  TMain_f& f = StartConsole();
  OpenChatWindow("QQ.exe", "TXGuiFoundation", "小明");
  OpenChatWindow("YY.exe", "YYChatFrame", "频道好友");
  f.dxeCutTo->PickItem(1);
  EXPECT_EQ(f.ChatExe, "YY.exe");
  EXPECT_EQ(f.ChatClass, "YYChatFrame");
  f.dxeRevScrQQName->DropDown();
  EXPECT_EQ(f.dxeRevScrQQName->Items.items(), std::vector<std::string>{"频道好友"});
  f.dxeCutTo->PickItem(0);
  EXPECT_EQ(f.ChatExe, "QQ.exe");
  EXPECT_EQ(f.ChatClass, "TXGuiFoundation");
  f.dxeRevScrQQName->DropDown();
  EXPECT_EQ(f.dxeRevScrQQName->Items.items(), std::vector<std::string>{"小明"});
}

// The contact list: visible matching windows in enumeration order (top first), duplicates and
// untitled ones included; an empty class criterion matches nothing; an empty exe any process.
TEST_F(ConsoleTest, ContactListTakesVisibleMatchingWindows) {
  TMain_f& f = StartConsole();
  OpenChatWindow("QQ.exe", "TXGuiFoundation", "小明");
  OpenChatWindow("QQ.exe", "TXGuiFoundation", "藏起来", /*visible=*/false);
  OpenChatWindow("QQ.exe", "TXGuiFoundation", "");
  OpenChatWindow("QQ.exe", "TXGuiFoundation", "小明");
  OpenChatWindow("Other.exe", "TXGuiFoundation", "别的程序");
  struct Case {
    std::string exe, cls;
    std::vector<std::string> want;
  } cases[] = {
      {"QQ.exe", "TXGuiFoundation", {"小明", "", "小明"}},
      {"qq.EXE", "txgui", {"小明", "", "小明"}},
      {"", "TXGuiFoundation", {"别的程序", "小明", "", "小明"}},
      {"QQ.exe", "", {}},
      {"", "", {}},
  };
  for (const Case& c : cases) {
    f.ChatExe = c.exe;
    f.ChatClass = c.cls;
    f.dxeRevScrQQName->Items.set_items({"旧的"});
    f.dxeRevScrQQName->DropDown();
    EXPECT_EQ(f.dxeRevScrQQName->Items.items(), c.want) << c.exe << "|" << c.cls;
  }
}

// The account list keeps what stands before the last "-", without blanks; a title without "-"
// stays as it is, blanks included.
TEST_F(ConsoleTest, AccountListCutsTitlesAtTheirLastDash) {
  TMain_f& f = StartConsole();
  OpenChatWindow("AliIM.exe", "StandardFrame", "店 a - b - c");
  OpenChatWindow("AliIM.exe", "StandardFrame", " 掌柜 小二 ");
  OpenChatWindow("AliIM.exe", "StandardFrame", "暮云裁衣坊掌柜-店小二");
  f.dxeRevMsgWangWang->DropDown();
  EXPECT_EQ(f.dxeRevMsgWangWang->Items.items(),
            (std::vector<std::string>{"暮云裁衣坊掌柜", " 掌柜 小二 ", "店a-b"}));
}

}  // namespace
