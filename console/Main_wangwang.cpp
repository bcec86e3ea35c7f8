// The WangWang canned chat: one line per interval into the WangWang chat window.
#include "console/Main.h"

#include "platform/clock.h"
#include "platform/input.h"
#include "platform/windows.h"

namespace {

constexpr const char* kWangWangExe = "AliIM.exe";
constexpr const char* kWangWangClass = "StandardFrame";
// The found item's address goes first only when it is longer than this.
constexpr std::size_t kShortestAddress = 10;

std::string handle_text(HWND wnd) { return std::to_string(static_cast<std::uint32_t>(wnd)); }

}  // namespace

void TMain_f::StartWangWangChat() {
  if (!ckbIsWangWangChat->Checked) {
    PlayVoice("软件运行结束.wav");
    return;
  }
  // A canned chat still under way is neither restarted nor announced again.
  if (timOpenWangWangDlg->Enabled) return;

  const std::string account = dxeRevMsgWangWang->Text;
  WangWangWnd = FindWindowByCriteria(
      WindowCriteria{kWangWangExe, kWangWangClass, account.substr(0, WindowCriteria::kCapacity)});
  gCatchTries = 0;
  if (WangWangWnd != 0 && IsWindow(WangWangWnd)) {
    raise_window(WangWangWnd, SW_RESTORE);
    Log("发现已有旺旺(" + account + ")聊天窗口(句柄=" + handle_text(WangWangWnd) +
        ")，尝试置为前端窗口...");
  }
  pumping_wait(5);
  PlayVoice("开始旺旺假聊.wav");

  if (!WangWangLines) WangWangLines = std::make_unique<std::vector<std::string>>();
  WangWangLines->clear();
  if (gMainItemURL.size() > kShortestAddress) WangWangLines->push_back(gMainItemURL);
  for (const std::string& line : memWangWangMsg->Lines.items()) {
    std::string compact = RemoveSpaces(line);
    if (!compact.empty()) WangWangLines->push_back(std::move(compact));
  }
  WangWangSent = 0;
  ++WangWangChatsStarted;
  // The interval stays as it is: the form's 1000 ms at first, later what the last tick set.
  timOpenWangWangDlg->Enabled = true;
}

void TMain_f::timOpenWangWangDlgTimer(vcl::TObject*) {
  if (RunState != rsRunning) return;
  timOpenWangWangDlg->Enabled = false;

  // Runs last on every tick, also on one that an error ended early: ends the canned chat after
  // its last line, or waits the set interval for the next tick.
  const auto finish_tick = [this] {
    const bool all_sent = WangWangSent == static_cast<std::int32_t>(WangWangLines->size());
    if (all_sent) {
      vcl::Application->Restore();
      vcl::Application->ProcessMessages();
      for (int i = 0; i < 10; ++i) {
        Sleep(100);
        vcl::Application->ProcessMessages();
      }
      Log("!!!已完成发送所有旺旺聊天信息(共" + std::to_string(WangWangSent) +
          "条)， 继续等待其它操作...");
      PlayVoice("软件运行结束.wav");
    }
    // The editor keeps its value within 3 to 999 seconds, whatever a settings file holds.
    timOpenWangWangDlg->Interval = dxeWangWangIntervalSec->IntValue() * 1000;
    if (!all_sent) timOpenWangWangDlg->Enabled = true;
  };

  try {
    const HWND front = chat_window_in_front(kWangWangClass, dxeRevMsgWangWang->Text);
    if (front != 0) {
      gCatchTries = 0;
      if (WangWangWnd == 0) Log("捕捉旺旺聊天窗口成功, 句柄=" + handle_text(front));
      WangWangWnd = front;
      if (WangWangSent < static_cast<std::int32_t>(WangWangLines->size())) {
        put_text_on_clipboard((*WangWangLines)[static_cast<std::size_t>(WangWangSent)]);
        ShowCursor(FALSE);
        struct ShowCursorAgain {
          ~ShowCursorAgain() { ShowCursor(TRUE); }
        } show_again;
        Sleep(1000);
        press_ctrl_v();
        // Counted only once pasted: a line whose paste failed goes again on the next tick.
        ++WangWangSent;
        Log("Ctrl+V键：粘贴信息");
        if (chkDoSending->Checked) {
          Sleep(1000);
          press_alt_s();
          Log("Alt+S键：发送旺旺聊天信息" + std::to_string(WangWangSent) + "...");
        }
      }
    } else {
      ++gCatchTries;
      Log("!!!捕捉旺旺聊天窗口失败(" + std::to_string(gCatchTries) + "次)！将继续等待...");
      if (WangWangWnd != 0) {
        raise_window(WangWangWnd, SW_RESTORE);
        Log("尝试置顶置前旺旺聊天窗口...");
      }
      if (gCatchTries > 5) {
        vcl::Application->Minimize();
        vcl::Application->ProcessMessages();
      }
    }
  } catch (...) {
    finish_tick();
    throw;
  }
  finish_tick();
}
