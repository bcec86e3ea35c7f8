// The velmira command shows what a scenario's saved-pages map leaves to doubt, and runs on.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/scratch_dir.h"

namespace {
namespace fs = std::filesystem;

TEST(SavedPagesCommand, AMapWhoseCatchAllStandsFirstIsWarnedOfOnStandardError) {
  const ScratchDir scratch;
  fs::create_directories(scratch / "saved");
  std::ofstream(scratch / "saved" / "pages.map")
      << "# every address\n*  home.html\nhttp://www.taobao.com/ home.html\n";
  std::ofstream(scratch / "saved" / "home.html") << "<html><title>saved</title></html>";
  std::ofstream(scratch / "s.json") << R"({"site": {"saved_pages": "saved"}})";
  // Standard output goes nowhere: what is read is standard error alone.
  const std::string command = std::string(VELMIRA_EXE) + " --check --scenario " +
                              (scratch / "s.json").string() + " 2>&1 >/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string err;
  char buffer[512];
  while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) err.append(buffer, n);
  EXPECT_EQ(WEXITSTATUS(pclose(pipe)), 0);
  EXPECT_NE(err.find("velmira: " + (scratch / "saved" / "pages.map").string() +
                     ":2: the catch-all '*' stands before other lines"),
            std::string::npos)
      << err;
}

}  // namespace
