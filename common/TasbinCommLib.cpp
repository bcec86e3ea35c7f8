// Module start and end, and one-value access to the settings file.
#include "common/TasbinCommLib.h"

#include "platform/files.h"
#include "platform/profile.h"

std::string gIniFileName;
CRITICAL_SECTION gCaptureLock;

std::string IniFileNameFor(const std::string& exe_path) {
  // The cut counts characters of the whole path, whatever they are.
  const std::size_t keep = exe_path.size() > 4 ? exe_path.size() - 4 : 0;
  return exe_path.substr(0, keep) + ".Ini";
}

void TasbinCommLib_Initialize() {
  char path[MAX_PATH + 1] = {};
  GetModuleFileNameA(nullptr, path, sizeof path);
  gIniFileName = IniFileNameFor(path);
  InitializeCriticalSection(&gCaptureLock);
}

void TasbinCommLib_Finalize() {
  DeleteCriticalSection(&gCaptureLock);
  gIniFileName.clear();
}

std::string ReadIniString(const std::string& FileName, const std::string& Section,
                          const std::string& Ident) {
  const TIniFile ini(FileName);
  return ini.ReadString(Section, Ident, "");
}

bool WriteIniString(const std::string& FileName, const std::string& Section,
                    const std::string& Ident, const std::string& Value) {
  TIniFile ini(FileName);
  ini.WriteString(Section, Ident, Value);
  return true;
}
