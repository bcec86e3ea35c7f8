// Writing the run report folder and its index.html.
#include "sim/report.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/image.h"
#include "platform/msgbox.h"
#include "platform/sound.h"
#include "sim/site_url.h"

namespace sim {
namespace fs = std::filesystem;
namespace {

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian).
std::int64_t days_from_civil(int y, int m, int d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}
void civil_from_days(std::int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

struct Entry {
  std::uint64_t at_ms = 0;
  std::string source;  // "run log", "screenshot log", "QQ 小美", "voice", "user"
  std::string text;
  std::vector<std::string> pictures;  // relative paths
  std::string css;                    // row class
};

class Writer {
 public:
  explicit Writer(std::string& error) : error_(error) {}
  bool file(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) return fail("cannot write " + path.string());
    return true;
  }
  bool picture(const fs::path& path, const PackedPicture& picture) {
    std::string message;
    if (!platform::save_png_file(picture.unpack(), path.string(), message)) {
      return fail("cannot write " + path.string() + ": " + message);
    }
    return true;
  }
  bool fail(std::string message) {
    if (error_.empty()) error_ = std::move(message);
    return false;
  }

 private:
  std::string& error_;
};

std::string lines_file(const std::vector<Entry>& entries) {
  std::string out;
  for (const Entry& e : entries) out += "[" + format_virtual_ms(e.at_ms) + "] " + e.text + "\n";
  return out;
}

}  // namespace

std::string format_virtual_ms(std::uint64_t ms) {
  char buf[40];
  std::snprintf(
      buf, sizeof buf, "%02llu:%02llu:%02llu.%03llu", static_cast<unsigned long long>(ms / 3600000),
      static_cast<unsigned long long>(ms / 60000 % 60),
      static_cast<unsigned long long>(ms / 1000 % 60), static_cast<unsigned long long>(ms % 1000));
  return buf;
}

text::DateTime moment_at(const text::DateTime& start, std::uint64_t ms) {
  const std::int64_t start_ms =
      ((days_from_civil(start.year, start.month, start.day) * 24 + start.hour) * 60 +
       start.minute) *
          60000LL +
      start.second * 1000LL + start.millisecond;
  const std::int64_t t = start_ms + static_cast<std::int64_t>(ms);
  text::DateTime out;
  const std::int64_t days = t / 86400000;
  civil_from_days(days, out.year, out.month, out.day);
  std::int64_t rest = t - days * 86400000;
  out.hour = static_cast<int>(rest / 3600000);
  out.minute = static_cast<int>(rest / 60000 % 60);
  out.second = static_cast<int>(rest / 1000 % 60);
  out.millisecond = static_cast<int>(rest % 1000);
  return out;
}

bool write_report(const std::string& folder, World& world, const ReportInput& input,
                  std::string& error) {
  Writer w(error);
  std::error_code ec;
  const fs::path root(folder);
  fs::create_directories(root, ec);
  fs::create_directories(root / "chats", ec);
  if (!fs::is_directory(root)) return w.fail("cannot create the report folder " + folder);

  std::vector<Entry> timeline;
  std::vector<Entry> run_log, cut_log, voices, canned, actions;
  for (const LogEntry& e : input.run_log)
    run_log.push_back({e.at_ms, "run log", e.text, {}, "log"});
  for (const LogEntry& e : input.screenshot_log)
    cut_log.push_back({e.at_ms, "screenshot log", e.text, {}, "cut"});
  for (const platform::SoundRecord& s : platform::sound_log()) {
    std::string name = text::gbk_to_utf8(s.full_path);
    name = name.substr(name.find_last_of('\\') + 1);
    voices.push_back(
        {s.start_ms, "voice prompt", name + (s.cut_off() ? " (cut off)" : ""), {}, "voice"});
  }
  // Message boxes, the class library's error reports among them: what a fault showed the user.
  std::vector<Entry> boxes;
  for (const platform::MessageBoxRecord& b : platform::message_boxes()) {
    std::string what = text::gbk_to_utf8(b.caption) + ": " + text::gbk_to_utf8(b.text);
    if (b.closed) what += " (closed at " + format_virtual_ms(b.closed_ms) + ")";
    boxes.push_back({b.shown_ms, "message box", what, {}, "box"});
  }
  for (const UserRecord& r : world.user().records()) {
    actions.push_back(
        {r.at_ms, "user", r.what + (r.done ? "" : " -- not done: " + r.why), {}, "user"});
  }

  // Chats: one folder each, a picture file per pasted picture, the transcript with its notes.
  std::string chat_index;
  int chat_no = 0;
  for (const auto& chat : world.chats()) {
    ++chat_no;
    const std::string dir_name = std::to_string(chat_no) + "-" + chat_kind_name(chat->kind());
    const fs::path dir = root / "chats" / dir_name;
    fs::create_directories(dir, ec);
    const std::string label = std::string(chat->kind() == ChatKind::qq   ? "QQ"
                                          : chat->kind() == ChatKind::yy ? "YY"
                                                                         : "WangWang") +
                              " '" + chat->title() + "'";
    std::string transcript = "# " + label + "\n";
    int picture_no = 0;
    auto describe = [&](const std::vector<ChatPiece>& pieces, Entry& entry) {
      std::string notes;
      for (const ChatPiece& p : pieces) {
        if (p.kind == ChatPiece::Kind::picture) {
          char name[32];
          std::snprintf(name, sizeof name, "%03d.png", ++picture_no);
          w.picture(dir / name, p.picture);
          entry.pictures.push_back("chats/" + dir_name + "/" + name);
          notes += std::string(notes.empty() ? "" : " | ") + "[picture " + name + "]";
        } else {
          notes += (notes.empty() ? "" : " | ") + p.text;
          entry.text += (entry.text.empty() ? "" : "\n") + p.text;
        }
      }
      return notes;
    };
    for (const ChatMessage& m : chat->transcript()) {
      Entry entry{m.sent_ms, label, "", {}, "chat"};
      transcript +=
          "[" + format_virtual_ms(m.sent_ms) + "] sent: " + describe(m.pieces, entry) + "\n";
      if (chat->kind() == ChatKind::wangwang) {
        for (const ChatPiece& p : m.pieces) {
          if (p.kind == ChatPiece::Kind::text)
            canned.push_back({m.sent_ms, "canned line", p.text, {}, "canned"});
        }
      }
      timeline.push_back(std::move(entry));
    }
    if (!chat->input_box().empty()) {
      Entry entry{
          chat->input_box().front().pasted_ms, label + " (pasted, not sent)", "", {}, "unsent"};
      transcript += "[" + format_virtual_ms(entry.at_ms) +
                    "] in the input box, not sent: " + describe(chat->input_box(), entry) + "\n";
      timeline.push_back(std::move(entry));
    }
    for (const ChatEvent& e : chat->events())
      transcript += "  (" + format_virtual_ms(e.at_ms) + " " + e.what + ")\n";
    w.file(dir / "transcript.txt", transcript);
    chat_index += "<li><a href=\"chats/" + dir_name + "/transcript.txt\">" + html_escape(label) +
                  "</a>: " + std::to_string(chat->transcript().size()) + " messages, " +
                  std::to_string(picture_no) + " pictures</li>\n";
  }

  w.file(root / "run_log.txt", lines_file(run_log));
  w.file(root / "screenshot_log.txt", lines_file(cut_log));
  w.file(root / "voice_prompts.txt", lines_file(voices));
  w.file(root / "canned_lines.txt", lines_file(canned));
  w.file(root / "user_actions.txt", lines_file(actions));

  // At one moment the cause comes first: the user's action, what the chats received, then the
  // lines logged about it and the prompts played.
  timeline.insert(timeline.begin(), actions.begin(), actions.end());
  for (auto* list : {&run_log, &cut_log, &voices, &boxes}) {
    timeline.insert(timeline.end(), list->begin(), list->end());
  }
  std::stable_sort(timeline.begin(), timeline.end(),
                   [](const Entry& a, const Entry& b) { return a.at_ms < b.at_ms; });
  std::string all;
  for (const Entry& e : timeline) {
    std::string t = e.text;
    for (const std::string& p : e.pictures) t += " [" + p + "]";
    std::replace(t.begin(), t.end(), '\n', ' ');
    all += "[" + format_virtual_ms(e.at_ms) + "] " + e.source + ": " + t + "\n";
  }
  w.file(root / "timeline.txt", all);

  const Scenario& sc = world.scenario();
  std::ostringstream html;
  html << "<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n"
       << "<title>Velmira run report</title>\n<style>\n"
       << "body{font-family:sans-serif;margin:20px;color:#222}\n"
       << "table{border-collapse:collapse;width:100%}\n"
       << "td{border-bottom:1px solid #ddd;padding:4px 8px;vertical-align:top}\n"
       << "td.t{white-space:nowrap;font-family:monospace;color:#555}\n"
       << "td.s{white-space:nowrap;color:#555}\n"
       << "tr.chat td{background:#eef6ff}\ntr.unsent td{background:#fff4e0}\n"
       << "tr.voice td{color:#7a4d00}\ntr.user td{color:#1b6e1b}\ntr.cut td{color:#6a1b9a}\n"
       << "tr.box td{color:#b00020}\n"
       << ".shot{display:flex;gap:12px;align-items:flex-start}\n"
       << ".shot img{width:480px;border:1px solid #999}\n"
       << ".note{font-size:1.2em;white-space:pre-wrap}\n</style>\n</head>\n<body>\n"
       << "<h1>Velmira run report</h1>\n<ul>\n"
       << "<li>Scenario: " << html_escape(sc.name)
       << (sc.description.empty() ? "" : " &mdash; " + html_escape(sc.description)) << "</li>\n"
       << "<li>Seed: " << world.seed() << "</li>\n"
       << "<li>Start moment: " << text::format_date_time(sc.desktop.start)
       << " (virtual time 00:00:00.000)</li>\n"
       << "<li>Outcome: " << html_escape(input.outcome) << " at " << format_virtual_ms(input.end_ms)
       << " (" << text::format_date_time(moment_at(sc.desktop.start, input.end_ms)) << ")</li>\n"
       << "</ul>\n<h2>Files</h2>\n<ul>\n"
       << "<li><a href=\"timeline.txt\">timeline.txt</a> (every entry in order)</li>\n"
       << "<li><a href=\"run_log.txt\">run_log.txt</a>, <a "
          "href=\"screenshot_log.txt\">screenshot_log.txt</a>, "
       << "<a href=\"canned_lines.txt\">canned_lines.txt</a>, <a "
          "href=\"voice_prompts.txt\">voice_prompts.txt</a>, "
       << "<a href=\"user_actions.txt\">user_actions.txt</a></li>\n"
       << chat_index << "</ul>\n<h2>In order</h2>\n<table>\n";
  for (const Entry& e : timeline) {
    html << "<tr class=\"" << e.css << "\"><td class=\"t\">" << format_virtual_ms(e.at_ms)
         << "</td><td class=\"s\">" << html_escape(e.source) << "</td><td>";
    if (!e.pictures.empty()) {
      html << "<div class=\"shot\">";
      for (const std::string& p : e.pictures) {
        html << "<a href=\"" << p << "\"><img src=\"" << p << "\" alt=\"" << p << "\"></a>";
      }
      html << "<div class=\"note\">" << html_escape(e.text.empty() ? "(no note)" : e.text)
           << "</div></div>";
    } else {
      html << "<span class=\"note\">" << html_escape(e.text) << "</span>";
    }
    html << "</td></tr>\n";
  }
  html << "</table>\n</body>\n</html>\n";
  w.file(root / "index.html", html.str());
  return error.empty();
}

}  // namespace sim
