// Settings persistence: the settings file's "RunTime" keys, the chat-window criteria and the
// canned-lines file.
#include "console/Main.h"

void TMain_f::LoadChatWindowCriteria() {
  gQQExe = ReadIniString(gIniFileName, kChatWindowsSection, "QQExe");
  gQQClass = ReadIniString(gIniFileName, kChatWindowsSection, "QQClass");
  gYYExe = ReadIniString(gIniFileName, kChatWindowsSection, "YYExe");
  gYYClass = ReadIniString(gIniFileName, kChatWindowsSection, "YYClass");
  WangWangExe = ReadIniString(gIniFileName, kChatWindowsSection, "WangWangExe");
  WangWangClass = ReadIniString(gIniFileName, kChatWindowsSection, "WangWangClass");
}

void TMain_f::LoadSettings() {}

void TMain_f::btnSaveClick(vcl::TObject*) {}
