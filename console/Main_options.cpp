// Console options: the two start options, the placeholder edits, the browser type and the chat
// target.
#include "console/Main.h"

namespace {

constexpr vcl::TColor kPlaceholderGrey = 0xB4B4B4;

// A start option can be ticked only while no run is under way; unticking always works.
void KeepTickOnlyWhileStopped(vcl::TCheckBox* box) {
  if (box->Checked && RunState != rsStopped) box->Checked = false;
}

// Grey while the edit shows exactly its placeholder, black otherwise; the edit's own change
// handling stays off meanwhile and comes back however the step ends.
void ColourPlaceholder(vcl::TdxEdit* edit, const std::string& placeholder) {
  struct ChangeHandlingOff {
    vcl::TdxEdit* edit;
    vcl::TNotifyEvent saved;
    explicit ChangeHandlingOff(vcl::TdxEdit* e) : edit(e), saved(e->OnChange) { e->OnChange = nullptr; }
    ~ChangeHandlingOff() { edit->OnChange = saved; }
  } off(edit);
  edit->Style.Font.Color = edit->Text == placeholder ? kPlaceholderGrey : vcl::clBlack;
  edit->Style.font_assigned = true;
  edit->Invalidate();
}

}  // namespace

void TMain_f::ckbBeginOfThisPageClick(vcl::TObject*) { KeepTickOnlyWhileStopped(ckbBeginOfThisPage); }
void TMain_f::ckbIsLockItemIdClick(vcl::TObject*) { KeepTickOnlyWhileStopped(ckbIsLockItemId); }

void TMain_f::dxeBeginOfThisPageURLClick(vcl::TObject*) { dxeBeginOfThisPageURL->SelectAll(); }
void TMain_f::dxeBeginOfThisPageURLChange(vcl::TObject*) {
  ColourPlaceholder(dxeBeginOfThisPageURL, "要开始搜索的网址");
}
void TMain_f::dxeMainItemIdClick(vcl::TObject*) { dxeMainItemId->SelectAll(); }
void TMain_f::dxeMainItemIdChange(vcl::TObject*) { ColourPlaceholder(dxeMainItemId, "输入商品id"); }

// The browser type counts at the next fresh start only.
void TMain_f::dxeBrowserTypeChange(vcl::TObject*) {}

void TMain_f::dxeCutToChange(vcl::TObject*) {
  if (dxeCutTo->Text == "YY") {
    ChatExe = gYYExe;
    ChatClass = gYYClass;
  } else {
    ChatExe = gQQExe;
    ChatClass = gQQClass;
  }
}
