// Critical sections on the one GUI thread: recursive ownership with misuse counted, not hidden.
#include "platform/sync.h"

#include "platform/processes.h"

void InitializeCriticalSection(CRITICAL_SECTION* cs) {
  *cs = CRITICAL_SECTION{.initialized = true};
}

void EnterCriticalSection(CRITICAL_SECTION* cs) {
  if (!cs->initialized) ++cs->faults;
  ++cs->recursion;
  ++cs->entries;
  cs->owner_thread = GetCurrentThreadId();
}

void LeaveCriticalSection(CRITICAL_SECTION* cs) {
  if (cs->recursion <= 0) {
    ++cs->faults;  // FIXME: Windows leaves the section corrupted here; we only count it.
    return;
  }
  if (--cs->recursion == 0) cs->owner_thread = 0;
}

void DeleteCriticalSection(CRITICAL_SECTION* cs) {
  if (cs->recursion != 0) ++cs->faults;
  cs->initialized = false;
  cs->recursion = 0;
  cs->owner_thread = 0;
}
