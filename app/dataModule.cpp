// The data module's instance.
#include "app/dataModule.h"

#include "platform/desktop.h"

Tdm* dm = nullptr;

namespace {
const bool kProcessStartState = [] {
  platform::on_desktop_reset([] { dm = nullptr; });
  return true;
}();
}  // namespace
