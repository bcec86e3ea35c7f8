// Fuzz target: form layouts. The bytes are read as a layout into a form of the class the
// layout names, with the handlers of the program's forms bound. The reader's own error
// (ELayoutError) is the only exception that may come out; anything else is a finding.
#include <functional>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "platform/desktop.h"
#include "platform/vcl/vcl.h"

namespace {

// The handler names the program's three forms bind.
const char* const kHandlers[] = {
    "FormCreate", "FormShow", "FormResize", "FormDestroy", "btnMinClick", "btnMaxClick",
    "btnCloseClick", "btnAppendClick", "btnGoClick", "Button1Click", "Button2Click",
    "Button3Click", "timDocTimer", "timBootTimer", "btnRunClick", "btnPauseClick",
    "btnStopClick", "btnSaveClick", "ckbBeginOfThisPageClick", "ckbIsLockItemIdClick",
    "dxeBeginOfThisPageURLClick", "dxeBeginOfThisPageURLChange", "dxeMainItemIdClick",
    "dxeMainItemIdChange", "dxeBrowserTypeChange", "dxeCutToChange", "dxeRevScrQQNameDropDown",
    "dxeRevMsgWangWangDropDown", "timOpenQQDlgTimer", "timOpenWangWangDlgTimer",
    "timSearchTimer", "btnSearchClick", "SpeedButton1Click"};

// A form whose class is the one the layout names, so that the whole layout is read.
class FuzzForm : public vcl::TForm {
 public:
  explicit FuzzForm(std::string class_name) : TForm(nullptr), class_name_(std::move(class_name)) {
    for (const char* name : kHandlers) bind_handler(name, vcl::TNotifyEvent([](vcl::TObject*) {}));
    bind_handler("FormCloseQuery", vcl::TCloseQueryEvent([](vcl::TObject*, bool&) {}));
    bind_handler("ApplicationEvents1Message", vcl::TMessageEvent([](MSG&, bool&) {}));
    const auto complete = std::function<void(vcl::TObject*, const std::string&)>(
        [](vcl::TObject*, const std::string&) {});
    bind_handler("wbDocumentComplete", complete);
    bind_handler("WebBrowser1DocumentComplete", complete);
  }
  const char* ClassName() const override { return class_name_.c_str(); }
  void load(std::string_view text) { load_form_text(text, "fuzz.layout"); }

 private:
  std::string class_name_;
};

// The class name after the first ':' ("object Main_f: TMain_f"), or TForm.
std::string class_named_by(std::string_view text) {
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) return "TForm";
  std::size_t at = colon + 1;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  std::size_t end = at;
  while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_')) ++end;
  return end > at ? std::string(text.substr(at, end - at)) : "TForm";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool desktop = [] {
    platform::reset_desktop();
    vcl::reset_application();
    return true;
  }();
  (void)desktop;
  const std::string_view text = fuzz::bytes_of(data, size);
  auto* form = new FuzzForm(class_named_by(text));
  try {
    form->load(text);
  } catch (const vcl::ELayoutError&) {
    // The reader's own error: the form stays usable and is freed as any other.
  }
  vcl::Free(form);
  return 0;
}
