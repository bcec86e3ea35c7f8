// The built velmira command run as a user runs it, from the test's own folder: its exit status,
// standard output and standard error.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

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

// The built velmira command started as a child of the test, from the test's folder and with its
// own TMPDIR, for tests that act while it runs: its standard output is a pipe whose read end the
// test gets (of `pipe_bytes` when not 0; none when `output_read` is false, so that its writes
// fail), its standard error the file velmira-stderr.txt; `in_child` runs just before the command
// starts (the signal dispositions a shell would leave it).
struct VelmiraChild {
  pid_t pid = -1;
  int out = -1;  // the read end of its standard output, or -1
};
inline VelmiraChild start_velmira(const ScratchDir& scratch, const std::vector<std::string>& args,
                                  const std::function<void()>& in_child = {}, int pipe_bytes = 0,
                                  bool output_read = true) {
  const std::string tmp = command_temporary_folder(scratch).string();
  const std::string err = (scratch / "velmira-stderr.txt").string();
  int out[2];
  if (pipe(out) != 0) return {};
  if (pipe_bytes > 0) fcntl(out[1], F_SETPIPE_SZ, pipe_bytes);
  if (!output_read) {
    close(out[0]);
    out[0] = -1;
  }
  const pid_t child = fork();
  if (child < 0) return {};
  if (child == 0) {
    dup2(out[1], STDOUT_FILENO);
    if (out[0] >= 0) close(out[0]);
    close(out[1]);
    const int err_fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(err_fd, STDERR_FILENO);
    if (chdir(scratch.path().c_str()) != 0) _exit(127);
    setenv("TMPDIR", tmp.c_str(), 1);
    if (in_child) in_child();
    std::vector<char*> argv{const_cast<char*>(VELMIRA_EXE)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(VELMIRA_EXE, argv.data());
    _exit(127);
  }
  close(out[1]);
  return {child, out[0]};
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
