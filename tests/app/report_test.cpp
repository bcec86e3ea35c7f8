// The report of whole runs: the default run's summary, gallery and folds, a run that stood still
// on a stalled page, a saved-pages run that browsed a page not found, and the default report as
// a real browser shows it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "app/runner.h"
#include "platform/text.h"
#include "run_checks.h"
#include "sim/site.h"
#include "tests/support/report_files.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/velmira_command.h"

namespace {
namespace fs = std::filesystem;

using namespace run_checks;

// Runs a scenario and writes its report into the scratch folder; returns index.html.
std::string run_and_report(Runner& runner, const fs::path& folder) {
  // The outcome is not checked here; each test reads it afterwards through runner.result() or from
  // the report itself.
  runner.run();
  std::string error;
  // EXPECT rather than ASSERT: on a failed write the test goes on with the error text shown, and
  // the checks on the page read whatever index.html exists.
  EXPECT_TRUE(runner.write_report(folder.string(), error)) << error;
  // The sections of this page are then cut out by report_section and searched by plain substring.
  return read_host(folder / "index.html");
}

TEST(RunReport, TheDefaultRunShowsItsSummaryNoProblemsTheGalleryAndFoldedCountdowns) {
  const ScratchDir scratch;
  Runner runner(sim::default_scenario());
  const std::string html = run_and_report(runner, scratch / "report");
  // ASSERT stops the test here, so the counts and gallery below are only compared for a run that
  // completed.
  ASSERT_EQ(runner.result().outcome, RunResult::Outcome::completed);

  // The badge is followed directly by the end time in virtual-time format and by a clock reading
  // matched only up to its minute, so the seconds there are not pinned.
  EXPECT_NE(html.find("<span class=\"badge ok\">completed</span>at virtual time " +
                      sim::format_virtual_ms(runner.result().end_ms) + ", 2014-05-01 08:44:"),
            std::string::npos);
  const std::string settings = report_section(html, "settings");
  // Each fragment is looked up on its own in the settings section, so their order there is not
  // tested.
  for (const char* part : {"at the fresh start at 00:00:03.000", "纯棉连衣裙", "暮云裁衣坊",
                           "the home page", "QQ 验货小组", "on: WangWang 暮云裁衣坊掌柜, every 5 s, 5 lines",
                           "3, 60 s each; note 货比"}) {
    EXPECT_NE(settings.find(part), std::string::npos) << part;
  }
  const std::string counts = report_section(html, "counts");
  // A count and the link to the chat's transcript are matched together, so a picture sent to
  // another chat window would change the text.
  for (const char* part :
       {"screenshot requests accepted: 27", "pictures sent: 27<ul><li>27 to <a href=\"chats/1-qq/transcript.txt\">",
        "pictures pasted but never sent: 0",
        "canned lines sent: 6 of 6 (6 to <a href=\"chats/2-wangwang/transcript.txt\">"}) {
    EXPECT_NE(counts.find(part), std::string::npos) << part;
  }
  // A run without problems shows the literal paragraph None, not an empty section.
  EXPECT_NE(report_section(html, "problems").find("<p>None.</p>"), std::string::npos);

  // The gallery: every picture in order with its note.
  const std::string gallery = report_section(html, "pictures");
  // Group 1 is the picture's path, such as chats/1-qq/001.png, and the backreference makes the img
  // src repeat the link's href; group 2 is the note up to the next tag.
  const std::regex figure(
      "<figure><a href=\"(chats/1-qq/\\d{3}\\.png)\"><img src=\"\\1\"[^>]*></a><figcaption>\\d+\\. "
      "<span class=\"t\">[0-9:.]+</span><br><span class=\"note\">([^<]*)</span>");
  Notes notes;
  for (std::sregex_iterator it(gallery.begin(), gallery.end(), figure), end; it != end; ++it) {
    const std::string note = (*it)[2];
    // A picture shown as (no note) is compared as an empty note, so the list lines up with
    // kDefaultNotes entry for entry.
    notes.push_back(note == "(no note)" ? "" : note);
    // The linked file must exist under the report folder, not only be named in the page.
    EXPECT_TRUE(fs::exists(scratch / "report" / (*it)[1].str())) << (*it)[1];
  }
  EXPECT_EQ(notes, kDefaultNotes);

  // Countdowns fold into rows of the timeline; timeline.txt keeps every line.
  const std::string timeline = report_section(html, "timeline");
  // At least 20 folds, and fewer table rows than half the run-log lines, show that countdown lines
  // are gathered rather than each given a row.
  EXPECT_GE(count_of(timeline, "<details>"), 20u);
  EXPECT_NE(timeline.find("已成功打开淘宝首页(1秒)"), std::string::npos);
  // The fold's summary gives its line count and the time of its last line.
  EXPECT_NE(timeline.find("9 lines in all, the last at 00:00:14.800"), std::string::npos);
  EXPECT_LT(count_of(timeline, "<tr"), runner.run_log().size() / 2);
  // timeline.txt keeps one run-log entry for every line of the run log, folded or not.
  EXPECT_EQ(count_of(read_host(scratch / "report" / "timeline.txt"), "] run log: "),
            runner.run_log().size());
  EXPECT_NE(timeline.find("<span class=\"note\">loaded: http://www.taobao.com</span>"),
            std::string::npos);
}

// The text of `more` follows a comma and is closed by the brace, so it must hold at least one
// further top-level key.
sim::Scenario small_run(const std::string& more) {
  return sim::parse_scenario(R"({ "desktop": { "seed": 1 }, "site": { "page_size": "small" },
    "chat_windows": [ { "kind": "qq", "name": "验货小组" }, { "kind": "wangwang", "name": "暮云裁衣坊掌柜" } ],
    "actions": [ { "at": "3s", "do": "click", "form": "Main_f", "control": "btnRun" } ], )" +
                                 more + "}",
                             "small.json");
}

TEST(RunReport, ARunOnAStalledPageShowsWhereItStoodStill) {
  const ScratchDir scratch;
  // Every load of the second result page stalls; the three-minute limit ends the run.
  Runner runner(small_run(R"("faults": { "stalled_pages": [ "*&s=44*" ] }, "time_limit": "03:00")"));
  const std::string html = run_and_report(runner, scratch / "report");
  EXPECT_NE(html.find("<span class=\"badge bad\">time limit</span>at virtual time 00:03:00.000"),
            std::string::npos);
  // The second result page never came: the first one stayed, its countdown ran out.
  const sim::LogEntry& last = runner.run_log().back();
  // Nothing was logged after the first minute, so the report must place the standstill at this
  // last line.
  EXPECT_LT(last.at_ms, 60000u);
  const std::string problems = report_section(html, "problems");
  // The line's text appears HTML-escaped, its two > signs as &gt;.
  EXPECT_NE(problems.find("No progress since <b>" + sim::format_virtual_ms(last.at_ms) +
                          "</b>. The last run-log line: <span class=\"note\">[Velmira提示]&gt;&gt;打开淘宝搜索页2成功("),
            std::string::npos)
      << problems;
  EXPECT_NE(problems.find("The browser window showed: <code>http://s.taobao.com/search?q="),
            std::string::npos);
  EXPECT_NE(problems.find("淘宝搜索)</code>"), std::string::npos);
  EXPECT_NE(problems.find(": <code>stalled: http://s.taobao.com/search?q="), std::string::npos);
  // The scenario section escapes the pattern's & and its quotes.
  EXPECT_NE(report_section(html, "scenario").find("pages &quot;*&amp;s=44*&quot;: loads never complete"),
            std::string::npos);
  EXPECT_NE(report_section(html, "timeline").find("<tr class=\"load bad\">"), std::string::npos);
}

// The slow fault has times 1, so only the first load of the second result page is delayed, by 600
// s; the Stop at 90 s, Yes at 92 s and fresh start at 95 s leave it unanswered.
TEST(RunReport, ALoadThatAFreshStartReplacedBeforeItArrivedShowsAsReplaced) {
  const ScratchDir scratch;
  Runner runner(sim::parse_scenario(R"({ "desktop": { "seed": 1 }, "site": { "page_size": "small" },
    "chat_windows": [ { "kind": "qq", "name": "验货小组" }, { "kind": "wangwang", "name": "暮云裁衣坊掌柜" } ],
    "faults": { "pages": [ { "match": "*&s=44*", "fault": "slow", "extra_ms": 600000, "times": 1 } ] },
    "actions": [ { "at": "3s", "do": "click", "form": "Main_f", "control": "btnRun" },
                 { "at": "90s", "do": "hotkey", "keys": "Ctrl+3" },
                 { "at": "92s", "do": "answer", "button": "yes" },
                 { "at": "95s", "do": "hotkey", "keys": "Ctrl+1" } ],
    "time_limit": "03:00" })",
                                     "replaced.json"));
  const std::string html = run_and_report(runner, scratch / "report");
  const std::string timeline = read_host(scratch / "report" / "timeline.txt");
  // The slow second result page never arrived; the new run's came and loaded.
  EXPECT_EQ(count_of(timeline, "page load: replaced: http://s.taobao.com/search?q="), 1u) << timeline;
  EXPECT_EQ(count_of(timeline, "page load: loaded: http://s.taobao.com/search?q=纯棉连衣裙&commend=all&ie=utf8&s=44"),
            1u)
      << timeline;
  EXPECT_NE(report_section(html, "counts").find("1 replaced)"), std::string::npos);
}

// A page or a frame whose document had not arrived when the run ended is under way: in the
// counts, the list and where the run stood still; what arrived before it is loaded.
TEST(RunReport, ALoadStillOnItsWayWhenTheRunEndsShowsAsUnderWay) {
  // Every load takes 20 s while the run ends at 12 s, so the home page requested after the Run
  // click never arrives.
  sim::Scenario slow_home = sim::default_scenario();
  slow_home.site.latency_min_ms = slow_home.site.latency_max_ms = 20000;
  slow_home.time_limit_ms = 12000;
  // Each case gives the counts line, the page-load lines of timeline.txt in order, and the text
  // where the problems place the standstill.
  const struct {
    const char* name;
    sim::Scenario scenario;
    const char* counts;
    std::vector<std::string> load_lines;  // of timeline.txt, after "page load: "
    const char* still;                    // the last page load where the run stood still
  } cases[] = {
      {"the home page", slow_home, "page loads: 1 (1 under way)</li>",
       {"under way when the run ended: http://www.taobao.com"},
       "The last page load, at 00:00:03.100: <code>under way when the run ended: http://www.taobao.com</code>"},
      {"the home page's frame",
       small_run(R"("faults": { "pages": [ { "match": "*/frame/member.htm", "fault": "slow", "extra_ms": 600000 } ] },
                   "time_limit": "00:20")"),
       "page loads: 2 (1 loaded, 1 under way)</li>",
       {"loaded: http://www.taobao.com",
        "under way when the run ended: http://www.taobao.com/frame/member.htm (frame)"},
       "<code>under way when the run ended: http://www.taobao.com/frame/member.htm (frame)</code>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ScratchDir scratch;
    Runner runner(c.scenario);
    const std::string html = run_and_report(runner, scratch / "report");
    ASSERT_EQ(runner.result().outcome, RunResult::Outcome::time_limit);
    EXPECT_NE(report_section(html, "counts").find(c.counts), std::string::npos) << report_section(html, "counts");
    std::vector<std::string> load_lines;
    std::istringstream timeline(read_host(scratch / "report" / "timeline.txt"));
    for (std::string line; std::getline(timeline, line);) {
      // "] page load: " is 13 characters long, so the substring starts at the load's own text.
      if (const std::size_t at = line.find("] page load: "); at != std::string::npos)
        load_lines.push_back(line.substr(at + 13));
    }
    // The whole list is compared, so an extra or reordered load line also fails.
    EXPECT_EQ(load_lines, c.load_lines);
    EXPECT_NE(report_section(html, "problems").find(c.still), std::string::npos) << report_section(html, "problems");
  }
}

TEST(RunReport, ASavedPagesRunWithAMissingMapLineShowsThePageNotFound) {
  // The folder holds the home page and the item, but the map has no line for the result pages.
  const ScratchDir scratch;
  const fs::path dir = scratch / "saved-run";
  fs::create_directories(dir);
  {
    // A default site renders the home page once for the saved folder; the map points both the bare
    // host and home_url() at that file and names no result page.
    sim::Site site;
    std::ofstream(dir / "home.html") << site.load({sim::home_url()}).body;
    std::ofstream(dir / "pages.map") << "http://www.taobao.com home.html\n"
                                     << sim::home_url() << " home.html\n";
  }
  // In the typed text the JSON escapes give a CR LF between the two lines and one trailing
  // backslash; btnNoSuch names no control of the form.
  std::ofstream(scratch / "saved.json") << R"({
    "site": { "saved_pages": "saved-run", "saved_only": true },
    "chat_windows": [ { "kind": "qq", "name": "验货小组" }, { "kind": "wangwang", "name": "暮云裁衣坊掌柜" } ],
    "actions": [ { "at": "1500", "do": "click", "form": "Main_f", "control": "tbWWMsg" },
                 { "at": "2s", "do": "type", "form": "Main_f", "control": "memWangWangMsg",
                   "text": "你好\r\n在吗？\\" },
                 { "at": "2500", "do": "click", "form": "Main_f", "control": "btnNoSuch" },
                 { "at": "3s", "do": "click", "form": "Main_f", "control": "btnRun" } ],
    "time_limit": "01:00"
  })";
  Runner runner(sim::load_scenario_file((scratch / "saved.json").string()));
  const std::string html = run_and_report(runner, scratch / "report");

  const std::string not_found = "not found: http://s.taobao.com/search?q=";
  EXPECT_NE(report_section(html, "timeline").find("<tr class=\"load bad\"><td class=\"t\">"),
            std::string::npos);
  EXPECT_NE(report_section(html, "timeline").find(not_found), std::string::npos);
  EXPECT_NE(read_host(scratch / "report" / "timeline.txt").find("] page load: " + not_found),
            std::string::npos);
  EXPECT_NE(report_section(html, "scenario").find("saved pages saved-run alone"), std::string::npos);
  // The search page not found, the script looks for the item again each second to the end, its
  // alarm inside the status line: the run stood still from the first of them.
  const std::string alarm = "!!!找不到指定商品!!!";
  // The first run-log line holding the alarm, which may carry other text around it.
  const auto first_alarm =
      std::find_if(runner.run_log().begin(), runner.run_log().end(),
                   [&](const sim::LogEntry& e) { return text::contains(e.text, alarm); });
  ASSERT_NE(first_alarm, runner.run_log().end());
  // The run log still ends on the alarm, so the run never got past the missing page.
  EXPECT_TRUE(text::contains(runner.run_log().back().text, alarm));
  // The report's standstill time must be that first alarm's, not the last log line's.
  EXPECT_NE(report_section(html, "problems")
                .find("No progress since <b>" + sim::format_virtual_ms(first_alarm->at_ms) +
                      "</b>: from then on the run log repeated"),
            std::string::npos);

  // The typed text with its line break stays one entry a line; the click that could not be done
  // is a problem with its reason.
  const std::string actions = read_host(scratch / "report" / "user_actions.txt");
  // One line a recorded user action: the typed CR LF is written escaped, so it adds no line break.
  EXPECT_EQ(count_of(actions, "\n"), runner.world().user().records().size());
  // The file shows the CR LF as the letters \r\n and doubles the trailing backslash.
  EXPECT_NE(actions.find("memWangWangMsg: 你好\\r\\n在吗？\\\\\n"), std::string::npos) << actions;
  EXPECT_NE(report_section(html, "problems").find("click Main_f.btnNoSuch -- not done: no such control"),
            std::string::npos);
}

TEST(RunReport, AMessageBoxAndTheRunLogsAlarmsAreProblems) {
  const ScratchDir scratch;
  // No QQ window carries this nickname, so the search for the contact's window fails.
  Runner runner(small_run(
      R"("settings": { "RunTime": { "接收截图QQ昵称": "小美" } }, "time_limit": "00:20")"));
  const std::string html = run_and_report(runner, scratch / "report");
  const std::string problems = report_section(html, "problems");
  const std::string missing = "!!!找不到 昵称=小美 的QQ对话窗口！请先确认是否已打开！";
  // The same missing-window text shows both as a message box and as a run-log line.
  EXPECT_NE(problems.find("message box: <span class=\"note\">警示: " + missing),
            std::string::npos)
      << problems;
  EXPECT_NE(problems.find("run log: <span class=\"note\">" + missing), std::string::npos);
  // The standstill time is pinned to 00:00:04.500, where the missing-window line was logged.
  EXPECT_NE(problems.find("No progress since <b>00:00:04.500</b>. The last run-log line: <span class=\"note\">" + missing), std::string::npos);
  // The canned chat never started, so its count reads none rather than 0 of 6.
  EXPECT_NE(report_section(html, "counts").find("canned lines sent: none"), std::string::npos);
}

// The settings show the counts and seconds the run reads: a text typed beyond a spin editor's
// range reads as its bound.
TEST(RunReport, TheSettingsShowTheCountsTheRunUses) {
  const ScratchDir scratch;
  Runner runner(sim::parse_scenario(R"({ "site": { "page_size": "small" },
    "chat_windows": [ { "kind": "qq", "name": "验货小组" }, { "kind": "wangwang", "name": "暮云裁衣坊掌柜" } ],
    "actions": [ { "at": "2s", "do": "type", "form": "Main_f", "control": "dxeOtherShopCount", "text": "12" },
                 { "at": "3s", "do": "click", "form": "Main_f", "control": "btnRun" } ],
    "time_limit": "00:10" })",
                                    "typed.json"));
  const std::string settings = report_section(run_and_report(runner, scratch / "report"), "settings");
  // Twelve was typed, but the row shows the 5 the run reads.
  EXPECT_NE(settings.find("<tr><th>comparison items</th><td>5, 60 s each;"), std::string::npos)
      << settings;
}

// Runs the velmira command on the default scenario with its report in `report`.
CommandResult velmira_default_run(const ScratchDir& scratch, const fs::path& report) {
  // --quiet and --out go to the velmira command; no scenario file is passed.
  return velmira_command(scratch, "--quiet --out " + report.string());
}

TEST(RunReport, TheSameScenarioAndSeedGiveTheSameReportByteForByte) {
  const ScratchDir scratch;
  // Both runs share one scratch folder and differ only in their report folder.
  for (const char* report : {"first", "second"}) {
    const CommandResult run = velmira_default_run(scratch, scratch / report);
    ASSERT_EQ(run.status, 0) << run.err;
  }
  // Every file of the two reports must match byte for byte.
  expect_same_files(scratch / "first", scratch / "second");
}

// The default report as Debian's chromium renders it from disk: a page of our own in the
// scratch folder holds the report in a frame and, once everything has loaded, writes what it
// finds there into its own DOM, which chromium prints.
TEST(RunReport, TheDefaultReportOpensInARealBrowserWithEveryPictureLoaded) {
  const ScratchDir scratch;
  const fs::path report = scratch / "velmira-report";
  const CommandResult run = velmira_default_run(scratch, report);
  ASSERT_EQ(run.status, 0) << run.err;

  // A fixed path: without chromium the test fails with the install hint rather than being skipped.
  const char* const kChromium = "/usr/bin/chromium";
  ASSERT_TRUE(fs::exists(kChromium)) << "chromium is missing: scripts/install-deps.sh installs it";
  // The page reads the frame's DOM, which the --allow-file-access-from-files switch below permits
  // for file pages; a thrown error is written out as error= instead of stopping the script.
  std::ofstream(scratch / "look.html") << R"(<!DOCTYPE html>
<html><body><iframe id="report" src="velmira-report/index.html" width="1366" height="800"></iframe>
<script>
window.addEventListener('load', function () {
  var out = [];
  try {
    var d = document.getElementById('report').contentDocument;
    var badge = d.querySelector('.badge');
    out.push('outcome=' + (badge ? badge.textContent : 'none'));
    out.push('gallery=' + d.querySelectorAll('.gallery img').length);
    // A cut-off file still gives a picture of its full size: its last pixel, opaque in every
    // picture of the report, shows it was decoded to the end.
    var canvas = document.createElement('canvas');
    var ground = canvas.getContext('2d');
    var whole = function (img) {
      canvas.width = img.naturalWidth;
      canvas.height = img.naturalHeight;
      ground.drawImage(img, 0, 0);
      return ground.getImageData(img.naturalWidth - 1, img.naturalHeight - 1, 1, 1).data[3] === 255;
    };
    for (var i = 0; i < d.images.length; ++i) {
      var img = d.images[i];
      out.push((img.complete && img.naturalWidth > 0 && whole(img) ? 'loaded ' : 'broken ') +
               img.getAttribute('src'));
    }
  } catch (e) {
    out.push('error=' + e);
  }
  var pre = document.createElement('pre');
  pre.id = 'seen';
  pre.textContent = out.join('\n');
  document.body.appendChild(pre);
});
</script></body></html>
)";
  // A profile of its own in the scratch folder keeps the run apart from any other chromium
  // profile.
  const fs::path profile = scratch / "chromium-profile";
  fs::create_directories(profile);
  const fs::path dom = scratch / "dom.html";
  // timeout ends a hung chromium after 120 s; the virtual-time budget lets the load handler run
  // before --dump-dom writes the DOM to dom.html, and stderr goes to chromium.err for the failure
  // message.
  const std::string chromium =
      "timeout 120 " + std::string(kChromium) +
      " --headless --no-sandbox --disable-gpu --disable-quic --no-first-run"
      " --disable-background-networking --disable-component-update --disable-sync"
      " --disable-dev-shm-usage --allow-file-access-from-files"
      " --run-all-compositor-stages-before-draw --virtual-time-budget=5000 --user-data-dir=" +
      profile.string() + " --dump-dom file://" + (scratch / "look.html").string() + " >" +
      dom.string() + " 2>" + (scratch / "chromium.err").string();
  const int status = std::system(chromium.c_str());
  // A run ended by timeout or a signal fails here with chromium's error output.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << read_host(scratch / "chromium.err");
  // What the page found, from the element it added.
  std::string seen = read_host(dom);
  const std::size_t found = seen.find("<pre id=\"seen\">");
  ASSERT_NE(found, std::string::npos) << seen;
  // The slice ends before the closing tag, so no captured path carries it.
  seen = seen.substr(found, seen.find("</pre>", found) - found) + "\n";

  EXPECT_NE(seen.find("outcome=completed"), std::string::npos) << seen;
  EXPECT_NE(seen.find("gallery=" + std::to_string(kDefaultNotes.size())), std::string::npos);
  // Any image that did not decode to its last pixel shows as broken.
  EXPECT_EQ(seen.find("broken "), std::string::npos) << seen;
  std::set<std::string> loaded;
  const std::regex line("loaded (chats/[^\\n]+)");
  for (std::sregex_iterator it(seen.begin(), seen.end(), line), end; it != end; ++it)
    loaded.insert((*it)[1]);
  // Every picture of the chats, in the gallery and beside its note in the timeline.
  std::set<std::string> pictures;
  // Paths are made relative to the report folder, as chats/1-qq/001.png, to match the src
  // attributes the page wrote.
  for (const auto& entry : fs::recursive_directory_iterator(report / "chats")) {
    if (entry.path().extension() == ".png")
      pictures.insert(fs::relative(entry.path(), report).string());
  }
  EXPECT_EQ(pictures.size(), kDefaultNotes.size());
  EXPECT_EQ(loaded, pictures);
  // `loaded` is a set; this count catches a picture that loaded in only one of its two places.
  EXPECT_EQ(count_of(seen, "loaded chats/"), 2 * kDefaultNotes.size());
}

}  // namespace
