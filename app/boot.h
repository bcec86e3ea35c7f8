// The splash: a one-line start text for one second, then the console; it stays the main form.
#pragma once

#include "platform/vcl/vcl.h"

class Tboot_f : public vcl::TForm {
 public:
  explicit Tboot_f(vcl::TComponent* owner);
  const char* ClassName() const override { return "Tboot_f"; }

  void FormCreate(vcl::TObject* Sender);
  void timBootTimer(vcl::TObject* Sender);
  void WMSysCommand(vcl::TMessage& Msg);

  vcl::TImage* Image1;
  vcl::TLabel* lblHint;
  vcl::TTimer* timBoot;
};

extern Tboot_f* boot_f;
