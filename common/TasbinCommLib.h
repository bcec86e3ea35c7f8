// The common helper library: settings-file access, text helpers, message boxes, window search
// and screen capture, shared by the browser window and the console.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/win_types.h"
#include "platform/sync.h"

// Settings file next to the executable; set by the module start and fixed for the run.
extern std::string gIniFileName;
// Serializes screen capture; the program's only lock.
extern CRITICAL_SECTION gCaptureLock;

void TasbinCommLib_Initialize();
void TasbinCommLib_Finalize();

// The settings-file path of an executable path: its last four characters replaced by ".Ini".
std::string IniFileNameFor(const std::string& exe_path);

std::string ReadIniString(const std::string& FileName, const std::string& Section,
                          const std::string& Ident);
// Raises std::runtime_error("Unable to write to <file>") when the system refuses the write.
bool WriteIniString(const std::string& FileName, const std::string& Section,
                    const std::string& Ident, const std::string& Value);

std::string RemoveSpaces(const std::string& Text);
bool SplitString(std::vector<std::string>& List, const std::string& Text, const std::string& Sep);
std::string GetKeyValue(const std::string& Text, const std::string& Key, const std::string& Sep);

// Message boxes by kind.
using MsgKind = std::uint8_t;
constexpr MsgKind mkError = 0;
constexpr MsgKind mkInfo = 1;
constexpr MsgKind mkQuestion = 2;
constexpr MsgKind mkAbortRetryIgnore = 3;
constexpr MsgKind mkErrorYesNo = 4;
constexpr MsgKind mkWarning = 5;
constexpr MsgKind mkWarningYesNo = 6;
constexpr MsgKind mkYesNoCancel = 7;

std::int32_t ShowMsgBox(const std::string& Text, MsgKind Kind);

// Window search by executable, class and title criteria.
struct WindowCriteria {
  static constexpr std::size_t kCapacity = 250;
  std::string ExeName;
  std::string WndClass;
  std::string WndTitle;
  // Assigning a longer text keeps its first 250 characters, as the fixed-size fields did.
  void SetExeName(const std::string& s) { ExeName = s.substr(0, kCapacity); }
  void SetWndClass(const std::string& s) { WndClass = s.substr(0, kCapacity); }
  void SetWndTitle(const std::string& s) { WndTitle = s.substr(0, kCapacity); }
};

extern HWND gFoundWnd;

HWND FindWindowByCriteria(WindowCriteria Criteria);
BOOL FindWindowEnumProc(HWND Wnd, LPARAM Criteria);
std::string GetProcessExeName(DWORD Pid);

// Copies a screen rectangle into a new bitmap under gCaptureLock; the caller owns it.
std::unique_ptr<platform::Bitmap> CaptureScreenRect(int X, int Y, int W, int H);
