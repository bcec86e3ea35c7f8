// Process table and tool-help snapshots: a snapshot copies the table when it is taken.
#include "platform/processes.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "platform/queue.h"
#include "platform/text.h"
#include "platform/windows.h"

namespace platform {
namespace {

// Ids after a reset start here. make_process gives the process id, its thread that id plus 4, and
// steps the counter by 8: the three default processes get 1000/1004, 1008/1012 and 1016/1020.
constexpr DWORD kFirstId = 1000;

// A copy of the table taken when the snapshot was created, plus the walk's cursor.
struct Snapshot {
  std::vector<ProcessInfo> entries;
  std::size_t next = 0;
};

// Keyed by id, so processes() and every snapshot list processes in ascending id order.
std::map<DWORD, ProcessInfo> g_processes;
DWORD g_next_id = kFirstId;
DWORD g_own_pid = 0;
bool g_snapshot_fails = false;
std::map<HANDLE, Snapshot> g_snapshots;
// Snapshot handles step by 4; reset_processes does not restart them, so a handle from before a
// reset is never found afterwards.
HANDLE g_next_handle = 0x100;

ProcessInfo make_process(const std::string& exe_name) {
  ProcessInfo p;
  p.pid = g_next_id;
  p.main_thread = g_next_id + 4;
  g_next_id += 8;
  p.exe_name = exe_name;
  return p;
}

// Unknown handles, a null entry and a dwSize below the full entry all fail. A first call resets
// the cursor, so Process32First restarts the walk. The entry is zeroed apart from dwSize, so the
// name, cut to MAX_PATH - 1 bytes, always ends in a zero byte.
BOOL fill_entry(HANDLE snapshot, PROCESSENTRY32* entry, bool first) {
  auto it = g_snapshots.find(snapshot);
  if (it == g_snapshots.end() || entry == nullptr || entry->dwSize < sizeof(PROCESSENTRY32)) {
    return FALSE;
  }
  Snapshot& s = it->second;
  if (first) s.next = 0;
  if (s.next >= s.entries.size()) return FALSE;
  const ProcessInfo& p = s.entries[s.next++];
  const DWORD size = entry->dwSize;
  std::memset(entry, 0, sizeof(PROCESSENTRY32));
  entry->dwSize = size;
  entry->cntThreads = 1;
  entry->th32ProcessID = p.pid;
  const std::size_t n = std::min<std::size_t>(p.exe_name.size(), MAX_PATH - 1);
  std::memcpy(entry->szExeFile, p.exe_name.data(), n);
  return TRUE;
}

// The table fills itself on first use, so code that runs before any desktop reset sees the program.
void ensure_processes() {
  if (g_processes.empty()) reset_processes();
}

}  // namespace

DWORD create_process(const std::string& exe_name) {
  ensure_processes();
  ProcessInfo p = make_process(exe_name);
  g_processes[p.pid] = p;
  trace_note("process " + std::to_string(p.pid) + " started: " + text::gbk_to_utf8(exe_name));
  return p.pid;
}

void end_process(DWORD pid) {
  // The program's own process is never removed, so own_process_id and gui_thread_id keep finding
  // it.
  if (pid == g_own_pid) return;  // the program does not end itself this way
  // The process's windows go before its entry leaves the table.
  destroy_windows_of_process(pid);
  g_processes.erase(pid);
}

const ProcessInfo* find_process(DWORD pid) {
  ensure_processes();
  auto it = g_processes.find(pid);
  return it == g_processes.end() ? nullptr : &it->second;
}

std::vector<ProcessInfo> processes() {
  ensure_processes();
  std::vector<ProcessInfo> out;
  for (const auto& [pid, p] : g_processes) out.push_back(p);
  return out;
}

DWORD own_process_id() {
  ensure_processes();
  return g_own_pid;
}
// 0 when the program's own entry is missing.
DWORD gui_thread_id() {
  const ProcessInfo* p = find_process(g_own_pid);
  return p ? p->main_thread : 0;
}

void set_own_exe_name(const std::string& exe_name) {
  ensure_processes();
  g_processes[g_own_pid].exe_name = exe_name;
}

void set_snapshot_fails(bool fails) { g_snapshot_fails = fails; }
int open_snapshot_count() { return static_cast<int>(g_snapshots.size()); }

// Open snapshots are dropped too, so open_snapshot_count is 0 afterwards and older handles fail.
void reset_processes() {
  g_processes.clear();
  g_snapshots.clear();
  g_next_id = kFirstId;
  g_snapshot_fails = false;
  // A little system around the program, as a real desktop has.
  for (const char* exe : {"System", "explorer.exe"}) {
    ProcessInfo p = make_process(exe);
    g_processes[p.pid] = p;
  }
  ProcessInfo own = make_process("Velmira.exe");
  g_own_pid = own.pid;
  g_processes[own.pid] = own;
}

}  // namespace platform

HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD /*pid*/) {
  using namespace platform;
  // The pid argument is ignored; a request without TH32CS_SNAPPROCESS fails just as the fault knob
  // does.
  if (g_snapshot_fails || (flags & TH32CS_SNAPPROCESS) == 0) return INVALID_HANDLE_VALUE;
  const HANDLE h = g_next_handle;
  g_next_handle += 4;
  // The table is copied now, so processes started or ended later do not show in this walk.
  g_snapshots[h].entries = processes();
  return h;
}

BOOL Process32First(HANDLE snapshot, PROCESSENTRY32* entry) {
  return platform::fill_entry(snapshot, entry, true);
}

BOOL Process32Next(HANDLE snapshot, PROCESSENTRY32* entry) {
  return platform::fill_entry(snapshot, entry, false);
}

// Only snapshot handles are known here; any other handle gives FALSE.
BOOL CloseHandle(HANDLE handle) { return platform::g_snapshots.erase(handle) ? TRUE : FALSE; }

DWORD GetCurrentProcessId() { return platform::own_process_id(); }
// Every caller gets the GUI thread's id.
DWORD GetCurrentThreadId() { return platform::gui_thread_id(); }
