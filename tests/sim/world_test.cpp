// A run's world from its scenario, the scripted user's actions and the report folder.
#include "sim/world.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/clipboard.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/msgbox.h"
#include "platform/profile.h"
#include "platform/queue.h"
#include "platform/text.h"
#include "platform/vcl/vcl.h"
#include "platform/web/browser.h"
#include "platform/windows.h"
#include "sim/report.h"
#include "tests/support/report_files.h"
#include "tests/support/scratch_dir.h"

namespace {
namespace fs = std::filesystem;

// Reads a key of the settings file through the simulated profile API. Section and key go in as GBK
// and the value comes back converted to UTF-8. The empty default makes a missing key read as "",
// and the 256-byte buffer bounds how long a value can be.
std::string ini(const char* section, const char* key) {
  char buf[256] = {};
  GetPrivateProfileStringA(text::utf8_to_gbk(section).c_str(), text::utf8_to_gbk(key).c_str(), "",
                           buf, sizeof buf, sim::kSettingsFile);
  return text::gbk_to_utf8(buf);
}

class WorldTest : public ::testing::Test {
 protected:
  // Resets the application object so forms a test creates, such as those in the actions test, do
  // not survive into the next test.
  void TearDown() override { vcl::reset_application(); }
  // Every scenario here is named "w.json", which is why the expected warnings below begin with
  // that name.
  static sim::Scenario scenario(const std::string& json) {
    return sim::parse_scenario(json, "w.json");
  }
};

TEST_F(WorldTest, TheDriveHoldsTheShippedProgramFolderWithTheScenariosSettingsOverIt) {
  // Settings given in the scenario replace single keys of the shipped settings file; keys the
  // scenario leaves out keep their shipped values.
  sim::World world(scenario(R"({
    "settings": {"RunTime": {"搜索关键字": "围巾", "语音提醒": false}},
    "canned_lines": ["在吗", "  拍下了 "],
    "faults": {"read_only_settings": true}
  })"));
  EXPECT_EQ(ini("RunTime", "搜索关键字"), "围巾");
  // A JSON false is stored in the settings file as the text "否".
  EXPECT_EQ(ini("RunTime", "语音提醒"), "否");
  EXPECT_EQ(ini("RunTime", "店名"), "暮云裁衣坊") << "the shipped keys stay";
  EXPECT_EQ(ini("ChatWindows", "QQClass"), "TXGuiFoundation");
  // Each canned line is written in GBK and ended with CRLF, keeping its leading and trailing
  // spaces.
  EXPECT_EQ(platform::read_file(sim::kCannedLinesFile), text::utf8_to_gbk("在吗\r\n  拍下了 \r\n"));
  EXPECT_TRUE(platform::file_exists(text::utf8_to_gbk("C:\\Velmira\\语音文件\\截图.wav")));
  // With read_only_settings the world has already written its settings, yet a later write by the
  // program fails.
  EXPECT_FALSE(WritePrivateProfileStringA("RunTime", "x", "y", sim::kSettingsFile));
  const std::string drive = world.drive_folder();
  EXPECT_TRUE(fs::is_directory(drive));
}

TEST_F(WorldTest, ATemporaryDriveGoesWithTheWorld) {
  // The drive path is copied out so it can be checked after the world's scope ends and its
  // destructor has run.
  std::string drive;
  {
    sim::World world(scenario("{}"));
    drive = world.drive_folder();
  }
  EXPECT_FALSE(fs::exists(drive));
}

// What a signal handler removes: a whole tree, a folder of more entries than one reading of it
// holds, and links as links, never what they lead to.
TEST(RemoveFolderSignalSafe, RemovesTheWholeTreeAndOnlyIt) {
  // Builds a deep tree, a folder of 300 long-named entries, and three links: to a folder outside,
  // to a file outside, and one that leads nowhere. The links must go without touching their
  // targets.
  const ScratchDir scratch;
  const fs::path outside = scratch / "outside";
  fs::create_directories(outside / "kept");
  std::ofstream(outside / "kept.txt") << "kept";
  const fs::path drive = scratch / "drive";
  fs::create_directories(drive / "Velmira/截图/a/b/c");
  std::ofstream(drive / "Velmira/Velmira.Ini") << "[RunTime]";
  std::ofstream(drive / "Velmira/截图/a/b/c/1.bmp") << "BM";
  for (int i = 0; i < 300; ++i)
    std::ofstream(drive / "Velmira/截图" / ("shot-with-a-long-name-" + std::to_string(i))) << i;
  fs::create_directory_symlink(outside / "kept", drive / "Velmira/folder-link");
  fs::create_symlink(outside / "kept.txt", drive / "file-link");
  fs::create_symlink(outside / "missing", drive / "Velmira/截图/a/dangling");

  EXPECT_TRUE(sim::remove_folder_signal_safe(drive.c_str()));
  // symlink_status is used so that a dangling link left behind would still count as existing.
  EXPECT_FALSE(fs::exists(fs::symlink_status(drive)));
  EXPECT_TRUE(fs::is_directory(outside / "kept"));
  EXPECT_EQ(read_host(outside / "kept.txt"), "kept");
  // Nothing there is nothing left.
  EXPECT_TRUE(sim::remove_folder_signal_safe(drive.c_str()));

  // A link given as the folder is removed as a link.
  fs::create_directory_symlink(outside, scratch / "link");
  // When the path given is itself a link to a folder, only the link goes and the folder it leads
  // to stays.
  EXPECT_TRUE(sim::remove_folder_signal_safe((scratch / "link").c_str()));
  EXPECT_FALSE(fs::exists(fs::symlink_status(scratch / "link")));
  EXPECT_TRUE(fs::is_directory(outside / "kept"));
}

TEST_F(WorldTest, AFolderOfSavedPagesServedAloneAnswersNothingElse) {
  const ScratchDir scratch;
  const fs::path dir = scratch / "saved-alone";
  fs::create_directories(dir);
  // The map pairs an address with a file in the same folder; with saved_only set, any address not
  // in the map is answered as "not_found".
  std::ofstream(dir / "pages.map") << "http://www.taobao.com/ home.html\n";
  std::ofstream(dir / "home.html")
      << "<html><head><title>淘宝网</title></head><body>saved</body></html>";
  sim::World world(
      sim::parse_scenario(R"({"site": {"saved_pages": "saved-alone", "saved_only": true}})",
                          (scratch / "s.json").string()));
  EXPECT_NE(world.site().load({"http://www.taobao.com/"}).body.find("saved"), std::string::npos);
  world.site().load({sim::search_url("纯棉连衣裙")});
  EXPECT_EQ(world.site().served().back().kind, "not_found");
  // A folder that is missing is placed as the reader places a bad value.
  try {
    sim::World(sim::parse_scenario("{\"site\":\n {\"saved_pages\": \"/nowhere\"}}", "dir/s.json"));
    ADD_FAILURE() << "set up without its folder";
  } catch (const sim::ScenarioError& e) {
    EXPECT_EQ(std::string(e.what()),
              "dir/s.json:2:18: site.saved_pages: no saved-pages map /nowhere/pages.map");
  }
}

// Keys left out are empty: a scenario that starts no run, or has no chat window of the contact
// the console sends to or of the canned chat's account, is warned of.
TEST_F(WorldTest, AScenarioThatCannotRunOrSendIsWarnedOf) {
  // The three warnings an empty scenario gets: nothing starts a run, no window for the default
  // contact, and no window for the default account.
  const std::string no_start = "w.json: no action starts a run";
  const std::string no_contact = "w.json: no QQ chat window for the contact \"验货小组\"";
  const std::string no_account = "w.json: no WangWang chat window for the account \"暮云裁衣坊掌柜\"";
  const std::string qq = R"({"kind": "qq", "name": "验货小组"})";
  const std::string both = qq + R"(, {"kind": "wangwang", "name": "暮云裁衣坊掌柜"})";
  const std::string run = R"({"at": "3s", "do": "click", "form": "Main_f", "control": "btnRun"})";
  // Each case gives the chat windows, the actions and the RunTime settings as JSON fragments, with
  // the warnings expected in order. The cases show that form and control names match regardless of
  // letter case, that a window of another kind does not count, and that a window counts if its
  // title holds the name even while closed. They also show that actions which change the contact,
  // the program or the account leave the decision to the run.
  struct Case {
    std::string chats;
    std::string actions;
    std::string settings;
    std::vector<std::string> warnings;  // the beginnings of the warnings, in order
  } cases[] = {
      {"", "", "", {no_start, no_contact, no_account}},
      {both, run, "", {}},
      // Names as the user finds forms and controls; the hotkey, and only Ctrl+1.
      {both, R"({"at": 1, "do": "click", "form": "main_F", "control": "BTNRUN"})", "", {}},
      {both, R"({"at": 1, "do": "hotkey", "keys": "Ctrl+1"})", "", {}},
      {both,
       R"({"at": 1, "do": "hotkey", "keys": "Ctrl+2"}, {"at": 2, "do": "click",
              "form": "Main_f", "control": "btnStop"})",
       "",
       {no_start}},
      // The console finds the window whose title holds the contact, of the chat program it
      // sends to (QQ unless the user picks another); the canned chat the WangWang window whose
      // title holds its account.
      {R"({"kind": "yy", "name": "验货小组"}, {"kind": "wangwang", "name": "验货小组"})",
       run,
       "",
       {no_contact, no_account}},
      {R"({"kind": "qq", "name": "x", "title": "与验货小组聊天中", "open": false})", run,
       R"("是否旺旺假聊": false)", {}},
      {both,
       run,
       R"("接收截图QQ昵称": "小美")",
       {"w.json: no QQ chat window for the contact \"小美\" that the console sends its "
        "screenshots to (settings RunTime 接收截图QQ昵称)"}},
      {R"({"kind": "qq", "name": "Team A"}, {"kind": "wangwang", "name": "Shop B"})", run,
       R"("接收截图QQ昵称": "team a", "旺旺假聊账号": "shop b")", {}},
      {qq + R"(, {"kind": "qq", "name": "暮云裁衣坊掌柜"})", run, "", {no_account}},
      {both,
       run,
       R"("旺旺假聊账号": "小店")",
       {"w.json: no WangWang chat window for the account \"小店\" that the canned chat sends its "
        "lines to (settings RunTime 是否旺旺假聊, 旺旺假聊账号)"}},
      // The console refuses to run without a contact or an account: nothing to look for.
      {"", run, R"("接收截图QQ昵称": "", "旺旺假聊账号": "")", {}},
      // The user picks the program or the contact, the account, or turns the canned chat over:
      // the run decides.
      {"",
       run + R"(, {"at": 1, "do": "type", "form": "Main_f", "control": "dxeRevScrQQName",
                    "text": "小美"})",
       R"("是否旺旺假聊": false)",
       {}},
      {"",
       run + R"(, {"at": 1, "do": "drop_down", "form": "Main_f", "control": "dxeCutTo",
                    "pick": "YY"})",
       R"("是否旺旺假聊": false)",
       {}},
      {qq,
       run + R"(, {"at": 1, "do": "type", "form": "Main_f", "control": "dxeRevMsgWangWang",
                    "text": "小店"})",
       "",
       {}},
      {qq,
       run + R"(, {"at": 1, "do": "drop_down", "form": "Main_f", "control": "dxeRevMsgWangWang",
                    "pick": "小店"})",
       "",
       {}},
      {qq, run + R"(, {"at": 1, "do": "click", "form": "Main_f", "control": "ckbIsWangWangChat"})",
       "", {}},
      {qq, run + R"(, {"at": 1, "do": "click", "form": "Main_f", "control": "dxeRevMsgWangWang"})",
       "", {no_account}},
  };
  for (const Case& c : cases) {
    // With empty fragments this yields {"chat_windows": [], "actions": [], "settings": {"RunTime":
    // {}}}, the first case.
    const std::string text = R"({"chat_windows": [)" + c.chats + R"(], "actions": [)" + c.actions +
                             R"(], "settings": {"RunTime": {)" + c.settings + "}}}";
    SCOPED_TRACE(text);
    std::vector<std::string> warnings;
    {
      // The world lives in its own scope, so its drive is removed before the next case builds
      // another.
      sim::World world(scenario(text));
      warnings = world.warnings();
    }
    // The count is asserted first so the loop below never indexes past either vector.
    ASSERT_EQ(warnings.size(), c.warnings.size());
    for (std::size_t i = 0; i < warnings.size(); ++i)
      EXPECT_EQ(warnings[i].rfind(c.warnings[i], 0), 0u) << warnings[i];
  }
}

TEST_F(WorldTest, ASavedPagesMapsWarningsReachTheCaller) {
  const ScratchDir scratch;
  fs::create_directories(scratch / "saved");
  // A catch-all "*" on the map's first line draws a warning citing pages.map:1.
  std::ofstream(scratch / "saved" / "pages.map") << "* home.html\nhttp://www.taobao.com/ home.html\n";
  std::ofstream(scratch / "saved" / "home.html") << "<html><title>淘宝网</title></html>";
  // The chat window, the run action and the canned chat turned off rule out every other warning,
  // leaving only the map's.
  sim::World world(sim::parse_scenario(
      R"({"site": {"saved_pages": "saved"}, "chat_windows": [{"kind": "qq", "name": "验货小组"}],
          "settings": {"RunTime": {"是否旺旺假聊": false}},
          "actions": [{"at": "3s", "do": "click", "form": "Main_f", "control": "btnRun"}]})",
      (scratch / "s.json").string()));
  ASSERT_EQ(world.warnings().size(), 1u);
  EXPECT_NE(world.warnings()[0].find("pages.map:1: the catch-all '*'"), std::string::npos);
}

TEST_F(WorldTest, APlacementsPageCountsFromOneAsTheSiteShowsIt) {
  const std::string site = R"({"site": {"shops": [{"name": "小店"}],
    "items": [{"shop": "小店", "title": "围巾", "id": 42000000001},
              {"shop": "小店", "title": "帽子", "id": 42000000002}],
    "keywords": [{"text": "围巾", "pages": 2}],
    "place": [{"keyword": "围巾", "item": 42000000001, "page": 1, "position": 0},
              {"keyword": "围巾", "item": 42000000002, "page": PAGE, "position": 43}]}})";
  {
    // The scenario counts pages from 1 and the catalog from 0. Page 1 is stored as 0 and page 2 as
    // 1, both within the keyword's 2 pages.
    sim::World world(scenario(text::replace_all(site, "PAGE", "2")));
    const sim::Catalog& catalog = world.site().catalog();
    EXPECT_EQ(catalog.placement("围巾", 42000000001)->page, 0) << "the first page the site shows";
    EXPECT_EQ(catalog.placement("围巾", 42000000002)->page, 1);
  }
  // Page 3 lies beyond the keyword's 2 pages, so building the world throws.
  EXPECT_THROW(sim::World(scenario(text::replace_all(site, "PAGE", "3"))), sim::ScenarioError);
}

TEST_F(WorldTest, FaultKnobsReachTheSiteTheBrowserControlTheClipboardAndTheChatWindows) {
  sim::World world(scenario(R"({
    "site": {"latency_ms": [50, 60]},
    "chat_windows": [{"kind": "yy", "name": "小雨", "refuses_front": true}],
    "faults": {"pages": [{"match": "*item.htm*", "fault": "short_body", "times": 1}],
               "stalled_pages": ["*&s=88*"], "dom_errors": ["*detail.tmall.com*"],
               "clipboard_fails": true}
  })"));
  const web::BrowserEnvironment& env = web::browser_environment();
  EXPECT_EQ(env.source, &world.site());
  // The latency range [50, 60] sets the minimum to 50.
  EXPECT_EQ(env.latency_min_ms, 50u);
  ASSERT_TRUE(env.stall && env.dom_fault);
  // The test expects the page-2 search address to contain "&s=88" and so stall, while page 1 does
  // not.
  EXPECT_TRUE(env.stall(sim::search_url("纯棉连衣裙", 2)));
  EXPECT_FALSE(env.stall(sim::search_url("纯棉连衣裙", 1)));
  EXPECT_TRUE(env.dom_fault("http://detail.tmall.com/item.htm?id=1"));
  const std::string item = sim::item_url(world.site().catalog(), sim::default_item_id());
  world.site().load({item});
  world.site().load({item});
  // "times": 1 limits the short_body fault to the first load of a matching page; the second load
  // of the same address comes back unfaulted.
  EXPECT_EQ(world.site().served()[0].faults, "short_body");
  EXPECT_EQ(world.site().served()[1].faults, "");
  EXPECT_FALSE(OpenClipboard(0));
  const HWND yy = world.chats()[0]->window();
  EXPECT_TRUE(IsWindowVisible(yy));
  // With refuses_front the window is visible, yet bringing it to the front fails.
  EXPECT_FALSE(SetForegroundWindow(yy));
}

TEST_F(WorldTest, TheUserActsAtItsMomentsOnFormsKeysBoxesAndChatWindows) {
  sim::World world(scenario(R"({
    "chat_windows": [{"kind": "qq", "name": "验货小组"}],
    "actions": [
      {"at": 1000, "do": "type", "form": "Test_f", "control": "edtName", "text": "小美"},
      {"at": 2000, "do": "click", "form": "Test_f", "control": "btnGo"},
      {"at": 2500, "do": "click", "form": "Nope_f", "control": "btnGo"},
      {"at": 3000, "do": "hotkey", "keys": "Ctrl+1"},
      {"at": 4000, "do": "close", "chat": 0},
      {"at": 5000, "do": "front", "chat": 0},
      {"at": 6000, "do": "open", "chat": 0},
      {"at": 7000, "do": "fault", "knob": "clipboard", "on": true},
      {"at": 9000, "do": "answer", "button": "no"}
    ]
  })"));
  // The form and its controls must exist before time advances, because the actions at 1000 and
  // 2000 look them up by form and control name.
  auto* form = new vcl::TForm(vcl::Application);
  form->Name = "Test_f";
  auto* edit = new vcl::TEdit(form);
  edit->Name = "edtName";
  edit->SetParent(form);
  auto* button = new vcl::TButton(form);
  button->Name = "btnGo";
  button->SetParent(form);
  int clicks = 0;
  int answer = 0;
  button->OnClick = [&](vcl::TObject*) {
    ++clicks;
    // The click at 2000 opens this box, and it only returns when the answer action at 9000 runs.
    // The actions in between still take place while it waits, and the recorded answer is IDNO.
    answer = MessageBoxA(0, "?", "?", MB_YESNO);  // answered by the user at 9 s
  };
  form->Show();
  const HWND hotkey_window = form->Handle();
  // The hotkey is registered under id 7 on the form's window; the hook counts only WM_HOTKEY
  // messages with that id and returns false for every message.
  RegisterHotKey(hotkey_window, 7, MOD_CONTROL, '1');
  int hotkeys = 0;
  platform::set_message_hook([&](MSG& m) {
    hotkeys += m.message == WM_HOTKEY && m.wParam == 7;
    return false;
  });

  platform::advance(10000);
  // The hook is cleared before the test returns, because it holds a reference to the local
  // hotkeys.
  platform::set_message_hook(nullptr);
  EXPECT_EQ(text::gbk_to_utf8(edit->Text()), "小美");
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(answer, IDNO);
  EXPECT_EQ(hotkeys, 1);
  EXPECT_TRUE(world.chats()[0]->is_open());
  // The clipboard fault switched on at 7000 is still in force after the run.
  EXPECT_FALSE(OpenClipboard(0));

  std::vector<std::string> done;
  for (const sim::UserRecord& r : world.user().records()) {
    // A record that was not carried out gets " / " and its reason. The front action at 5000 fails
    // because the window was closed at 4000 and only reopened at 6000.
    done.push_back(std::to_string(r.at_ms) + " " + r.what + (r.done ? "" : " / " + r.why));
  }
  EXPECT_EQ(done, (std::vector<std::string>{
                      "1000 type into Test_f.edtName: 小美",
                      "2000 click Test_f.btnGo",
                      "2500 click Nope_f.btnGo / no such form",
                      "3000 press Ctrl+1",
                      "4000 close the chat window '验货小组'",
                      "5000 bring to the front the chat window '验货小组' / the window is closed",
                      "6000 open the chat window '验货小组'",
                      "7000 fault: the clipboard cannot be opened",
                      "9000 answer no to \"?\"",
                  }));
}

TEST_F(WorldTest, TheReportShowsEveryPictureBesideItsNoteAndIsTheSameEveryTime) {
  sim::World world(scenario(R"({"chat_windows": [{"kind": "qq", "name": "验货小组"},
                                                 {"kind": "wangwang", "name": "掌柜"}]})"));
  // Fills the clipboard with either a 64×48 bitmap or GBK text, then presses Ctrl+V into whichever
  // window is in front.
  auto paste = [](bool picture, const std::string& utf8) {
    ASSERT_TRUE(OpenClipboard(0));
    EmptyClipboard();
    if (picture) {
      SetClipboardBitmap(platform::Bitmap(64, 48, 0x336699));
    } else {
      SetClipboardText(text::utf8_to_gbk(utf8));
    }
    CloseClipboard();
    platform::press_keys(MOD_CONTROL, 'V');
  };
  SetForegroundWindow(world.chats()[0]->window());
  paste(true, "");
  paste(false, "搜索页");
  // Alt+S sends what was pasted. The picture pasted after it is never sent, and the report marks
  // it "(pasted, not sent)" under the next picture number, 002.
  platform::press_keys(MOD_ALT, 'S');
  paste(true, "");  // pasted, never sent
  SetForegroundWindow(world.chats()[1]->window());
  paste(false, "你好在吗？");
  platform::press_keys(MOD_ALT, 'S');

  sim::ReportInput input;
  input.run_log = {{0, "[运行日志]"}, {3000, "√QQ聊天窗口已打开"}};
  input.screenshot_log = {{2000, "[Velmira提示]>>请求发送截屏-->>首个搜索页页头"}};
  input.outcome = "completed";
  input.end_ms = 9000;
  const ScratchDir scratch;
  const fs::path a = scratch / "report-a";
  const fs::path b = scratch / "report-b";
  std::string error;
  // The same world and input are written to two folders, and the loop at the end compares their
  // bytes to show the report comes out the same each time.
  ASSERT_TRUE(sim::write_report(a.string(), world, input, error)) << error;
  ASSERT_TRUE(sim::write_report(b.string(), world, input, error)) << error;

  const std::string html = read_host(a / "index.html");
  EXPECT_NE(html.find("<img src=\"chats/1-qq/001.png\""), std::string::npos);
  // The first picture's name must come before the text pasted after it, so each picture stands
  // beside its note in paste order.
  EXPECT_LT(html.find("chats/1-qq/001.png"), html.find("搜索页"));
  EXPECT_NE(html.find("(pasted, not sent)"), std::string::npos);
  EXPECT_NE(html.find("chats/1-qq/002.png"), std::string::npos);
  EXPECT_TRUE(fs::exists(a / "chats" / "1-qq" / "001.png"));
  EXPECT_NE(read_host(a / "canned_lines.txt").find("你好在吗？"), std::string::npos);
  // A run-log entry at 3000 ms is stamped with its virtual time, [00:00:03.000].
  EXPECT_NE(read_host(a / "run_log.txt").find("[00:00:03.000] √QQ聊天窗口已打开"),
            std::string::npos);
  for (const char* f :
       {"index.html", "timeline.txt", "chats/1-qq/transcript.txt", "chats/1-qq/001.png"}) {
    EXPECT_EQ(read_host(a / f), read_host(b / f)) << f;
  }
}

TEST(ReportTime, VirtualTimesAndLocalMoments) {
  // 3723004 ms is 1 h, 2 min, 3 s and 4 ms, hence "01:02:03.004".
  EXPECT_EQ(sim::format_virtual_ms(3723004), "01:02:03.004");
  // Adding 45000 ms to 23:59:30 on a year's last day carries into the next day, month and year,
  // ending at 00:00:15.
  const text::DateTime t = sim::moment_at({2014, 12, 31, 23, 59, 30, 0}, 45000);
  EXPECT_EQ(text::format_date_time(t), "2015-01-01 00:00:15");
}

}  // namespace
