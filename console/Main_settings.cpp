// Settings persistence: the settings file's "RunTime" keys, the chat-window criteria and the
// canned-lines file.
#include "console/Main.h"

#include <vector>

#include "platform/files.h"

namespace {

constexpr const char* kRunTimeSection = "RunTime";
constexpr const char* kYes = "是";
constexpr const char* kNo = "否";

enum class LoadRule {
  kAsRead,       // the control's text becomes the value read, an empty one included
  kUnlessEmpty,  // an empty value leaves the control's text as it is
  kTicked,       // only "是" ticks the box
  kBrowserType,  // as read, then "0" for an empty text
};

struct SettingKey {
  const char* key;
  vcl::TdxEdit* edit;
  vcl::TCheckBox* box;
  LoadRule rule;
};

// The stored keys in the order the save writes them and the load reads them.
std::vector<SettingKey> SettingKeys(TMain_f& f) {
  using enum LoadRule;
  return {
      {"浏览器类型", f.dxeBrowserType, nullptr, kBrowserType},
      {"搜索关键字", f.dxeSearchStr, nullptr, kAsRead},
      {"店名", f.dxeShopName, nullptr, kAsRead},
      {"主商品浏览秒数", f.dxeMainItemBrowserSec, nullptr, kAsRead},
      {"主商品的页头说明", f.dxeMainItemPageHeader, nullptr, kUnlessEmpty},
      {"主商品浏页中说明", f.dxeMainItemPageMid, nullptr, kUnlessEmpty},
      {"主商品浏页尾说明", f.dxeMainItemPageFooter, nullptr, kUnlessEmpty},
      {"截图主商品页中", nullptr, f.ckbIsCutPageMid, kTicked},
      {"截图主商品页尾", nullptr, f.ckbIsCutPageFooter, kTicked},
      {"是否收藏商品", nullptr, f.ckbFavItem, kTicked},
      {"截图累计评价", nullptr, f.ckbIsCutReview, kTicked},
      {"截图交易记录", nullptr, f.ckbIsCutDeal, kTicked},
      {"货比数", f.dxeOtherShopCount, nullptr, kAsRead},
      {"货比浏览秒数", f.dxeOtherShopBrowserSec, nullptr, kAsRead},
      {"货比说明", f.dxeOtherShopNote, nullptr, kUnlessEmpty},
      {"截图货比页中", nullptr, f.ckbIsCutOtherShopPageMid, kTicked},
      {"截图货比页尾", nullptr, f.ckbIsCutOtherShopPageFooter, kTicked},
      {"主商品前或后浏览副商品", f.dxeBrowserOtherItemWay, nullptr, kAsRead},
      {"副商品数", f.dxeOtherItemCountInThisShop, nullptr, kAsRead},
      {"副商品浏览秒数", f.dxeOtherItemBrowserSecInThisShop, nullptr, kAsRead},
      {"副商品说明", f.dxeOtherItemNoteInThisShop, nullptr, kUnlessEmpty},
      {"截图副商品页中", nullptr, f.ckbIsCutOtherItemPageMid, kTicked},
      {"截图副商品页尾", nullptr, f.ckbIsCutOtherItemPageFooter, kTicked},
      {"接收截图QQ昵称", f.dxeRevScrQQName, nullptr, kAsRead},
      {"全屏截图", nullptr, f.ckbCutFullScreen, kTicked},
      {"是否截屏淘宝首页", nullptr, f.chkIsCutTBFirstPage, kTicked},
      {"是否旺旺假聊", nullptr, f.ckbIsWangWangChat, kTicked},
      {"旺旺假聊账号", f.dxeRevMsgWangWang, nullptr, kAsRead},
      {"旺旺假聊间隔秒数", f.dxeWangWangIntervalSec, nullptr, kAsRead},
      {"语音提醒", nullptr, f.ckbPlaySound, kTicked},
  };
}

void ApplyValue(const SettingKey& s, const std::string& value) {
  switch (s.rule) {
    case LoadRule::kAsRead:
      s.edit->Text = value;
      break;
    case LoadRule::kUnlessEmpty:
      if (!value.empty()) s.edit->Text = value;
      break;
    case LoadRule::kTicked:
      s.box->Checked = value == kYes;
      break;
    case LoadRule::kBrowserType:
      s.edit->Text = value;
      if (s.edit->Text.get().empty()) s.edit->Text = "0";
      break;
  }
}

void FallBackWhenEmpty(vcl::TdxEdit* edit, const char* value) {
  if (edit->Text.get().empty()) edit->Text = value;
}

std::string CannedLinesFileName() { return gIniFileName + ".txt"; }

}  // namespace

void TMain_f::LoadChatWindowCriteria() {
  gQQExe = ReadIniString(gIniFileName, kChatWindowsSection, "QQExe");
  gQQClass = ReadIniString(gIniFileName, kChatWindowsSection, "QQClass");
  gYYExe = ReadIniString(gIniFileName, kChatWindowsSection, "YYExe");
  gYYClass = ReadIniString(gIniFileName, kChatWindowsSection, "YYClass");
  WangWangExe = ReadIniString(gIniFileName, kChatWindowsSection, "WangWangExe");
  WangWangClass = ReadIniString(gIniFileName, kChatWindowsSection, "WangWangClass");
}

void TMain_f::LoadSettings() {
  if (platform::file_exists(gIniFileName)) {
    try {
      for (const SettingKey& s : SettingKeys(*this)) {
        ApplyValue(s, ReadIniString(gIniFileName, kRunTimeSection, s.key));
      }
    } catch (const std::exception&) {
      // The keys not yet applied keep their controls' values.
    }
  }
  FallBackWhenEmpty(dxeMainItemBrowserSec, "60");
  FallBackWhenEmpty(dxeOtherShopCount, "0");
  FallBackWhenEmpty(dxeOtherShopBrowserSec, "55");
  FallBackWhenEmpty(dxeOtherItemCountInThisShop, "0");
  FallBackWhenEmpty(dxeOtherItemBrowserSecInThisShop, "50");

  const std::string canned = CannedLinesFileName();
  if (platform::file_exists(canned)) {
    try {
      vcl::TStrings lines;
      lines.LoadFromFile(canned);
      memWangWangMsg->Lines.Assign(lines);
    } catch (const std::exception&) {
      // The memo keeps its lines.
    }
  }
}

void TMain_f::btnSaveClick(vcl::TObject*) {
  for (const SettingKey& s : SettingKeys(*this)) {
    const std::string value = s.box ? (s.box->Checked ? kYes : kNo) : s.edit->Text.get();
    WriteIniString(gIniFileName, kRunTimeSection, s.key, value);
  }
  // The lines go to a file beside the old one, which they replace only once completely
  // written: a save that fails leaves the old lines as they were.
  const std::string canned = CannedLinesFileName();
  const std::string fresh = canned + ".new";
  if (!platform::write_file(fresh, memWangWangMsg->Lines.Text())) {
    platform::delete_file(fresh);
    throw vcl::Exception("Cannot create file \"" + canned + "\"");
  }
  if (!MoveFileExA(fresh.c_str(), canned.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    platform::delete_file(fresh);
    throw vcl::Exception("Cannot create file \"" + canned + "\"");
  }
}
