// Puts the shipped program folder (settings, canned lines, voice prompts) on the fresh
// desktop's drive, so that a test starts like an installed program.
#pragma once

#include <filesystem>

#include "platform/files.h"
#include "platform/resources.h"

inline void InstallProgramFolder() {
  namespace fs = std::filesystem;
  fs::copy(platform::resource_path("program"), platform::host_path("C:\\Velmira"),
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}
