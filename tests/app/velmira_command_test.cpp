// The velmira command as a user meets it: report folders it may and may not take, bad numbers,
// a run that stops on request or on SIGINT, the temporary drive on every exit path, --check,
// --version, --help and the built-in default scenario written out.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/runner.h"
#include "platform/msgbox.h"
#include "platform/queue.h"
#include "sim/report_folder.h"
#include "sim/scenario.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/velmira_command.h"

namespace {
namespace fs = std::filesystem;

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

bool drive_left_behind(const ScratchDir& scratch) {
  return !fs::is_empty(command_temporary_folder(scratch));
}

// A short run: the first step of the browser comes before the time limit.
const char* const kShortScenario = R"({
  "chat_windows": [ { "kind": "qq", "name": "验货小组" }, { "kind": "wangwang", "name": "暮云裁衣坊掌柜" } ],
  "actions": [ { "at": "3s", "do": "click", "form": "Main_f", "control": "btnRun" } ],
  "time_limit": "8s"
})";

// ---- The report folder ------------------------------------------------------------------------

// What a folder holds, each path with a file's bytes, a link's target or "folder"; the command's
// own output files are left out.
std::map<std::string, std::string> tree_of(const fs::path& root) {
  std::map<std::string, std::string> out;
  for (fs::recursive_directory_iterator it(root), end; it != end; ++it) {
    const std::string name = it->path().lexically_relative(root).string();
    if (name.rfind("velmira-std", 0) == 0) continue;
    if (it->is_symlink()) {
      out[name] = "link to " + fs::read_symlink(it->path()).string();
    } else if (it->is_directory()) {
      out[name] = "folder";
    } else {
      out[name] = read_host(it->path());
    }
  }
  return out;
}

// The listing of a marker: what follows its heading.
std::string marker_listing(const fs::path& folder) {
  const std::string marker = read_host(folder / sim::kReportMarkerName);
  return marker.substr(marker.find('\n') + 1);
}

TEST(ReportFolder, TakesOnlyANewAnEmptyOrAMarkedFolderAndRemovesOnlyTheReportsOwnFiles) {
  const ScratchDir scratch;
  std::string error;

  // A folder of the user's: refused, nothing in it touched.
  fs::create_directories(scratch / "mydocs/chats");
  std::ofstream(scratch / "mydocs/chats/important.txt") << "x";
  sim::ReportFolder mine((scratch / "mydocs").string());
  EXPECT_FALSE(mine.prepare(error));
  EXPECT_TRUE(contains(error, "mydocs")) << error;
  EXPECT_EQ(read_host(scratch / "mydocs/chats/important.txt"), "x");
  EXPECT_FALSE(fs::exists(scratch / "mydocs" / sim::kReportMarkerName));

  // A new folder: created and marked first; afterwards the marker lists the files the report
  // wrote.
  const fs::path report = scratch / "report";
  sim::ReportFolder first(report.string());
  ASSERT_TRUE(first.prepare(error)) << error;
  EXPECT_EQ(marker_listing(report), "");
  fs::create_directories(report / "chats/1-qq");
  fs::create_directories(report / "chats/2-wangwang");
  const std::vector<std::string> wrote = {"index.html", "chats/1-qq/001.png",
                                          "chats/2-wangwang/transcript.txt"};
  for (const std::string& name : wrote) std::ofstream(report / name) << "report";
  ASSERT_TRUE(first.seal(wrote, error)) << error;
  EXPECT_EQ(marker_listing(report),
            "chats/1-qq/001.png\nchats/2-wangwang/transcript.txt\nindex.html\n");

  // The user adds files of their own; a marker edited by hand, or written by an older velmira
  // that listed what it found, names them and leads outside.
  std::ofstream(report / "notes.txt") << "mine";
  std::ofstream(report / "keep.txt") << "mine";
  fs::create_directories(scratch / "elsewhere");
  std::ofstream(scratch / "elsewhere/index.html") << "elsewhere";
  fs::create_directory_symlink(scratch / "elsewhere", report / "link");
  std::ofstream(scratch / "outside.txt") << "outside";
  std::ofstream(report / sim::kReportMarkerName, std::ios::app)
      << "../outside.txt\n"
      << (scratch / "outside.txt").string() << "\nnotes.txt\nx\nkeep.txt\nlink/index.html\n";

  // The next report removes the earlier one's files and nothing else.
  sim::ReportFolder second(report.string());
  ASSERT_TRUE(second.prepare(error)) << error;
  EXPECT_FALSE(fs::exists(report / "index.html"));
  EXPECT_FALSE(fs::exists(report / "chats"));
  EXPECT_EQ(read_host(report / "notes.txt"), "mine");
  EXPECT_EQ(read_host(report / "keep.txt"), "mine");
  EXPECT_EQ(read_host(scratch / "elsewhere/index.html"), "elsewhere");
  EXPECT_EQ(read_host(scratch / "outside.txt"), "outside");
  EXPECT_EQ(marker_listing(report), "");

  // An empty folder is taken.
  fs::create_directories(scratch / "empty");
  EXPECT_TRUE(sim::ReportFolder((scratch / "empty").string()).prepare(error)) << error;
}

// A file of the report replaces a link at its name (never its target); a folder of the report is
// never a link or a file; a write that fails leaves no file of its own behind.
TEST(ReportFolder, AReportFileOrFolderNeverGoesThroughALink) {
  const ScratchDir scratch;
  fs::create_directories(scratch / "victim");
  std::ofstream(scratch / "victim/notes.txt") << "precious";
  fs::create_symlink(scratch / "victim/notes.txt", scratch / "page.html");
  fs::create_directory_symlink(scratch / "victim", scratch / "chats");
  std::ofstream(scratch / "afile") << "x";

  sim::HeldFolder held;
  ASSERT_EQ(sim::HeldFolder::open(scratch.path(), held), "");
  EXPECT_EQ(sim::write_report_file(held, "page.html", "new"), "");
  EXPECT_FALSE(fs::is_symlink(scratch / "page.html"));
  EXPECT_EQ(read_host(scratch / "page.html"), "new");
  EXPECT_EQ(read_host(scratch / "victim/notes.txt"), "precious");

  const struct {
    std::string folder, reason;
  } folders[] = {
      {"chats", "it is a link, not a folder"},
      {"afile", "it is a file, not a folder"},
      {"victim", ""},
      {"new", ""},
  };
  for (const auto& c : folders) {
    sim::HeldFolder made;
    EXPECT_EQ(sim::make_report_folder(held, c.folder, made), c.reason) << c.folder;
    EXPECT_EQ(static_cast<bool>(made), c.reason.empty()) << c.folder;
  }
  EXPECT_TRUE(fs::is_directory(scratch / "new"));

  fs::create_directories(scratch / "dir.txt");
  EXPECT_EQ(sim::write_report_file(held, "dir.txt", "x"), "Is a directory");
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(scratch.path()))
    names.insert(entry.path().filename().string());
  EXPECT_EQ(names,
            (std::set<std::string>{"afile", "chats", "dir.txt", "new", "page.html", "victim"}));
}

TEST(ReportFolder, AFolderThatCannotBeMadeIsRefusedWithTheSystemsReason) {
  const ScratchDir scratch;
  std::ofstream(scratch / "afile") << "x";
  fs::create_symlink(scratch / "nowhere", scratch / "dangling");
  struct Case {
    std::string folder;
    std::string reason;
  } cases[] = {
      {(scratch / "afile").string(), "Not a directory"},
      {(scratch / "afile/sub").string(), "Not a directory"},
      {(scratch / "dangling").string(),
       "it is a link to " + (scratch / "nowhere").string() + ", which does not exist"},
      {"", "no name"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(sim::ReportFolder(c.folder).prepare(error)) << c.folder;
    EXPECT_TRUE(contains(error, c.reason)) << error;
    EXPECT_TRUE(contains(error, c.folder)) << error;
  }
  EXPECT_EQ(read_host(scratch / "afile"), "x");
  EXPECT_FALSE(fs::exists(scratch / "nowhere"));
}

// Each folder is refused before the run, and nothing anywhere changes: no file written through a
// link, no marker that is a link written or read, no file of the user's taken.
TEST(VelmiraCommand, AReportFolderItMayNotTakeIsABadCommandLineBeforeTheRun) {
  const ScratchDir scratch;
  fs::create_directories(scratch / "mydocs/chats");
  std::ofstream(scratch / "mydocs/chats/important.txt") << "x";
  std::ofstream(scratch / "afile") << "x";
  fs::create_directories(scratch / "victim/pictures");
  std::ofstream(scratch / "victim/notes.txt") << "precious\nchats/1-qq/001.png\n";
  const auto marked = [&](const std::string& name) {
    fs::create_directories(scratch / name);
    std::ofstream(scratch / name / sim::kReportMarkerName) << "velmira report folder\n";
  };
  marked("page-link");
  fs::create_symlink(scratch / "victim/notes.txt", scratch / "page-link/index.html");
  marked("chats-link");
  fs::create_directory_symlink(scratch / "victim/pictures", scratch / "chats-link/chats");
  marked("chats-file");
  std::ofstream(scratch / "chats-file/chats") << "x";
  marked("users-file");
  std::ofstream(scratch / "users-file/run_log.txt") << "mine";
  marked("in-chats");
  fs::create_directories(scratch / "in-chats/chats/1-qq");
  std::ofstream(scratch / "in-chats/chats/1-qq/mine.txt") << "mine";
  fs::create_directories(scratch / "marker-link");
  fs::create_symlink("../victim/notes.txt", scratch / "marker-link" / sim::kReportMarkerName);
  fs::create_directories(scratch / "marker-folder" / sim::kReportMarkerName);
  fs::create_symlink("nowhere", scratch / "dangling");
  command_temporary_folder(scratch);
  const auto before = tree_of(scratch.path());

  const std::string not_listed =
      ", a name the report writes, and its .velmira-report does not list it";
  struct Case {
    std::string args;
    std::string message;
  } cases[] = {
      {"--out mydocs", "the report folder mydocs holds files that are not a velmira report"},
      {"--out afile", "cannot create the report folder afile: Not a directory"},
      {"--out afile/sub", "cannot create the report folder afile/sub: Not a directory"},
      {"--out ''", "velmira: --out: the report folder needs a name"},
      {"--out page-link", "the report folder page-link holds index.html (a link)" + not_listed},
      {"--out chats-link", "the report folder chats-link holds chats (a link)" + not_listed},
      {"--out chats-file", "the report folder chats-file holds chats (a file)" + not_listed},
      {"--out users-file", "the report folder users-file holds run_log.txt (a file)" + not_listed},
      {"--out in-chats",
       "the report folder in-chats holds chats/1-qq/mine.txt (a file)" + not_listed},
      {"--out marker-link",
       "the report folder marker-link has a .velmira-report that is a link, not a velmira report's "
       "marker"},
      {"--out marker-folder",
       "the report folder marker-folder has a .velmira-report that is a folder"},
      {"--out dangling",
       "cannot create the report folder dangling: it is a link to nowhere, which does not exist"},
  };
  for (const Case& c : cases) {
    const CommandResult r = velmira_command(scratch, c.args);
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_TRUE(contains(r.err, c.message)) << r.err;
    EXPECT_FALSE(contains(r.out, "[00:")) << "the run started: " << c.args;
    EXPECT_FALSE(drive_left_behind(scratch)) << c.args;
    EXPECT_EQ(tree_of(scratch.path()), before) << c.args;
  }
}

// A link or a file where the report needs a folder, or writes a file, that the earlier report's
// marker lists is removed; the link's target stays as it was.
TEST(VelmiraCommand, ALinkAnEarlierReportListedIsReplacedNotWrittenThrough) {
  const ScratchDir scratch;
  std::ofstream(scratch / "short.json") << kShortScenario;
  fs::create_directories(scratch / "victim/pictures");
  std::ofstream(scratch / "victim/notes.txt") << "precious";
  fs::create_directories(scratch / "report");
  fs::create_symlink(scratch / "victim/notes.txt", scratch / "report/index.html");
  fs::create_directory_symlink(scratch / "victim/pictures", scratch / "report/chats");
  std::ofstream(scratch / "report" / sim::kReportMarkerName)
      << "velmira report folder\nindex.html\nchats\n";
  const auto victim = tree_of(scratch / "victim");

  const CommandResult r = velmira_command(scratch, "--quiet --scenario short.json --out report");
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(tree_of(scratch / "victim"), victim);
  EXPECT_EQ(fs::symlink_status(scratch / "report/index.html").type(), fs::file_type::regular);
  EXPECT_EQ(fs::symlink_status(scratch / "report/chats").type(), fs::file_type::directory);
  EXPECT_TRUE(fs::is_regular_file(scratch / "report/chats/1-qq/transcript.txt"));
}

// The built-in default scenario cut to two minutes: pictures in the QQ chat, a log of some pages.
std::string write_two_minute_scenario(const ScratchDir& scratch) {
  std::string text = sim::default_scenario_text();
  text.replace(text.find("\"time_limit\": \"60:00\""), 22, "\"time_limit\": \"2:00\"");
  std::ofstream(scratch / "two-minutes.json") << text;
  return "two-minutes.json";
}

// Runs `velmira --out DIR` on the two-minute scenario from the test's folder with its standard
// output a small pipe, read up to the first log line, then not until `meanwhile` ran: the rest of
// the log fills the pipe and the run waits for it, so `meanwhile` comes during the run, before
// the report is written.
CommandResult run_with_meanwhile(const ScratchDir& scratch, const std::string& folder,
                                 const std::function<void()>& meanwhile) {
  const std::string scenario = write_two_minute_scenario(scratch);
  const auto [child, out] =
      start_velmira(scratch, {"--scenario", scenario, "--out", folder}, {}, 4096);
  if (child < 0) return {};
  CommandResult result;
  char buf[4096];
  ssize_t n = 0;
  while (!contains(result.out, "[00:") && (n = read(out, buf, sizeof buf)) > 0)
    result.out.append(buf, static_cast<std::size_t>(n));
  meanwhile();
  while ((n = read(out, buf, sizeof buf)) > 0)
    result.out.append(buf, static_cast<std::size_t>(n));
  close(out);
  int status = 0;
  waitpid(child, &status, 0);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.err = read_host(scratch / "velmira-stderr.txt");
  return result;
}

// Something of the user's made during the run where the report writes: the report says which
// file and why, lists what it did write, and writes nothing through a link; the next run refuses
// the folder until it is gone.
TEST(VelmiraCommand, AReportThatCannotBeWrittenAtTheEndHasAnExitStatusOfItsOwn) {
  const ScratchDir scratch;
  fs::create_directories(scratch / "victim");
  std::ofstream(scratch / "victim/notes.txt") << "precious";
  const struct {
    std::function<void()> meanwhile;
    std::string in_the_way, reason;
  } cases[] = {
      {[&] { fs::create_directory_symlink(scratch / "victim", scratch / "report/chats"); }, "chats",
       "it is a link, not a folder"},
      {[&] { fs::create_directories(scratch / "report/chats/1-qq/001.png"); }, "chats/1-qq/001.png",
       "Is a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in_the_way);
    const CommandResult r = run_with_meanwhile(scratch, "report", c.meanwhile);
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_TRUE(contains(r.err, "the report could not be written: cannot write report/" +
                                    c.in_the_way + ": " + c.reason + "\n"))
        << r.err;
    EXPECT_FALSE(drive_left_behind(scratch));
    EXPECT_EQ(tree_of(scratch / "victim"),
              (std::map<std::string, std::string>{{"notes.txt", "precious"}}));
    // What it did write is listed, so the next run replaces it; what stands in the way is not.
    const std::string listing = marker_listing(scratch / "report");
    EXPECT_TRUE(contains(listing, "\nindex.html\n")) << listing;
    EXPECT_FALSE(contains(listing, c.in_the_way + "\n")) << listing;
    const CommandResult refused =
        velmira_command(scratch, "--quiet --scenario two-minutes.json --out report");
    EXPECT_EQ(refused.status, 2);
    EXPECT_TRUE(contains(refused.err, "the report folder report holds " + c.in_the_way))
        << refused.err;
    fs::remove(scratch / "report" / c.in_the_way);
  }

  // A folder named through one that is missing: that one is not made on the way.
  const CommandResult again =
      velmira_command(scratch, "--quiet --scenario two-minutes.json --out ./missing/../report/");
  ASSERT_EQ(again.status, 1) << again.err;
  EXPECT_FALSE(fs::exists(scratch / "missing"));
  EXPECT_TRUE(contains(marker_listing(scratch / "report"), "chats/1-qq/001.png\n"));
  // The page's path as a user copies it.
  EXPECT_TRUE(
      contains(again.out, "velmira: report: " + (scratch / "report/index.html").string() + "\n"))
      << again.out;
  // Through a link, ".." climbs from where the link leads, as the system reads the path, and the
  // page is named where it was written.
  fs::create_directories(scratch / "far/sub");
  fs::create_directory_symlink(scratch / "far/sub", scratch / "through");
  const CommandResult linked =
      velmira_command(scratch, "--quiet --scenario two-minutes.json --out through/../beside");
  ASSERT_EQ(linked.status, 1) << linked.err;
  const fs::path page = fs::canonical(scratch.path()) / "far/beside/index.html";
  EXPECT_TRUE(fs::is_regular_file(page));
  EXPECT_TRUE(contains(linked.out, "velmira: report: " + page.string() + "\n")) << linked.out;
}

// Files the user makes in the folder during a run stay the user's: the marker lists exactly what
// the report wrote, whatever the names found there, and the next run removes only that.
TEST(VelmiraCommand, FilesTheUserMakesDuringARunStayTheUsers) {
  const ScratchDir scratch;
  const std::string run =
      "--quiet --scenario " + write_two_minute_scenario(scratch) + " --out report";
  ASSERT_EQ(velmira_command(scratch, run).status, 1);
  std::ofstream(scratch / "report/keep.txt") << "mine before";
  const CommandResult r = run_with_meanwhile(scratch, "report", [&] {
    std::ofstream(scratch / "report/notes.txt") << "mine";
    std::ofstream(scratch / "report/x\nkeep.txt") << "mine";
  });
  ASSERT_EQ(r.status, 1) << r.err;
  std::string listed;
  for (const auto& [name, what] : tree_of(scratch / "report")) {
    const bool users = name == "keep.txt" || name == "notes.txt" || name == "x\nkeep.txt";
    if (what != "folder" && name != sim::kReportMarkerName && !users) listed += name + "\n";
  }
  EXPECT_EQ(marker_listing(scratch / "report"), listed);

  // The next run starts by removing every file of the report (each under a name a report folder
  // reserves), and only those.
  std::string error;
  ASSERT_TRUE(sim::ReportFolder((scratch / "report").string()).prepare(error)) << error;
  std::set<std::string> left;
  for (const auto& [name, what] : tree_of(scratch / "report")) left.insert(name);
  EXPECT_EQ(left, (std::set<std::string>{sim::kReportMarkerName, "keep.txt", "notes.txt",
                                         "x\nkeep.txt"}));
  EXPECT_EQ(read_host(scratch / "report/keep.txt"), "mine before");
}

// A command killed while it writes its report (a second Ctrl+C) never lists what it wrote after
// the report: the marker has listed each file as it was written, so the next run replaces them;
// and a marker someone made a link meanwhile is not written through.
TEST(ReportFolder, AReportCutOffBeforeItsEndIsStillTheNextRunsToReplace) {
  const ScratchDir scratch;
  const fs::path report = scratch / "report";
  std::ofstream(scratch / "notes.txt") << "precious";
  Runner runner(sim::parse_scenario(kShortScenario, "short.json"));
  runner.run();
  std::string error;
  ASSERT_TRUE(sim::ReportFolder(report.string()).prepare(error)) << error;
  std::vector<std::string> wrote;
  ASSERT_TRUE(runner.write_report(report.string(), error, &wrote)) << error;
  ASSERT_TRUE(contains(marker_listing(report), "chats/1-qq/transcript.txt\n"));
  std::string listed;
  for (const std::string& name : wrote) listed += name + "\n";
  EXPECT_EQ(marker_listing(report), listed);

  ASSERT_TRUE(sim::ReportFolder(report.string()).prepare(error)) << error;
  EXPECT_EQ(tree_of(report).size(), 1u);  // the marker alone

  fs::remove(report / sim::kReportMarkerName);
  fs::create_symlink(scratch / "notes.txt", report / sim::kReportMarkerName);
  ASSERT_TRUE(runner.write_report(report.string(), error, &wrote)) << error;
  EXPECT_EQ(read_host(scratch / "notes.txt"), "precious");
}

// A folder of the user's that the report folder's path leads to during a run: its index.html and
// a chat transcript, as a report would write them.
void make_victim(const fs::path& victim) {
  fs::create_directories(victim / "chats/1-qq");
  std::ofstream(victim / "index.html") << "precious";
  std::ofstream(victim / "chats/1-qq/transcript.txt") << "precious";
}
const std::map<std::string, std::string> kVictimTree = {{"chats", "folder"},
                                                        {"chats/1-qq", "folder"},
                                                        {"chats/1-qq/transcript.txt", "precious"},
                                                        {"index.html", "precious"}};

// The report lands in the folder prepared before the run wherever it was moved, never through a
// link put at its path; a folder removed meanwhile is a report that cannot be written.
TEST(VelmiraCommand, AReportFolderMovedOrRemovedDuringARunTakesNothingElse) {
  const ScratchDir scratch;
  make_victim(scratch / "victim");
  const CommandResult moved = run_with_meanwhile(scratch, "report", [&] {
    fs::rename(scratch / "report", scratch / "moved");
    fs::create_directory_symlink(scratch / "victim", scratch / "report");
  });
  EXPECT_EQ(moved.status, 1) << moved.err;
  EXPECT_EQ(tree_of(scratch / "victim"), kVictimTree);
  EXPECT_TRUE(fs::is_regular_file(scratch / "moved/index.html"));
  EXPECT_TRUE(fs::is_regular_file(scratch / "moved/chats/1-qq/transcript.txt"));
  EXPECT_TRUE(contains(marker_listing(scratch / "moved"), "\nindex.html\n"));
  // The page is named as the folder was given.
  EXPECT_TRUE(
      contains(moved.out, "velmira: report: " + (scratch / "report/index.html").string() + "\n"))
      << moved.out;

  fs::remove(scratch / "report");
  const CommandResult removed =
      run_with_meanwhile(scratch, "report", [&] { fs::remove_all(scratch / "report"); });
  EXPECT_EQ(removed.status, 3) << removed.err;
  EXPECT_TRUE(contains(removed.err, "velmira: the report could not be written: the report folder "
                                    "report was removed during the run\n"))
      << removed.err;
  EXPECT_FALSE(fs::exists(scratch / "report"));
  EXPECT_FALSE(drive_left_behind(scratch));
}

// A chat's folder moved and a link put in its place after the report made it and before it writes
// into it: the chat's files go into the folder the report made. A file of the user's linked in
// for the marker (a hard link) is not added to.
TEST(ReportFolder, ALinkPutInForAChatsFolderWhileTheReportIsWrittenIsNotFollowed) {
  const ScratchDir scratch;
  make_victim(scratch / "victim");
  const fs::path report = scratch / "report";
  Runner runner(sim::parse_scenario(kShortScenario, "short.json"));
  runner.run();
  std::string error;
  sim::ReportFolder folder(report.string());
  ASSERT_TRUE(folder.prepare(error)) << error;
  sim::after_report_folder_made = [&](const fs::path& made) {
    if (made == report / "chats") {
      fs::remove(report / sim::kReportMarkerName);
      fs::create_hard_link(scratch / "victim/index.html", report / sim::kReportMarkerName);
    }
    if (made != report / "chats/1-qq") return;
    fs::rename(made, scratch / "moved-1-qq");
    fs::create_directory_symlink(scratch / "victim/chats/1-qq", made);
  };
  std::vector<std::string> wrote;
  const bool written = runner.write_report(folder, error, &wrote);
  sim::after_report_folder_made = nullptr;
  EXPECT_TRUE(written) << error;
  EXPECT_EQ(tree_of(scratch / "victim"), kVictimTree);
  EXPECT_TRUE(fs::is_regular_file(scratch / "moved-1-qq/transcript.txt"));
  EXPECT_TRUE(fs::is_symlink(report / "chats/1-qq"));
}

// A command killed while writing a report file leaves its new file, ".NAME.velmira-PID-N", beside
// the name; in a marked folder the next run removes those, right in it and in a chat's folder, and
// nothing that only looks like them.
TEST(VelmiraCommand, FilesAKilledCommandLeftHalfWrittenAreRemovedByTheNextRun) {
  const ScratchDir scratch;
  std::ofstream(scratch / "short.json") << kShortScenario;
  const fs::path report = scratch / "report";
  fs::create_directories(report / "chats/1-qq");
  std::ofstream(report / sim::kReportMarkerName) << "velmira report folder\n";
  const std::vector<std::string> leftovers = {
      ".index.html.velmira-99999-3", "..velmira-report.velmira-99999-1",
      "chats/1-qq/.transcript.txt.velmira-99999-3", "chats/1-qq/.001.png.velmira-99999-2"};
  const std::vector<std::string> users = {".notes.txt.velmira-99999-3",
                                          ".index.html.velmira-99999-x", ".index.html.velmira-7",
                                          "index.html.velmira-1-2"};
  for (const std::string& name : leftovers) std::ofstream(report / name) << "half";
  for (const std::string& name : users) std::ofstream(report / name) << "mine";

  const CommandResult r = velmira_command(scratch, "--quiet --scenario short.json --out report");
  EXPECT_EQ(r.status, 1) << r.err;  // the scenario's time limit: the folder was taken
  for (const std::string& name : leftovers) EXPECT_FALSE(fs::exists(report / name)) << name;
  for (const std::string& name : users) EXPECT_EQ(read_host(report / name), "mine") << name;
  EXPECT_TRUE(fs::is_regular_file(report / "chats/1-qq/transcript.txt"));

  // Not in a folder without the marker, and under chats only the report's own names.
  struct Case {
    std::string folder, file, refusal;
  } cases[] = {
      {"unmarked", ".index.html.velmira-99999-3", "holds files that are not a velmira report"},
      {"marked", "chats/1-qq/.mine.txt.velmira-99999-3",
       "holds chats/1-qq/.mine.txt.velmira-99999-3 (a file)"},
  };
  for (const Case& c : cases) {
    const fs::path folder = scratch / c.folder;
    fs::create_directories((folder / c.file).parent_path());
    if (c.folder == "marked") std::ofstream(folder / sim::kReportMarkerName) << "velmira\n";
    std::ofstream(folder / c.file) << "mine";
    std::string error;
    EXPECT_FALSE(sim::ReportFolder(folder.string()).prepare(error)) << c.file;
    EXPECT_TRUE(contains(error, c.refusal)) << error;
    EXPECT_EQ(read_host(folder / c.file), "mine");
  }
}

// ---- Numbers and the command line's own messages ----------------------------------------------

TEST(VelmiraCommand, BadNumbersAndOptionsAreBadCommandLinesNamedWithTheCommandsPrefix) {
  const ScratchDir scratch;
  for (const char* args :
       {"--seed -1", "--seed 99999999999999999999", "--seed 1x", "--seed ''", "--seed +5"}) {
    const CommandResult r = velmira_command(scratch, args);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_EQ(r.err.rfind("velmira: --seed: ", 0), 0u) << r.err;
  }
  const CommandResult unknown = velmira_command(scratch, "--colour");
  EXPECT_EQ(unknown.status, 2);
  EXPECT_EQ(unknown.err.rfind("velmira: ", 0), 0u) << unknown.err;
  EXPECT_TRUE(contains(unknown.err, "--colour")) << unknown.err;
  // The user's text is shown with its control characters escaped, as every message shows it.
  for (const char* args : {"--scenario 'no\x1b[2Jsuch.json'", "--out report 'no\x1b[2Jsuch'"}) {
    const CommandResult bad = velmira_command(scratch, args);
    EXPECT_EQ(bad.status, 2) << args;
    EXPECT_TRUE(contains(bad.err, "no\\x1b[2Jsuch")) << bad.err;
    EXPECT_FALSE(contains(bad.err, "\x1b")) << bad.err;
  }

  // The largest seed is a seed.
  const CommandResult largest = velmira_command(scratch, "--check --seed 18446744073709551615");
  EXPECT_EQ(largest.status, 0) << largest.err;
  EXPECT_TRUE(contains(largest.out, "seed 18446744073709551615")) << largest.out;
}

TEST(VelmiraCommand, VersionAndHelp) {
  const ScratchDir scratch;
  const CommandResult version = velmira_command(scratch, "--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("velmira ", 0), 0u) << version.out;
  EXPECT_TRUE(contains(version.out, "(commit ")) << version.out;

  const CommandResult help = velmira_command(scratch, "--help");
  EXPECT_EQ(help.status, 0);
  for (const char* option : {"-s,--scenario", "-o,--out", "--check", "--version", "--seed"})
    EXPECT_TRUE(contains(help.out, option)) << option;
  const std::string tail = help.out.substr(help.out.rfind("Examples:"));
  EXPECT_TRUE(contains(tail, "velmira -s my.json -o my-report")) << tail;
  EXPECT_TRUE(contains(tail, "velmira --check -s my.json")) << tail;
}

// ---- Stopping a run ---------------------------------------------------------------------------

TEST(RunnerStop, AStopRequestEndsTheRunAtTheNextEventAsInterruptedAndTheReportSaysSo) {
  const ScratchDir scratch;
  std::string drive;
  {
    Runner runner(sim::parse_scenario(kShortScenario, "short.json"));
    drive = runner.world().drive_folder();
    ASSERT_TRUE(fs::is_directory(drive));
    platform::schedule(
        5500, [&runner] { runner.request_stop(); }, "test: Ctrl+C");
    const RunResult result = runner.run();
    EXPECT_EQ(result.outcome, RunResult::Outcome::interrupted);
    // The next event after the request: the loop idles to it.
    EXPECT_GE(result.end_ms, 5500u);
    EXPECT_LT(result.end_ms, 7000u);
    EXPECT_TRUE(result.failure.empty()) << result.failure;
    std::string error;
    ASSERT_TRUE(runner.write_report((scratch / "report").string(), error)) << error;
    EXPECT_TRUE(contains(read_host(scratch / "report/index.html"), "interrupted"));
  }
  EXPECT_FALSE(fs::exists(drive)) << "the temporary drive stays behind";

  // A request while a message box waits for an answer that comes much later.
  {
    Runner runner(sim::parse_scenario(R"({
      "settings": { "RunTime": { "接收截图QQ昵称": "小美" } },
      "chat_windows": [ { "kind": "qq", "name": "验货小组" } ],
      "actions": [ { "at": "2s", "do": "hotkey", "keys": "Ctrl+1" },
                   { "at": "20min", "do": "answer", "button": "ok" } ],
      "time_limit": "30min"
    })",
                                      "box.json"));
    platform::schedule(
        10000, [&runner] { runner.request_stop(); }, "test: Ctrl+C");
    const RunResult result = runner.run();
    EXPECT_EQ(result.outcome, RunResult::Outcome::interrupted);
    EXPECT_GE(result.end_ms, 10000u);
    EXPECT_LT(result.end_ms, 20000u);
    ASSERT_EQ(platform::message_boxes().size(), 1u);
    EXPECT_LT(platform::message_boxes()[0].shown_ms, 10000u);
  }

  // A request before the run (a signal during the setup) stops it at its start.
  Runner early(sim::parse_scenario(kShortScenario, "short.json"));
  early.request_stop();
  const RunResult result = early.run();
  EXPECT_EQ(result.outcome, RunResult::Outcome::interrupted);
  EXPECT_EQ(result.end_ms, 0u);
}

TEST(VelmiraCommand, ASetupThatFailsLeavesNoTemporaryDrive) {
  const ScratchDir scratch;
  std::ofstream(scratch / "place.json")
      << R"({ "site": { "place": [ { "keyword": "nowhere", "item": 41000012345, "page": 1, "position": 1 } ] } })";
  std::ofstream(scratch / "saved.json") << R"({ "site": { "saved_pages": "no-such-folder" } })";
  struct Case {
    std::string args;
    std::string env;
    std::string message;
  } cases[] = {
      {"--scenario place.json", "",
       "velmira: bad scenario: place.json:1:37: site.place[0].keyword: no keyword"},
      // The site is set up after the drive is filled; the folder is placed as the reader
      // places its errors.
      {"--scenario saved.json", "",
       "velmira: bad scenario: saved.json:1:28: site.saved_pages: no saved-pages map "},
      {"", "VELMIRA_RESOURCES=" + (scratch / "missing").string(),
       "velmira: cannot set up the desktop: "},
  };
  for (const Case& c : cases) {
    const CommandResult r = velmira_command(scratch, "--quiet " + c.args, c.env);
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_TRUE(contains(r.err, c.message)) << r.err;
    EXPECT_FALSE(drive_left_behind(scratch)) << c.args << c.env;
  }
}

// How a child process ended: its exit status, or the signal that killed it.
struct ChildEnd {
  int status = -1;  // -1: it did not exit by itself
  int killed_by = 0;
};

// Whether `signal` has been sent to `child` and not yet taken (an ended child takes none).
bool pending(pid_t child, int signal) {
  std::ifstream status("/proc/" + std::to_string(child) + "/status");
  std::uint64_t mask = 0;
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("State:", 0) == 0 && contains(line, "zombie")) return false;
    if (line.rfind("SigPnd:", 0) == 0 || line.rfind("ShdPnd:", 0) == 0)
      mask |= std::stoull(line.substr(7), nullptr, 16);
  }
  return (mask >> (signal - 1) & 1) != 0;
}

// How the signals follow each other.
enum class Spacing {
  apart,    // each 200 ms after the one before
  at_once,  // each as soon as the one before has been taken, as `timeout` sends its signal to the
            // command and then to its process group
  // each 1.5 s after the one before was taken, the run held up by its output: a pipe filled up
  // that nobody reads, so that the command blocks at its next line, before its end
  late_while_held_up,
};

// A child `velmira --realtime --out DIR`, started with SIGHUP ignored or not (as nohup starts
// it), that is sent the signals once its first log line came through a pipe. How it ended
// (status -1 when it did not stop). Real waiting, bounded.
ChildEnd end_after_signals(const ScratchDir& scratch, std::initializer_list<int> signals,
                           bool hangup_ignored = false, Spacing spacing = Spacing::apart) {
  const auto [child, out] = start_velmira(scratch, {"--realtime", "--out", "report"}, [&] {
    for (const int s : {SIGINT, SIGTERM}) signal(s, SIG_DFL);
    signal(SIGHUP, hangup_ignored ? SIG_IGN : SIG_DFL);
  });
  if (child < 0) return {};

  // The log streams: its first line comes through the pipe while the run goes on.
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  std::string seen;
  while (!contains(seen, "\n[00:") && Clock::now() < deadline) {
    pollfd p{out, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char buf[4096];
    const ssize_t n = read(out, buf, sizeof buf);
    if (n <= 0) break;
    seen.append(buf, static_cast<std::size_t>(n));
  }
  EXPECT_TRUE(contains(seen, "\n[00:")) << "no log line came through the pipe: " << seen;
  if (spacing == Spacing::late_while_held_up) {
    // A writer of the test's own fills the pipe to the last byte.
    const int filler = open(("/proc/self/fd/" + std::to_string(out)).c_str(), O_WRONLY | O_NONBLOCK);
    EXPECT_GE(filler, 0) << strerror(errno);
    while (filler >= 0 && write(filler, "x", 1) == 1) {
    }
    close(filler);
  }
  for (const int& signal : signals) {
    if (spacing == Spacing::late_while_held_up && &signal != signals.begin())
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    kill(child, signal);
    // Until it has taken the signal, so that a late one's wait counts from the moment it did.
    if (spacing != Spacing::apart) {
      while (pending(child, signal) && Clock::now() < deadline) {
      }
    } else {
      // Until it has taken the signal (and would stop on its first).
      const auto taken = Clock::now() + std::chrono::milliseconds(200);
      while (Clock::now() < taken) {
        pollfd p{out, POLLIN, 0};
        char buf[4096];
        if (poll(&p, 1, 20) > 0 && read(out, buf, sizeof buf) <= 0) break;  // it has ended
      }
    }
  }

  int status = 0;
  pid_t done = 0;
  while ((done = waitpid(child, &status, WNOHANG)) == 0 && Clock::now() < deadline) {
    pollfd p{out, POLLIN, 0};
    char buf[4096];
    if (poll(&p, 1, 50) > 0 && read(out, buf, sizeof buf) > 0) continue;
  }
  close(out);
  if (done == 0) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return {};
  }
  if (WIFSIGNALED(status)) return {-1, WTERMSIG(status)};
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0};
}

// SIGINT, SIGTERM or SIGHUP stops the run with a report marked interrupted and no temporary drive
// left; a SIGHUP that nohup ignores stays ignored.
TEST(VelmiraCommand, ASignalStopsARealtimeRunWritesTheReportAndLeavesNoDrive) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    const ScratchDir scratch;
    EXPECT_EQ(end_after_signals(scratch, {signal}).status, 128 + signal);
    EXPECT_TRUE(contains(read_host(scratch / "report/index.html"), "interrupted"));
    EXPECT_TRUE(fs::is_regular_file(scratch / "report" / sim::kReportMarkerName));
    EXPECT_FALSE(drive_left_behind(scratch));
  }
  const ScratchDir scratch;
  EXPECT_EQ(end_after_signals(scratch, {SIGHUP, SIGTERM}, true).status, 128 + SIGTERM);
  EXPECT_FALSE(drive_left_behind(scratch));
}

// A signal taken twice at once (`timeout` sends it to the command and then to its process
// group), or two of different kinds, is one request: the run stops as on the first.
TEST(VelmiraCommand, TwoSignalsAtOnceAreOneRequest) {
  for (const auto& [first, second] :
       {std::pair{SIGINT, SIGINT}, std::pair{SIGTERM, SIGTERM}, std::pair{SIGTERM, SIGINT}}) {
    SCOPED_TRACE(std::string(strsignal(first)) + " then " + strsignal(second));
    const ScratchDir scratch;
    const ChildEnd end = end_after_signals(scratch, {first, second}, false, Spacing::at_once);
    EXPECT_EQ(end.status, 128 + first) << "killed by " << strsignal(end.killed_by);
    EXPECT_TRUE(contains(read_host(scratch / "report/index.html"), "interrupted"));
    EXPECT_FALSE(drive_left_behind(scratch));
  }
}

// A signal a second and more after the first ends a command that has not ended by then, killed
// by it, and even so without leaving the temporary drive.
TEST(VelmiraCommand, ALaterSignalEndsAHeldUpRunAtOnceAndLeavesNoDrive) {
  for (const auto& [first, second] : {std::pair{SIGINT, SIGINT}, std::pair{SIGTERM, SIGHUP}}) {
    SCOPED_TRACE(std::string(strsignal(first)) + " then " + strsignal(second));
    const ScratchDir scratch;
    const ChildEnd end =
        end_after_signals(scratch, {first, second}, false, Spacing::late_while_held_up);
    EXPECT_EQ(end.status, -1) << "it exited by itself";
    EXPECT_EQ(end.killed_by, second) << strsignal(end.killed_by);
    EXPECT_FALSE(drive_left_behind(scratch));
  }
}

// A standard output whose reader has gone (`velmira | head -1`): the run stops as on a signal,
// with the report and without the temporary drive, and the status a shell gives for SIGPIPE.
TEST(VelmiraCommand, AClosedStandardOutputStopsTheRunAndLeavesNoDrive) {
  const ScratchDir scratch;
  // Nobody reads its output; SIGPIPE as a shell starts a command.
  const pid_t child =
      start_velmira(scratch, {"--out", "report"}, [] { signal(SIGPIPE, SIG_DFL); }, 0, false).pid;
  ASSERT_GE(child, 0);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGPIPE);
  EXPECT_TRUE(contains(read_host(scratch / "report/index.html"), "interrupted"));
  EXPECT_FALSE(drive_left_behind(scratch));
}

// A standard output that cannot be written (a full disk: /dev/full fails every write with ENOSPC)
// is no success: a run stops as on an interrupt and writes its report, one that completed before
// the failure keeps its outcome, and the reason and the outcome go to standard error; nor is a
// check, the default scenario, the version or the help that could not be written.
TEST(VelmiraCommand, AStandardOutputThatCannotBeWrittenIsNoSuccess) {
  const struct {
    std::string args;
    std::string badge;  // empty: no report
  } cases[] = {
      {"--out report", "<span class=\"badge stop\">interrupted</span>at virtual time 00:00:00.000"},
      // Nothing is written before the outcome line, and the run has completed by then.
      {"--quiet --out report", "<span class=\"badge ok\">completed</span>"},
      {"--check", ""},
      {"--print-default-scenario", ""},
      {"--version", ""},
      {"--help", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const ScratchDir scratch;
    const fs::path err = scratch / "velmira-stderr.txt";
    const std::string cmd = "cd '" + scratch.path().string() + "' && env TMPDIR='" +
                            command_temporary_folder(scratch).string() + "' " + VELMIRA_EXE + " " +
                            c.args + " >/dev/full 2>'" + err.string() + "'";
    const int raw = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 5);
    const std::string said = read_host(err);
    EXPECT_TRUE(contains(said, "velmira: standard output could not be written: No space left on device\n"))
        << said;
    if (c.badge.empty()) continue;
    EXPECT_TRUE(contains(said, "velmira: report: ")) << said;
    EXPECT_TRUE(contains(read_host(scratch / "report/index.html"), c.badge));
    EXPECT_FALSE(drive_left_behind(scratch));
  }
}

// On a terminal 50 columns wide the progress line fits in 47 (with room for the "^C" the terminal
// echoes) and is cleared before each log line and message, so it never wraps or leaves copies.
TEST(VelmiraCommand, TheProgressLineFitsTheTerminalAndIsClearedBeforeOtherOutput) {
  const ScratchDir scratch;
  std::ofstream(scratch / "short.json") << kShortScenario;
  const std::string scenario = (scratch / "short.json").string();
  const std::string report = (scratch / "report").string();
  const std::string tmp = command_temporary_folder(scratch).string();
  winsize size{};
  size.ws_row = 24;
  size.ws_col = 50;
  int terminal = -1;
  const pid_t child = forkpty(&terminal, nullptr, nullptr, &size);
  ASSERT_GE(child, 0);
  if (child == 0) {
    setenv("TMPDIR", tmp.c_str(), 1);
    execl(VELMIRA_EXE, VELMIRA_EXE, "--scenario", scenario.c_str(), "--out", report.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string seen;
  char buf[4096];
  ssize_t n = 0;
  while ((n = read(terminal, buf, sizeof buf)) > 0) seen.append(buf, static_cast<std::size_t>(n));
  close(terminal);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1) << seen;

  const std::string clear = "\r\033[K";
  int drawn = 0;
  for (std::size_t at = seen.find("  virtual "); at != std::string::npos;
       at = seen.find("  virtual ", at + 1)) {
    ++drawn;
    EXPECT_EQ(seen.compare(at - clear.size(), clear.size(), clear), 0) << "drawn in place";
    const std::size_t end = seen.find_first_of("\r\n", at);
    EXPECT_LE(std::min(end, seen.size()) - at, 47u) << seen.substr(at, end - at);
    // What follows a drawn line is a clearing or the next drawing, never text after it.
    if (end != std::string::npos) {
      EXPECT_EQ(seen.compare(end, clear.size(), clear), 0);
    }
  }
  EXPECT_GT(drawn, 0) << seen;
}

// ---- scripts/run.sh ---------------------------------------------------------------------------

// The script on a copy of the repository whose build steps do nothing and whose velmira writes
// down where it was started and with what: it runs in the caller's folder, passes the options on
// as they are, and adds its own --out only when none is given.
TEST(RunScript, PassesTheOptionsOnInTheCallersFolder) {
  const ScratchDir scratch;
  const fs::path repo = scratch / "repo";
  fs::create_directories(repo / "scripts");
  fs::create_directories(repo / "build/app");
  fs::create_directories(scratch / "bin");
  fs::create_directories(scratch / "elsewhere");
  fs::copy_file(fs::path(VELMIRA_SOURCE_DIR) / "scripts/run.sh", repo / "scripts/run.sh");
  const fs::path calls = scratch / "calls.txt";
  const auto stub = [](const fs::path& path, const std::string& body) {
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
  };
  stub(repo / "scripts/install-deps.sh", "exit 0");
  stub(scratch / "bin/cmake", "exit 0");
  stub(repo / "build/app/velmira", "printf '%s\\n' \"$PWD\" \"$@\" >'" + calls.string() + "'");

  const std::string elsewhere = fs::canonical(scratch / "elsewhere").string();
  const std::string root = fs::canonical(repo).string();
  struct Case {
    std::string args;
    std::string seen;  // the folder, then each argument, a line each
  } cases[] = {
      {"--out DIR --scenario REL.json", elsewhere + "\n--out\nDIR\n--scenario\nREL.json\n"},
      {"-o DIR", elsewhere + "\n-o\nDIR\n"},
      {"--out=DIR", elsewhere + "\n--out=DIR\n"},
      {"-oDIR --quiet", elsewhere + "\n-oDIR\n--quiet\n"},
      {"--scenario REL.json",
       elsewhere + "\n--out\n" + root + "/velmira-report\n--scenario\nREL.json\n"},
  };
  for (const Case& c : cases) {
    fs::remove(calls);
    const std::string cmd = "cd '" + elsewhere + "' && PATH='" + (scratch / "bin").string() +
                            ":'\"$PATH\" bash ../repo/scripts/run.sh " + c.args + " 2>/dev/null";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << c.args;
    EXPECT_EQ(read_host(calls), c.seen) << c.args;
  }
}

// ---- --check and the built-in default scenario ------------------------------------------------

TEST(VelmiraCommand, CheckShowsWhatWouldRunWithoutRunning) {
  const ScratchDir scratch;
  const CommandResult r = velmira_command(scratch, "--check");
  EXPECT_EQ(r.status, 0) << r.err;
  for (const char* part :
       {"scenario built-in default: The shipped settings", "search \"纯棉连衣裙\"",
        "for the shop \"暮云裁衣坊\": its item 41000012345",
        "on result page 3, position 5 (counted from 0", "QQ \"验货小组\"",
        "WangWang \"暮云裁衣坊掌柜\"", "00:00:03.000 click Main_f.btnRun", "faults: none",
        "time limit 01:00:00.000"}) {
    EXPECT_TRUE(contains(r.out, part)) << part << "\n" << r.out;
  }
  EXPECT_FALSE(contains(r.out, "[00:")) << "it ran";
  EXPECT_EQ(r.err, "") << "nothing to warn of";
  EXPECT_FALSE(fs::exists(scratch / "velmira-report"));
  EXPECT_FALSE(drive_left_behind(scratch));
}

// Keys left out are empty, not the default's: a scenario of a time limit alone runs nothing,
// and both the check and the run say so before it idles to its limit.
TEST(VelmiraCommand, AScenarioThatStartsNoRunAndHasNoChatWindowsIsWarnedOf) {
  const ScratchDir scratch;
  std::ofstream(scratch / "idle.json") << R"({"time_limit": "60s"})";
  const std::string warnings =
      "velmira: idle.json: no action starts a run (a click on Main_f.btnRun, or the hotkey "
      "Ctrl+1)\n"
      "velmira: idle.json: no QQ chat window for the contact \"验货小组\" that the console sends "
      "its screenshots to (settings RunTime 接收截图QQ昵称)\n"
      "velmira: idle.json: no WangWang chat window for the account \"暮云裁衣坊掌柜\" that the "
      "canned chat sends its lines to (settings RunTime 是否旺旺假聊, 旺旺假聊账号)\n";
  const CommandResult check = velmira_command(scratch, "--check --scenario idle.json");
  EXPECT_EQ(check.status, 0);
  EXPECT_EQ(check.err, warnings);
  EXPECT_TRUE(contains(check.out, "velmira: the scenario can be run")) << check.out;
  const CommandResult run = velmira_command(scratch, "--quiet --scenario idle.json");
  EXPECT_EQ(run.status, 1) << "the time limit came first";
  EXPECT_EQ(run.err, warnings);
}

// A typed text may hold control characters (a line break typed into a memo): the listing of
// --check and the streamed run log show them escaped as the report's line files do, so no
// escape sequence reaches the terminal and nothing is cut at a NUL.
TEST(VelmiraCommand, ControlCharactersOfTypedTextsAreShownEscaped) {
  const ScratchDir scratch;
  // The contact typed with an escape sequence and a NUL: Run finds no chat window of that name
  // and logs it.
  std::ofstream(scratch / "typed.json") << R"({
    "chat_windows": [ { "kind": "qq", "name": "验货小组" } ],
    "actions": [
      { "at": "2s", "do": "type", "form": "Main_f", "control": "dxeRevScrQQName", "text": "验\u001b[2J组\u0000c\\d" },
      { "at": "2500ms", "do": "type", "form": "Main_f", "control": "dxeMainItemPageHeader", "text": "行一\r\n行二" },
      { "at": "3s", "do": "click", "form": "Main_f", "control": "btnRun" }
    ],
    "time_limit": "8s"
  })";
  const auto raw_control = [](const std::string& bytes) {
    return std::any_of(bytes.begin(), bytes.end(), [](char c) {
      const auto byte = static_cast<unsigned char>(c);
      return (byte < 0x20 && c != '\n') || byte == 0x7f;
    });
  };
  const CommandResult check = velmira_command(scratch, "--check --scenario typed.json");
  EXPECT_EQ(check.status, 0) << check.err;
  EXPECT_FALSE(raw_control(check.out)) << check.out;
  EXPECT_TRUE(contains(check.out, "\n    00:00:02.000 type \"验\\x1b[2J组\\x00c\\\\d\" into Main_f.dxeRevScrQQName\n"))
      << check.out;
  EXPECT_TRUE(contains(check.out, "\n    00:00:02.500 type \"行一\\r\\n行二\" into Main_f.dxeMainItemPageHeader\n"))
      << check.out;

  const CommandResult run = velmira_command(scratch, "--scenario typed.json --out report");
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_FALSE(raw_control(run.out)) << run.out;
  EXPECT_TRUE(contains(run.out, "昵称=验\\x1b[2J组\\x00c\\\\d 的QQ")) << run.out;
  // The streamed line is the run log file's line.
  const std::string logged = read_host(scratch / "report/run_log.txt");
  const std::size_t at = logged.find("昵称=验");
  ASSERT_NE(at, std::string::npos);
  const std::size_t from = logged.rfind('\n', at) + 1;
  EXPECT_TRUE(contains(run.out, logged.substr(from, logged.find('\n', at) + 1 - from)));
}

// Every scenario file of the repository checks: those that run check as valid, the others give
// the run's own status and message.
TEST(VelmiraCommand, CheckAgreesWithARunOnEveryScenarioFileAndBadScenario) {
  const ScratchDir scratch;
  std::vector<fs::path> files;
  for (const char* folder : {"bench", "fuzz/corpus/fuzz_scenario"}) {
    for (const auto& entry : fs::directory_iterator(fs::path(VELMIRA_SOURCE_DIR) / folder)) {
      if (entry.path().extension() == ".json") files.push_back(entry.path());
    }
  }
  std::ofstream(scratch / "syntax.json")
      << "{\n  \"desktop\": { \"seed\": 1 }\n  \"time_limit\": 1\n}\n";
  std::ofstream(scratch / "unknown.json")
      << R"({ "chat_windows": [ { "kind": "qq", "nmae": "x" } ] })";
  std::ofstream(scratch / "place.json")
      << R"({ "site": { "place": [ { "keyword": "nowhere", "item": 41000012345, "page": 1, "position": 1 } ] } })";
  std::ofstream(scratch / "saved.json") << R"({ "site": { "saved_pages": "no-such-folder" } })";
  for (const char* name : {"syntax.json", "unknown.json", "place.json", "saved.json"})
    files.push_back(scratch / name);

  int valid = 0;
  for (const fs::path& file : files) {
    const CommandResult check = velmira_command(scratch, "--check --scenario '" + file.string() + "'");
    if (check.status == 0) {
      ++valid;
      EXPECT_TRUE(contains(check.out, "velmira: the scenario can be run")) << file;
      continue;
    }
    EXPECT_EQ(check.status, 2) << file << ": " << check.err;
    const CommandResult run = velmira_command(scratch, "--quiet --scenario '" + file.string() + "'");
    EXPECT_EQ(run.status, 2) << file;
    EXPECT_EQ(check.err, run.err) << file;
    EXPECT_EQ(check.err.rfind("velmira: bad scenario: ", 0), 0u) << check.err;
  }
  for (const char* good : {"bench/first_step.json", "fuzz/corpus/fuzz_scenario/default.json",
                           "fuzz/corpus/fuzz_scenario/readme_example.json"}) {
    const CommandResult check = velmira_command(
        scratch, "--check --scenario '" + (fs::path(VELMIRA_SOURCE_DIR) / good).string() + "'");
    EXPECT_EQ(check.status, 0) << good << ": " << check.err;
  }
  EXPECT_GE(valid, 3);
  EXPECT_FALSE(drive_left_behind(scratch));
}

TEST(VelmiraCommand, TheDefaultScenarioWrittenOutReadsBackAndGivesTheSameRun) {
  const ScratchDir scratch;
  const CommandResult printed = velmira_command(scratch, "--print-default-scenario");
  ASSERT_EQ(printed.status, 0);
  std::ofstream(scratch / "mine.json") << printed.out;
  ASSERT_EQ(velmira_command(scratch, "--quiet --out built-in").status, 0);
  ASSERT_EQ(velmira_command(scratch, "--quiet --scenario mine.json --out from-file").status, 0);
  EXPECT_TRUE(contains(read_host(scratch / "built-in/index.html"), "built-in default"));
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(scratch / "built-in")) {
    // The page names the scenario; everything else is the same run.
    if (!entry.is_regular_file() || entry.path().filename() == "index.html") continue;
    ++files;
    const fs::path other = scratch / "from-file" / fs::relative(entry.path(), scratch / "built-in");
    EXPECT_EQ(read_host(entry.path()), read_host(other)) << entry.path();
  }
  EXPECT_GT(files, 10);
}

}  // namespace
