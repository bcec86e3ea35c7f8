// Scenarios: what a run's desktop, site, settings, chat windows, user and faults are, read from
// a JSON file (UTF-8) or the built-in default.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text.h"
#include "sim/chat_program.h"
#include "sim/site.h"

namespace sim {

// A scenario that cannot be used. The message names the file, the line and column, and the key
// ("my.json:12:7: actions[2].control: ...").
class ScenarioError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct DesktopSpec {
  int screen_width = 1366;
  int screen_height = 768;
  int taskbar_height = 40;
  text::DateTime start{2014, 5, 1, 8, 30, 0, 0};
  std::uint64_t seed = 1;
};

struct CatalogPlacement {
  std::string keyword;
  ItemId item = 0;
  int page = 1;      // the result page as the site shows it: from 1
  int position = 0;  // the place on that page: from 0
};

struct SiteSpec {
  // Empty shops, items and keywords: the default catalog.
  struct ShopSpec {
    std::string name;
    bool tmall = false;
    std::string location;
  };
  struct ItemSpec {
    std::string shop;  // a shop's name
    std::string title;
    std::string price = "99.00";
    int reviews = 0;
    int deals = 0;
    ItemId id = 0;
  };
  struct KeywordSpec {
    std::string text;
    int pages = 5;
  };
  std::vector<ShopSpec> shops;
  std::vector<ItemSpec> items;
  std::vector<KeywordSpec> keywords;
  std::vector<CatalogPlacement> placements;
  bool real_size_pages = true;  // pages of a real site's size (about 475 KB), or small ones
  std::string saved_pages;      // a folder with "pages.map" (host path, relative to the file)
  std::string saved_pages_place;  // "my.json:4:20: site.saved_pages", for the folder's errors
  bool saved_only = false;      // the folder alone: other addresses are not found
  std::uint32_t latency_min_ms = 300;
  std::uint32_t latency_max_ms = 1200;
  bool favourite_needs_login = false;
};

struct UserAction {
  enum class Kind {
    type,       // form, control, text
    click,      // form, control
    drop_down,  // form, control, optional pick (item text) or pick_index
    hotkey,     // keys ("Ctrl+1")
    answer,     // button: the open message box's answer
    front,      // chat (index or name) or window (title part): bring it to the front
    close,      // chat or window: the user closes it
    minimize,   // chat or window
    open,       // chat: the user opens its chat window again
    fault,      // switch a fault knob: knob ("clipboard", "refuse_front", "read_only_settings"),
                // on, chat
  };
  Kind kind = Kind::click;
  std::uint64_t at_ms = 0;
  std::string form;
  std::string control;
  std::string text;    // type: the text; drop_down: the item to pick; hotkey: the keys
  UINT modifiers = 0;  // hotkey: MOD_CONTROL, MOD_ALT, MOD_SHIFT
  BYTE vk = 0;         // hotkey: the key's virtual-key code
  int pick_index = -1;
  std::string button;  // answer: "ok", "cancel", "yes", "no", ...
  int chat = -1;       // index into chat_windows
  std::string window;  // a part of a window's title
  std::string knob;
  bool on = true;
  std::string where;  // "actions[3]" for messages
};

// DOM calls on the pages that match fail for a while, beginning at a moment of the run: a fault
// that can strike in the middle of a step.
struct DomErrorWindow {
  std::string pattern;
  std::uint64_t at_ms = 0;
  std::uint64_t for_ms = 0;
};

struct FaultSpec {
  std::vector<FaultRule> pages;
  std::vector<std::string> stalled_pages;  // loads that never complete
  std::vector<std::string> dom_errors;     // pages whose DOM calls fail from their completion on
  std::vector<DomErrorWindow> dom_error_windows;
  bool clipboard_fails = false;
  bool read_only_settings = false;
};

struct Scenario {
  std::string name;  // the file's name, or kDefaultScenarioName
  std::string description;
  DesktopSpec desktop;
  SiteSpec site;
  // Settings file sections and keys (UTF-8), written over the shipped file before start.
  std::map<std::string, std::map<std::string, std::string>> settings;
  std::optional<std::vector<std::string>> canned_lines;  // replaces the shipped lines
  std::vector<ChatWindowSpec> chat_windows;
  std::vector<UserAction> actions;
  FaultSpec faults;
  std::uint64_t message_box_think_ms = 1500;
  std::uint64_t time_limit_ms = 30 * 60 * 1000;
  std::string base_dir;  // the scenario file's folder (host path), for relative paths
};

// A settings-file key a scenario may set: one the program reads, with the values it takes.
struct SettingsKey {
  enum class Kind { number, text, yes_no };
  std::string section;
  std::string key;  // UTF-8
  Kind kind = Kind::text;
  int least = 0;  // number: the range the console's input offers
  int most = 0;
  std::vector<std::string> choices;  // text: the only texts the program knows, when it has a list
};
// In the order of the shipped settings file.
const std::vector<SettingsKey>& settings_keys();

// Reads a scenario. file_name is used in messages and for relative paths. Throws ScenarioError.
Scenario parse_scenario(std::string_view json_text, const std::string& file_name);
Scenario load_scenario_file(const std::string& host_path);
// The built-in default scenario and its JSON text.
inline constexpr const char* kDefaultScenarioName = "built-in default";
Scenario default_scenario();
const std::string& default_scenario_text();

// "Ctrl+1", "Ctrl+Alt+S", "PrintScreen" -> modifiers and virtual key; false when malformed.
bool parse_key_combination(std::string_view keys, UINT& modifiers, BYTE& vk);
// "90000", "90s", "01:30", "00:01:30.250" -> milliseconds; nullopt when malformed or beyond
// what 64 bits of milliseconds hold.
std::optional<std::uint64_t> parse_duration_ms(std::string_view text);

}  // namespace sim
