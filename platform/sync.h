// Critical sections. The program has one GUI thread, so a section is never contended; its state is
// kept observable so tests can see that every entry was left again.
#pragma once

#include "platform/win_types.h"

struct CRITICAL_SECTION {
  bool initialized = false;
  int recursion = 0;       // current depth of entries by the owner
  DWORD owner_thread = 0;  // 0 while free
  unsigned entries = 0;    // entries since initialization
  unsigned faults = 0;     // misuse seen: use before initialization, leaving a free section
};

void InitializeCriticalSection(CRITICAL_SECTION* cs);
void EnterCriticalSection(CRITICAL_SECTION* cs);
void LeaveCriticalSection(CRITICAL_SECTION* cs);
void DeleteCriticalSection(CRITICAL_SECTION* cs);
