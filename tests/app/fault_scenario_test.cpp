// Whole runs with a fault knob turned: the run waits or goes on, the run log says what happened,
// and nothing already sent, saved or collected is lost or doubled.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>

#include "app/runner.h"
#include "browser/ieWin.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/queue.h"
#include "run_checks.h"
#include "sim/site.h"

namespace {

using namespace run_checks;
using Outcome = RunResult::Outcome;

// The default run on small pages: the same course in the same virtual time, faster to build.
std::string scenario_text(const std::string& actions, const std::string& faults,
                          const std::string& settings, const std::string& chats,
                          const std::string& time_limit) {
  std::string all_actions =
      R"({ "at": "3s", "do": "click", "form": "Main_f", "control": "btnRun" })";
  if (!actions.empty()) all_actions += "," + actions;
  return R"({ "desktop": { "seed": 1 }, "site": { "page_size": "small" }, "settings": { "RunTime": {)" +
         settings + R"(} }, "chat_windows": [)" + chats + R"(], "actions": [)" + all_actions +
         R"(], "faults": {)" + faults + R"(}, "time_limit": ")" + time_limit + R"(" })";
}

const std::string kChats =
    R"({ "kind": "qq", "name": "验货小组" }, { "kind": "wangwang", "name": "暮云裁衣坊掌柜" })";

// When the fault-free run accepted each screenshot request (by its place tag) and the browser's
// completion: the faulty runs are the same run until their first fault, so these moments place
// a fault at a chosen step.
struct Baseline {
  std::map<std::string, std::uint64_t> request_ms;
  std::uint64_t done_ms = 0;
  std::uint64_t page2_arrival_ms = 0;  // the second result page's first step on it
  std::uint64_t item_frame_ms = 0;  // the found item's page arrived and asked for its frame
};

const std::string kItemHost = "http://item.taobao.com/";

const std::string kCutPrefix = "[Velmira提示]>>请求发送截屏-->>";
const std::string kDoneLine = "★★★主控台接收到ie完成任务请求★★★";
const std::string kPage2FirstLine = "[Velmira提示]>>打开淘宝搜索页2成功(1秒)";

const sim::LogEntry* last_line(const std::vector<sim::LogEntry>& log, const std::string& start) {
  for (auto it = log.rbegin(); it != log.rend(); ++it) {
    if (it->text.rfind(start, 0) == 0) return &*it;
  }
  return nullptr;
}

const sim::LogEntry* first_containing(const std::vector<sim::LogEntry>& log,
                                      const std::string& part) {
  for (const sim::LogEntry& e : log) {
    if (e.text.find(part) != std::string::npos) return &e;
  }
  return nullptr;
}

const Baseline& baseline() {
  static const Baseline b = [] {
    Runner runner(sim::parse_scenario(scenario_text("", "", "", kChats, "30:00"), "baseline.json"));
    const RunResult result = runner.run();
    EXPECT_EQ(result.outcome, Outcome::completed) << result.failure;
    EXPECT_EQ(notes_of(*runner.world().chats()[0]), kDefaultNotes);
    Baseline out;
    for (const sim::LogEntry& e : runner.screenshot_log()) {
      if (e.text.rfind(kCutPrefix, 0) == 0)
        out.request_ms[e.text.substr(kCutPrefix.size())] = e.at_ms;
    }
    if (const sim::LogEntry* e = log_line(runner, kDoneLine)) out.done_ms = e->at_ms;
    // The step also ticks on the first page while the second loads: its count starts over.
    if (const sim::LogEntry* e = last_line(runner.run_log(), kPage2FirstLine))
      out.page2_arrival_ms = e->at_ms;
    for (const sim::ServedPage& p : runner.world().site().served()) {
      if (p.frame && p.url.rfind(kItemHost, 0) == 0) {
        out.item_frame_ms = p.at_ms;
        break;
      }
    }
    EXPECT_GT(out.item_frame_ms, 0u);
    return out;
  }();
  return b;
}

const std::string kMainItemLine = "[Velmira提示]>>打开所找商品页成功(";

// The seconds a browser line counts: "...成功(12秒)...".
int seconds_in(const std::string& line) {
  const std::size_t open = line.find("成功(");
  return open == std::string::npos ? -1
                                   : std::atoi(line.c_str() + open + std::string("成功(").size());
}

std::uint64_t request(const std::string& tag) {
  const auto it = baseline().request_ms.find(tag);
  EXPECT_NE(it, baseline().request_ms.end()) << tag;
  return it == baseline().request_ms.end() ? 0 : it->second;
}

// "${TAG|OFFSET}" becomes the moment the fault-free run accepted the request TAG ("done": took
// the browser's completion; "item_frame": the found item's page arrived), moved by OFFSET
// milliseconds.
std::string expand(std::string text) {
  for (std::size_t at; (at = text.find("${")) != std::string::npos;) {
    const std::size_t bar = text.find('|', at);
    const std::size_t end = text.find('}', bar);
    const std::string tag = text.substr(at + 2, bar - at - 2);
    const std::int64_t offset = std::stoll(text.substr(bar + 1, end - bar - 1));
    const std::uint64_t base = tag == "done"         ? baseline().done_ms
                               : tag == "item_frame" ? baseline().item_frame_ms
                                                     : request(tag);
    text.replace(at, end + 1 - at, std::to_string(static_cast<std::int64_t>(base) + offset));
  }
  return text;
}

Notes without(Notes notes, const std::string& note) {
  notes.erase(std::find(notes.begin(), notes.end(), note));
  return notes;
}

Notes first(std::size_t n) {
  return Notes(kDefaultNotes.begin(), kDefaultNotes.begin() + static_cast<std::ptrdiff_t>(n));
}

// Every page served from the item host asked for its frame, and the site answered it: the
// browser found the frames of a page whose DOM calls fail as it finds them on any other.
void expect_item_frames_loaded(Runner& r) {
  int pages = 0, frames = 0;
  for (const sim::ServedPage& p : r.world().site().served()) {
    if (p.url.rfind(kItemHost, 0) != 0) continue;
    if (!p.frame) {
      ++pages;
      continue;
    }
    ++frames;
    EXPECT_TRUE(p.ok && p.not_loaded.empty()) << p.url;
  }
  EXPECT_GE(pages, 1);
  EXPECT_EQ(frames, pages);
}

int count_lines(const Runner& r, const std::string& start) {
  int n = 0;
  for (const sim::LogEntry& e : r.run_log()) n += e.text.rfind(start, 0) == 0;
  return n;
}

// Message boxes of the class library's error report that hold `text`.
int error_reports(const std::string& text) {
  int n = 0;
  for (const platform::MessageBoxRecord& box : platform::message_boxes()) {
    n += box.through_application && text::gbk_to_utf8(box.text) == text;
  }
  return n;
}

std::string settings_file_bytes() {
  return platform::read_file(sim::kSettingsFile).value_or("<none>");
}
std::string canned_file_bytes() {
  return platform::read_file(sim::kCannedLinesFile).value_or("<none>");
}

// What a case saw of the program's files at chosen moments of its run.
struct Snapshots {
  std::string settings_at_start, canned_at_start;
  std::string settings_after_first_save, canned_after_first_save;
};

struct Case {
  const char* name;
  std::string actions;  // more user actions, as JSON with "${...}" moments
  std::string faults;   // the "faults" object's keys, the same
  Outcome outcome;
  Notes notes;                         // what the contact receives, in order
  std::vector<std::string> log_lines;  // the run log holds a line beginning with each
  std::function<void(Runner&, const Snapshots&)> check = nullptr;
  std::string settings = "";
  std::string chats = kChats;
  std::string time_limit = "30:00";
  Notes canned = {};  // the canned lines after the address; empty: the shipped ones
  bool distinct_pictures = true;
  int fresh_starts = 1;  // each fresh start asks for its screenshots anew
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const Case kCases[] = {
    {"SlowPageLoadsAreWaitedFor",
     "",
     R"("pages": [ { "match": "*&s=44*", "fault": "slow", "extra_ms": 5000, "times": 1 },
                   { "match": "*item.htm*", "fault": "slow", "extra_ms": 4000, "times": 2 } ])",
     Outcome::completed,
     kDefaultNotes,
     {"[Velmira提示]>>打开淘宝搜索页2成功(1秒)"},
     [](Runner& r, const Snapshots&) {
       // The steps on the second result page begin once it has arrived.
       EXPECT_GE(last_line(r.run_log(), kPage2FirstLine)->at_ms,
                 baseline().page2_arrival_ms + 5000);
     }},

    {"AFailedPageLoadLeavesTheRunWaitingUntilTheUserStartsAfresh",
     R"({ "at": "150s", "do": "hotkey", "keys": "Ctrl+3" },
        { "at": "152s", "do": "answer", "button": "yes" },
        { "at": "155s", "do": "hotkey", "keys": "Ctrl+1" })",
     R"("pages": [ { "match": "*&s=44*", "fault": "fail", "times": 1 } ])",
     Outcome::completed,
     [] {
       Notes n = {"搜索页"};
       n.insert(n.end(), kDefaultNotes.begin(), kDefaultNotes.end());
       return n;
     }(),
     {"终止运行...", "关闭ie..."},
     [](Runner& r, const Snapshots&) {
       // Nothing was asked for between the failed load and the Stop; the new run's pictures are
       // new ones.
       std::set<std::uint64_t> second_run;
       for (const sim::ChatMessage& m : r.world().chats()[0]->transcript()) {
         EXPECT_FALSE(m.sent_ms > baseline().page2_arrival_ms && m.sent_ms < 150000);
         if (m.sent_ms > 150000) second_run.insert(m.pieces.front().picture.checksum());
       }
       EXPECT_EQ(second_run.size(), kDefaultNotes.size());
     },
     "",
     kChats,
     "30:00",
     {},
     false,
     2},

    {"AStalledPageLoadLeavesTheRunWaiting",
     "",
     R"("stalled_pages": [ "*&s=44*" ])",
     Outcome::time_limit,
     first(1),
     {},
     nullptr,
     "",
     kChats,
     "05:00"},

    {"APageThatFailsTheGateIsBrowsedAsItStands",
     "",
     R"("pages": [ { "match": "*item.htm*", "fault": "wrong_title", "times": 1 } ])",
     Outcome::completed,
     kDefaultNotes,
     {}},

    {"AResponseThatIsNoPageLeavesTheRunWaiting",
     "",
     R"("pages": [ { "match": "*item.htm*", "fault": "not_html", "times": 1 } ])",
     Outcome::time_limit,
     first(2),
     {},
     nullptr,
     "",
     kChats,
     "05:00"},

    {"APageWhoseEveryDomCallFailsLeavesTheRunWaiting", "", R"("dom_errors": [ "*item.htm*" ])",
     Outcome::time_limit, first(2), {}, nullptr, "", kChats, "05:00"},

    // Between the two scrolls of the shop's item's foot shot: the first scroll and the step's
    // count stay, so the shot is not asked for and the page goes on with its end.
    {"ADomErrorInTheMiddleOfAStepEndsItAndWhatItDidStays",
     "",
     R"("dom_errors": [ { "match": "*item.htm*", "at": ${所找商品-页尾|-700}, "for_ms": 550 } ])",
     Outcome::completed,
     without(kDefaultNotes, "主商品页尾"),
     {},
     [](Runner& r, const Snapshots&) {
       EXPECT_EQ(first_containing(r.screenshot_log(), "所找商品-页尾"), nullptr);
       // The step's count went up twice before the error (the step's own second and the foot
       // shot's first); the next step counts on from there rather than trying the shot again.
       const std::uint64_t error_ms = request("所找商品-页尾") - 700;
       int before = -1, after = -1;
       for (const sim::LogEntry& e : r.run_log()) {
         if (e.text.rfind(kMainItemLine, 0) != 0) continue;
         (e.at_ms < error_ms ? before : after) = seconds_in(e.text);
         if (e.at_ms > error_ms) break;
       }
       EXPECT_EQ(after, before + 3);
     }},

    // A page with a frame arriving while its DOM calls fail: the browser still finds and loads
    // the frame and completes the page; only the program's steps on it fail, and the run waits.
    // The fault for the whole page, from before the page arrives, and from between the page's
    // arrival and its frame's.
    {"AFramedPageWhoseEveryDomCallFailsLoadsItsFrameAndTheRunWaits", "",
     R"("dom_errors": [ "*item.taobao.com*" ])", Outcome::time_limit, first(2), {},
     [](Runner& r, const Snapshots&) { expect_item_frames_loaded(r); }, "", kChats, "05:00"},
    {"AFramedPageArrivingWhileDomCallsFailLoadsItsFrameAndTheRunWaits", "",
     R"("dom_errors": [ { "match": "*item.taobao.com*", "at": 0, "for_ms": 3600000 } ])",
     Outcome::time_limit, first(2), {},
     [](Runner& r, const Snapshots&) { expect_item_frames_loaded(r); }, "", kChats, "05:00"},
    {"DomCallsThatFailFromBetweenAPagesArrivalAndItsFramesLetItComplete", "",
     R"("dom_errors": [ { "match": "*item.taobao.com*", "at": ${item_frame|1}, "for_ms": 3600000 } ])",
     Outcome::time_limit, first(2), {},
     [](Runner& r, const Snapshots&) { expect_item_frames_loaded(r); }, "", kChats, "05:00"},

    {"AChatWindowThatNeverComesToTheFrontIsWaitedForWithoutEnd",
     "",
     "",
     Outcome::time_limit,
     {},
     {"!!!捕捉 昵称=验货小组 的QQ聊天窗口失败(1次)！将继续等待...",
      "!!!捕捉 昵称=验货小组 的QQ聊天窗口失败(100次)！将继续等待..."},
     [](Runner& r, const Snapshots&) {
       // The browser waits at its first screenshot; the picture waits on the clipboard.
       EXPECT_TRUE(gCutBusy);
       int requests = 0;
       for (const sim::LogEntry& e : r.screenshot_log())
         requests += e.text.rfind(kCutPrefix, 0) == 0;
       EXPECT_EQ(requests, 1);
     },
     "",
     R"({ "kind": "qq", "name": "验货小组", "refuses_front": true },
            { "kind": "wangwang", "name": "暮云裁衣坊掌柜" })",
     "03:00"},

    {"ChatWindowsThatComeToTheFrontLateGetEachPictureAndLineOnce",
     R"({ "at": ${首个搜索页页头|30000}, "do": "fault", "knob": "refuse_front", "chat": 0, "on": false },
        { "at": ${done|60000}, "do": "fault", "knob": "refuse_front", "chat": 1, "on": false })",
     "",
     Outcome::completed,
     kDefaultNotes,
     {"!!!捕捉 昵称=验货小组 的QQ聊天窗口失败(25次)！将继续等待...",
      "!!!捕捉旺旺聊天窗口失败(6次)！将继续等待..."},
     [](Runner& r, const Snapshots&) {
       EXPECT_GE(r.world().chats()[0]->transcript().front().sent_ms,
                 request("首个搜索页页头") + 30000);
     },
     "",
     R"({ "kind": "qq", "name": "验货小组", "refuses_front": true },
            { "kind": "wangwang", "name": "暮云裁衣坊掌柜", "refuses_front": true })"},

    {"AClipboardThatCannotBeOpenedForACaptureIsTriedAgain",
     R"({ "at": ${搜索到所找商品|-2000}, "do": "fault", "knob": "clipboard", "on": true },
        { "at": ${搜索到所找商品|8000}, "do": "fault", "knob": "clipboard", "on": false })",
     "",
     Outcome::completed,
     kDefaultNotes,
     {"!!!截屏失败，未取得截屏图片！将重新截屏..."}},

    {"AClipboardThatCannotBeOpenedForAFullScreenCaptureIsTriedAgain",
     R"({ "at": ${搜索到所找商品|-2000}, "do": "fault", "knob": "clipboard", "on": true },
        { "at": ${搜索到所找商品|8000}, "do": "fault", "knob": "clipboard", "on": false })",
     "",
     Outcome::completed,
     kDefaultNotes,
     {"!!!截屏失败，未取得截屏图片！将重新截屏..."},
     [](Runner& r, const Snapshots&) {
       EXPECT_EQ(r.world().chats()[0]->transcript().front().pieces.front().picture.height(), 768);
     },
     R"("全屏截图": true)"},

    // The picture is pasted while the contact's window comes to the front late; then the note
    // cannot go on the clipboard until the fault ends.
    {"AClipboardThatCannotBeOpenedForANoteLeavesOnePictureInTheMessage",
     R"({ "at": ${货比N家1-页头|-5000}, "do": "fault", "knob": "refuse_front", "chat": 0, "on": true },
        { "at": ${货比N家1-页头|10000}, "do": "fault", "knob": "clipboard", "on": true },
        { "at": ${货比N家1-页头|12000}, "do": "fault", "knob": "refuse_front", "chat": 0, "on": false },
        { "at": ${货比N家1-页头|25000}, "do": "fault", "knob": "clipboard", "on": false })",
     "",
     Outcome::completed,
     kDefaultNotes,
     {},
     [](Runner& r, const Snapshots&) {
       EXPECT_GE(error_reports("Cannot open clipboard."), 1);
       EXPECT_EQ(count_lines(r, "Ctrl+V键：粘贴截屏"), static_cast<int>(kDefaultNotes.size()));
     }},

    {"AClipboardThatCannotBeOpenedDuringTheCannedChatSendsEachLineOnce",
     R"({ "at": ${done|6000}, "do": "fault", "knob": "clipboard", "on": true },
        { "at": ${done|25000}, "do": "fault", "knob": "clipboard", "on": false })",
     "",
     Outcome::completed,
     kDefaultNotes,
     {},
     [](Runner& r, const Snapshots&) {
       EXPECT_GE(error_reports("Cannot open clipboard."), 1);
       EXPECT_EQ(count_lines(r, "Ctrl+V键：粘贴信息"), static_cast<int>(kCannedLines.size()) + 1);
     }},

    // The save stops at its first key: neither file changes; the run takes the console's values.
    {"AReadOnlySettingsFileRefusesTheSaveAndKeepsBothFiles",
     R"({ "at": 1050, "do": "click", "form": "Main_f", "control": "tbWWMsg" },
        { "at": 1100, "do": "type", "form": "Main_f", "control": "memWangWangMsg", "text": "新的第一行\r\n新的第二行" },
        { "at": 1200, "do": "click", "form": "Main_f", "control": "btnSave" })",
     R"("read_only_settings": true)",
     Outcome::completed,
     kDefaultNotes,
     {},
     [](Runner&, const Snapshots& s) {
       EXPECT_EQ(error_reports("Unable to write to C:\\Velmira\\Velmira.Ini."), 1);
       EXPECT_EQ(settings_file_bytes(), s.settings_at_start);
       EXPECT_EQ(canned_file_bytes(), s.canned_at_start);
     },
     "",
     kChats,
     "30:00",
     {"新的第一行", "新的第二行"}},

    {"ASettingsFileThatTurnsReadOnlyKeepsWhatWasSavedBefore",
     R"({ "at": 1020, "do": "type", "form": "Main_f", "control": "dxeWangWangIntervalSec", "text": "4" },
        { "at": 1050, "do": "click", "form": "Main_f", "control": "tbWWMsg" },
        { "at": 1100, "do": "type", "form": "Main_f", "control": "memWangWangMsg", "text": "甲行" },
        { "at": 1200, "do": "click", "form": "Main_f", "control": "btnSave" },
        { "at": 1250, "do": "fault", "knob": "read_only_settings", "on": true },
        { "at": 1300, "do": "type", "form": "Main_f", "control": "memWangWangMsg", "text": "乙行" },
        { "at": 1320, "do": "click", "form": "Main_f", "control": "tbMain" },
        { "at": 1350, "do": "type", "form": "Main_f", "control": "dxeWangWangIntervalSec", "text": "6" },
        { "at": 1400, "do": "click", "form": "Main_f", "control": "btnSave" })",
     "",
     Outcome::completed,
     kDefaultNotes,
     {},
     [](Runner&, const Snapshots& s) {
       EXPECT_EQ(error_reports("Unable to write to C:\\Velmira\\Velmira.Ini."), 1);
       EXPECT_NE(s.settings_after_first_save.find(text::utf8_to_gbk("旺旺假聊间隔秒数=4\r\n")),
                 std::string::npos);
       EXPECT_EQ(settings_file_bytes(), s.settings_after_first_save);
       EXPECT_EQ(canned_file_bytes(), text::utf8_to_gbk("甲行\r\n"));
     },
     "",
     kChats,
     "30:00",
     {"乙行"}},
};

class FaultScenario : public ::testing::TestWithParam<Case> {};

TEST_P(FaultScenario, WaitsOrGoesOnAndLosesOrDoublesNothing) {
  const Case& c = GetParam();
  Runner runner(sim::parse_scenario(
      scenario_text(expand(c.actions), expand(c.faults), c.settings, c.chats, c.time_limit),
      std::string(c.name) + ".json"));
  Snapshots snapshots{settings_file_bytes(), canned_file_bytes(), "", ""};
  platform::schedule(
      1225,
      [&snapshots] {
        snapshots.settings_after_first_save = settings_file_bytes();
        snapshots.canned_after_first_save = canned_file_bytes();
      },
      "test: the files after the user's first save");
  const RunResult result = runner.run();
  EXPECT_EQ(result.outcome, c.outcome) << result.failure;

  // The contact's chat: each screenshot once, in order, with its note, one picture a message.
  const sim::ChatProgram& contact = *runner.world().chats()[0];
  EXPECT_EQ(notes_of(contact), c.notes);
  std::set<std::uint64_t> pictures;
  for (const sim::ChatMessage& m : contact.transcript()) {
    int in_message = 0;
    for (const sim::ChatPiece& p : m.pieces) {
      if (p.kind != sim::ChatPiece::Kind::picture) continue;
      ++in_message;
      pictures.insert(p.picture.checksum());
    }
    EXPECT_EQ(in_message, 1) << "message sent at " << m.sent_ms;
  }
  if (c.distinct_pictures) {
    EXPECT_EQ(pictures.size(), contact.transcript().size()) << "a picture went twice";
  }
  // A request still waiting for its chat window has its picture on the clipboard, not pasted.
  EXPECT_TRUE(contact.input_box().empty());

  // The canned chat: the found item's address, then each line once.
  const sim::ChatProgram& wangwang = *runner.world().chats()[1];
  if (c.outcome == Outcome::completed) {
    Notes canned = {sim::item_url(runner.world().site().catalog(), sim::default_item_id())};
    const Notes& lines = c.canned.empty() ? kCannedLines : c.canned;
    canned.insert(canned.end(), lines.begin(), lines.end());
    EXPECT_EQ(notes_of(wangwang), canned);
  } else {
    EXPECT_TRUE(wangwang.transcript().empty());
  }

  // Each request is accepted once a fresh start.
  std::map<std::string, int> requests;
  for (const sim::LogEntry& e : runner.screenshot_log()) {
    if (e.text.rfind(kCutPrefix, 0) == 0) {
      EXPECT_LE(++requests[e.text], c.fresh_starts) << e.text;
    }
  }
  for (const std::string& line : c.log_lines) EXPECT_TRUE(logged(runner, line)) << line;
  if (c.check) c.check(runner, snapshots);
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultScenario, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return info.param.name;
                         });

}  // namespace
