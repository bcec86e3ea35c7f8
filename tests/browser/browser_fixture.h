// A fresh desktop with the application, the browser module started and the site behind it.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "browser/ieWin.h"
#include "platform/queue.h"
#include "platform/web/browser.h"
#include "sim/site.h"
#include "tests/support/fresh_desktop.h"

class BrowserWindowTest : public FreshDesktop {
 protected:
  void SetUp() override {
    FreshDesktop::SetUp();
    vcl::reset_application();
    site_ = std::make_unique<sim::Site>();
    web::browser_environment().source = site_.get();
    ieWin_f = nullptr;
    ieWin_Initialize();
    RunState = rsStopped;
    gCutBusy = false;
  }
  void TearDown() override {
    ieWin_Finalize();
    ieWin_f = nullptr;  // the form belonged to the desktop just ended
    web::browser_environment().source = nullptr;
    FreshDesktop::TearDown();
  }

  static TRunInfo run_info(int browser_type) {
    TRunInfo info;
    info.BrowserType = browser_type;
    info.SearchStr = "纯棉连衣裙";
    info.ShopName = "暮云裁衣坊";
    info.MainItemBrowserSec = 60;
    return info;
  }

  std::unique_ptr<sim::Site> site_;
};
