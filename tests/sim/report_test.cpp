// The report's summary, problems and folds from a run's records, and the line-per-entry files'
// escapes.
#include "sim/report.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include "platform/clipboard.h"
#include "platform/input.h"
#include "platform/queue.h"
#include "platform/text.h"
#include "platform/vcl/vcl.h"
#include "platform/web/browser.h"
#include "platform/windows.h"
#include "tests/support/report_files.h"
#include "tests/support/scratch_dir.h"

namespace {

TEST(ReportLines, LineBreaksBackslashesAndControlCharactersAreEscapedAlike) {
  using namespace std::string_literals;
  const struct {
    std::string text, line, message;  // as a line file and a terminal message show it
  } cases[] = {
      {"plain 文字", "plain 文字", "plain 文字"},
      {"a\r\nb", "a\\r\\nb", "a\\r\\nb"},
      {"C:\\Velmira\\n", "C:\\\\Velmira\\\\n", "C:\\Velmira\\n"},
      {"\n", "\\n", "\\n"},
      {"", "", ""},
      // An escape sequence, and a NUL that cuts nothing after it.
      {"a\x1b[2Jb\0c"s, "a\\x1b[2Jb\\x00c", "a\\x1b[2Jb\\x00c"},
      {"\t\x01\x1f\x7f 行", "\\t\\x01\\x1f\\x7f 行", "\\t\\x01\\x1f\\x7f 行"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sim::escape_line(c.text), c.line) << c.line;
    EXPECT_EQ(sim::escape_controls(c.text), c.message) << c.line;
  }
}

class ReportTest : public ::testing::Test {
 protected:
  void TearDown() override { vcl::reset_application(); }
};

TEST_F(ReportTest, AnInterruptedRunShowsItsProblemsFoldedAndWhereItStoodStill) {
  sim::Scenario scenario = sim::parse_scenario(
      R"({"chat_windows": [{"kind": "qq", "name": "验货小组"},
                           {"kind": "wangwang", "name": "掌柜", "refuses_front": true}],
          "actions": [{"at": "90s", "do": "fault", "knob": "refuse_front", "chat": 1, "on": false}],
          "faults": {"stalled_pages": ["*&s=44*"], "read_only_settings": true}})",
      "r.json");
  // A file refuses a line break in a description; a scenario made in code may still have one.
  scenario.description = "two lines\nof description";
  sim::World world(scenario);
  // A note with a line break, sent.
  SetForegroundWindow(world.chats()[0]->window());
  ASSERT_TRUE(OpenClipboard(0));
  EmptyClipboard();
  SetClipboardText(text::utf8_to_gbk("第一行\r\n第二行"));
  CloseClipboard();
  platform::press_keys(MOD_CONTROL, 'V');
  platform::press_keys(MOD_ALT, 'S');
  // A picture pasted after it and never sent.
  ASSERT_TRUE(OpenClipboard(0));
  EmptyClipboard();
  SetClipboardBitmap(platform::Bitmap(40, 30, 0x204080));
  CloseClipboard();
  platform::press_keys(MOD_CONTROL, 'V');

  sim::ReportInput input;
  input.run_log = {{0, "[运行日志]"}, {3000, "开始运行..."}, {3500, "C:\\dir\\file\r\nnext"}};
  for (int i = 1; i <= 5; ++i) {
    input.run_log.push_back({4000u + 1000u * i, "[Velmira提示]>>打开淘宝首页(" + std::to_string(i) +
                                                    "秒), " + std::to_string(10 - i) + "秒后"});
  }
  input.run_log.push_back({10000, "!!!已完成发送所有旺旺聊天信息(共6条)"});
  for (int i = 1; i <= 4; ++i) {
    input.run_log.push_back(
        {10000u + 1000u * i, "!!!捕捉 昵称=验货小组 的QQ聊天窗口失败(" + std::to_string(i) + "次)"});
  }
  input.outcome = "interrupted";
  input.end_ms = 15000;
  input.settings = {{"keyword", "纯棉连衣裙"}};
  input.settings_when = "at the fresh start at 00:00:03.000";
  input.last_page = "http://s.taobao.com/search?q=x (纯棉连衣裙_淘宝搜索)";
  input.routine_alarm_lines = {"!!!已完成发送所有旺旺聊天信息"};
  const ScratchDir scratch;
  std::string error;
  ASSERT_TRUE(sim::write_report((scratch / "r").string(), world, input, error)) << error;
  const std::string html = read_host(scratch / "r" / "index.html");

  EXPECT_NE(html.find("<span class=\"badge stop\">interrupted</span>at virtual time 00:00:15.000, "
                      "2014-05-01 08:30:15"),
            std::string::npos);
  EXPECT_LT(html.find("badge"), html.find("<h2 id=\"timeline\">"));
  EXPECT_NE(report_section(html, "scenario")
                .find("<th>faults</th><td>the chat window of 掌柜 never comes to the front<br>"
                      "at 00:01:30.000 the knob refuse_front of 掌柜 goes off<br>"
                      "pages &quot;*&amp;s=44*&quot;: loads never complete<br>the settings file is read-only</td>"),
            std::string::npos);
  EXPECT_NE(report_section(html, "settings").find("纯棉连衣裙"), std::string::npos);
  EXPECT_NE(report_section(html, "counts").find(
                "pictures sent: 0</li>\n<li>pictures pasted but never sent: 1<ul><li>1 in "
                "<a href=\"chats/1-qq/transcript.txt\">"),
            std::string::npos);
  EXPECT_NE(report_section(html, "timeline").find("<tr class=\"unsent\">"), std::string::npos);
  EXPECT_NE(read_host(scratch / "r" / "chats" / "1-qq" / "transcript.txt")
                .find("] in the input box, not sent: [picture 001.png]\n"),
            std::string::npos);

  // The routine alarm is no problem; the repeated one is a single folded entry; the run stood
  // still from the first of them.
  const std::string problems = report_section(html, "problems");
  EXPECT_EQ(problems.find("已完成发送所有旺旺聊天信息"), std::string::npos);
  EXPECT_EQ(count_of(problems, "<details>"), 1u);
  EXPECT_NE(problems.find("4 lines in all, the last at 00:00:14.000"), std::string::npos);
  EXPECT_NE(problems.find("No progress since <b>00:00:11.000</b>"), std::string::npos);
  EXPECT_NE(problems.find("<code>http://s.taobao.com/search?q=x (纯棉连衣裙_淘宝搜索)</code>"),
            std::string::npos);

  // The countdown is one row in index.html; the text files keep every line, each on one line.
  const std::string timeline_html = report_section(html, "timeline");
  EXPECT_NE(timeline_html.find("5 lines in all, the last at 00:00:09.000"), std::string::npos);
  EXPECT_EQ(count_of(timeline_html, "打开淘宝首页("), 2u + 5u) << "first and last, and all unfolded";
  const std::string run_log = read_host(scratch / "r" / "run_log.txt");
  EXPECT_EQ(count_of(run_log, "\n"), input.run_log.size());
  EXPECT_NE(run_log.find("[00:00:03.500] C:\\\\dir\\\\file\\r\\nnext\n"), std::string::npos);
  const std::string timeline = read_host(scratch / "r" / "timeline.txt");
  EXPECT_EQ(count_of(timeline, "run log: "), input.run_log.size());
  EXPECT_EQ(count_of(timeline, "\r"), 0u);
  EXPECT_NE(timeline.find("第一行\\r\\n第二行"), std::string::npos);
  EXPECT_NE(read_host(scratch / "r" / "chats" / "1-qq" / "transcript.txt")
                .find("] sent: 第一行\\r\\n第二行\n"),
            std::string::npos);
}

// A typed text may hold any control character: no file of the report holds one raw, and
// index.html keeps only line feeds, as a note's lines.
TEST_F(ReportTest, ControlCharactersOfATextReachNoFileRaw) {
  using namespace std::string_literals;
  sim::World world(sim::parse_scenario("{}", "c.json"));
  sim::ReportInput input;
  input.run_log = {{1000, "a\x1b[2Jb\0c\r\nd\x7f"s}};
  input.outcome = "completed";
  const ScratchDir scratch;
  std::string error;
  ASSERT_TRUE(sim::write_report((scratch / "r").string(), world, input, error)) << error;
  const auto raw_control = [](const std::string& bytes) {
    return std::any_of(bytes.begin(), bytes.end(), [](char c) {
      const auto byte = static_cast<unsigned char>(c);
      return (byte < 0x20 && c != '\n') || byte == 0x7f;
    });
  };
  for (const char* file : {"index.html", "run_log.txt", "timeline.txt"})
    EXPECT_FALSE(raw_control(read_host(scratch / "r" / file))) << file;
  EXPECT_NE(read_host(scratch / "r" / "run_log.txt").find("[00:00:01.000] a\\x1b[2Jb\\x00c\\r\\nd\\x7f\n"),
            std::string::npos);
  EXPECT_NE(report_section(read_host(scratch / "r" / "index.html"), "timeline")
                .find("<span class=\"note\">a\\x1b[2Jb\\x00c\\r\nd\\x7f</span>"),
            std::string::npos);
}


// The run ended at the input's end: a load whose document arrived later was under way then.
TEST_F(ReportTest, ALoadArrivedAfterTheRunEndedWasUnderWayThen) {
  sim::World world(sim::parse_scenario(R"({"site": {"page_size": "small"}})", "c.json"));
  web::Browser browser;
  browser.navigate_utf8(sim::home_url());
  platform::run_until([&] { return !browser.busy(); }, 60'000);
  const std::vector<sim::ServedPage>& served = world.site().served();
  ASSERT_EQ(served.size(), 2u);  // the home page and its frame
  ASSERT_TRUE(served[1].arrived_ms);
  const std::uint64_t last_arrived_ms = *served[1].arrived_ms;
  const struct {
    std::uint64_t end_ms;
    const char* counts;
  } cases[] = {
      {last_arrived_ms - 1, "page loads: 2 (1 loaded, 1 under way)</li>"},
      {last_arrived_ms, "page loads: 2 (2 loaded)</li>"},
  };
  for (const auto& c : cases) {
    sim::ReportInput input;
    input.outcome = "time limit";
    input.end_ms = c.end_ms;
    const ScratchDir scratch;
    std::string error;
    ASSERT_TRUE(sim::write_report((scratch / "r").string(), world, input, error)) << error;
    EXPECT_NE(report_section(read_host(scratch / "r" / "index.html"), "counts").find(c.counts),
              std::string::npos)
        << c.end_ms;
  }
}

// A chat's folder is held open only while the report writes into it: a report of many chats
// needs no more descriptors than one of a few.
TEST_F(ReportTest, AReportOfManyChatsHoldsFewFoldersOpenAtOnce) {
  constexpr int kChats = 40;
  std::string chats;
  for (int i = 1; i <= kChats; ++i)
    chats += std::string(i > 1 ? ", " : "") + R"({"kind": "qq", "name": "n)" + std::to_string(i) +
             R"("})";
  sim::World world(sim::parse_scenario(R"({"chat_windows": [)" + chats + "]}", "c.json"));
  sim::ReportInput input;
  input.outcome = "completed";
  const ScratchDir scratch;
  // Room for a few descriptors more than are open now, far fewer than the chats.
  std::set<int> open_fds;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
    open_fds.insert(std::stoi(entry.path().filename().string()));
  int limit = 0;
  for (int free = 0; free < 12; ++limit) free += open_fds.count(limit) == 0 ? 1 : 0;
  rlimit was{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &was), 0);
  rlimit few = was;
  few.rlim_cur = static_cast<rlim_t>(limit);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &few), 0);
  std::string error;
  const bool written = sim::write_report((scratch / "r").string(), world, input, error);
  setrlimit(RLIMIT_NOFILE, &was);
  EXPECT_TRUE(written) << error;
  EXPECT_TRUE(std::filesystem::is_regular_file(
      scratch / "r/chats" / (std::to_string(kChats) + "-qq") / "transcript.txt"));
}

}  // namespace
