// Shared fixture of the class-library tests: a fresh desktop and application for every test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/desktop.h"
#include "platform/msgbox.h"
#include "platform/text.h"
#include "platform/vcl/vcl.h"

namespace vcl_test {

// GBK text of a UTF-8 literal (these tests are built without the GBK execution charset).
inline std::string G(const char* utf8) { return text::utf8_to_gbk(utf8); }

class VclTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::reset_desktop();
    vcl::reset_application();
  }
  void TearDown() override { vcl::reset_application(); }
};

// A form of any class name that loads a layout and binds the handler names it is given to
// handlers that only count their calls.
class ProbeForm : public vcl::TForm {
 public:
  explicit ProbeForm(vcl::TComponent* owner, std::string class_name = "TProbe") : TForm(owner), class_name_(std::move(class_name)) {}
  const char* ClassName() const override { return class_name_.c_str(); }

  void bind_all(const std::vector<std::string>& names) {
    for (const std::string& n : names) {
      if (n == "FormCloseQuery") {
        bind_handler(n, vcl::TCloseQueryEvent([this, n](vcl::TObject*, bool&) { ++calls[n]; }));
      } else if (n == "ApplicationEvents1Message") {
        bind_handler(n, vcl::TMessageEvent([this, n](MSG&, bool&) { ++calls[n]; }));
      } else if (n.find("DocumentComplete") != std::string::npos) {
        // The browser layer's own event type; the stand-in control only checks the name.
        bind_handler(n, std::function<void(vcl::TObject*, const std::string&)>(
                            [this, n](vcl::TObject*, const std::string&) { ++calls[n]; }));
      } else {
        bind_handler(n, vcl::TNotifyEvent([this, n](vcl::TObject*) { ++calls[n]; }));
      }
    }
  }
  void load(const std::string& file) { load_form(file); }
  void load_text(const std::string& text, const std::string& name) { load_form_text(text, name); }
  template <class F>
  void handle(UINT msg, F fn) {
    handlers_by_test_[msg] = fn;
    on_message(msg, &ProbeForm::route);
  }

  std::map<std::string, int> calls;

 private:
  void route(vcl::TMessage& m) { handlers_by_test_[m.Msg](m); }
  std::string class_name_;
  std::map<UINT, std::function<void(vcl::TMessage&)>> handlers_by_test_;
};

}  // namespace vcl_test
