// Writing the run report folder and its index.html.
#include "sim/report.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "platform/image.h"
#include "platform/msgbox.h"
#include "platform/sound.h"
#include "platform/web/document.h"
#include "sim/report_folder.h"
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

// Writes the report's files and folders into the held folder, each named by its path inside it
// and each made relative to the folder it goes into; keeps each file it wrote (in the folder's
// marker too, as it goes) and the first failure, whose message names the path as the report
// folder was given.
class Writer {
 public:
  Writer(const HeldFolder& root, fs::path shown, std::string& error,
         std::vector<std::string>* written)
      : root_(root), shown_(std::move(shown)), error_(error), written_(written) {}
  bool folder(const fs::path& path) {
    if (const HeldFolder* parent = held(path.parent_path())) {
      HeldFolder made;
      const std::string reason = make_report_folder(*parent, path.filename().string(), made);
      if (reason.empty()) {
        folders_.emplace(path, std::move(made));
        if (after_report_folder_made) after_report_folder_made(shown_ / path);
        return true;
      }
      fail("cannot write " + (shown_ / path).string() + ": " + reason);
    }
    // Nothing goes into it, nor through a link standing there.
    return false;
  }
  bool file(const fs::path& path, const std::string& bytes) {
    const HeldFolder* parent = held(path.parent_path());
    if (parent == nullptr) return false;
    const std::string reason = write_report_file(*parent, path.filename().string(), bytes);
    if (!reason.empty()) return fail("cannot write " + (shown_ / path).string() + ": " + reason);
    if (written_) {
      written_->push_back(path.generic_string());
      list_in_marker(root_, written_->back());
    }
    return true;
  }
  bool picture(const fs::path& path, const PackedPicture& picture) {
    std::string bytes, message;
    if (!platform::encode_png(picture.unpack(), bytes, message)) {
      return fail("cannot write " + (shown_ / path).string() + ": " + message);
    }
    return file(path, bytes);
  }
  // Nothing more goes into `path`: its descriptor is let go, so that a report of many chats holds
  // open only the folder it is writing.
  void close_folder(const fs::path& path) { folders_.erase(path); }
  bool fail(std::string message) {
    if (error_.empty()) error_ = std::move(message);
    return false;
  }

 private:
  // The folder a path inside the report goes into, when the report made it.
  const HeldFolder* held(const fs::path& folder) const {
    if (folder.empty()) return &root_;
    const auto it = folders_.find(folder);
    return it == folders_.end() ? nullptr : &it->second;
  }

  const HeldFolder& root_;
  fs::path shown_;
  std::string& error_;
  std::vector<std::string>* written_;
  std::map<fs::path, HeldFolder> folders_;
};

std::string lines_file(const std::vector<Entry>& entries) {
  std::string out;
  for (const Entry& e : entries)
    out += "[" + format_virtual_ms(e.at_ms) + "] " + escape_line(e.text) + "\n";
  return out;
}

// The text with each run of digits as one '#': lines that differ only in their counts (a
// countdown, a count of tries) share it.
std::string count_shape(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    if (!digit) {
      out += text[i];
    } else if (out.empty() || out.back() != '#' || i == 0 || text[i - 1] < '0' ||
               text[i - 1] > '9') {
      out += '#';
    }
  }
  return out;
}

// Entries shown as one row: one entry, or a run of lines that differ only in their counts.
struct Row {
  std::size_t first = 0;
  std::size_t count = 1;
};

// Runs of at least three consecutive foldable entries of one source and one count shape
// become one row each.
template <typename Foldable>
std::vector<Row> fold_repeats(const std::vector<Entry>& entries, Foldable foldable) {
  constexpr std::size_t kLeastRun = 3;
  std::vector<Row> rows;
  for (std::size_t i = 0; i < entries.size();) {
    std::size_t end = i + 1;
    if (foldable(entries[i])) {
      const std::string shape = count_shape(entries[i].text);
      while (end < entries.size() && foldable(entries[end]) &&
             entries[end].source == entries[i].source &&
             count_shape(entries[end].text) == shape)
        ++end;
    }
    if (end - i < kLeastRun) end = i + 1;
    rows.push_back({i, end - i});
    i = end;
  }
  return rows;
}

std::string time_cell(std::uint64_t ms) {
  return "<span class=\"t\">" + format_virtual_ms(ms) + "</span>";
}

// A row's text: the entry's own, or the first and last of a folded run with how many there are,
// every line of it unfolded on a click.
std::string row_text(const std::vector<Entry>& entries, const Row& row) {
  const Entry& first = entries[row.first];
  if (row.count == 1) return "<span class=\"note\">" + html_escape(first.text) + "</span>";
  const Entry& last = entries[row.first + row.count - 1];
  std::string out = "<details><summary><span class=\"note\">" + html_escape(first.text) +
                    "</span><span class=\"fold\">&hellip; " + std::to_string(row.count) +
                    " lines in all, the last at " + format_virtual_ms(last.at_ms) +
                    ":<br><span class=\"note\">" + html_escape(last.text) +
                    "</span></span></summary>\n<div class=\"lines\">";
  for (std::size_t i = row.first; i < row.first + row.count; ++i) {
    out += "<div>" + time_cell(entries[i].at_ms) + " " + html_escape(entries[i].text) + "</div>";
  }
  return out + "</div></details>";
}

// An address as a reader wants it: escapes of non-ASCII bytes decoded when they make UTF-8
// text ("q=纯棉连衣裙"); those of ASCII characters ("%26") stay, so the address reads the same.
std::string readable_address(std::string_view url) {
  std::string out;
  const auto hex = [](char c) {
    return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                                 : -1;
  };
  for (std::size_t i = 0; i < url.size(); ++i) {
    if (url[i] == '%' && i + 2 < url.size() && hex(url[i + 1]) >= 8 && hex(url[i + 2]) >= 0) {
      out += static_cast<char>(hex(url[i + 1]) * 16 + hex(url[i + 2]));
      i += 2;
    } else {
      out += url[i];
    }
  }
  return text::is_valid_utf8(out) ? out : std::string(url);
}

// A load whose document had not arrived when the run ended, as the list says it; the counts say
// "under way".
constexpr std::string_view kUnderWay = "under way when the run ended";

// How a load ended as the browser saw it: loaded, failed, stalled, replaced (by a newer
// navigation before it completed), under way when the run ended (at end_ms), not found or not
// HTML; or a frame not loaded, and why.
std::string load_end(const ServedPage& page, const FaultSpec& faults, std::uint64_t end_ms) {
  if (!page.not_loaded.empty()) return "not loaded: " + page.not_loaded;
  if (!page.ok) return "failed";
  for (const std::string& pattern : faults.stalled_pages) {
    if (address_matches(pattern, page.url)) return "stalled";
  }
  if (page.replaced) return "replaced";
  if (!page.arrived_ms || *page.arrived_ms > end_ms) return std::string(kUnderWay);
  if (page.kind == "not_found" || page.kind == "no_site") return "not found";
  if (!web::is_html_type(page.content_type)) return "not HTML";
  return "loaded";
}

// The faults a scenario sets, one item each: its chat windows that refuse the front, the
// actions that turn a fault knob, then its faults; empty for none.
std::vector<std::string> scenario_faults(const Scenario& scenario) {
  std::vector<std::string> out;
  for (const ChatWindowSpec& c : scenario.chat_windows) {
    if (c.refuses_front) out.push_back("the chat window of " + c.name + " never comes to the front");
  }
  for (const UserAction& a : scenario.actions) {
    if (a.kind != UserAction::Kind::fault) continue;
    std::string what = "at " + format_virtual_ms(a.at_ms) + " the knob " + a.knob;
    if (a.chat >= 0 && static_cast<std::size_t>(a.chat) < scenario.chat_windows.size())
      what += " of " + scenario.chat_windows[static_cast<std::size_t>(a.chat)].name;
    out.push_back(what + (a.on ? " goes on" : " goes off"));
  }
  for (std::string& line : fault_lines(scenario.faults)) out.push_back(std::move(line));
  return out;
}

// The badge's class for an outcome text.
const char* outcome_class(const std::string& outcome) {
  if (outcome.rfind("completed", 0) == 0) return "ok";
  if (outcome.find("interrupted") != std::string::npos) return "stop";
  return "bad";
}

}  // namespace

std::vector<std::string> fault_lines(const FaultSpec& f) {
  const auto quoted = [](const std::string& s) { return "\"" + s + "\""; };
  std::vector<std::string> out;
  for (const FaultRule& r : f.pages) {
    std::string line = "pages " + quoted(r.pattern) + ": " + fault_name(r.fault);
    if (r.fault == Fault::slow) line += " by " + std::to_string(r.extra_latency_ms) + " ms";
    line += r.times < 0    ? ", every load"
            : r.times == 1 ? ", 1 load"
                           : ", " + std::to_string(r.times) + " loads";
    out.push_back(line);
  }
  for (const std::string& p : f.stalled_pages)
    out.push_back("pages " + quoted(p) + ": loads never complete");
  for (const std::string& p : f.dom_errors)
    out.push_back("pages " + quoted(p) + ": every DOM call fails");
  for (const DomErrorWindow& w : f.dom_error_windows) {
    out.push_back("pages " + quoted(w.pattern) + ": DOM calls fail from " +
                  format_virtual_ms(w.at_ms) + " for " + std::to_string(w.for_ms) + " ms");
  }
  if (f.clipboard_fails) out.push_back("the clipboard cannot be opened");
  if (f.read_only_settings) out.push_back("the settings file is read-only");
  return out;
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

namespace {

// The entries of the console's logs and of the world, each list in the order it grew.
struct Gathered {
  std::vector<Entry> run_log, cut_log, voices, actions, loads, boxes;
  std::vector<Entry> problems;           // message boxes, actions not done, alarms; by time
  std::map<std::string, int> load_ends;  // page loads by how they ended
};

Gathered gather_entries(World& world, const ReportInput& input) {
  std::vector<Entry> run_log, cut_log, voices, actions, loads;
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
  std::vector<Entry> problems = boxes;
  for (const UserRecord& r : world.user().records()) {
    actions.push_back(
        {r.at_ms, "user", r.what + (r.done ? "" : " -- not done: " + r.why), {}, "user"});
    if (!r.done) problems.push_back(actions.back());
  }
  for (const Entry& e : run_log) {
    if (e.text.rfind("!!!", 0) != 0) continue;
    const auto routine = [&](const std::string& start) { return e.text.rfind(start, 0) == 0; };
    if (std::none_of(input.routine_alarm_lines.begin(), input.routine_alarm_lines.end(), routine))
      problems.push_back(e);
  }
  std::stable_sort(problems.begin(), problems.end(),
                   [](const Entry& a, const Entry& b) { return a.at_ms < b.at_ms; });

  const Scenario& sc = world.scenario();
  std::map<std::string, int> load_ends;
  for (const ServedPage& p : world.site().served()) {
    const std::string how = load_end(p, sc.faults, input.end_ms);
    ++load_ends[how == kUnderWay ? "under way" : how];
    loads.push_back({p.at_ms, "page load",
                     how + ": " + readable_address(p.url) + (p.frame ? " (frame)" : ""), {},
                     how == "loaded" ? "load" : "load bad"});
  }
  return {std::move(run_log), std::move(cut_log), std::move(voices),   std::move(actions),
          std::move(loads),   std::move(boxes),   std::move(problems), std::move(load_ends)};
}

// A picture sent, as the gallery shows it.
struct Shot {
  std::string path, note, chat;
  std::uint64_t at_ms = 0;
  int width = 0, height = 0;
};

// What the chats' folders hold, for the page: their entries and counts, and the links to them.
struct ChatsWritten {
  std::vector<Entry> messages;  // each message sent, and what each input box held unsent
  std::vector<Entry> canned;    // the text pieces the WangWang windows received
  std::vector<Shot> gallery;
  std::string chat_index, sent_counts, unsent_counts, canned_chats;  // parts of the page
  int pictures_sent = 0, pictures_unsent = 0;
};

// One chat's folder: a picture file per pasted picture, the transcript with its notes.
void write_chat(Writer& w, const fs::path& root, int chat_no, const ChatProgram& chat,
                ChatsWritten& out) {
  const std::string dir_name = std::to_string(chat_no) + "-" + chat_kind_name(chat.kind());
  const fs::path dir = root / "chats" / dir_name;
  w.folder(dir);
  const std::string label = std::string(chat_kind_label(chat.kind())) + " '" + chat.title() + "'";
  const std::string link = "<a href=\"chats/" + dir_name + "/transcript.txt\">" +
                           html_escape(label) + "</a>";
  std::string transcript = "# " + escape_line(label) + "\n";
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
        notes += (notes.empty() ? "" : " | ") + escape_line(p.text);
        entry.text += (entry.text.empty() ? "" : "\n") + p.text;
      }
    }
    return notes;
  };
  int sent_here = 0, canned_here = 0;
  for (const ChatMessage& m : chat.transcript()) {
    Entry entry{m.sent_ms, label, "", {}, "chat"};
    transcript +=
        "[" + format_virtual_ms(m.sent_ms) + "] sent: " + describe(m.pieces, entry) + "\n";
    std::size_t shot = 0;
    for (const ChatPiece& p : m.pieces) {
      if (p.kind != ChatPiece::Kind::picture) continue;
      out.gallery.push_back({entry.pictures[shot++], entry.text, label, m.sent_ms,
                             p.picture.width(), p.picture.height()});
    }
    sent_here += static_cast<int>(shot);
    if (chat.kind() == ChatKind::wangwang) {
      for (const ChatPiece& p : m.pieces) {
        if (p.kind != ChatPiece::Kind::text) continue;
        out.canned.push_back({m.sent_ms, "canned line", p.text, {}, "canned"});
        ++canned_here;
      }
    }
    out.messages.push_back(std::move(entry));
  }
  if (!chat.input_box().empty()) {
    Entry entry{
        chat.input_box().front().pasted_ms, label + " (pasted, not sent)", "", {}, "unsent"};
    transcript += "[" + format_virtual_ms(entry.at_ms) +
                  "] in the input box, not sent: " + describe(chat.input_box(), entry) + "\n";
    if (!entry.pictures.empty()) {
      out.unsent_counts += "<li>" + std::to_string(entry.pictures.size()) + " in " + link + "</li>";
      out.pictures_unsent += static_cast<int>(entry.pictures.size());
    }
    out.messages.push_back(std::move(entry));
  }
  for (const ChatEvent& e : chat.events())
    transcript += "  (" + format_virtual_ms(e.at_ms) + " " + escape_line(e.what) + ")\n";
  w.file(dir / "transcript.txt", transcript);
  w.close_folder(dir);
  out.chat_index += "<li>" + link + ": " + std::to_string(chat.transcript().size()) +
                    " messages, " + std::to_string(picture_no) + " pictures</li>\n";
  if (sent_here > 0)
    out.sent_counts += "<li>" + std::to_string(sent_here) + " to " + link + "</li>";
  out.pictures_sent += sent_here;
  if (chat.kind() == ChatKind::wangwang) {
    out.canned_chats +=
        (out.canned_chats.empty() ? "" : ", ") + std::to_string(canned_here) + " to " + link;
  }
}

// Chats: one folder each, numbered in the order of the scenario's chat windows.
ChatsWritten write_chats(Writer& w, const fs::path& root, World& world) {
  ChatsWritten out;
  int chat_no = 0;
  for (const auto& chat : world.chats()) write_chat(w, root, ++chat_no, *chat, out);
  return out;
}

void write_line_files(Writer& w, const fs::path& root, const Gathered& g,
                      const std::vector<Entry>& canned) {
  w.file(root / "run_log.txt", lines_file(g.run_log));
  w.file(root / "screenshot_log.txt", lines_file(g.cut_log));
  w.file(root / "voice_prompts.txt", lines_file(g.voices));
  w.file(root / "canned_lines.txt", lines_file(canned));
  w.file(root / "user_actions.txt", lines_file(g.actions));
}

// Every entry in order, written to timeline.txt and returned for the page.
std::vector<Entry> write_timeline_file(Writer& w, const fs::path& root, const Gathered& g,
                                       std::vector<Entry> timeline) {
  // At one moment the cause comes first: the user's action, what the chats received, then the
  // lines logged about it and the prompts played; a page load before what its page made.
  timeline.insert(timeline.begin(), g.actions.begin(), g.actions.end());
  timeline.insert(timeline.begin() + static_cast<std::ptrdiff_t>(g.actions.size()),
                  g.loads.begin(), g.loads.end());
  for (const auto* list : {&g.run_log, &g.cut_log, &g.voices, &g.boxes}) {
    timeline.insert(timeline.end(), list->begin(), list->end());
  }
  std::stable_sort(timeline.begin(), timeline.end(),
                   [](const Entry& a, const Entry& b) { return a.at_ms < b.at_ms; });
  std::string all;
  for (const Entry& e : timeline) {
    std::string t = e.text;
    for (const std::string& p : e.pictures) t += " [" + p + "]";
    all += "[" + format_virtual_ms(e.at_ms) + "] " + escape_line(e.source + ": " + t) + "\n";
  }
  w.file(root / "timeline.txt", all);
  return timeline;
}

void write_head(std::ostream& html) {
  html << "<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n"
       << "<title>Velmira run report</title>\n<style>\n"
       << "body{font-family:sans-serif;margin:20px;color:#222;line-height:1.4}\n"
       << "h2{margin:1.2em 0 .4em;border-bottom:2px solid #ccc}\n"
       << "table{border-collapse:collapse;width:100%}\n"
       << "td{border-bottom:1px solid #ddd;padding:4px 8px;vertical-align:top;overflow-wrap:anywhere}\n"
       << "td.t,.t{white-space:nowrap;font-family:monospace;color:#555}\n"
       << "td.s{color:#555;width:12em}\n"
       << ".cols{display:flex;flex-wrap:wrap;column-gap:48px}\n.cols>div{flex:1 1 420px}\n"
       << "table.kv{width:auto}\ntable.kv th{text-align:left;padding:3px 12px 3px 0;"
          "vertical-align:top;white-space:nowrap;font-weight:normal;color:#555}\n"
       << "table.kv td{border:none;padding:3px 0;white-space:pre-wrap}\n"
       << ".badge{display:inline-block;padding:4px 14px;border-radius:14px;font-weight:bold;"
          "color:#fff;font-size:1.2em;margin-right:10px}\n"
       << ".badge.ok{background:#1b7a2e}\n.badge.bad{background:#b00020}\n"
       << ".badge.stop{background:#8a5a00}\n.outcome{font-size:1.1em}\n"
       << "ul.problems li{margin:4px 0}\nul.problems .note{color:#b00020}\n"
       << ".still{background:#fff4e0;padding:6px 10px;border-left:4px solid #b00020}\n"
       << ".gallery{display:flex;flex-wrap:wrap;gap:10px}\n"
       << ".gallery figure{margin:0;width:160px}\n"
       << ".gallery img{width:160px;height:auto;border:1px solid #999;display:block}\n"
       << ".gallery figcaption{font-size:.9em}\n"
       << "tr.chat td{background:#eef6ff}\ntr.unsent td{background:#fff4e0}\n"
       << "tr.voice td{color:#7a4d00}\ntr.user td{color:#1b6e1b}\ntr.cut td{color:#6a1b9a}\n"
       << "tr.box td{color:#b00020}\ntr.load td{color:#33668a}\n"
       << "tr.bad td{color:#b00020;font-weight:bold}\n"
       << "summary{cursor:pointer}\n.fold{display:block;color:#777;margin-left:1.2em}\n.fold .note{color:#222}\n"
       << ".lines{margin:4px 0 0 1.5em}\n"
       << ".shot{display:flex;gap:12px;align-items:flex-start}\n"
       << ".shot img{width:480px;border:1px solid #999}\n"
       << ".note{font-size:1.1em;white-space:pre-wrap}\n</style>\n</head>\n<body>\n"
       << "<h1>Velmira run report</h1>\n";
}

// The outcome, then the scenario beside the console's settings.
void write_outcome_and_setup(std::ostream& html, World& world, const ReportInput& input) {
  const Scenario& sc = world.scenario();
  const text::DateTime end_moment = moment_at(sc.desktop.start, input.end_ms);
  html << "<p class=\"outcome\"><span class=\"badge " << outcome_class(input.outcome) << "\">"
       << html_escape(input.outcome) << "</span>at virtual time " << format_virtual_ms(input.end_ms)
       << ", " << text::format_date_time(end_moment);
  if (!input.outcome_note.empty()) html << " &mdash; " << html_escape(input.outcome_note);
  html << "</p>\n";

  const auto kv = [&html](const std::string& key, const std::string& value_html) {
    html << "<tr><th>" << html_escape(key) << "</th><td>" << value_html << "</td></tr>\n";
  };
  html << "<div class=\"cols\"><div>\n<h2 id=\"scenario\">Scenario</h2>\n<table class=\"kv\">\n";
  kv("scenario", html_escape(sc.name));
  if (!sc.description.empty()) kv("description", html_escape(sc.description));
  kv("seed", std::to_string(world.seed()));
  kv("start", text::format_date_time(sc.desktop.start) + " (virtual time 00:00:00.000)");
  kv("time limit", format_virtual_ms(sc.time_limit_ms));
  std::string site = sc.site.real_size_pages ? "pages of real size" : "small pages";
  site += ", loads of " + std::to_string(sc.site.latency_min_ms) + " to " +
          std::to_string(sc.site.latency_max_ms) + " ms";
  if (!sc.site.saved_pages.empty())
    site += ", saved pages " + sc.site.saved_pages + (sc.site.saved_only ? " alone" : "");
  if (sc.site.favourite_needs_login) site += ", the favourite needs a login";
  kv("site", html_escape(site));
  std::string faults;
  for (const std::string& f : scenario_faults(sc))
    faults += (faults.empty() ? "" : "<br>") + html_escape(f);
  kv("faults", faults.empty() ? "none" : faults);
  html << "</table>\n</div><div>\n<h2 id=\"settings\">Console settings</h2>\n<p>"
       << html_escape(input.settings.empty() ? "The console's settings were not read."
                                             : "As the console held them " + input.settings_when +
                                                   ".")
       << "</p>\n";
  if (!input.settings.empty()) {
    html << "<table class=\"kv\">\n";
    for (const auto& [key, value] : input.settings)
      kv(key, html_escape(value));
    html << "</table>\n";
  }
  html << "</div></div>\n";
}

void write_counts(std::ostream& html, const ReportInput& input, const Gathered& g,
                  const ChatsWritten& chats) {
  html << "<h2 id=\"counts\">Counts</h2>\n<ul>\n<li>screenshot requests accepted: "
       << input.screenshot_requests << " (<a href=\"screenshot_log.txt\">screenshot_log.txt</a>)</li>\n<li>pictures sent: " << chats.pictures_sent;
  if (!chats.sent_counts.empty()) html << "<ul>" << chats.sent_counts << "</ul>";
  html << "</li>\n<li>pictures pasted but never sent: " << chats.pictures_unsent;
  if (!chats.unsent_counts.empty()) html << "<ul>" << chats.unsent_counts << "</ul>";
  html << "</li>\n<li>canned lines sent: ";
  if (input.canned_lines < 0) {
    html << "none (the canned chat did not start)";
  } else {
    html << chats.canned.size() << " of " << input.canned_lines
         << (chats.canned_chats.empty() ? "" : " (" + chats.canned_chats + ")");
  }
  html << "</li>\n<li>page loads: " << g.loads.size();
  std::string ends;
  for (const auto& [how, n] : g.load_ends) ends += (ends.empty() ? "" : ", ") + std::to_string(n) + " " + how;
  if (!ends.empty()) html << " (" << ends << ")";
  html << "</li>\n</ul>\n";
}

// The problems, and for a run that did not complete, where it stood still.
void write_problems(std::ostream& html, const ReportInput& input, const Gathered& g) {
  const std::vector<Entry>& problems = g.problems;
  const std::vector<Entry>& run_log = g.run_log;
  const std::vector<Entry>& loads = g.loads;
  html << "<h2 id=\"problems\">Problems</h2>\n";
  const bool completed = input.outcome.rfind("completed", 0) == 0;
  if (problems.empty() && completed) html << "<p>None.</p>\n";
  if (!problems.empty() || !completed) html << "<ul class=\"problems\">\n";
  for (const Row& row : fold_repeats(problems, [](const Entry&) { return true; })) {
    html << "<li>" << time_cell(problems[row.first].at_ms) << " "
         << html_escape(problems[row.first].source) << ": " << row_text(problems, row) << "</li>\n";
  }
  if (!completed) {
    // Where it stood still: the last line, or the first of the alarm it kept repeating (an
    // alarm may stand inside a status line: "...再次努力搜索..., !!!找不到指定商品!!!...").
    html << "<li class=\"still\">";
    if (run_log.empty()) {
      html << "The run log stayed empty.";
    } else {
      std::size_t still = run_log.size() - 1;
      const std::string shape = count_shape(run_log[still].text);
      if (run_log[still].text.find("!!!") != std::string::npos) {
        while (still > 0 && count_shape(run_log[still - 1].text) == shape) --still;
      }
      const Entry& last = run_log.back();
      html << "No progress since <b>" << format_virtual_ms(run_log[still].at_ms) << "</b>";
      if (still + 1 < run_log.size()) {
        html << ": from then on the run log repeated <span class=\"note\">"
             << html_escape(run_log[still].text) << "</span> " << run_log.size() - still
             << " times, the last at " << format_virtual_ms(last.at_ms) << ":";
      } else {
        html << ". The last run-log line:";
      }
      html << " <span class=\"note\">" << html_escape(last.text) << "</span>";
    }
    html << "<br>The browser window showed: "
         << (input.last_page.empty() ? std::string("no page")
                                     : "<code>" + html_escape(readable_address(input.last_page)) + "</code>");
    // A frame the browser left empty by its rules holds nothing up: the last load that can have
    // stopped the run is the one before it.
    const auto last_load = std::find_if(loads.rbegin(), loads.rend(), [](const Entry& e) {
      return e.text.rfind("not loaded: ", 0) != 0;
    });
    if (last_load != loads.rend() && last_load->css != "load") {
      html << "<br>The last page load, at " << format_virtual_ms(last_load->at_ms) << ": <code>"
           << html_escape(last_load->text) << "</code>";
    }
    html << "</li>\n";
  }
  if (!problems.empty() || !completed) html << "</ul>\n";
}

// The pictures sent, in order.
void write_gallery(std::ostream& html, std::vector<Shot> gallery) {
  html << "<h2 id=\"pictures\">Pictures sent</h2>\n";
  // In the order sent, whichever chat received them; the chat is named when there are several.
  std::stable_sort(gallery.begin(), gallery.end(),
                   [](const Shot& a, const Shot& b) { return a.at_ms < b.at_ms; });
  const bool several_chats = std::any_of(gallery.begin(), gallery.end(), [&](const Shot& g) {
    return g.chat != gallery.front().chat;
  });
  if (gallery.empty()) html << "<p>None.</p>\n";
  html << "<div class=\"gallery\">\n";
  for (std::size_t i = 0; i < gallery.size(); ++i) {
    const Shot& g = gallery[i];
    html << "<figure><a href=\"" << g.path << "\"><img src=\"" << g.path << "\" alt=\""
         << g.path << "\" width=\"160\"";
    if (g.width > 0) html << " height=\"" << g.height * 160 / g.width << "\"";
    html << "></a><figcaption>" << i + 1 << ". " << time_cell(g.at_ms)
         << (several_chats ? " " + html_escape(g.chat) : "") << "<br><span class=\"note\">"
         << html_escape(g.note.empty() ? "(no note)" : g.note) << "</span></figcaption></figure>\n";
  }
  html << "</div>\n";
}

// The report's files, then every entry in order.
void write_files_and_timeline(std::ostream& html, const std::vector<Entry>& timeline,
                              const std::string& chat_index) {
  html << "<h2 id=\"files\">Files</h2>\n<ul>\n"
       << "<li><a href=\"timeline.txt\">timeline.txt</a> (every entry in order)</li>\n"
       << "<li><a href=\"run_log.txt\">run_log.txt</a>, <a "
          "href=\"screenshot_log.txt\">screenshot_log.txt</a>, "
       << "<a href=\"canned_lines.txt\">canned_lines.txt</a>, <a "
          "href=\"voice_prompts.txt\">voice_prompts.txt</a>, "
       << "<a href=\"user_actions.txt\">user_actions.txt</a></li>\n"
       << chat_index << "</ul>\n<h2 id=\"timeline\">In order</h2>\n<table>\n";
  for (const Row& row : fold_repeats(timeline, [](const Entry& e) { return e.css == "log"; })) {
    const Entry& e = timeline[row.first];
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
      html << row_text(timeline, row);
    }
    html << "</td></tr>\n";
  }
  html << "</table>\n</body>\n</html>\n";
}

bool write_report_into(const HeldFolder& held, const fs::path& shown, World& world,
                       const ReportInput& input, std::string& error,
                       std::vector<std::string>* written) {
  Writer w(held, shown, error, written);
  if (held.removed()) {
    return w.fail("the report folder " + shown.string() + " was removed during the run");
  }
  const fs::path root;  // the report's own paths are inside the held folder
  w.folder(root / "chats");

  const Gathered gathered = gather_entries(world, input);
  ChatsWritten chats = write_chats(w, root, world);
  write_line_files(w, root, gathered, chats.canned);
  const std::vector<Entry> timeline =
      write_timeline_file(w, root, gathered, std::move(chats.messages));

  std::ostringstream html;
  write_head(html);
  write_outcome_and_setup(html, world, input);
  write_counts(html, input, gathered, chats);
  write_problems(html, input, gathered);
  write_gallery(html, std::move(chats.gallery));
  write_files_and_timeline(html, timeline, chats.chat_index);
  w.file(root / "index.html", with_controls_shown(html.str()));
  return error.empty();
}

}  // namespace

bool write_report(const std::string& folder, World& world, const ReportInput& input,
                  std::string& error, std::vector<std::string>* written) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  HeldFolder held;
  const std::string reason = HeldFolder::open(folder, held);
  if (!reason.empty()) {
    if (error.empty()) error = "cannot create the report folder " + folder + ": " + reason;
    return false;
  }
  return write_report_into(held, folder, world, input, error, written);
}

bool write_report(const ReportFolder& folder, World& world, const ReportInput& input,
                  std::string& error, std::vector<std::string>* written) {
  return write_report_into(folder.held(), folder.path(), world, input, error, written);
}

}  // namespace sim
