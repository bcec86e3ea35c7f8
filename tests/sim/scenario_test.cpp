// Scenario files: the default, the whole format, and bad files named by file, line and key.
#include "sim/scenario.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/text.h"
#include "platform/win_types.h"

namespace {

// A scenario text and a part of the message it is refused with.
struct BadCase {
  const char* text;
  const char* message;
};

// The text is parsed under the path dir/bad.json. If parsing returns, "accepted" is recorded as a
// failure. A ScenarioError must name the path followed by a colon and contain the expected part.
// Any other exception escapes the catch and fails the test as thrown.
void expect_refused(const std::string& text, const std::string& message) {
  SCOPED_TRACE(text);
  try {
    sim::parse_scenario(text, "dir/bad.json");
    ADD_FAILURE() << "accepted";
  } catch (const sim::ScenarioError& e) {
    EXPECT_NE(std::string(e.what()).find("dir/bad.json:"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
  }
}

// The default scenario uses real-size pages and opens two chat windows, qq first and then
// wangwang. Its only action is a click on btnRun. It sets no settings, so the shipped settings
// file's own search stands.
TEST(Scenario, TheDefaultRunsTheShippedSearchWithBothChatWindowsAndClicksRun) {
  const sim::Scenario s = sim::default_scenario();
  EXPECT_EQ(s.name, "built-in default");
  EXPECT_TRUE(s.site.real_size_pages);
  ASSERT_EQ(s.chat_windows.size(), 2u);
  EXPECT_EQ(s.chat_windows[0].kind, sim::ChatKind::qq);
  EXPECT_EQ(s.chat_windows[0].name, "验货小组");
  EXPECT_EQ(s.chat_windows[1].kind, sim::ChatKind::wangwang);
  EXPECT_EQ(s.chat_windows[1].name, "暮云裁衣坊掌柜");
  ASSERT_EQ(s.actions.size(), 1u);
  EXPECT_EQ(s.actions[0].kind, sim::UserAction::Kind::click);
  EXPECT_EQ(s.actions[0].control, "btnRun");
  EXPECT_TRUE(s.settings.empty()) << "the shipped settings file's own search";
}

TEST(Scenario, TheReadmesExampleIsAScenario) {
  // The README's first block fenced as json is read from the source directory; start + 8 skips the
  // fence together with its newline. Any error is named after README.md, so a README example that
  // no longer parses shows up here.
  std::ifstream in(std::string(VELMIRA_SOURCE_DIR) + "/README.md");
  std::ostringstream text;
  text << in.rdbuf();
  const std::string readme = text.str();
  const std::size_t start = readme.find("```json\n");
  ASSERT_NE(start, std::string::npos);
  const std::size_t end = readme.find("```", start + 8);
  const sim::Scenario s =
      sim::parse_scenario(readme.substr(start + 8, end - start - 8), "README.md");
  // The example's five actions must all parse, and the second must resolve its chat to index 0.
  EXPECT_EQ(s.actions.size(), 5u);
  EXPECT_EQ(s.actions[1].chat, 0);
}

TEST(Scenario, EveryPartOfTheFormatIsRead) {
  // Every top-level key of the format appears once here. The checks below pick values that show a
  // conversion rather than a copy.
  const sim::Scenario s = sim::parse_scenario(R"({
    "description": "all of it",
    "desktop": {"screen": [1024, 768], "taskbar": 30, "start": "2015-06-02 21:15:09", "seed": 7},
    "site": {"shops": [{"name": "小店", "tmall": true}],
             "items": [{"shop": "小店", "title": "围巾", "price": "12.00", "id": 42000000001}],
             "keywords": [{"text": "围巾", "pages": 3}],
             "place": [{"keyword": "围巾", "item": 42000000001, "page": 2, "position": 5}],
             "page_size": "small", "saved_pages": "pages", "saved_only": true,
             "latency_ms": [100, 200], "favourite_needs_login": true},
    "settings": {"RunTime": {"搜索关键字": "围巾", "货比数": 2, "语音提醒": false}},
    "canned_lines": ["在吗", ""],
    "chat_windows": [{"kind": "yy", "name": "小雨", "rect": [10, 20, 500, 400], "minimized": true,
                      "refuses_front": true, "open": false}],
    "actions": [
      {"at": "00:01:30.250", "do": "type", "form": "Main_f", "control": "dxeSearchStr", "text": "x"},
      {"at": 5000, "do": "drop_down", "form": "Main_f", "control": "dxeCutTo", "pick": "YY"},
      {"at": "2s", "do": "hotkey", "keys": "Ctrl+Alt+3"},
      {"at": "3s", "do": "answer", "button": "yes"},
      {"at": "4s", "do": "close", "chat": "小雨"},
      {"at": "5s", "do": "open", "chat": 0},
      {"at": "6s", "do": "front", "window": "Velmira"},
      {"at": "7s", "do": "fault", "knob": "refuse_front", "chat": 0, "on": false},
      {"at": "8s", "do": "fault", "knob": "read_only_settings", "on": true}
    ],
    "faults": {"pages": [{"match": "*item.htm*", "fault": "slow", "extra_ms": 4000, "times": 2}],
               "stalled_pages": ["*s=88*"], "dom_errors": ["*detail*", {"match": "*item*", "at": "1min", "for_ms": 500}],
               "clipboard_fails": true,
               "read_only_settings": true},
    "message_box_think_ms": 800,
    "time_limit": "20:00"
  })",
                                              "/x/all.json");
  // base_dir is the directory part of the path given, so "/x/all.json" gives "/x".
  EXPECT_EQ(s.base_dir, "/x");
  EXPECT_EQ(s.desktop.screen_width, 1024);
  EXPECT_EQ(s.desktop.start.hour, 21);
  EXPECT_EQ(s.desktop.seed, 7u);
  EXPECT_EQ(s.site.placements.at(0).position, 5);
  // page_size "small" switches real_size_pages off.
  EXPECT_FALSE(s.site.real_size_pages);
  EXPECT_TRUE(s.site.saved_only);
  // Settings values are stored as text: the number 2 becomes "2" and false becomes "否".
  EXPECT_EQ(s.settings.at("RunTime").at("货比数"), "2");
  EXPECT_EQ(s.settings.at("RunTime").at("语音提醒"), "否");
  EXPECT_EQ(s.canned_lines->size(), 2u);
  // rect is read as left, top, width and height, so right is 10 + 500 = 510.
  EXPECT_EQ(s.chat_windows[0].rect->right, 510);
  EXPECT_FALSE(s.chat_windows[0].open);
  // "00:01:30.250" is 90 s plus 250 ms, which is 90250.
  EXPECT_EQ(s.actions[0].at_ms, 90250u);
  // A drop_down action keeps its pick in text.
  EXPECT_EQ(s.actions[1].text, "YY");
  // "Ctrl+Alt+3" splits into the modifier bits MOD_CONTROL | MOD_ALT and the key code '3'.
  EXPECT_EQ(s.actions[2].modifiers, static_cast<UINT>(MOD_CONTROL | MOD_ALT));
  EXPECT_EQ(s.actions[2].vk, '3');
  // The close action named its chat by name, and the name resolves to that window's index, 0.
  EXPECT_EQ(s.actions[4].chat, 0);
  EXPECT_EQ(s.faults.pages.at(0).times, 2);
  EXPECT_EQ(s.actions[8].knob, "read_only_settings");
  EXPECT_TRUE(s.faults.read_only_settings);
  // dom_errors is split by form. A plain pattern stays in dom_errors, while an object with at and
  // for_ms becomes a timed window, "1min" becoming 60000 ms.
  EXPECT_EQ(s.faults.dom_errors, std::vector<std::string>{"*detail*"});
  ASSERT_EQ(s.faults.dom_error_windows.size(), 1u);
  EXPECT_EQ(s.faults.dom_error_windows[0].at_ms, 60000u);
  EXPECT_EQ(s.faults.dom_error_windows[0].for_ms, 500u);
  // "20:00" reads as minutes and seconds: 20 * 60 * 1000 = 1200000.
  EXPECT_EQ(s.time_limit_ms, 1200000u);
}

// A site of its own: one shop, its item of id 1, the keyword "k" of 5 result pages.
#define CATALOG                                                                      \
  "\"shops\": [{\"name\": \"s\"}], \"items\": [{\"shop\": \"s\", \"title\": \"t\", " \
  "\"id\": 1}], \"keywords\": [{\"text\": \"k\"}], "

TEST(Scenario, ABadFileIsNamedWithItsLineColumnAndKey) {
  const BadCase cases[] = {
      {"{\n  \"desktop\": {\"seed\": 1,}\n}", "bad.json:2:25: not valid JSON"},
      {"{\n  \"desktop\": {\n    \"sede\": 1\n  }\n}",
       "bad.json:3:5: desktop.sede: unknown key 'sede'"},
      {"{\"desktop\": {\"screen\": [100, 768]}}", "desktop.screen[0]: expected a number from 640"},
      {"{\"desktop\": {\"start\": \"2014-13-01 00:00:00\"}}",
       "desktop.start: expected a local date"},
      {"{\"chat_windows\": [{\"kind\": \"msn\", \"name\": \"a\"}]}",
       "chat_windows[0].kind: expected \"qq\""},
      {"{\"actions\": [{\"at\": \"soon\", \"do\": \"click\"}]}",
       "actions[0].at: expected milliseconds"},
      {"{\"actions\": [{\"at\": 1, \"do\": \"dance\"}]}", "actions[0].do: unknown action 'dance'"},
      {"{\"actions\": [{\"at\": 1, \"do\": \"click\", \"form\": \"Main_f\"}]}",
       "\"click\" needs \"control\""},
      {"{\"actions\": [{\"at\": 1, \"do\": \"hotkey\", \"keys\": \"Ctrl+F13\"}]}",
       "actions[0].keys: expected keys"},
      {"{\"actions\": [{\"at\": 1, \"do\": \"click\", \"form\": \"a\", \"control\": \"b\", "
       "\"keys\": \"x\"}]}",
       "actions[0].keys: \"click\" takes no \"keys\""},
      {"{\"actions\": [{\"at\": 1, \"do\": \"close\", \"chat\": \"nobody\"}]}",
       "no chat window of that name"},
      {"{\"site\": {\"items\": [{\"shop\": \"x\", \"title\": \"t\"}]}}", "no shop of that name"},
      // A placement names the scenario's own keyword and item, each slot once.
      {"{\"site\": {\"place\": [{\"keyword\": \"nowhere\", \"item\": 1}]}}",
       "bad.json:1:33: site.place[0].keyword: no keyword of that text in site.keywords"},
      {"{\"site\": {" CATALOG "\"place\": [{\"keyword\": \"k\", \"item\": 2}]}}",
       "site.place[0].item: no item of that id in site.items"},
      {"{\"site\": {" CATALOG "\"place\": [{\"keyword\": \"k\", \"item\": 1}, "
       "{\"keyword\": \"k\", \"item\": 1, \"page\": 1, \"position\": 0}]}}",
       "site.place[1]: the same keyword, page and position as a placement before it"},
      {"{\"site\": {\"shops\": [{\"name\": \"s\"}], \"items\": [{\"shop\": \"s\", "
       "\"title\": \"t\", \"id\": 1}, {\"shop\": \"s\", \"title\": \"u\", \"id\": 1}]}}",
       "site.items[1].id: an id that an item before it has"},
      {"{\"faults\": {\"pages\": [{\"match\": \"*\", \"fault\": \"boom\"}]}}",
       "faults.pages[0].fault"},
      {"{\"faults\": {\"dom_errors\": [{\"match\": \"*\", \"at\": 5}]}}",
       "faults.dom_errors[0]: a timed DOM error needs"},
      {"{\"actions\": [{\"at\": 1, \"do\": \"fault\", \"knob\": \"disk\", \"on\": true}]}",
       "actions[0].knob: expected \"clipboard\""},
      {"{\"time_limit\": 0}", "time_limit: must be more than 0"},
      {"{\"time_limit\": \"9999999:00\"}", "at most 7 days"},
      {"{\"a\": [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]}",
       "bad.json:1:"
       "38: nested deeper than 32 levels"},
      {"[]", "(top): expected an object"},
      // The parser would keep the last of two keys of a name and drop the first silently.
      {"{\"actions\": [{\"at\": 1, \"do\": \"hotkey\", \"keys\": \"Ctrl+1\"}],\n \"actions\": []}",
       "bad.json:2:2: actions: given twice in its object"},
      {"{\"settings\": {\"RunTime\": {\"货比数\": 1, \"\\u8d27\\u6bd4\\u6570\": 2}}}",
       "settings.RunTime.货比数: given twice"},
      // Keys written with escapes, as JSON tools often write them, are placed all the same.
      {"{\"settings\": {\"RunTime\": {\"\\u8d27\\u6bd4\\u6570\": 9}}}",
       "bad.json:1:49: settings.RunTime.货比数: expected a number from 0 to 5"},
      {"{\"desktop\":\n {\"seed\": 13666e666666666666}}",
       "bad.json:2:11: not valid JSON: number overflow"},
      // A key with a dot is a key of its own, not a path into another object.
      {"{\"desktop.seed\": 1, \"desktop\": {\"seed\": 2}}",
       "bad.json:1:2: [\"desktop.seed\"]: unknown key 'desktop.seed'"},
      {"{\"desktop\": {\"seed\": 2},\n \"desktop.seed\": 1}",
       "bad.json:2:2: [\"desktop.seed\"]: unknown key 'desktop.seed'"},
      {"{\"a.b\": 1, \"a.b\": 2}", "bad.json:1:12: [\"a.b\"]: given twice"},
  };
  // Each case must be refused with its listed part. A case that parses, or that fails with another
  // message, fails the test with the scenario text traced.
  for (const BadCase& c : cases) expect_refused(c.text, c.message);
}

// Control characters would reach a terminal, a report or a window title as they are; only what
// the user types may hold them.
TEST(Scenario, TextsOfTheScenarioHoldNoControlCharactersButTab) {
  // Positions count characters of the decoded text from 1. In "验货\r\n" the CR is character 3
  // although it is the seventh byte in UTF-8. The column, 17 in the first case, points at the
  // value's opening quote.
  const BadCase cases[] = {
      {R"({"description": "a\u001b[2Jb\u0000c"})",
       "bad.json:1:17: description: expected a text without control characters (U+001B is its "
       "character 2)"},
      {R"({"description": "验货\r\n"})",
       "description: expected a text without control characters (U+000D is its character 3)"},
      {R"({"chat_windows": [{"kind": "qq", "name": "x\u0007"}]})",
       "chat_windows[0].name: expected a text without control"},
      {R"({"chat_windows": [{"kind": "qq", "name": "x", "title": "\u0000"}]})",
       "chat_windows[0].title: expected a text without control"},
      {R"({"site": {"shops": [{"name": "s\u001f"}]}})",
       "site.shops[0].name: expected a text without control"},
      {R"({"site": {"shops": [{"name": "s"}], "items": [{"shop": "s", "title": "\u0001"}]}})",
       "site.items[0].title: expected a text without control"},
      {R"({"settings": {"RunTime": {"店名": "暮云\u001b"}}})",
       "settings.RunTime.店名: expected a text without control characters (U+001B is its "
       "character 3)"},
      {R"({"canned_lines": ["ok", "\u0008"]})", "canned_lines[1]: expected a text without control"},
      {R"({"actions": [{"at": 1, "do": "drop_down", "form": "Main_f", "control": "dxeCutTo",
            "pick": "Q\u0000Q"}]})",
       "actions[0].pick: expected a text without control"},
      {R"({"actions": [{"at": 1, "do": "close", "window": "\u001b"}]})",
       "actions[0].window: expected a text without control"},
      {R"({"faults": {"stalled_pages": ["*\n*"]}})",
       "faults.stalled_pages[0]: expected a text without control"},
  };
  // What the user types may hold any character, but tab is the only control character other texts
  // accept.
  for (const BadCase& c : cases) expect_refused(c.text, c.message);
  // A tab is text; what the user types may hold a line break (a memo's lines) or anything else.
  const sim::Scenario s = sim::parse_scenario(
      R"({"description": "a\tb", "settings": {"RunTime": {"店名": "暮云\t"}},
          "actions": [{"at": 1, "do": "type", "form": "Main_f", "control": "memWangWangMsg",
                       "text": "在吗\r\n拍下了\u0000"}]})",
      "ok.json");
  EXPECT_EQ(s.description, "a\tb");
  // The length 18 keeps the NUL, which a plain literal would cut off: 6 bytes for 在吗, 2 for CR LF,
  // 9 for 拍下了 and 1 for the NUL.
  EXPECT_EQ(s.actions.at(0).text, std::string("在吗\r\n拍下了\0", 18));
}

// Editors on some systems begin a UTF-8 file with a byte order mark: the file reads, is checked
// and is placed as without it.
TEST(Scenario, AByteOrderMarkIsSkipped) {
  // Positions are counted as if the mark were absent. The duplicate is still seen at 2:1, and
  // "sede" at column 14 is where it would stand without the three extra bytes.
  const std::string bom = "\xEF\xBB\xBF";
  expect_refused(bom + "{\"time_limit\":\"10s\",\n\"time_limit\":\"20s\"}",
                 "bad.json:2:1: time_limit: given twice");
  expect_refused(bom + "{\"desktop\": {\"sede\": 1}}", "bad.json:1:14: desktop.sede: unknown key");
  expect_refused(bom + "{\"desktop\": 1,}", "bad.json:1:15: not valid JSON");
  // One mark only: the JSON parser would skip a second one, and the checks would lose their
  // places (a key given twice passing, every error at 1:1).
  expect_refused(bom + bom + "{\"time_limit\":\"10s\",\n\"time_limit\":\"20s\"}",
                 "bad.json:1:1: not valid JSON: a second byte order mark");
  // One mark alone is accepted, and the rest parses normally: "20s" is 20000 ms.
  EXPECT_EQ(sim::parse_scenario(bom + "{\"time_limit\": \"20s\"}", "ok.json").time_limit_ms,
            20000u);
}

// Each value here would wrap past 2^64 - 1 or fall outside its field's range. 18446744073709552 s
// times 1000 is just over 18446744073709551615 ms, and 604800001 is one past 7 days (7 * 86400 *
// 1000). 2014 is no leap year, so its 29 February is refused while 2016's is accepted.
TEST(Scenario, NumbersOutOfRangeAreErrorsAndNeverWrap) {
  const BadCase cases[] = {
      {"{\"time_limit\": \"18446744073709552s\"}",
       "bad.json:1:16: time_limit: expected milliseconds or a time such as"},
      {"{\"time_limit\": \"99999999999999:00:00\"}", "time_limit: expected milliseconds"},
      {"{\"time_limit\": 604800001}", "time_limit: expected milliseconds"},
      {"{\"actions\": [{\"at\": 18446744073709551615, \"do\": \"hotkey\", \"keys\": \"Ctrl+1\"}]}",
       "actions[0].at: expected milliseconds"},
      {"{\"faults\": {\"dom_errors\": [{\"match\": \"*\", \"at\": \"307445734561825861min\", "
       "\"for_ms\": 5}]}}",
       "faults.dom_errors[0].at: expected milliseconds"},
      {"{\"faults\": {\"pages\": [{\"match\": \"*\", \"fault\": \"fail\", "
       "\"times\": 18446744073709551615}]}}",
       "faults.pages[0].times: expected a number from -1 to 1000000"},
      {"{\"chat_windows\": [{\"kind\": \"qq\", \"name\": \"a\", "
       "\"rect\": [18446744073709551615, 0, 100, 100]}]}",
       "chat_windows[0].rect[0]: expected a number from -4096 to 4096"},
      {"{\"message_box_think_ms\": 18446744073709551615}",
       "message_box_think_ms: expected a number from 0 to 604800000"},
      {"{\"desktop\": {\"seed\": -1}}",
       "desktop.seed: expected a whole number from 0 to 18446744073709551615"},
      {"{\"desktop\": {\"seed\": 18446744073709551616}}",
       "desktop.seed: expected a whole number from 0 to 18446744073709551615"},
      {"{\"desktop\": {\"start\": \"2014-02-29 08:00:00\"}}", "desktop.start: expected a local"},
      {"{\"desktop\": {\"taskbar\": 18446744073709551615}}",
       "desktop.taskbar: expected a number from 0 to 200"},
      {"{\"site\": {\"latency_ms\": [1, 18446744073709551615]}}",
       "site.latency_ms[1]: expected a number from 0 to 600000"},
      // Result pages count from 1, as the site shows them, up to the keyword's pages.
      {"{\"site\": {" CATALOG "\"place\": [{\"keyword\": \"k\", \"item\": 1, \"page\": 0}]}}",
       "site.place[0].page: expected a number from 1 to 5"},
      {"{\"site\": {" CATALOG "\"place\": [{\"keyword\": \"k\", \"item\": 1, \"page\": 6}]}}",
       "bad.json:1:161: site.place[0].page: expected a number from 1 to 5"},
      {"{\"settings\": {\"RunTime\": {\"旺旺假聊间隔秒数\": 18446744073709551615}}}",
       "settings.RunTime.旺旺假聊间隔秒数: expected a number from 3 to 999"},
  };
  // The place cases use the CATALOG keyword "k" of 5 pages, so pages run from 1 to 5 and both 0
  // and 6 are refused.
  for (const BadCase& c : cases) expect_refused(c.text, c.message);
  EXPECT_EQ(sim::parse_scenario("{\"desktop\": {\"start\": \"2016-02-29 08:00:00\"}}", "leap.json")
                .desktop.start.day,
            29);
}

// expect_refused wraps each case in {"settings": , 13 characters, so columns include them. In
// "Runtime", the key after that prefix and {"Runtime": { begins at column 27. Section names
// compare ignoring case, so "Runtime" and "runtime" are both RunTime and setting it twice is
// refused. Values must match their key's kind and range.
TEST(Scenario, SettingsTakeOnlyTheKeysTheProgramReadsWithTheirKindOfValue) {
  const BadCase cases[] = {
      {"{\"Runtime\": {\"货比树\": 9}}",
       "bad.json:1:27: settings.Runtime.货比树: unknown key '货比树' (known keys: 浏览器类型, "
       "搜索关键字, 店名,"},
      {"{\"RunTime\": {\"QQExe\": \"QQ.exe\"}}", "unknown key 'QQExe'"},
      {"{\"Run Time\": {}}",
       "bad.json:1:15: settings.Run Time: unknown section 'Run Time' (known sections: RunTime, "
       "ChatWindows)"},
      {"{\"RunTime\": {\"货比数\": [1]}}",
       "settings.RunTime.货比数: expected a whole number from 0 to 5"},
      {"{\"RunTime\": {\"货比数\": \"3\"}}", "expected a whole number from 0 to 5"},
      {"{\"RunTime\": {\"货比数\": 6}}", "settings.RunTime.货比数: expected a number from 0 to 5"},
      {"{\"RunTime\": {\"主商品浏览秒数\": 9}}", "expected a number from 10 to 99999"},
      {"{\"RunTime\": {\"语音提醒\": \"是\"}}", "settings.RunTime.语音提醒: expected true or false"},
      {"{\"RunTime\": {\"搜索关键字\": 3}}", "settings.RunTime.搜索关键字: expected a text"},
      {"{\"RunTime\": {\"搜索关键字\": \"围巾\\n[ChatWindows]\"}}", "expected a text on one line"},
      {"{\"RunTime\": {\"店名\": \"暮云\\ud83d\\ude00\"}}",
       "settings.RunTime.店名: a character the program's files (in GBK) cannot hold"},
      {"{\"RunTime\": {\"主商品前或后浏览副商品\": \"中\"}}", "expected \"后\" or \"前\""},
      {"{\"ChatWindows\": {\"QQClass\": true}}", "settings.ChatWindows.QQClass: expected a text"},
      {"{\"RunTime\": {\"货比数\": 1}, \"runtime\": {\"货比数\": 2}}", "is set twice"},
      {"{\"RunTime\": []}", "settings.RunTime: expected an object"},
      {"[]", "settings: expected an object of sections"},
  };
  // Each case is placed inside an otherwise empty scenario as the settings object.
  for (const BadCase& c : cases)
    expect_refused(std::string("{\"settings\": ") + c.text + "}", c.message);
  // The canned lines go to a file of the program's too, a line each.
  expect_refused(R"({"canned_lines": ["你好", "在吗\n拍下了"]})",
                 "canned_lines[1]: expected a text on one line");
  // Canned lines must fit GBK and keep to a single line, as settings texts must.
  expect_refused(R"({"canned_lines": ["\u263a"]})", "canned_lines[0]: a character");
  // Names compare as the program's settings reader compares them; each is stored as the
  // program spells it.
  const sim::Scenario s = sim::parse_scenario(
      R"({"settings": {"runtime": {" 货比数": 2, "是否旺旺假聊": false},
                       "CHATWINDOWS": {"qqexe": "QQ2.exe"}}})",
      "ok.json");
  // Names are matched ignoring case and a key's leading space, then stored in the program's
  // spelling: "runtime" becomes RunTime, " 货比数" becomes 货比数 and "qqexe" becomes QQExe. false is
  // stored as "否".
  EXPECT_EQ(s.settings.at("RunTime").at("货比数"), "2");
  EXPECT_EQ(s.settings.at("RunTime").at("是否旺旺假聊"), "否");
  EXPECT_EQ(s.settings.at("ChatWindows").at("QQExe"), "QQ2.exe");
}

// The keys a scenario may set are the shipped settings file's, in its order.
TEST(Scenario, TheSettingsKeysAreTheShippedFilesKeys) {
  // The shipped ini is read as binary and converted from GBK. Each line loses the CR of a CRLF
  // ending. A line starting with "[" sets the section, and any other line with "=" adds
  // section.key.
  std::ifstream in(std::string(VELMIRA_SOURCE_DIR) + "/resources/program/Velmira.Ini",
                   std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  std::istringstream lines(text::gbk_to_utf8(bytes.str()));
  std::vector<std::string> shipped, known;
  std::string line, section;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.starts_with("[")) {
      // The section name is the text between "[" and the first "]".
      section = line.substr(1, line.find(']') - 1);
    } else if (const auto eq = line.find('='); eq != std::string::npos) {
      shipped.push_back(section + "." + line.substr(0, eq));
    }
  }
  // The shipped file's sections come in another order than the program's.
  for (const std::string_view s : {"RunTime", "ChatWindows"}) {
    // The known keys are grouped RunTime first, then ChatWindows, keeping settings_keys' order
    // within each section. The shipped keys are grouped the same way, so the lists must agree key
    // for key and in the same order.
    for (const sim::SettingsKey& k : sim::settings_keys())
      if (k.section == s) known.push_back(k.section + "." + k.key);
  }
  std::vector<std::string> shipped_by_section;
  for (const std::string_view s : {"RunTime.", "ChatWindows."}) {
    for (const std::string& k : shipped)
      if (k.starts_with(s)) shipped_by_section.push_back(k);
  }
  EXPECT_EQ(shipped_by_section, known);
}

// A bare number is milliseconds, and "s", "ms" and "min" are suffixes. "mm:ss" and "hh:mm:ss.fff"
// are colon forms. 60 seconds, a decimal seconds suffix, four parts and the empty text are all
// refused. Each overflowing form gives nullopt, while exactly 18446744073709551615 is accepted.
TEST(Scenario, DurationsAndKeys) {
  struct Case {
    const char* text;
    std::optional<std::uint64_t> ms;
  } cases[] = {{"1500", 1500},           {"90s", 90000},     {"250ms", 250},
               {"2min", 120000},         {"01:30", 90000},   {"00:01:30.250", 90250},
               {"1:60", std::nullopt},   {"", std::nullopt}, {"1.5s", std::nullopt},
               {"1:2:3:4", std::nullopt},
               // Beyond 64 bits of milliseconds: not wrapped round to a short time.
               {"18446744073709552s", std::nullopt},
               {"307445734561825861min", std::nullopt},
               {"5124095576030432:00:00", std::nullopt},
               {"18446744073709551616", std::nullopt},
               {"18446744073709551615", 18446744073709551615u}};
  for (const Case& c : cases) EXPECT_EQ(sim::parse_duration_ms(c.text), c.ms) << c.text;

  UINT mods = 0;
  BYTE vk = 0;
  // A combination is modifiers and one key joined by "+", filling mods and vk. The letter must be
  // uppercase, since "Ctrl+h" fails. An unknown modifier fails too, and a named key such as
  // PrintScreen maps to VK_SNAPSHOT.
  EXPECT_TRUE(sim::parse_key_combination("Ctrl+H", mods, vk));
  EXPECT_EQ(mods, static_cast<UINT>(MOD_CONTROL));
  EXPECT_EQ(vk, 'H');
  EXPECT_TRUE(sim::parse_key_combination("PrintScreen", mods, vk));
  EXPECT_EQ(vk, VK_SNAPSHOT);
  EXPECT_FALSE(sim::parse_key_combination("Ctrl+h", mods, vk));
  EXPECT_FALSE(sim::parse_key_combination("Hyper+1", mods, vk));
}

}  // namespace
