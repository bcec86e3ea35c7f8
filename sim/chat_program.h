// The chat programs beside the tool: QQ, YY and WangWang chat windows that take pastes and sends.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win_types.h"
#include "sim/packed_picture.h"

namespace sim {

enum class ChatKind { qq, yy, wangwang };

// "qq", "yy", "wangwang" (the scenario's spelling); nullopt for another name.
std::optional<ChatKind> chat_kind_from_name(std::string_view name);
const char* chat_kind_name(ChatKind kind);
// "QQ", "YY", "WangWang": the program's name as reports show it.
const char* chat_kind_label(ChatKind kind);
// Executable and window class of the kind's chat window (what the console's settings name).
const char* chat_exe_name(ChatKind kind);
const char* chat_class_name(ChatKind kind);
// The window title for a contact's nickname (QQ, YY) or a WangWang account (UTF-8): the
// nickname itself, or the account followed by kWangWangTitleSuffix.
std::string chat_title(ChatKind kind, std::string_view name);
// The part of a WangWang title after the account; the console's account list keeps what
// stands before its last '-'.
inline constexpr const char* kWangWangTitleSuffix =
    "-\xE9\x98\xBF\xE9\x87\x8C\xE6\x97\xBA\xE6\x97\xBA";

// One piece of the input box or of a sent message: a pasted picture or text.
struct ChatPiece {
  enum class Kind { text, picture };
  Kind kind = Kind::text;
  std::string text;  // UTF-8
  PackedPicture picture;
  std::uint64_t pasted_ms = 0;
  std::uint64_t picture_number = 0;  // 1 for the window's first pasted picture, and so on
};

struct ChatMessage {
  std::uint64_t sent_ms = 0;
  std::vector<ChatPiece> pieces;
};

// What happened to a chat window, for the report (opened, closed, minimized, pasted nothing...).
struct ChatEvent {
  std::uint64_t at_ms = 0;
  std::string what;  // UTF-8
};

struct ChatWindowSpec {
  ChatKind kind = ChatKind::qq;
  std::string name;          // the contact's nickname or the WangWang account (UTF-8)
  std::string title{};       // empty: chat_title(kind, name)
  std::optional<RECT> rect{};  // empty: the kind's default place and size
  bool minimized = false;
  bool refuses_front = false;  // never becomes the foreground window
  bool open = true;            // a window at start (else only the process runs)
};

// One chat program: its process and its chat window with the contact. Closing the window keeps
// the process and the transcript; reopening shows a new window (new handle) with the same talk.
class ChatProgram {
 public:
  explicit ChatProgram(ChatWindowSpec spec);
  ~ChatProgram();
  ChatProgram(const ChatProgram&) = delete;
  ChatProgram& operator=(const ChatProgram&) = delete;

  const ChatWindowSpec& spec() const { return spec_; }
  ChatKind kind() const { return spec_.kind; }
  const std::string& title() const { return title_; }  // UTF-8
  DWORD pid() const { return pid_; }
  // The chat window, or 0 while it is closed.
  HWND window() const;
  bool is_open() const { return window() != 0; }

  // What a user does to the window.
  void open_window();
  void close_window();
  void minimize();
  void bring_to_front();
  void set_refuses_front(bool refuses);

  const std::vector<ChatMessage>& transcript() const { return transcript_; }
  // Pasted and not (yet) sent.
  const std::vector<ChatPiece>& input_box() const { return input_; }
  const std::vector<ChatEvent>& events() const { return events_; }

  // The keyboard: Ctrl+V pastes the clipboard, Alt+S sends the input box.
  void paste();
  void send();

 private:
  void on_key(HWND hwnd, bool down, BYTE vk, bool ctrl, bool alt);
  void paint(HWND hwnd, platform::Bitmap& b);
  void note(std::string what);

  ChatWindowSpec spec_;
  std::string title_;
  DWORD pid_ = 0;
  HWND hwnd_ = 0;
  std::vector<ChatMessage> transcript_;
  std::vector<ChatPiece> input_;
  std::vector<ChatEvent> events_;
  std::uint64_t pictures_pasted_ = 0;
  platform::Bitmap last_thumbnail_;  // of picture number pictures_pasted_, for painting
};

}  // namespace sim
