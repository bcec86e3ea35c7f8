// The chat programs as the relays drive them: found by executable, class and title, raised,
// tested in front, Ctrl+V and Alt+S into the foreground window, minimized; and as a user treats
// them: closed, reopened, kept from the front.
#include "sim/chat_program.h"

#include <gtest/gtest.h>

#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/gdi.h"
#include "platform/input.h"
#include "platform/processes.h"
#include "platform/text.h"
#include "platform/windows.h"
#include "tests/support/fresh_desktop.h"

namespace {

using sim::ChatKind;
using sim::ChatPiece;

// The fixture starts each test on FreshDesktop. Its static helpers replay the relays' own
// clipboard, key, raise, front-test and search calls, so each test checks the simulated chat
// programs against that exact sequence of calls.
class ChatProgramTest : public FreshDesktop {
 protected:
  // The clipboard is opened with no owner window and emptied before the text goes in as GBK bytes
  // converted from UTF-8. The transcripts hand the text back as UTF-8, which is why the checks
  // compare against UTF-8 literals.
  static void put_text(const std::string& utf8) {
    ASSERT_TRUE(OpenClipboard(0));
    EmptyClipboard();
    SetClipboardText(text::utf8_to_gbk(utf8));
    CloseClipboard();
  }
  static void put_picture(const platform::Bitmap& b) {
    ASSERT_TRUE(OpenClipboard(0));
    EmptyClipboard();
    SetClipboardBitmap(b);
    CloseClipboard();
  }
  // The modifier goes down first and comes up last, so the key is down only while the modifier is
  // held, which makes it a chord such as Ctrl+V.
  static void keys(BYTE modifier, BYTE key) {
    keybd_event(modifier, 0, 0, 0);
    keybd_event(key, 0, 0, 0);
    keybd_event(key, 0, KEYEVENTF_KEYUP, 0);
    keybd_event(modifier, 0, KEYEVENTF_KEYUP, 0);
  }
  // The relays' raise: restore, topmost and back, foreground.
  static void raise(HWND w) {
    // SW_RESTORE comes first so a minimized window gets its size back before the z-order moves.
    // Going topmost and then not-topmost lifts the window above the others without leaving it
    // pinned there, and only then is it made foreground.
    ShowWindow(w, SW_RESTORE);
    SetWindowPos(w, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetWindowPos(w, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(w);
  }
  // The relays' in-front test with a class criterion.
  static bool in_front(const std::string& cls) {
    // A window passes only if its class holds cls, it is visible and valid, and width - height +
    // 100 > 0. A client area 600 wide and 650 tall gives 50 and passes; 400 by 600 gives -100 and
    // fails. An empty cls never passes.
    const HWND w = GetForegroundWindow();
    char name[256] = {};
    GetClassNameA(w, name, 256);
    RECT r{};
    GetClientRect(w, &r);
    return !cls.empty() && std::string(name).find(cls) != std::string::npos && IsWindowVisible(w) &&
           IsWindow(w) && (r.right - r.left) - (r.bottom - r.top) + 100 > 0;
  }
  // The first visible top-level window whose executable, class and title hold the criteria.
  static HWND find(const std::string& exe, const std::string& cls, const std::string& title_utf8) {
    // The windows are walked in z_order, so of several matches the one earlier in that order is
    // returned. All three criteria ignore case, which is why later calls may pass "qq.exe". The
    // title criterion is converted to GBK, the encoding titles are read back in.
    for (HWND h : platform::z_order()) {
      const platform::WindowState* w = platform::window_state(h);
      const platform::ProcessInfo* p = platform::find_process(w->pid);
      if (IsWindowVisible(h) && p && text::contains_ignore_case(p->exe_name, exe) &&
          text::contains_ignore_case(w->class_name, cls) &&
          text::contains_ignore_case(w->title, text::utf8_to_gbk(title_utf8))) {
        return h;
      }
    }
    return 0;
  }
};

// Each kind gets its own process, executable, exact class name and title; the wangwang title adds
// a suffix to the name. Each window is found by find with the bare name as the title criterion,
// its client area is wider than tall, and the newest window is in front and passes in_front.
TEST_F(ChatProgramTest, EachKindIsAProcessWithItsWindowClassTitleAndAWideClientArea) {
  struct Case {
    ChatKind kind;
    const char* name;
    const char* exe;
    const char* cls;
    const char* title;
  } cases[] = {
      {ChatKind::qq, "验货小组", "QQ.exe", "TXGuiFoundation", "验货小组"},
      {ChatKind::yy, "小雨", "YY.exe", "YYChatFrame", "小雨"},
      {ChatKind::wangwang, "暮云裁衣坊掌柜", "AliIM.exe", "StandardFrame",
       "暮云裁衣坊掌柜-阿里旺旺"},
  };
  for (const Case& c : cases) {
    sim::ChatProgram chat({c.kind, c.name});
    SCOPED_TRACE(c.exe);
    const HWND w = chat.window();
    ASSERT_NE(w, 0u);
    EXPECT_EQ(platform::find_process(chat.pid())->exe_name, c.exe);
    char buf[256];
    GetClassNameA(w, buf, 256);
    EXPECT_STREQ(buf, c.cls);
    GetWindowTextA(w, buf, 256);
    EXPECT_EQ(text::gbk_to_utf8(buf), c.title);
    EXPECT_EQ(find(c.exe, c.cls, c.name), w);
    RECT r;
    GetClientRect(w, &r);
    EXPECT_GT(r.right, r.bottom);
    EXPECT_EQ(GetForegroundWindow(), w);
    EXPECT_TRUE(in_front(c.cls));
  }
}

// The relays' timings are 500 ms, then 1000 ms, then 1000 ms between steps. This makes sent_ms
// 2500, the virtual time of the Alt+S. The picture and the note travel as one message of two
// pieces, in paste order.
TEST_F(ChatProgramTest, TheRelaysSequencePastesPictureAndNoteAndSendsThemAsOneMessage) {
  sim::ChatProgram qq({ChatKind::qq, "验货小组"});
  sim::ChatProgram other({ChatKind::qq, "别的群"});  // opened last: in front
  const HWND w = find("qq.exe", "txguifoundation", "验货小组");
  ASSERT_EQ(w, qq.window());
  raise(w);
  ASSERT_TRUE(in_front("TXGuiFoundation"));

  // A screen grab serves as the picture. Its checksum must equal both the bitmap's and the first
  // clipboard record's, so what was sent is exactly what was put on the clipboard.
  const platform::Bitmap shot = platform::copy_screen_rect(0, 0, 1366, 728);
  put_picture(shot);
  platform::advance_ms(500);
  keys(VK_CONTROL, 'V');
  platform::advance_ms(1000);
  put_text("主商品页头");
  keys(VK_CONTROL, 'V');
  platform::advance_ms(1000);
  keys(VK_MENU, 'S');
  // Minimizing after the send hands the front to the other window of the same class. in_front
  // still passes because it checks the class only, not the title.
  ShowWindow(w, SW_MINIMIZE);

  ASSERT_EQ(qq.transcript().size(), 1u);
  const sim::ChatMessage& m = qq.transcript()[0];
  EXPECT_EQ(m.sent_ms, 2500u);
  ASSERT_EQ(m.pieces.size(), 2u);
  EXPECT_EQ(m.pieces[0].kind, ChatPiece::Kind::picture);
  EXPECT_EQ(m.pieces[0].picture.checksum(), platform::bitmap_checksum(shot));
  EXPECT_EQ(m.pieces[0].picture.checksum(), platform::clipboard_records().front().checksum);
  EXPECT_EQ(m.pieces[1].text, "主商品页头");
  EXPECT_TRUE(qq.input_box().empty());
  EXPECT_TRUE(other.transcript().empty());
  EXPECT_NE(GetForegroundWindow(), w) << "a minimized window is not in front";
  // The other conversation of the same class comes to the front: the class test alone passes it.
  EXPECT_EQ(GetForegroundWindow(), other.window());
  EXPECT_TRUE(in_front("TXGuiFoundation"));
}

// Ctrl+V reaches only the foreground window, which is WangWang here because it opened last. A
// second Alt+S on an empty box adds no message. Two pastes with no send leave two pieces in the
// box, and a V pressed without Ctrl adds nothing.
TEST_F(ChatProgramTest, KeysReachOnlyTheForegroundWindowAndWhatIsNotSentStaysInTheInputBox) {
  sim::ChatProgram qq({ChatKind::qq, "验货小组"});
  sim::ChatProgram ww({ChatKind::wangwang, "暮云裁衣坊掌柜"});
  put_text("你好在吗？");
  keys(VK_CONTROL, 'V');  // WangWang is in front
  EXPECT_TRUE(qq.input_box().empty());
  ASSERT_EQ(ww.input_box().size(), 1u);
  keys(VK_MENU, 'S');
  keys(VK_MENU, 'S');  // an empty input box sends nothing
  ASSERT_EQ(ww.transcript().size(), 1u);
  EXPECT_EQ(ww.transcript()[0].pieces[0].text, "你好在吗？");

  raise(qq.window());
  keys(VK_CONTROL, 'V');
  keys(VK_CONTROL, 'V');
  EXPECT_TRUE(qq.transcript().empty());
  EXPECT_EQ(qq.input_box().size(), 2u);
  keybd_event('V', 0, 0, 0);  // V alone types nothing into the box
  keybd_event('V', 0, KEYEVENTF_KEYUP, 0);
  EXPECT_EQ(qq.input_box().size(), 2u);
}

// close_window destroys the handle and the window can no longer be found, yet the process keeps
// running. open_window gives a new handle, and the transcript carries on, so the second message
// lands at index 1.
TEST_F(ChatProgramTest, AClosedWindowIsGoneUntilReopenedAndTheTalkGoesOn) {
  sim::ChatProgram qq({ChatKind::qq, "验货小组"});
  put_text("一");
  keys(VK_CONTROL, 'V');
  keys(VK_MENU, 'S');
  const HWND first = qq.window();
  qq.close_window();
  EXPECT_FALSE(IsWindow(first));
  EXPECT_EQ(find("QQ.exe", "TXGuiFoundation", "验货小组"), 0u);
  EXPECT_NE(platform::find_process(qq.pid()), nullptr) << "the program keeps running";

  qq.open_window();
  ASSERT_NE(qq.window(), first);
  raise(qq.window());
  put_text("二");
  keys(VK_CONTROL, 'V');
  keys(VK_MENU, 'S');
  ASSERT_EQ(qq.transcript().size(), 2u);
  EXPECT_EQ(qq.transcript()[1].pieces[0].text, "二");
}

// While refuses_front is set, the full raise still leaves another window in front, so in_front
// fails. Clearing the flag at run time with set_refuses_front lets the same raise succeed.
TEST_F(ChatProgramTest, AWindowThatRefusesTheFrontNeverPassesTheInFrontTest) {
  sim::ChatWindowSpec spec{ChatKind::yy, "小雨"};
  spec.refuses_front = true;
  sim::ChatProgram yy(spec);
  raise(yy.window());
  EXPECT_NE(GetForegroundWindow(), yy.window());
  EXPECT_FALSE(in_front("YYChatFrame"));
  yy.set_refuses_front(false);
  raise(yy.window());
  EXPECT_TRUE(in_front("YYChatFrame"));
}

// After a 400x300 picture of 0x204080 is sent, the window paint holds more than 1000 pixels of
// that colour. The composed screen at window_rect's corner plus (40,100) must equal the window
// paint at (40,100), so the screen is drawn from window paints placed at their rects.
TEST_F(ChatProgramTest, TheWindowPaintsItsTitleTalkAndInputBoxIntoTheScreen) {
  sim::ChatProgram qq({ChatKind::qq, "验货小组"});
  const platform::Bitmap before = platform::paint_window(qq.window());
  put_picture(platform::Bitmap(400, 300, 0x204080));
  keys(VK_CONTROL, 'V');
  keys(VK_MENU, 'S');
  const platform::Bitmap after = platform::paint_window(qq.window());
  EXPECT_NE(before, after);
  // The newest picture shows as a thumbnail in the talk.
  int thumb = 0;
  // This counts the pixels exactly equal to the sent colour. The check uses a threshold rather
  // than an exact count, which leaves the thumbnail's scale free.
  for (std::uint32_t p : after.pixels()) thumb += p == 0x204080;
  EXPECT_GT(thumb, 1000);
  const RECT r = platform::window_rect(qq.window());
  const platform::Bitmap screen = platform::compose_screen();
  EXPECT_EQ(screen.pixel(r.left + 40, r.top + 100), after.pixel(40, 100));

  // A picture pasted but not yet sent is not shown in place of the one sent before it.
  const auto count = [](const platform::Bitmap& b, std::uint32_t colour) {
    int n = 0;
    for (std::uint32_t p : b.pixels()) n += p == colour;
    return n;
  };
  // A second colour that is pasted but not yet sent shows no pixel at all. Once it is sent it is
  // drawn and the first colour disappears, so only the newest sent picture is shown.
  put_picture(platform::Bitmap(400, 300, 0x802040));
  keys(VK_CONTROL, 'V');
  const platform::Bitmap pasted = platform::paint_window(qq.window());
  EXPECT_EQ(count(pasted, 0x802040), 0);
  keys(VK_MENU, 'S');
  const platform::Bitmap sent = platform::paint_window(qq.window());
  EXPECT_GT(count(sent, 0x802040), 1000);
  EXPECT_EQ(count(sent, 0x204080), 0);
}

}  // namespace
