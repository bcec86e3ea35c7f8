// The process table of the simulated desktop and the tool-help snapshot over it.
#pragma once

#include <string>
#include <vector>

#include "platform/win_types.h"

namespace platform {

struct ProcessInfo {
  DWORD pid = 0;
  DWORD main_thread = 0;
  std::string exe_name;  // GBK file name without directory, e.g. "QQ.exe"
};

// Starts a process; returns its id. Ids and thread ids share one counter, as on Windows.
DWORD create_process(const std::string& exe_name);
// Ends a process: its windows are destroyed and its entry leaves the table.
void end_process(DWORD pid);
const ProcessInfo* find_process(DWORD pid);
std::vector<ProcessInfo> processes();

// The program's own process and its GUI thread (created by the desktop reset).
DWORD own_process_id();
DWORD gui_thread_id();
// Renames the program's executable (default "Velmira.exe").
void set_own_exe_name(const std::string& exe_name);

// Fault knob: CreateToolhelp32Snapshot fails with INVALID_HANDLE_VALUE.
void set_snapshot_fails(bool fails);
// Snapshot handles not yet closed (a leak shows here).
int open_snapshot_count();

void reset_processes();

}  // namespace platform

// The ANSI entry as the 32-bit program knew it: 296 bytes.
struct PROCESSENTRY32 {
  DWORD dwSize;
  DWORD cntUsage;
  DWORD th32ProcessID;
  DWORD th32DefaultHeapID;
  DWORD th32ModuleID;
  DWORD cntThreads;
  DWORD th32ParentProcessID;
  LONG pcPriClassBase;
  DWORD dwFlags;
  char szExeFile[MAX_PATH];
};
static_assert(sizeof(PROCESSENTRY32) == 296);

HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD pid);
// Both fail when dwSize is smaller than the entry or the walk is exhausted.
BOOL Process32First(HANDLE snapshot, PROCESSENTRY32* entry);
BOOL Process32Next(HANDLE snapshot, PROCESSENTRY32* entry);
BOOL CloseHandle(HANDLE handle);
DWORD GetCurrentProcessId();
DWORD GetCurrentThreadId();
