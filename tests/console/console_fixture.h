// A fresh desktop with the installed program folder, the modules started, the site behind the
// browser control and the console created and shown as the splash shows it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "browser/ieWin.h"
#include "common/TasbinCommLib.h"
#include "console/Main.h"
#include "platform/queue.h"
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

  // The run log's lines as UTF-8.
  static std::vector<std::string> Utf8Lines(const vcl::TMemo& memo) {
    std::vector<std::string> out;
    for (const auto& line : memo.Lines.items()) out.push_back(text::gbk_to_utf8(line));
    return out;
  }

  std::unique_ptr<sim::Site> site_;
  bool started_ = false;
};
