// Message boxes by kind: caption, icon and buttons follow from the kind alone.
#include "common/TasbinCommLib.h"
#include "platform/app_window.h"
#include "platform/msgbox.h"

namespace {

struct KindStyle {
  const char* caption;
  UINT style;
};

// Indexed by kind 0..7; every other kind shows as mkInfo.
const KindStyle kKindStyles[] = {
    {"错误", MB_ICONERROR | MB_OK},                  // mkError
    {"提示", MB_ICONINFORMATION | MB_OK},            // mkInfo
    {"询问", MB_ICONQUESTION | MB_YESNO},            // mkQuestion
    {"询问", MB_ICONQUESTION | MB_ABORTRETRYIGNORE},  // mkAbortRetryIgnore
    {"错误", MB_ICONERROR | MB_YESNO},               // mkErrorYesNo
    {"警示", MB_ICONWARNING | MB_OK},                // mkWarning
    {"警示", MB_ICONWARNING | MB_YESNO},             // mkWarningYesNo
    {"询问", MB_ICONQUESTION | MB_YESNOCANCEL},      // mkYesNoCancel
};

}  // namespace

std::int32_t ShowMsgBox(const std::string& Text, MsgKind Kind) {
  const bool known = Kind <= mkYesNoCancel;
  const KindStyle& kind = kKindStyles[known ? Kind : mkInfo];
  const HWND owner = platform::application_window();
  int result;
  if (Kind == mkWarning) {
    result = platform::application_message_box(owner, Text, kind.caption, kind.style);
  } else {
    result = MessageBoxA(owner, Text.c_str(), kind.caption, kind.style);
  }
  if (!known || Kind == mkInfo) return -1;
  return result;
}
