// The velmira command shows what a scenario's saved-pages map leaves to doubt, and runs on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/report_files.h"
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

const std::string kMemberFrame =
    "<iframe src=\"http://www.taobao.com/frame/member.htm?1\" width=\"300\" height=\"100\"></iframe>";

// A saved home page with one frame (or `frames`), served by a map whose last line answers every
// address of the home host; `lines` go before it. The run clicks Run at 3 s and has 48 hours;
// `faults` are the keys of the scenario's faults.
CommandResult run_saved_home(const ScratchDir& scratch, const std::string& lines = "",
                             const std::string& frames = kMemberFrame, const std::string& faults = "") {
  fs::create_directories(scratch / "pages");
  std::ofstream(scratch / "pages" / "pages.map") << lines << "http://www.taobao.com* home.html\n";
  std::ofstream(scratch / "pages" / "home.html")
      << "<html><head><title>淘宝网 - 淘！我喜欢</title></head><body><p>saved home</p>\n"
      << frames << "\n</body></html>\n";
  std::ofstream(scratch / "s.json") << R"({
    "site": { "saved_pages": "pages" },
    "chat_windows": [ { "kind": "qq", "name": "验货小组" }, { "kind": "wangwang", "name": "暮云裁衣坊掌柜" } ],
    "actions": [ { "at": "3s", "do": "click", "form": "Main_f", "control": "btnRun" } ],
    "faults": { )" << faults << R"( },
    "time_limit": "48:00:00"
  })";
  return velmira_command(scratch, "--quiet --scenario s.json --out report");
}

const std::string kMember = "http://www.taobao.com/frame/member.htm?";

// The timeline of a run on the saved home page whose map line answers its frame too: the frame
// loaded once and the frame inside it left empty, three page loads in all.
void expect_frame_loaded_once(const std::string& timeline) {
  EXPECT_EQ(count_of(timeline, "page load:"), 3u) << timeline;
  EXPECT_EQ(count_of(timeline, "page load: loaded: " + kMember + "1 (frame)\n"), 1u) << timeline;
  EXPECT_EQ(count_of(timeline, "page load: not loaded: frames itself: " + kMember + "1 (frame)\n"), 1u)
      << timeline;
}

TEST(SavedPagesCommand, AHomePageWhoseFrameTheSameLineAnswersLoadsItOnceAndCompletes) {
  const ScratchDir scratch;
  const CommandResult r = run_saved_home(scratch);
  EXPECT_EQ(r.status, 1) << r.err;  // the saved home page has no search box: the time limit ends it
  // The warning says what the run then shows.
  EXPECT_NE(r.err.find("pages.map:1: 'home.html' has a frame at " + kMember +
                       "1, which this same line answers: the browser loads that frame once, showing the page "
                       "again, and leaves only the frame inside it empty, as its address is that of a page "
                       "above it; give the frame's address a line of its own above\n"),
            std::string::npos)
      << r.err;
  const std::string timeline = read_host(scratch / "report" / "timeline.txt");
  expect_frame_loaded_once(timeline);
  EXPECT_EQ(count_of(timeline, "page load: loaded: http://www.taobao.com\n"), 1u) << timeline;
  // The top-level page completed: the browser window shows it.
  const std::string index = read_host(scratch / "report" / "index.html");
  EXPECT_NE(index.find("The browser window showed: <code>http://www.taobao.com (淘宝网 - 淘！我喜欢)</code>"),
            std::string::npos);
  EXPECT_NE(index.find("page loads: 3 (2 loaded, 1 not loaded: frames itself)"), std::string::npos);
  // The frame left empty held nothing up, so where the run stood still names no page load.
  EXPECT_EQ(index.find("The last page load"), std::string::npos);
  EXPECT_LT(index.size(), 64'000u);
}

// The same home page arriving while its DOM calls fail, for the whole run or for its first hour:
// the browser loads its frame once and leaves the frame's own frame empty, as without the fault,
// and the run waits on to its time limit; the report names the page with its title.
TEST(SavedPagesCommand, AHomePageWhoseFrameTheSameLineAnswersLoadsItOnceUnderDomErrorsToo) {
  for (const std::string faults : {R"("dom_errors": [ "*www.taobao.com*" ])",
                                   R"("dom_errors": [ { "match": "*www.taobao.com*", "at": 0, "for_ms": 3600000 } ])"}) {
    SCOPED_TRACE(faults);
    const ScratchDir scratch;
    const CommandResult r = run_saved_home(scratch, "", kMemberFrame, faults);
    EXPECT_EQ(r.status, 1) << r.err;
    expect_frame_loaded_once(read_host(scratch / "report" / "timeline.txt"));
    // The report reads the page's title for itself, not through the calls the page refuses.
    const std::string index = read_host(scratch / "report" / "index.html");
    EXPECT_NE(index.find("The browser window showed: <code>http://www.taobao.com (淘宝网 - 淘！我喜欢)</code>"),
              std::string::npos);
  }
}

TEST(SavedPagesCommand, AChainOfFramesEachAtANewAddressStopsAtTheNestingLimit) {
  const ScratchDir scratch;
  std::string lines;
  fs::create_directories(scratch / "pages");
  for (int n = 1; n <= 15; ++n) {
    const std::string file = "member" + std::to_string(n) + ".html";
    lines += kMember + std::to_string(n) + " " + file + "\n";
    std::ofstream(scratch / "pages" / file)
        << "<html><head><title>淘宝网</title></head><body><iframe src=\"member.htm?" << n + 1
        << "\"></iframe></body></html>";
  }
  const CommandResult r = run_saved_home(scratch, lines);
  EXPECT_EQ(r.status, 1) << r.err;
  const std::string timeline = read_host(scratch / "report" / "timeline.txt");
  for (int n = 1; n <= 10; ++n)
    EXPECT_EQ(count_of(timeline, "page load: loaded: " + kMember + std::to_string(n) + " (frame)\n"), 1u) << n;
  EXPECT_EQ(count_of(timeline, "page load: not loaded: nested too deep: " + kMember + "11 (frame)\n"), 1u)
      << timeline;
  EXPECT_EQ(count_of(timeline, "page load:"), 12u) << timeline;
  const std::string index = read_host(scratch / "report" / "index.html");
  EXPECT_NE(index.find("The browser window showed: <code>http://www.taobao.com (淘宝网 - 淘！我喜欢)</code>"),
            std::string::npos);
}

TEST(SavedPagesCommand, AHomePageSavedWithItsFramesBesideItStopsAtSoManyFrames) {
  // Saved with its frames in a folder beside it, each frame's address lies a folder deeper and
  // the same line answers it with the home page again, three frames a level.
  const ScratchDir scratch;
  std::string frames;
  for (const char* name : {"a", "b", "c"}) frames += std::string("<iframe src=\"home_files/") + name + ".htm\"></iframe>";
  const CommandResult r = run_saved_home(scratch, "", frames);
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("pages.map:1: 'home.html' has a frame at http://www.taobao.com/home_files/a.htm, which "
                       "this same line answers: the browser loads that frame, showing the page again, and each "
                       "frame inside it, at an address deeper each time, until it stops at 10 levels deep or 100 "
                       "frames a page; give"),
            std::string::npos)
      << r.err;
  const std::string timeline = read_host(scratch / "report" / "timeline.txt");
  EXPECT_EQ(count_of(timeline, " (frame)\n"), count_of(timeline, "page load:") - 1) << timeline;
  EXPECT_EQ(count_of(timeline, "page load: loaded: http://www.taobao.com/home_files/"), 100u);
  EXPECT_EQ(count_of(timeline, "page load: not loaded: too many frames: http://www.taobao.com/home_files/"), 203u);
  const std::string index = read_host(scratch / "report" / "index.html");
  EXPECT_NE(index.find("The browser window showed: <code>http://www.taobao.com (淘宝网 - 淘！我喜欢)</code>"),
            std::string::npos);
  EXPECT_LT(index.size(), 200'000u);
}

}  // namespace
