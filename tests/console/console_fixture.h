// A fresh desktop with the installed program folder, the modules started, the site behind the
// browser control and the console created and shown as the splash shows it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "browser/ieWin.h"
#include "common/TasbinCommLib.h"
#include "console/Main.h"
#include "platform/input.h"
#include "platform/msgbox.h"
#include "platform/processes.h"
#include "platform/queue.h"
#include "platform/messages.h"
#include "platform/windows.h"
#include "platform/text.h"
#include "platform/web/browser.h"
#include "sim/site.h"
#include "tests/support/fresh_desktop.h"
#include "tests/support/program_folder.h"

class ConsoleTest : public FreshDesktop {
 protected:
  void SetUp() override {
    FreshDesktop::SetUp();
    vcl::reset_application();
    InstallProgramFolder();
    site_ = std::make_unique<sim::Site>();
    web::browser_environment().source = site_.get();
  }
  void TearDown() override {
    if (started_) {
      ieWin_Finalize();
      Main_Finalize();
      TasbinCommLib_Finalize();
    }
    web::browser_environment().source = nullptr;
    FreshDesktop::TearDown();
  }

  // Starts the modules and creates the console; `show` shows it as the splash's tick does.
  TMain_f& StartConsole(bool show = true) {
    TasbinCommLib_Initialize();
    Main_Initialize();
    ieWin_Initialize();
    started_ = true;
    vcl::Application->Handle();
    vcl::Application->CreateForm(&Main_f);
    if (show) Main_f->Show();
    return *Main_f;
  }

  // A memo's lines (GBK, as the test's own literals).
  static std::vector<std::string> Lines(const vcl::TMemo& memo) { return memo.Lines.items(); }

  // A chat program's window: its own process, class and title, wider than tall.
  static HWND OpenChatWindow(const std::string& exe, const std::string& cls,
                             const std::string& title, bool visible = true) {
    platform::WindowSpec spec;
    spec.class_name = cls;
    spec.title = title;
    spec.style = WS_OVERLAPPEDWINDOW | (visible ? WS_VISIBLE : 0);
    spec.pid = platform::create_process(exe);
    spec.rect = {20, 20, 560, 500};
    return platform::create_window(spec);
  }
  // The contact's QQ window and the shop's WangWang window that the shipped settings name.
  static void OpenDefaultChatWindows() {
    OpenChatWindow("QQ.exe", "TXGuiFoundation", "验货小组");
    OpenChatWindow("AliIM.exe", "StandardFrame", "暮云裁衣坊掌柜-店小二");
  }

  // The scripted user answers every question box with this button.
  static void AnswerQuestionsWith(int button) {
    platform::set_message_box_responder([button](const platform::MessageBoxRecord& box) {
      platform::MessageBoxReply reply;
      if (platform::has_button(box.style, button)) reply.button = button;
      return reply;
    });
  }
  static std::vector<std::string> BoxTexts() {
    std::vector<std::string> out;
    for (const auto& box : platform::message_boxes()) out.push_back(box.text);
    return out;
  }

  // The user presses Ctrl with a key, and the program handles what follows at once.
  static void PressCtrl(BYTE vk) {
    platform::press_keys(MOD_CONTROL, vk);
    platform::run_until_idle();
  }

  // The browser window posts a status line or a screenshot request, as its script does.
  static void PostHint(const std::string& line) {
    gLastHint = line;
    PostMessageA(vcl::Application->Handle(), WM_IE_HINT, 0, 0);
    platform::run_until_idle();
  }
  static void PostCut(const std::string& request) {
    gLastHint = request;
    PostMessageA(vcl::Application->Handle(), WM_IE_HINT, 0, 0);
    PostMessageA(vcl::Application->Handle(), WM_IE_CUT, 0, 0);
    platform::run_until_idle();
  }

  std::unique_ptr<sim::Site> site_;
  bool started_ = false;
};
