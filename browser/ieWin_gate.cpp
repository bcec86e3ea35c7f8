// The page gate on every loaded document, and the step timer that runs the browsing script.
#include "browser/ieWin.h"

#include "platform/clock.h"
#include "platform/text.h"

namespace {

// The four hosts a page of the run must be on.
const char* const kGateHosts[] = {kTaobaoHomeHost, kTaobaoSearchHost, kTaobaoItemHost,
                                  kTmallItemHost};

void PageReset() {
  gStepSec = 0;
  gBodyHeight = 0;
  gKeywordSet = false;
  gItemFound = false;
  gFoundLink.reset();
  gNextPageLink.reset();
  gWaitStartTick = 0;
  gScanDone = false;
  gMoveIssued = false;
  Sleep(500);
  ieWin_f->timDoc->Enabled = true;
}

}  // namespace

void TieWin_f::wbDocumentComplete(vcl::TObject*, const web::BrowserObjectPtr& pDisp,
                                  const std::string&) {
  if (pDisp != wb->Application()) return;  // a frame's document
  try {
    gWebBrowser = pDisp;
    if (!gWebBrowser) return;
    const auto document = gWebBrowser->Document();
    if (!document || !document->isHTML()) return;
    const auto body = document->body();
    if (!body || body->outerHTML_shared()->size() < 1000) return;
    const std::string title = document->title();
    if (!text::contains(title, "淘宝") && !text::contains(title, "天猫")) return;
    const std::string url = document->URL();
    const std::string lower_url = text::to_lower(url);
    bool on_host = false;
    for (const char* host : kGateHosts) on_host = on_host || text::contains(lower_url, host);
    if (!on_host) return;
    vcl::Application->Title = title;
    UpdateTitleBar(title, url, lower_url);
  } catch (...) {
    return;  // the gate ends quietly; the document starts nothing
  }
  if (RunState == rsRunning) {
    gStepSec = 0;
    PageReset();
  }
}

void TieWin_f::timDocTimer(vcl::TObject*) {
  if (RunState != rsRunning || gCutBusy) return;
  timDoc->Enabled = false;
  try {
    RunBrowseStep();
  } catch (...) {
    // An error ends the step; the next tick runs a fresh one.
  }
  timDoc->Enabled = true;
}
