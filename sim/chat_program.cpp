// Chat windows of the simulated chat programs: processes, windows, pastes, sends, painting.
#include "sim/chat_program.h"

#include <cairo.h>

#include <algorithm>
#include <cstdio>

#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/processes.h"
#include "platform/queue.h"
#include "platform/text.h"
#include "platform/vcl/painting.h"
#include "platform/windows.h"

namespace sim {
namespace {

// One row per ChatKind; info() indexes the table by the enum's value, so rows keep the order qq,
// yy, wangwang.
struct KindInfo {
  const char* name;
  const char* label;  // as a reader knows the program
  const char* exe;
  const char* window_class;
  RECT rect;  // default place and size: client areas wider than tall
};

const KindInfo& info(ChatKind kind) {
  static const KindInfo kInfos[] = {
      {"qq", "QQ", "QQ.exe", "TXGuiFoundation", {760, 120, 1300, 600}},
      {"yy", "YY", "YY.exe", "YYChatFrame", {740, 140, 1300, 610}},
      {"wangwang", "WangWang", "AliIM.exe", "StandardFrame", {700, 160, 1300, 640}},
  };
  return kInfos[static_cast<int>(kind)];
}

// paint() lays the transcript out only above this box at the bottom of the client area.
constexpr int kInputBoxHeight = 110;
// The box that last_thumbnail_ is fitted into when a picture is pasted.
constexpr int kThumbWidth = 240;
constexpr int kThumbHeight = 135;

// Virtual time since the desktop started, as the transcript shows it.
std::string clock_text(std::uint64_t ms) {
  // Hours do not wrap at 24; 3723000 ms gives 01:02:03.
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02llu:%02llu:%02llu",
                static_cast<unsigned long long>(ms / 3600000),
                static_cast<unsigned long long>(ms / 60000 % 60),
                static_cast<unsigned long long>(ms / 1000 % 60));
  return buf;
}

}  // namespace

// Exact, case-sensitive match against the table's lowercase names.
std::optional<ChatKind> chat_kind_from_name(std::string_view name) {
  for (ChatKind k : {ChatKind::qq, ChatKind::yy, ChatKind::wangwang}) {
    if (name == info(k).name) return k;
  }
  return std::nullopt;
}
const char* chat_kind_name(ChatKind kind) { return info(kind).name; }
const char* chat_kind_label(ChatKind kind) { return info(kind).label; }
const char* chat_exe_name(ChatKind kind) { return info(kind).exe; }
const char* chat_class_name(ChatKind kind) { return info(kind).window_class; }

std::string chat_title(ChatKind kind, std::string_view name) {
  std::string title(name);
  // Only WangWang titles get the suffix; QQ and YY titles are the name itself.
  if (kind == ChatKind::wangwang) title += kWangWangTitleSuffix;
  return title;
}

// title_ is initialised from spec_, declared before it; the process starts whether or not a window
// opens.
ChatProgram::ChatProgram(ChatWindowSpec spec)
    : spec_(std::move(spec)),
      title_(spec_.title.empty() ? chat_title(spec_.kind, spec_.name) : spec_.title) {
  pid_ = platform::create_process(chat_exe_name(spec_.kind));
  if (spec_.open) open_window();
}

ChatProgram::~ChatProgram() {
  const platform::ProcessInfo* p = platform::find_process(pid_);
  // Ends the process only while its pid still names this kind's executable, leaving alone a
  // process of another executable under that pid.
  if (p && p->exe_name == chat_exe_name(spec_.kind)) platform::end_process(pid_);
}

// Checks the handle against the window table, so a window destroyed by other code reads as closed.
HWND ChatProgram::window() const { return IsWindow(hwnd_) ? hwnd_ : 0; }

void ChatProgram::open_window() {
  if (is_open()) return;
  platform::WindowSpec w;
  w.class_name = chat_class_name(spec_.kind);
  w.title = text::utf8_to_gbk(title_);
  // A window that refuses the front is shown without being activated.
  w.style = WS_OVERLAPPEDWINDOW | (spec_.refuses_front ? 0 : WS_VISIBLE);
  w.rect = spec_.rect.value_or(info(spec_.kind).rect);
  w.pid = pid_;
  w.background = 0xFFFFFF;
  // Painting and key events reach this object through the captured this.
  w.paint = [this](HWND h, platform::Bitmap& b) { paint(h, b); };
  w.on_key = [this](HWND h, const platform::KeyEvent& e) {
    on_key(h, e.down, e.vk, e.ctrl, e.alt);
  };
  hwnd_ = platform::create_window(w);
  if (spec_.refuses_front) {
    platform::set_refuses_foreground(hwnd_, true);
    ShowWindow(hwnd_, SW_SHOWNA);
  }
  if (spec_.minimized) ShowWindow(hwnd_, SW_MINIMIZE);
  note("window opened");
}

void ChatProgram::close_window() {
  if (!is_open()) return;
  DestroyWindow(hwnd_);
  // The process, transcript and input box stay; open_window() makes a new handle with the same
  // talk.
  hwnd_ = 0;
  note("window closed");
}

void ChatProgram::minimize() {
  if (!is_open()) return;
  ShowWindow(hwnd_, SW_MINIMIZE);
  note("window minimized");
}

void ChatProgram::bring_to_front() {
  if (!is_open()) return;
  // A minimized window is restored first; a window that refuses the foreground is restored but
  // stays behind.
  if (IsIconic(hwnd_)) ShowWindow(hwnd_, SW_RESTORE);
  SetForegroundWindow(hwnd_);
}

void ChatProgram::set_refuses_front(bool refuses) {
  // Kept in spec_ so a later open_window() applies it as well.
  spec_.refuses_front = refuses;
  if (is_open()) platform::set_refuses_foreground(hwnd_, refuses);
}

void ChatProgram::on_key(HWND, bool down, BYTE vk, bool ctrl, bool alt) {
  // Key-up events are ignored; Ctrl+V needs Alt up and Alt+S needs Ctrl up, so Ctrl+Alt+V does
  // nothing.
  if (!down) return;
  if (vk == 'V' && ctrl && !alt) paste();
  if (vk == 'S' && alt && !ctrl) send();
}

void ChatProgram::paste() {
  // A clipboard with both formats pastes the one put there last.
  std::optional<std::string> text = platform::clipboard_text();
  std::shared_ptr<const platform::Bitmap> picture = platform::clipboard_bitmap_shared();
  if (text && picture) {
    const auto& records = platform::clipboard_records();
    // The last clipboard record decides; an empty record list keeps the text.
    const bool picture_last =
        !records.empty() && records.back().kind == platform::ClipboardRecord::Kind::kBitmap;
    if (picture_last) {
      text.reset();
    } else {
      picture.reset();
    }
  }
  ChatPiece piece;
  piece.pasted_ms = platform::now_ms();
  // An empty picture is not pasted; if the text was dropped in its favour, nothing is pasted.
  if (picture && !picture->empty()) {
    piece.kind = ChatPiece::Kind::picture;
    piece.picture = PackedPicture(*picture);
    // Numbering starts at 1 and never resets; each picture's thumbnail replaces the previous one.
    piece.picture_number = ++pictures_pasted_;
    last_thumbnail_ = scaled_to_fit(*picture, kThumbWidth, kThumbHeight);
    input_.push_back(std::move(piece));
    note("pasted a picture");
  } else if (text) {
    piece.kind = ChatPiece::Kind::text;
    // Clipboard text is GBK and is stored as UTF-8.
    piece.text = text::gbk_to_utf8(*text);
    input_.push_back(std::move(piece));
    note("pasted a text");
  } else {
    note("pasted nothing: the clipboard is empty");
  }
}

void ChatProgram::send() {
  if (input_.empty()) {
    note("send with an empty input box: nothing sent");
    return;
  }
  // The pieces move into the new message; clear() then leaves the input box empty.
  transcript_.push_back({platform::now_ms(), std::move(input_)});
  input_.clear();
  note("sent message " + std::to_string(transcript_.size()));
}

void ChatProgram::note(std::string what) {
  // Kept for the report and sent to the trace with the kind and title.
  events_.push_back({platform::now_ms(), what});
  platform::trace_note(std::string(chat_kind_name(spec_.kind)) + " chat '" + title_ + "': " + what);
}

void ChatProgram::paint(HWND hwnd, platform::Bitmap& b) {
  const RECT client = platform::client_rect(hwnd);
  // The bitmap covers the whole window: the frame is half the width outside the client, e.g. (540
  // - 524) / 2 = 8, and the caption takes whatever stands above the client.
  const int frame = (b.width() - client.right) / 2;
  const int top = b.height() - client.bottom - frame;
  cairo_surface_t* surface = b.cairo_surface();
  if (!surface) return;
  cairo_t* cr = cairo_create(surface);
  vcl::TFont font;
  font.Height = -13;
  font.Color = vcl::clWhite;
  vcl::paint::draw_text(cr, text::utf8_to_gbk(title_), font, 6, 4, b.width() - 12, 18);

  // The talk above, newest at the bottom; the input box below.
  const int input_top = top + client.bottom - kInputBoxHeight;
  vcl::paint::fill_rect(cr, frame, input_top, client.right, kInputBoxHeight, vcl::clBtnFace);
  vcl::paint::frame_rect(cr, frame + 4, input_top + 4, client.right - 8, kInputBoxHeight - 8,
                         vcl::clGray);
  font.Color = vcl::clWindowText;
  int y = input_top + 8;
  for (const ChatPiece& p : input_) {
    const std::string line = p.kind == ChatPiece::Kind::picture ? "[picture]" : p.text;
    vcl::paint::draw_text(cr, text::utf8_to_gbk(line), font, frame + 10, y, client.right - 20, 18);
    y += 18;
    // At most five lines: y runs 8, 26, 44, 62, 80 from input_top, then 98 passes the limit of 86.
    if (y > input_top + kInputBoxHeight - 24) break;
  }
  int bottom = input_top - 6;
  // Messages are laid out upward from above the input box, newest first, until bottom comes within
  // 20 pixels of the client top.
  for (auto it = transcript_.rbegin(); it != transcript_.rend() && bottom > top + 20; ++it) {
    for (auto p = it->pieces.rbegin(); p != it->pieces.rend() && bottom > top + 20; ++p) {
      if (p->kind == ChatPiece::Kind::picture) {
        // Only the last pasted picture has its thumbnail kept; older ones show as a label.
        const bool shown = p->picture_number == pictures_pasted_ && !last_thumbnail_.empty();
        const int h = shown ? last_thumbnail_.height() : 18;
        bottom -= h + 4;
        if (shown) {
          // Clamped to top so a tall thumbnail never starts above the client area.
          b.copy_from(last_thumbnail_, 0, 0, last_thumbnail_.width(), last_thumbnail_.height(),
                      frame + 12, std::max(bottom, top));
        } else {
          vcl::paint::draw_text(cr, "[picture]", font, frame + 12, bottom, client.right - 24, 18);
        }
      } else {
        bottom -= 22;
        vcl::paint::draw_text(cr, text::utf8_to_gbk(p->text), font, frame + 12, bottom,
                              client.right - 24, 18);
      }
    }
    // Each message's header goes above its pieces in green with its send time, and the colour is
    // reset for the next message.
    bottom -= 20;
    font.Color = vcl::clGreen;
    vcl::paint::draw_text(cr, "me " + clock_text(it->sent_ms), font, frame + 6, bottom,
                          client.right - 12, 18);
    font.Color = vcl::clWindowText;
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

}  // namespace sim
