// Run control: Run, Pause, Stop, the close query and the run state.
#include "console/Main.h"

#include <charconv>
#include <string_view>

#include "platform/clock.h"
#include "platform/messages.h"
#include "platform/text.h"
#include "platform/windows.h"

namespace {

// A number as the class library's float conversion takes it: sign, digits, fraction, exponent.
// Scanned by hand: a pattern matcher recurses once per character and overflows the stack on an
// id of some hundred thousand digits.
bool IsFloatText(std::string_view s) {
  std::size_t i = 0;
  const auto digits = [&] {
    const std::size_t from = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    return i - from;
  };
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  std::size_t mantissa = digits();
  if (i < s.size() && s[i] == '.') {
    ++i;
    mantissa += digits();
  }
  if (mantissa == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (digits() == 0) return false;
  }
  return i == s.size();
}

// The text as an integer; 0 when it is not one.
std::int32_t IntegerOr0(const std::string& s) {
  std::string_view digits = s;
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size() || digits.empty()) return 0;
  return value;
}

std::string HandleText(HWND wnd) { return std::to_string(static_cast<std::uint32_t>(wnd)); }

HWND FindChatWindow(const std::string& exe, const std::string& cls, const std::string& title) {
  return FindWindowByCriteria(WindowCriteria{exe, cls, title});
}

}  // namespace

void TMain_f::btnRunClick(vcl::TObject*) {
  if (dxeSearchStr->Text.get().empty()) {
    ShowMsgBox("请填写好搜索关键字", mkWarning);
    return;
  }
  if (dxeShopName->Text.get().empty()) {
    ShowMsgBox("请填写好店名", mkWarning);
    return;
  }
  if (ckbIsLockItemId->Checked) {
    dxeMainItemId->Text = RemoveSpaces(dxeMainItemId->Text);
    if (!IsFloatText(dxeMainItemId->Text)) {
      ShowMsgBox("请填写好要锁定搜索的主商品id\n\n(提示：商品id通常为纯数字)", mkWarning);
      return;
    }
  }
  if (ckbBeginOfThisPage->Checked &&
      !text::contains(text::to_lower(dxeBeginOfThisPageURL->Text.get()),
                      std::string(kTaobaoSearchURL) + "/search?")) {
    ShowMsgBox("请填写好要开始搜索主商品的网址！", mkWarning);
    return;
  }
  // An empty title criterion matches any conversation of the chat program: the pictures and
  // the canned lines would go to whichever window comes first.
  if (dxeRevScrQQName->Text.get().empty()) {
    ShowMsgBox("请填写好接收截图的" + dxeCutTo->Text.get() + "昵称", mkWarning);
    return;
  }
  if (ckbIsWangWangChat->Checked && dxeRevMsgWangWang->Text.get().empty()) {
    ShowMsgBox("请填写好旺旺假聊的旺旺账号", mkWarning);
    return;
  }

  pc_main->ActivePage = tbLog;
  const TRunState state_at_start = RunState;
  const bool resume = state_at_start == rsPaused;
  if (resume) {
    LogTimeStamp();
    Log("继续运行(暂停后)...");
  } else {
    memLog->Clear();
    memCutLog->Clear();
    LogTimeStamp();
    Log("开始运行...");
  }

  dxeCutToChange(this);
  const std::string nick = dxeRevScrQQName->Text;
  const std::string target = dxeCutTo->Text;
  ChatWnd = FindChatWindow(ChatExe, ChatClass, nick);
  if (ChatWnd == 0) {
    const std::string missing =
        "!!!找不到 昵称=" + nick + " 的" + target + "对话窗口！请先确认是否已打开！";
    ShowMsgBox(missing, mkWarning);
    Log(missing);
    return;
  }
  Log("√ 捕捉到 昵称=" + nick + " 的" + target + "对话窗口(句柄=" + HandleText(ChatWnd) + ")");
  vcl::Application->ProcessMessages();
  Sleep(100);
  vcl::Application->ProcessMessages();
  // Stop stays enabled while a resume pumps: a Stop confirmed meanwhile (or a Run handled
  // meanwhile) has decided the run's state, and this Run must not set it running again.
  if (RunState != state_at_start) return;

  if (ckbIsWangWangChat->Checked) {
    const std::string account = dxeRevMsgWangWang->Text;
    WangWangWnd = FindChatWindow(WangWangExe, WangWangClass, account);
    if (WangWangWnd == 0) {
      const std::string missing =
          "!!!找不到 账号=" + account + " 的旺旺聊天窗口！请先确认是否已打开！";
      ShowMsgBox(missing, mkWarning);
      Log(missing);
      return;
    }
    Log("√ 捕捉到 账号=" + account + " 的旺旺聊天窗口(句柄=" + HandleText(WangWangWnd) + ")");
  }

  PlayVoice(resume ? "软件继续运行.wav" : "软件启动运行.wav");
  RearmVoiceFlags();
  ChatWnd = 0;
  WangWangWnd = 0;

  if (!resume) {
    TRunInfo info;
    info.BrowserType = IntegerOr0(dxeBrowserType->Text);
    const vcl::TImage* icons[] = {icoIE, icoCR, icoHH};
    if (info.BrowserType >= 0 && info.BrowserType <= 2) {
      vcl::Application->Icon = icons[info.BrowserType]->Picture;
    }
    // The splash, the application's main form, wears the application's icon.
    if (vcl::TForm* splash = vcl::Application->MainForm(); splash && splash != this) {
      if (auto* image = dynamic_cast<vcl::TImage*>(splash->FindComponent("Image1"))) {
        image->Picture = vcl::Application->Icon;
        image->Invalidate();
      }
    }
    vcl::Application->ProcessMessages();

    info.SearchStr = dxeSearchStr->Text;
    info.ShopName = dxeShopName->Text;
    info.IsLockItemId = ckbIsLockItemId->Checked;
    info.MainItemId = info.IsLockItemId ? dxeMainItemId->Text.get() : std::string();
    info.MainItemBrowserSec = dxeMainItemBrowserSec->IntValue();
    info.BeginOfThisPage = ckbBeginOfThisPage->Checked;
    info.BeginOfThisPageURL = info.BeginOfThisPage ? dxeBeginOfThisPageURL->Text.get() : std::string();
    info.IsCutPageMid = ckbIsCutPageMid->Checked;
    info.IsCutPageFooter = ckbIsCutPageFooter->Checked;
    info.FavItem = ckbFavItem->Checked;
    info.IsCutReview = ckbIsCutReview->Checked;
    info.IsCutDeal = ckbIsCutDeal->Checked;
    info.OtherShopCount = dxeOtherShopCount->IntValue();
    info.OtherShopBrowserSec = dxeOtherShopBrowserSec->IntValue();
    info.IsCutOtherShopPageMid = ckbIsCutOtherShopPageMid->Checked;
    info.IsCutOtherShopPageFooter = ckbIsCutOtherShopPageFooter->Checked;
    info.OtherItemCountInThisShop = dxeOtherItemCountInThisShop->IntValue();
    info.OtherItemBrowserSecInThisShop = dxeOtherItemBrowserSecInThisShop->IntValue();
    info.IsCutOtherItemPageMid = ckbIsCutOtherItemPageMid->Checked;
    info.IsCutOtherItemPageFooter = ckbIsCutOtherItemPageFooter->Checked;

    const std::string start_url =
        ckbBeginOfThisPage->Checked ? dxeBeginOfThisPageURL->Text.get() : std::string(kTaobaoHomeURL);
    IeWnd = ShowIeWin(start_url, info);
  }

  // Only now: the start page's document-complete event comes later and finds the run going.
  RunState = rsRunning;
  btnRun->Enabled = false;
  btnPause->Enabled = true;
  btnStop->Enabled = true;
  ckbBeginOfThisPage->Enabled = false;
}

void TMain_f::btnPauseClick(vcl::TObject*) {
  RunState = rsPaused;
  btnRun->Enabled = true;
  btnPause->Enabled = false;
  btnStop->Enabled = true;
  Log("暂停运行...");
  PlayVoice("软件已暂停.wav");
}

void TMain_f::btnStopClick(vcl::TObject*) { StopRun(); }

bool TMain_f::StopRun() {
  if (IeWnd != 0 && ShowMsgBox("请确定是否终止运行？终止运行会关闭IE！", mkQuestion) != IDYES) {
    return false;
  }
  Log("终止运行...");
  RunState = rsStopped;
  btnRun->Enabled = true;
  btnPause->Enabled = false;
  btnStop->Enabled = false;
  ckbBeginOfThisPage->Enabled = true;
  vcl::Application->ProcessMessages();
  if (IeWnd != 0) {
    PostMessageA(IeWnd, WM_CLOSE, 0, 0);
    Log("关闭ie...");
    IeWnd = 0;
  }
  return true;
}

void TMain_f::FormCloseQuery(vcl::TObject*, bool& CanClose) {
  if (StopRun()) {
    vcl::Application->Terminate();
  } else {
    CanClose = false;
  }
}

void TMain_f::FormDestroy(vcl::TObject*) { RunState = rsStopped; }
