// The run plan that `velmira --check` prints.
#include "app/run_plan.h"

#include "platform/profile.h"
#include "platform/text.h"
#include "sim/catalog.h"
#include "sim/report.h"

namespace {

// A key of the settings file's run section on the world's drive, in UTF-8.
std::string run_setting(const char8_t* key_utf8) {
  // The key is converted from UTF-8 to GBK because the ANSI profile call compares raw bytes in
  // that code page. The value comes back in GBK and is converted to UTF-8. A missing key gives an
  // empty string, and a value is cut to 511 bytes.
  const std::string key = text::utf8_to_gbk(reinterpret_cast<const char*>(key_utf8));
  char value[512] = {};
  GetPrivateProfileStringA("RunTime", key.c_str(), "", value, sizeof value, sim::kSettingsFile);
  return text::gbk_to_utf8(value);
}

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

// Where the search leads: the first result of the shop, its page and position as a scenario's
// site.place gives them.
std::string search_line(const sim::Catalog& catalog) {
  const std::string keyword = run_setting(u8"搜索关键字");
  const std::string shop = run_setting(u8"店名");
  const std::vector<sim::ItemId> results = catalog.results_of(keyword);
  // This rounds up, so a partial last page still counts: with a page size of 40, 81 results give 3
  // pages and 80 results give 2.
  const std::size_t pages = (results.size() + sim::kPageSize - 1) / sim::kPageSize;
  std::string line = "search " + quoted(keyword) + " (" + std::to_string(pages) +
                     " result pages) for the shop " + quoted(shop) + ": ";
  // The first result that belongs to the shop decides the line. Ids with no item are skipped.
  for (std::size_t i = 0; i < results.size(); ++i) {
    const sim::Item* item = catalog.find_item(results[i]);
    // Shop names must match exactly, byte for byte in UTF-8.
    if (!item || catalog.shop_of(*item).name != shop) continue;
    return line + "its item " + std::to_string(item->id) + " " + quoted(item->title) +
           " on result page " + std::to_string(i / sim::kPageSize + 1) + ", position " +
           std::to_string(i % sim::kPageSize) + " (counted from 0, as site.place counts)";
  }
  return line + "none of its items is among the results";
}

std::string chat_line(const sim::ChatProgram& chat) {
  const sim::ChatWindowSpec& spec = chat.spec();
  std::string line = std::string(sim::chat_kind_label(spec.kind)) + " " + quoted(spec.name) +
                     ", window " + quoted(chat.title());
  if (!spec.open) line += ", not open at the start";
  if (spec.minimized) line += ", minimized";
  if (spec.refuses_front) line += ", never comes to the front";
  return line;
}

std::string action_line(const sim::UserAction& a, const sim::Scenario& scenario) {
  using K = sim::UserAction::Kind;
  const std::string control = a.form + "." + a.control;
  // A chat index of 0 or more names a chat window, and at() throws if that index is past the
  // scenario's windows. Otherwise the action targets a window by its title.
  const std::string target =
      a.chat >= 0 ? "the chat window " + quoted(scenario.chat_windows.at(a.chat).name)
                  : "the window titled *" + a.window + "*";
  std::string what;
  switch (a.kind) {
    case K::type:
      what = "type " + quoted(a.text) + " into " + control;
      break;
    case K::click:
      what = "click " + control;
      break;
    case K::drop_down:
      what = "drop down " + control;
      // A drop-down may carry both a text and an index; each one that is set is listed.
      if (!a.text.empty()) what += " and pick " + quoted(a.text);
      if (a.pick_index >= 0) what += " and pick item " + std::to_string(a.pick_index);
      break;
    case K::hotkey:
      what = "press " + a.text;
      break;
    case K::answer:
      what = "answer the message box with " + a.button;
      break;
    case K::front:
      what = "bring " + target + " to the front";
      break;
    case K::close:
      what = "close " + target;
      break;
    case K::minimize:
      what = "minimize " + target;
      break;
    case K::open:
      what = "open " + target + " again";
      break;
    case K::fault:
      what = "turn the fault " + a.knob + (a.on ? " on" : " off");
      if (a.chat >= 0) what += " for " + target;
      break;
  }
  return sim::format_virtual_ms(a.at_ms) + " " + what;
}

}  // namespace

// Each line of the listing shows its texts (the scenario's, the site's) as the report's line files
// do, so that a control character in them neither reaches the terminal nor breaks the line.
std::string describe_run(sim::World& world) {
  const sim::Scenario& s = world.scenario();
  std::string out = "scenario " + s.name;
  if (!s.description.empty()) out += ": " + s.description;
  // Only this first line is escaped, before the newline-separated lines are added. Escaping the
  // whole listing at the end would also escape the newlines between its lines.
  out = sim::escape_line(out);
  out += "\n  seed " + std::to_string(world.seed()) + ", start " +
         text::format_date_time(s.desktop.start) + ", screen " +
         std::to_string(s.desktop.screen_width) + "x" + std::to_string(s.desktop.screen_height) +
         "\n  " + sim::escape_line(search_line(world.site().catalog())) + "\n  chat windows:";
  // An empty section prints "none" after its heading instead of leaving the heading bare.
  if (world.chats().empty()) out += " none";
  for (const auto& chat : world.chats()) out += "\n    " + sim::escape_line(chat_line(*chat));
  out += "\n  actions:";
  if (s.actions.empty()) out += " none";
  // Each action is described with the scenario, so that a chat index can be turned into the
  // window's name.
  for (const sim::UserAction& a : s.actions) out += "\n    " + sim::escape_line(action_line(a, s));
  const std::vector<std::string> faults = sim::fault_lines(s.faults);
  out += "\n  faults:";
  if (faults.empty()) out += " none";
  for (const std::string& f : faults) out += "\n    " + sim::escape_line(f);
  // The time limit comes last and ends the listing with a newline.
  out += "\n  time limit " + sim::format_virtual_ms(s.time_limit_ms) + "\n";
  return out;
}
