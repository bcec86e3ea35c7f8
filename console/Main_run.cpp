// Run control: Run, Pause, Stop, the close query and the run state.
#include "console/Main.h"

void TMain_f::btnRunClick(vcl::TObject*) {}
void TMain_f::btnPauseClick(vcl::TObject*) {}
void TMain_f::btnStopClick(vcl::TObject*) { StopRun(); }
bool TMain_f::StopRun() { return true; }

void TMain_f::FormCloseQuery(vcl::TObject*, bool& CanClose) {
  if (StopRun()) {
    vcl::Application->Terminate();
  } else {
    CanClose = false;
  }
}

void TMain_f::FormDestroy(vcl::TObject*) { RunState = rsStopped; }
