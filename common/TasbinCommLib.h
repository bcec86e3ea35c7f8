// The common helper library: settings-file access, text helpers, message boxes, window search
// and screen capture, shared by the browser window and the console.
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <string_view>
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

// One criterion of the search: a fixed-size field, so whatever is put into it, by assignment
// or by construction, it keeps at most its first 250 characters.
class CriterionText {
 public:
  static constexpr std::size_t kCapacity = 250;
  CriterionText() = default;
  CriterionText(std::string_view s) : text_(s.substr(0, kCapacity)) {}
  CriterionText(const std::string& s) : CriterionText(std::string_view(s)) {}
  CriterionText(const char* s) : CriterionText(std::string_view(s)) {}
  CriterionText& operator=(std::string_view s) {
    text_.assign(s.substr(0, kCapacity));
    return *this;
  }
  CriterionText& operator=(const std::string& s) { return *this = std::string_view(s); }
  CriterionText& operator=(const char* s) { return *this = std::string_view(s); }
  operator const std::string&() const { return text_; }
  const std::string& str() const { return text_; }
  bool empty() const { return text_.empty(); }
  std::size_t size() const { return text_.size(); }
  friend bool operator==(const CriterionText& a, std::string_view b) { return a.text_ == b; }
  friend std::ostream& operator<<(std::ostream& out, const CriterionText& t) { return out << t.text_; }

 private:
  std::string text_;
};

struct WindowCriteria {
  static constexpr std::size_t kCapacity = CriterionText::kCapacity;
  CriterionText ExeName;
  CriterionText WndClass;
  CriterionText WndTitle;
  void SetExeName(const std::string& s) { ExeName = s; }
  void SetWndClass(const std::string& s) { WndClass = s; }
  void SetWndTitle(const std::string& s) { WndTitle = s; }
};
extern HWND gFoundWnd;

HWND FindWindowByCriteria(WindowCriteria Criteria);
BOOL FindWindowEnumProc(HWND Wnd, LPARAM Criteria);
std::string GetProcessExeName(DWORD Pid);

// Copies a screen rectangle into a new bitmap under gCaptureLock; the caller owns it.
std::unique_ptr<platform::Bitmap> CaptureScreenRect(int X, int Y, int W, int H);
