// Whole runs of the program on scenario worlds, in virtual time: the default run and what the
// contact receives, chat windows closed and reopened, a pause, a folder of saved pages, and
// the velmira command's answers to bad scenarios.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/runner.h"
#include "platform/queue.h"
#include "run_checks.h"
#include "sim/site.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/velmira_command.h"

namespace {
namespace fs = std::filesystem;

using namespace run_checks;

// Builds a scenario from the default text by finding its 3s btnRun click and appending the given
// actions right after it, joined by a comma, so they land in the same actions array. The default
// text must hold that click exactly as written: if find returns npos, replace throws
// std::out_of_range. For example, passing a close action yields "{ ...btnRun }, { "at": "60s",
// "do": "close", ... }".
sim::Scenario with_actions(const std::string& actions_json) {
  std::string text = sim::default_scenario_text();
  const std::string from =
      R"({ "at": "3s", "do": "click", "form": "Main_f", "control": "btnRun" })";
  text.replace(text.find(from), from.size(), from + "," + actions_json);
  return sim::parse_scenario(text, "variant.json");
}

TEST(WholeRun, TheDefaultRunSendsEveryScreenshotInOrderWithItsNoteThenTheCannedChat) {
  Runner runner(sim::default_scenario());
  const RunResult result = runner.run();
  ASSERT_EQ(result.outcome, RunResult::Outcome::completed) << result.failure;
  const auto& chats = runner.world().chats();
  int pictures = 0;
  // notes_of also counts the pictures in the transcript, so equal counts mean one screenshot for
  // each note.
  EXPECT_EQ(notes_of(*chats[0], &pictures), kDefaultNotes);
  EXPECT_EQ(pictures, static_cast<int>(kDefaultNotes.size()));
  // An empty input box means nothing was typed and left unsent.
  EXPECT_TRUE(chats[0]->input_box().empty());

  // The pictures show the browser window at the screen's origin, each one a new picture.
  std::set<std::uint64_t> distinct;
  // Each message's first piece is taken as its picture, so every message in the QQ transcript must
  // start with one.
  for (const sim::ChatMessage& m : chats[0]->transcript()) {
    const sim::PackedPicture& p = m.pieces.front().picture;
    EXPECT_EQ(p.width(), 1366);
    EXPECT_EQ(p.height(), 728);
    distinct.insert(p.checksum());
  }
  // Equal sizes mean no two screenshots had the same checksum.
  EXPECT_EQ(distinct.size(), kDefaultNotes.size());

  // The second chat window gets the canned chat: first the item's address, then the fixed lines.
  Notes canned = notes_of(*chats[1]);
  ASSERT_FALSE(canned.empty());
  EXPECT_EQ(canned.front(), sim::item_url(runner.world().site().catalog(), sim::default_item_id()));
  EXPECT_EQ(Notes(canned.begin() + 1, canned.end()), kCannedLines);
  EXPECT_TRUE(played("软件运行结束.wav"));
  // The whole default run must finish within 20 virtual minutes.
  EXPECT_LT(result.end_ms, 20u * 60 * 1000);
}

TEST(WholeRun, ChatWindowsClosedMidRunAreWaitedForAndServedWhenReopened) {
  // The WangWang window closes between the canned chat's first and second lines.
  Runner runner(with_actions(R"({ "at": "60s", "do": "close", "chat": 0 },
                                { "at": "150s", "do": "open", "chat": 0 },
                                { "at": "15:02", "do": "close", "chat": 1 },
                                { "at": "15:30", "do": "open", "chat": 1 })"));
  // The QQ window is gone from 60000 to 150000 ms, and the WangWang window from 15:02 to 15:30,
  // that is 902000 to 930000 ms.
  const RunResult result = runner.run();
  ASSERT_EQ(result.outcome, RunResult::Outcome::completed) << result.failure;
  // These log lines show that the program noticed each missing window instead of sending into it.
  EXPECT_TRUE(logged(runner, "!!!抓不到 昵称=验货小组 的QQ聊天窗口"));
  EXPECT_TRUE(logged(runner, "!!!捕捉旺旺聊天窗口失败("));
  int pictures = 0;
  EXPECT_EQ(notes_of(*runner.world().chats()[0], &pictures), kDefaultNotes);
  EXPECT_EQ(pictures, static_cast<int>(kDefaultNotes.size()));
  for (const sim::ChatMessage& m : runner.world().chats()[0]->transcript()) {
    EXPECT_FALSE(m.sent_ms > 60000 && m.sent_ms < 150000) << "sent while the window was closed";
  }
  const sim::ChatProgram& wangwang = *runner.world().chats()[1];
  Notes canned = notes_of(wangwang);
  // The item address plus every canned line: no line was lost or sent twice across the gap.
  ASSERT_EQ(canned.size(), kCannedLines.size() + 1);
  EXPECT_EQ(Notes(canned.begin() + 1, canned.end()), kCannedLines);
  ASSERT_GE(wangwang.transcript().size(), 2u);
  // The first canned line must go out before the 902000 ms close, so that the close really falls
  // between lines.
  EXPECT_LT(wangwang.transcript()[0].sent_ms, 902000u);
  for (const sim::ChatMessage& m : wangwang.transcript()) {
    EXPECT_FALSE(m.sent_ms > 902000 && m.sent_ms < 930000) << "sent while the window was closed";
  }
}

TEST(WholeRun, APausedRunGoesOnWhereItStoppedAfterRun) {
  Runner runner(with_actions(R"({ "at": "100s", "do": "hotkey", "keys": "Ctrl+2" },
                                { "at": "400s", "do": "hotkey", "keys": "Ctrl+1" })"));
  const RunResult result = runner.run();
  ASSERT_EQ(result.outcome, RunResult::Outcome::completed) << result.failure;
  EXPECT_TRUE(played("软件已暂停.wav"));
  EXPECT_TRUE(played("软件继续运行.wav"));
  EXPECT_TRUE(logged(runner, "暂停运行..."));
  EXPECT_TRUE(logged(runner, "继续运行(暂停后)..."));
  EXPECT_EQ(notes_of(*runner.world().chats()[0]), kDefaultNotes);
  for (const sim::ChatMessage& m : runner.world().chats()[0]->transcript()) {
    // The check starts at 102000, two seconds after the pause key, so a message sent just after
    // the key does not fail it; nothing may go out before the 400s resume.
    EXPECT_FALSE(m.sent_ms > 102000 && m.sent_ms < 400000) << "sent while paused";
  }
}

TEST(WholeRun, ARunOnAFolderOfSavedPagesAlone) {
  // The folder: the home page, the result page that holds the shop's item, and that item.
  const ScratchDir scratch;
  // The saved pages go in a subfolder of the scratch directory, which the scenario names
  // relatively as "saved-run".
  const fs::path dir = scratch / "saved-run";
  fs::create_directories(dir);
  {
    sim::Site site;
    const std::string item = sim::item_url(site.catalog(), sim::default_item_id());
    // The search page is saved at the result page where the default item is placed, so the run
    // finds the item without paging further.
    const int page = sim::default_item_placement().page;
    std::ofstream(dir / "home.html") << site.load({sim::home_url()}).body;
    std::ofstream(dir / "search.html")
        << site.load({sim::search_url(sim::default_keyword(), page)}).body;
    std::ofstream(dir / "item.html") << site.load({item}).body;
    // The console opens the home page without the closing slash.
    std::ofstream(dir / "pages.map") << "http://www.taobao.com home.html\n"
                                     << sim::home_url() << " home.html\n"
                                     << "http://s.taobao.com/search* search.html\n"
                                     << item << "* item.html\n";
  }
  // With comparisons, side items, favourites and review screenshots all off, the run produces only
  // the five notes checked below.
  std::ofstream(scratch / "saved.json") << R"({
    "site": { "saved_pages": "saved-run", "saved_only": true },
    "settings": { "RunTime": { "货比数": 0, "副商品数": 0, "主商品浏览秒数": 10, "是否收藏商品": false,
                               "截图累计评价": false, "截图交易记录": false } },
    "chat_windows": [ { "kind": "qq", "name": "验货小组" }, { "kind": "wangwang", "name": "暮云裁衣坊掌柜" } ],
    "actions": [ { "at": "3s", "do": "click", "form": "Main_f", "control": "btnRun" } ],
    "time_limit": "20:00"
  })";
  Runner runner(sim::load_scenario_file((scratch / "saved.json").string()));
  const RunResult result = runner.run();
  ASSERT_EQ(result.outcome, RunResult::Outcome::completed) << result.failure;
  EXPECT_EQ(notes_of(*runner.world().chats()[0]),
            (Notes{"搜索页", "搜索到所找商品", "主商品页头", "主商品页中", "主商品页尾"}));
  int saved = 0;
  // With saved_only set, every page served must come from the folder or be answered as not found.
  for (const sim::ServedPage& p : runner.world().site().served()) {
    EXPECT_TRUE(p.kind == "saved" || p.kind == "not_found") << p.url;
    saved += p.kind == "saved";
  }
  // At least the home, search and item pages came from the folder.
  EXPECT_GE(saved, 3);
}

TEST(WholeRun, TheUserAnswersTheWarningThenPicksTheContactFromTheListAndRunsAgain) {
  // The configured contact 小美 matches no chat window, so starting with Ctrl+1 raises a warning.
  // The user then confirms it, picks 验货小组 from the drop-down and starts again with btnRun.
  Runner runner(sim::parse_scenario(R"({
    "settings": { "RunTime": { "接收截图QQ昵称": "小美", "货比数": 0, "副商品数": 0, "主商品浏览秒数": 10,
                               "是否收藏商品": false, "截图累计评价": false, "截图交易记录": false } },
    "chat_windows": [ { "kind": "qq", "name": "别的群" }, { "kind": "qq", "name": "验货小组" },
                      { "kind": "wangwang", "name": "暮云裁衣坊掌柜" } ],
    "actions": [
      { "at": "2s", "do": "hotkey", "keys": "Ctrl+1" },
      { "at": "5s", "do": "answer", "button": "ok" },
      { "at": "5500", "do": "click", "form": "Main_f", "control": "tbMain" },
      { "at": "6s", "do": "drop_down", "form": "Main_f", "control": "dxeRevScrQQName", "pick": "验货小组" },
      { "at": "8s", "do": "click", "form": "Main_f", "control": "btnRun" }
    ],
    "time_limit": "20:00"
  })",
                                    "pick.json"));
  const RunResult result = runner.run();
  ASSERT_EQ(result.outcome, RunResult::Outcome::completed) << result.failure;
  EXPECT_TRUE(logged(runner, "!!!找不到 昵称=小美 的QQ对话窗口"));
  // Every scripted user action must have been carried out; the message gives its reason otherwise.
  for (const sim::UserRecord& r : runner.world().user().records())
    EXPECT_TRUE(r.done) << r.what << ": " << r.why;
  // The other group, 别的群, never gets a message.
  EXPECT_TRUE(runner.world().chats()[0]->transcript().empty());
  EXPECT_EQ(notes_of(*runner.world().chats()[1]),
            (Notes{"搜索页", "搜索到所找商品", "主商品页头", "主商品页中", "主商品页尾"}));
}

TEST(WholeRun, AConsoleClosedByTheUserEndsTheProgramBeforeTheRunCompletes) {
  // The console asks whether to stop; the user's answer after the think time is its first button.
  Runner runner(with_actions(R"({ "at": "60s", "do": "close", "window": "Velmira" })"));
  const RunResult result = runner.run();
  // Closing the console ends the program, which is reported as ended rather than completed.
  EXPECT_EQ(result.outcome, RunResult::Outcome::ended);
  EXPECT_GT(result.end_ms, 60000u);
  // The stop lands within ten seconds of the 60s close, leaving room for the confirmation and the
  // think time.
  EXPECT_LT(result.end_ms, 70000u);
  EXPECT_TRUE(logged(runner, "终止运行..."));
}

TEST(WholeRun, ATimeLimitBeforeTheEndIsReportedAsSuch) {
  std::string text = sim::default_scenario_text();
  // The 7 characters are the quoted "60:00" limit, replaced by a two-minute one, so the run stops
  // at exactly 120000 ms.
  text.replace(text.find("\"60:00\""), 7, "\"02:00\"");
  Runner runner(sim::parse_scenario(text, "short.json"));
  const RunResult result = runner.run();
  EXPECT_EQ(result.outcome, RunResult::Outcome::time_limit);
  EXPECT_EQ(result.end_ms, 120000u);
}

// The outcome's time is when the run stopped, after the last event it handled: a screenshot
// under way at the time limit or at a stop request goes on past it, and no entry of the report
// is later than the time it states.
TEST(WholeRun, NoEntryOfTheReportIsLaterThanTheOutcomesTime) {
  // Both cases stop the run at the same 30000 ms: one through a time limit, the other through a
  // stop request.
  const struct {
    const char* name;
    bool stop_requested;
    RunResult::Outcome outcome;
  } cases[] = {
      {"TimeLimit", false, RunResult::Outcome::time_limit},
      {"StopRequest", true, RunResult::Outcome::interrupted},
  };
  constexpr std::uint64_t kAtMs = 30000;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = sim::default_scenario_text();
    // For the stop case the limit is replaced by itself, so only the scheduled request stops the
    // run.
    text.replace(text.find("\"60:00\""), 7, c.stop_requested ? "\"60:00\"" : "\"30s\"");
    Runner runner(sim::parse_scenario(text, "c.json"));
    if (c.stop_requested)
      platform::schedule(kAtMs, [&runner] { runner.request_stop(); }, "test: Ctrl+C");
    const RunResult result = runner.run();
    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_GE(result.end_ms, kAtMs);
    const ScratchDir scratch;
    std::string error;
    ASSERT_TRUE(runner.write_report((scratch / "r").string(), error)) << error;
    const std::string timeline = read_host(scratch / "r" / "timeline.txt");
    // Takes the last entry's opening '[' plus the next 12 characters. The search starts at
    // size()-2 so that a final newline is skipped, and the +1 steps past the "\n".
    const std::string last_time = timeline.substr(timeline.rfind("\n[", timeline.size() - 2) + 1, 13);
    const std::string end_time = "[" + sim::format_virtual_ms(result.end_ms);
    // The comparison is on strings, which matches time order as long as format_virtual_ms gives
    // fixed-width text.
    EXPECT_LE(last_time, end_time) << "the outcome's time is earlier than the report's last entry";
    // The HTML report must state the same end time as the outcome.
    EXPECT_NE(read_host(scratch / "r" / "index.html").find("</span>at virtual time " + end_time.substr(1)),
              std::string::npos);
  }
}

// The command itself: exit status and message for bad scenarios and command lines.
// The command with its report in `out`, printing only its outcome.
CommandResult run_velmira(const ScratchDir& scratch, const std::string& args,
                          const std::string& out = "velmira-report") {
  // Runs the command quietly with its report written under the scratch directory, by default in
  // velmira-report.
  return velmira_command(scratch, "--quiet --out " + (scratch / out).string() + " " + args);
}

TEST(VelmiraCommand, BadScenariosAndCommandLinesExitWithStatus2AndSayWhere) {
  const ScratchDir scratch;
  const fs::path syntax = scratch / "syntax.json";
  const fs::path unknown = scratch / "unknown.json";
  std::ofstream(syntax) << "{\n  \"desktop\": { \"seed\": 1 }\n  \"time_limit\": \"10:00\"\n}\n";
  std::ofstream(unknown)
      << "{\n  \"chat_windows\": [\n    { \"kind\": \"qq\", \"nmae\": \"x\" }\n  ]\n}\n";
  struct Case {
    std::string args;
    std::string message;
  } cases[] = {
      {"--scenario " + syntax.string(), syntax.string() + ":3:14: not valid JSON"},
      {"--scenario " + unknown.string(),
       unknown.string() + ":3:21: chat_windows[0].nmae: unknown key 'nmae'"},
      {"--scenario /no/such/file.json", "--scenario"},
      {"--seed many", "--seed"},
      {"--colour", "--colour"},
  };
  for (const Case& c : cases) {
    const CommandResult r = run_velmira(scratch, c.args);
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  // --help is the only case here that exits with status 0.
  EXPECT_EQ(run_velmira(scratch, "--help").status, 0);
}

TEST(VelmiraCommand, SameScenarioAndSeedGiveTheSameReportByteForByte) {
  const ScratchDir scratch;
  const fs::path a = scratch / "det-a";
  const fs::path b = scratch / "det-b";
  std::ofstream(scratch / "det.json") << R"({
    "settings": { "RunTime": { "货比数": 1, "副商品数": 0, "主商品浏览秒数": 10, "是否收藏商品": false,
                               "截图累计评价": false, "截图交易记录": false, "货比浏览秒数": 10 } },
    "chat_windows": [ { "kind": "qq", "name": "验货小组" }, { "kind": "wangwang", "name": "暮云裁衣坊掌柜" } ],
    "actions": [ { "at": "3s", "do": "click", "form": "Main_f", "control": "btnRun" } ]
  })";
  const std::string scenario =
      "--seed 9 --scenario " + (scratch / "det.json").string();
  ASSERT_EQ(run_velmira(scratch, scenario, "det-a").status, 0);
  ASSERT_EQ(run_velmira(scratch, scenario, "det-b").status, 0);
  // Both runs use seed 9 and the same scenario, so their report folders must match file for file.
  expect_same_files(a, b);
  int files = 0;
  // Counts regular files in the whole report tree, subfolders included, so that an almost empty
  // report cannot pass the comparison.
  for (const auto& entry : fs::recursive_directory_iterator(a)) files += entry.is_regular_file();
  EXPECT_GT(files, 10);
}

}  // namespace
