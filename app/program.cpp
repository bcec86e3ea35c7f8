// The program block.
#include "app/program.h"

#include "app/boot.h"
#include "app/dataModule.h"
#include "browser/ieWin.h"
#include "common/TasbinCommLib.h"
#include "console/Main.h"

namespace {
std::function<void()> loop_end_handler;
}  // namespace

void SetProgramLoopEndHandler(std::function<void()> handler) {
  loop_end_handler = std::move(handler);
}

int VelmiraMain() {
  TasbinCommLib_Initialize();
  // The splash module and the data module have nothing to start.
  Main_Initialize();
  ieWin_Initialize();

  vcl::Application->Handle();
  vcl::Application->CreateForm(&boot_f);
  vcl::Application->CreateForm(&Main_f);
  dm = new Tdm(vcl::Application);

  vcl::Application->Run();
  if (loop_end_handler) loop_end_handler();

  ieWin_Finalize();
  Main_Finalize();
  TasbinCommLib_Finalize();

  // The class library ends last and frees the application's forms and data module.
  while (vcl::Application->ComponentCount() > 0) {
    vcl::Free(vcl::Application->Components(vcl::Application->ComponentCount() - 1));
  }
  boot_f = nullptr;
  Main_f = nullptr;
  dm = nullptr;
  return 0;
}
