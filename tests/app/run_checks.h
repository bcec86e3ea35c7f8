// What the whole-run tests look for: the default run's notes and canned lines, the messages of a
// chat, and lines of the run log.
#pragma once

#include <string>
#include <vector>

#include "app/runner.h"
#include "platform/sound.h"
#include "platform/text.h"
#include "sim/chat_program.h"

namespace run_checks {

using Notes = std::vector<std::string>;

// The default run's screenshots in order, each by its note ("" for a picture without one).
inline const Notes kDefaultNotes = {"搜索页",
                                    "搜索到所找商品",
                                    "货比1",
                                    "",
                                    "",
                                    "货比2",
                                    "",
                                    "",
                                    "货比3",
                                    "",
                                    "",
                                    "主商品页头",
                                    "主商品页中",
                                    "主商品页尾",
                                    "收藏商品",
                                    "累计评价",
                                    "成交记录",
                                    "副商品1",
                                    "",
                                    "",
                                    "副商品2",
                                    "",
                                    "",
                                    "副商品3",
                                    "",
                                    "",
                                    ""};

inline const Notes kCannedLines = {"你好在吗？", "这个宝贝有货吗？", "大约多久能到货？",
                                   "能不能再便宜点？如果有朋友需要都会帮你介绍的。。。",
                                   "那我直接拍下了！"};

// Each message of a chat: its texts joined (a picture's note), counting the pictures.
inline Notes notes_of(const sim::ChatProgram& chat, int* pictures = nullptr) {
  Notes notes;
  for (const sim::ChatMessage& m : chat.transcript()) {
    std::string note;
    for (const sim::ChatPiece& p : m.pieces) {
      if (p.kind == sim::ChatPiece::Kind::picture) {
        if (pictures) ++*pictures;
      } else {
        note += p.text;
      }
    }
    notes.push_back(note);
  }
  return notes;
}

// The first run-log line that begins with `start`, or null.
inline const sim::LogEntry* log_line(const Runner& r, const std::string& start) {
  for (const sim::LogEntry& e : r.run_log()) {
    if (e.text.rfind(start, 0) == 0) return &e;
  }
  return nullptr;
}

inline bool logged(const Runner& r, const std::string& start) {
  return log_line(r, start) != nullptr;
}

inline bool played(const std::string& name) {
  for (const platform::SoundRecord& s : platform::sound_log()) {
    if (text::gbk_to_utf8(s.path).ends_with(name)) return true;
  }
  return false;
}

}  // namespace run_checks
