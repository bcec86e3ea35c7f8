// The browsing script: one step per tick of the step timer.
#include "browser/ieWin.h"

void TieWin_f::RunBrowseStep() {
  if (RunState != rsRunning || gCutBusy) return;
  if (!gWebBrowser) return;
  const auto document = gWebBrowser->Document();
  if (!document || !document->isHTML()) return;
  ++gStepSec;
}
