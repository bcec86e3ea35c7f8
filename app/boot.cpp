// The splash form.
#include "app/boot.h"

#include "console/Main.h"
#include "platform/desktop.h"

Tboot_f* boot_f = nullptr;

namespace {
const bool kProcessStartState = [] {
  // On a desktop reset the global is cleared, so that a new desktop does not start out pointing at
  // the last one's splash.
  platform::on_desktop_reset([] { boot_f = nullptr; });
  return true;
}();
}  // namespace

Tboot_f::Tboot_f(vcl::TComponent* owner) : vcl::TForm(owner) {
  boot_f = this;
  bind("FormCreate", &Tboot_f::FormCreate);
  bind("timBootTimer", &Tboot_f::timBootTimer);
  on_message(WM_SYSCOMMAND, &Tboot_f::WMSysCommand);
  load_form("boot.layout");
}

void Tboot_f::FormCreate(vcl::TObject*) {
  Image1 = find<vcl::TImage>("Image1");
  lblHint = find<vcl::TLabel>("lblHint");
  timBoot = find<vcl::TTimer>("timBoot");
  timBoot->Enabled = true;
}

void Tboot_f::timBootTimer(vcl::TObject*) {
  lblHint->Caption = "淘 宝 网 ";
  // The splash is moved off screen rather than closed, because it stays the application's main
  // form and closing the main form ends the program.
  Left = -1000;
  Main_f->Show();
  // Turning the timer off here makes it fire only once.
  timBoot->Enabled = false;
}

void Tboot_f::WMSysCommand(vcl::TMessage& Msg) { DefaultHandler(Msg); }
