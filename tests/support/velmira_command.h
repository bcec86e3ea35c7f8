// The built velmira command run as a user runs it, from the test's own folder: its exit status,
// standard output and standard error.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/report_files.h"
#include "tests/support/scratch_dir.h"

struct CommandResult {
  int status = -1;
  std::string out;
  std::string err;
};

// The temporary folder the command is given (TMPDIR): its drive C: goes there, so a drive left
// behind is seen, and runs of test programs side by side never share one.
inline std::filesystem::path command_temporary_folder(const ScratchDir& scratch) {
  const std::filesystem::path tmp = scratch / "tmp";
  std::filesystem::create_directories(tmp);
  return tmp;
}

// Runs `velmira ARGS` in `scratch` with any further environment (`NAME=value ...`).
inline CommandResult velmira_command(const ScratchDir& scratch, const std::string& args,
                                     const std::string& env = "") {
  const std::filesystem::path out = scratch / "velmira-stdout.txt";
  const std::filesystem::path err = scratch / "velmira-stderr.txt";
  const std::string cmd = "cd '" + scratch.path().string() + "' && env TMPDIR='" +
                          command_temporary_folder(scratch).string() + "' " + env + " " +
                          VELMIRA_EXE + " " + args + " >'" + out.string() + "' 2>'" +
                          err.string() + "'";
  const int raw = std::system(cmd.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read_host(out), read_host(err)};
}

// Two report folders hold the same files with the same bytes.
inline void expect_same_files(const std::filesystem::path& a, const std::filesystem::path& b) {
  namespace fs = std::filesystem;
  std::size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(b)) files += entry.is_regular_file();
  EXPECT_GT(files, 0u) << b;
  for (const auto& entry : fs::recursive_directory_iterator(a)) {
    if (!entry.is_regular_file()) continue;
    --files;
    const fs::path other = b / fs::relative(entry.path(), a);
    EXPECT_TRUE(read_host(entry.path()) == read_host(other)) << other;
  }
  EXPECT_EQ(files, 0u) << b << " has files that " << a << " has not";
}
