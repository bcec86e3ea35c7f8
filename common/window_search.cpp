// Finding top-level windows by executable, class and title, and process executable names.
#include "common/TasbinCommLib.h"

#include <cstring>

#include "platform/processes.h"
#include "platform/text.h"
#include "platform/windows.h"

HWND gFoundWnd = 0;

std::string GetProcessExeName(DWORD Pid) {
  std::string result;
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return result;
  PROCESSENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
    if (entry.th32ProcessID == Pid) {
      result.assign(entry.szExeFile, strnlen(entry.szExeFile, sizeof entry.szExeFile));
      break;
    }
  }
  CloseHandle(snapshot);
  return result;
}

namespace {

// A window property read through a 256-byte buffer, up to its first zero byte.
template <typename Reader>
std::string read_window_text(HWND wnd, Reader reader) {
  char buffer[256] = {};
  reader(wnd, buffer, static_cast<int>(sizeof buffer));
  return std::string(buffer, strnlen(buffer, sizeof buffer));
}

bool criterion_holds(const std::string& criterion, const std::string& property) {
  return text::contains(text::to_lower(property), text::to_lower(criterion));
}

}  // namespace

BOOL FindWindowEnumProc(HWND Wnd, LPARAM Criteria) {
  const auto& criteria = *reinterpret_cast<const WindowCriteria*>(Criteria);
  RECT rect;
  if (!GetWindowRect(Wnd, &rect) || !IsWindowVisible(Wnd) || !IsWindow(Wnd)) return TRUE;
  DWORD pid = 0;
  GetWindowThreadProcessId(Wnd, &pid);
  if (!criteria.ExeName.empty() && !criterion_holds(criteria.ExeName, GetProcessExeName(pid))) {
    return TRUE;
  }
  if (!criteria.WndClass.empty() &&
      !criterion_holds(criteria.WndClass, read_window_text(Wnd, GetClassNameA))) {
    return TRUE;
  }
  if (!criteria.WndTitle.empty() &&
      !criterion_holds(criteria.WndTitle, read_window_text(Wnd, GetWindowTextA))) {
    return TRUE;
  }
  gFoundWnd = Wnd;
  return FALSE;
}

HWND FindWindowByCriteria(WindowCriteria Criteria) {
  gFoundWnd = 0;
  EnumChildWindows(0, FindWindowEnumProc, reinterpret_cast<LPARAM>(&Criteria));
  return gFoundWnd;
}
