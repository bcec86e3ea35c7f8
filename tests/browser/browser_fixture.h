// A fresh desktop with the application, the browser module started and the site behind it.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "browser/ieWin.h"
#include "platform/queue.h"
#include "platform/text.h"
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
    ieWin_Initialize();  // the desktop's reset gave the module its process-start values
  }
  void TearDown() override {
    ieWin_Finalize();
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

  // Serves a page of our own at the address: the title and body in GBK, the body padded past
  // the page gate's 1000 bytes.
  void serve_page(const std::string& address, const std::string& title_gbk,
                  const std::string& body_gbk, const std::string& content_type = "text/html") {
    const std::string html = "<html><head><title>" + title_gbk + "</title></head><body>" +
                             body_gbk + "<p>" + std::string(1200, 'x') + "</p></body></html>";
    site_->add_saved_page(address, text::gbk_to_utf8(html), content_type);
  }

  // Opens the address in the browser window (showing it first when needed) and waits until its
  // document is the current one and the control is idle.
  void open_page(const std::string& address, int browser_type = 0) {
    open_page(address, run_info(browser_type));
  }
  void open_page(const std::string& address, const TRunInfo& info) {
    const auto before = gWebBrowser ? gWebBrowser->Document() : nullptr;
    if (!ieWin_f) {
      ShowIeWin(address, info);
    } else {
      ieWin_f->wb->Navigate(address);
    }
    platform::run_until(
        [&] {
          return gWebBrowser && gWebBrowser->Document() && gWebBrowser->Document() != before &&
                 !ieWin_f->wb->Busy();
        },
        20000);
  }

  std::unique_ptr<sim::Site> site_;
};
