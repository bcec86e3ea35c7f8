// The velmira command shows what a scenario's saved-pages map leaves to doubt, and runs on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/scratch_dir.h"
#include "tests/support/velmira_command.h"

namespace {
namespace fs = std::filesystem;

TEST(SavedPagesCommand, AMapWhoseCatchAllStandsFirstIsWarnedOfOnStandardError) {
  const ScratchDir scratch;
  fs::create_directories(scratch / "saved");
  std::ofstream(scratch / "saved" / "pages.map")
      << "# every address\n*  home.html\nhttp://www.taobao.com/ home.html\n";
  std::ofstream(scratch / "saved" / "home.html") << "<html><title>saved</title></html>";
  std::ofstream(scratch / "s.json") << R"({"site": {"saved_pages": "saved"}})";
  const CommandResult r =
      velmira_command(scratch, "--check --scenario " + (scratch / "s.json").string());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("velmira: " + (scratch / "saved" / "pages.map").string() +
                     ":2: the catch-all '*' stands before other lines"),
            std::string::npos)
      << r.err;
}

}  // namespace
