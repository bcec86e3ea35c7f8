// Setting up a run's world from its scenario.
#include "sim/world.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <filesystem>
#include <stdexcept>

#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/profile.h"
#include "platform/queue.h"
#include "platform/resources.h"
#include "platform/text.h"
#include "platform/web/browser.h"

namespace sim {
namespace fs = std::filesystem;

// mkdtemp replaces the six X's in place, so after it succeeds the pattern holds the created
// folder's path. A failure throws with the system's reason.
TemporaryFolder TemporaryFolder::create(const std::string& prefix) {
  std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
  if (!mkdtemp(pattern.data())) {
    throw std::runtime_error("cannot create a temporary folder: " +
                             std::string(std::strerror(errno)));
  }
  TemporaryFolder folder;
  folder.path_ = pattern;
  return folder;
}

// A moved-from or never-created folder has an empty path, so destroying it removes nothing.
TemporaryFolder::~TemporaryFolder() { remove(); }

// The self check keeps the folder from being removed while it is being assigned to itself. The
// other folder's path is cleared, so only this object removes that folder.
TemporaryFolder& TemporaryFolder::operator=(TemporaryFolder&& other) noexcept {
  if (this != &other) {
    remove();
    path_ = std::move(other.path_);
    other.path_.clear();
  }
  return *this;
}

// Errors are ignored, and the path is cleared so that a second call does nothing.
void TemporaryFolder::remove() {
  if (path_.empty()) return;
  std::error_code ignored;
  fs::remove_all(path_, ignored);
  path_.clear();
}

namespace {

// Folders deeper than this below the one removed stay: each level takes a reading buffer of the
// stack, which in a signal handler is the interrupted code's; the drive is a few levels deep.
constexpr int kMaxRemovalDepth = 128;

// Removes `name` in the folder open as `parent` (AT_FDCWD: a path), a folder with all it holds.
bool remove_entry_at(int parent, const char* name, int depth) noexcept {
  // unlinkat with no flag removes files and links but not folders. A name that is already gone
  // counts as removed.
  if (unlinkat(parent, name, 0) == 0 || errno == ENOENT) return true;
  if (depth > kMaxRemovalDepth) return false;
  // O_NOFOLLOW and the parent's descriptor make the walk stay inside the folder being removed.
  // Only a name that vanished in the meantime counts as removed.
  const int folder = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folder < 0) return errno == ENOENT;
  // This buffer lives on the stack at every level, which is what the depth limit bounds: 128
  // levels use about 128 KiB.
  alignas(dirent64) char entries[1024];
  // Removing entries while the folder is read may move others behind the reading position, so it
  // is read again from its start until a reading removes nothing.
  for (bool removed = true; removed;) {
    removed = false;
    // If the folder cannot be rewound, the walk stops, and the final removal fails if entries are
    // left.
    if (lseek(folder, 0, SEEK_SET) != 0) break;
    ssize_t size = 0;
    // getdents64 fills the buffer with records of varying length, so the walk steps by each
    // record's d_reclen.
    while ((size = getdents64(folder, entries, sizeof entries)) > 0) {
      for (ssize_t at = 0; at < size;) {
        const auto* entry = reinterpret_cast<const dirent64*>(entries + at);
        at += entry->d_reclen;
        const char* child = entry->d_name;
        // The "." and ".." entries are skipped.
        if (child[0] == '.' && (child[1] == '\0' || (child[1] == '.' && child[2] == '\0'))) continue;
        // A pass that removes nothing ends the loop. An entry that cannot be removed then makes
        // the removal with AT_REMOVEDIR below fail, and false is returned.
        removed |= remove_entry_at(folder, child, depth + 1);
      }
    }
  }
  close(folder);
  return unlinkat(parent, name, AT_REMOVEDIR) == 0 || errno == ENOENT;
}

}  // namespace

// errno is restored because a signal handler runs inside code that may be about to read it.
// AT_FDCWD makes a relative path resolve against the working folder.
bool remove_folder_signal_safe(const char* path) noexcept {
  const int saved_errno = errno;
  const bool removed = remove_entry_at(AT_FDCWD, path, 0);
  errno = saved_errno;
  return removed;
}

World::World(const Scenario& scenario, const WorldOptions& options)
    : scenario_(scenario), seed_(options.seed.value_or(scenario.desktop.seed)) {
  platform::DesktopConfig config;
  config.screen_width = scenario_.desktop.screen_width;
  config.screen_height = scenario_.desktop.screen_height;
  config.taskbar_height = scenario_.desktop.taskbar_height;
  config.seed = seed_;
  // The desktop is reset first, so the steps below act on a fresh desktop and clock.
  platform::reset_desktop(config);
  platform::set_start_moment(scenario_.desktop.start);

  // Without a drive folder from the options, a temporary one is created and owned here, and it is
  // removed together with the World. A given folder is left in place.
  if (options.drive_folder.empty()) {
    own_drive_ = TemporaryFolder::create("velmira-drive");
    drive_ = own_drive_.path();
  } else {
    drive_ = options.drive_folder;
  }
  // The drive root is set before the program folder is copied and the settings are written.
  platform::set_drive_root(drive_);
  fill_program_folder(options.program_folder.empty() ? platform::resource_path("program")
                                                     : options.program_folder);
  apply_settings();
  set_up_site();

  // The clipboard fault holds from the start. A "fault" action can later turn it on or off.
  platform::set_clipboard_open_fails(scenario_.faults.clipboard_fails);
  // Boxes are answered by "answer" actions when the scenario has any, else after a think time.
  bool answers_itself = false;
  // A single "answer" action is enough to turn off automatic answers for the whole run, so boxes
  // wait for the script.
  for (const UserAction& a : scenario_.actions)
    answers_itself |= a.kind == UserAction::Kind::answer;
  platform::set_message_box_think_ms(answers_itself ? platform::kNeverAnswer
                                                    : scenario_.message_box_think_ms);

  // The World owns the chat programs, and the user only gets their addresses. The destructor
  // therefore resets the user before it clears the chats.
  std::vector<ChatProgram*> chat_pointers;
  for (const ChatWindowSpec& spec : scenario_.chat_windows) {
    chats_.push_back(std::make_unique<ChatProgram>(spec));
    chat_pointers.push_back(chats_.back().get());
  }
  user_ = std::make_unique<ScriptedUser>(scenario_.actions, chat_pointers);
  // start() schedules the actions, so it comes after the chat programs exist.
  user_->start();
  // This runs after apply_settings and set_up_site: it reads the written settings and adds to the
  // warnings that set_up_site assigned.
  warn_of_what_cannot_happen();
}

World::~World() {
  web::BrowserEnvironment& env = web::browser_environment();
  // The site is detached only if the environment still points at this World's site, so a source
  // set by something else stays.
  if (env.source == site_.get()) env.source = nullptr;
  env.stall = nullptr;
  env.dom_fault = nullptr;
  env.dom_call_fault = nullptr;
  user_.reset();
  chats_.clear();
  platform::reset_files();
}

// A failure to create the folder is not reported here. A source that is not a folder is skipped,
// which leaves an empty Velmira folder. Files already on a given drive are overwritten.
void World::fill_program_folder(const std::string& source) {
  const fs::path target = fs::path(drive_) / "Velmira";
  std::error_code ec;
  fs::create_directories(target, ec);
  if (fs::is_directory(source)) {
    fs::copy(source, target, fs::copy_options::recursive | fs::copy_options::overwrite_existing,
             ec);
    if (ec)
      throw std::runtime_error("cannot copy the program folder " + source + ": " + ec.message());
  }
}

void World::apply_settings() {
  for (const auto& [section, keys] : scenario_.settings) {
    // Sections, keys and values are converted to GBK before they are written to the settings file.
    const std::string s = text::utf8_to_gbk(section);
    for (const auto& [key, value] : keys) {
      WritePrivateProfileStringA(s.c_str(), text::utf8_to_gbk(key).c_str(),
                                 text::utf8_to_gbk(value).c_str(), kSettingsFile);
    }
  }
  if (scenario_.canned_lines) {
    std::string bytes;
    for (const std::string& line : *scenario_.canned_lines)
      bytes += text::utf8_to_gbk(line) + "\r\n";
    platform::write_file(kCannedLinesFile, bytes);
  }
  // The file is made read-only only after the writes above, so they still succeed.
  if (scenario_.faults.read_only_settings) platform::set_read_only(kSettingsFile, true);
}

// A scenario's keys left out are empty, not the default's: a file that names no action or no
// chat window still runs, so say what its run cannot do rather than let it idle to its limit.
void World::warn_of_what_cannot_happen() {
  using Kind = UserAction::Kind;
  // Form and control names match in either letter case, as find_form matches them.
  const auto named = [](const std::string& name, const char* as) {
    return text::to_lower(name) == text::to_lower(as);
  };
  bool starts = false;
  bool picks_contact = false;  // an action changes the chat program or the contact
  bool picks_account = false;  // an action changes the canned chat's account or turns it on or off
  for (const UserAction& a : scenario_.actions) {
    if (a.kind == Kind::click && named(a.form, "Main_f") && named(a.control, "btnRun"))
      starts = true;
    if (a.kind == Kind::hotkey && a.modifiers == MOD_CONTROL && a.vk == '1') starts = true;
    // The checks below look only at actions on Main_f.
    if (!named(a.form, "Main_f")) continue;
    const bool picks = a.kind == Kind::type || a.kind == Kind::drop_down;
    if (picks && (named(a.control, "dxeCutTo") || named(a.control, "dxeRevScrQQName")))
      picks_contact = true;
    if ((picks && named(a.control, "dxeRevMsgWangWang")) ||
        (a.kind == Kind::click && named(a.control, "ckbIsWangWangChat"))) {
      picks_account = true;
    }
  }
  if (!starts) {
    warnings_.push_back(scenario_.name +
                        ": no action starts a run (a click on Main_f.btnRun, or the hotkey "
                        "Ctrl+1)");
  }
  const auto run_time_setting = [](const char* key) {  // GBK, as the console reads it
    // A missing key gives an empty string. The value is at most 511 bytes and stays in GBK.
    char value[512] = {};
    GetPrivateProfileStringA("RunTime", text::utf8_to_gbk(key).c_str(), "", value, sizeof value,
                             kSettingsFile);
    return std::string(value);
  };
  // The console finds the chat window whose title holds the name (letters in either case), as
  // it finds the window; an empty name it refuses to run with, so there is nothing to look for.
  const auto warn_without_window = [&](ChatKind kind, const std::string& name,
                                       const std::string& what) {
    if (name.empty()) return;
    for (const auto& chat : chats_) {
      // Titles are converted to GBK to compare with the GBK setting. Any chat of the right kind
      // whose title holds the name is enough.
      if (chat->kind() == kind && text::contains_ignore_case(text::utf8_to_gbk(chat->title()), name))
        return;
    }
    warnings_.push_back(scenario_.name + ": " + what);
  };
  if (!picks_contact) {
    const std::string contact = run_time_setting("接收截图QQ昵称");
    warn_without_window(ChatKind::qq, contact,
                        "no QQ chat window for the contact \"" + text::gbk_to_utf8(contact) +
                            "\" that the console sends its screenshots to (settings RunTime "
                            "接收截图QQ昵称)");
  }
  // This check runs only when the canned chat is turned on, that is when the setting is "是" in
  // GBK.
  if (!picks_account && run_time_setting("是否旺旺假聊") == text::utf8_to_gbk("是")) {
    const std::string account = run_time_setting("旺旺假聊账号");
    warn_without_window(ChatKind::wangwang, account,
                        "no WangWang chat window for the account \"" +
                            text::gbk_to_utf8(account) +
                            "\" that the canned chat sends its lines to (settings RunTime "
                            "是否旺旺假聊, 旺旺假聊账号)");
  }
}

Catalog World::build_catalog() const {
  const SiteSpec& s = scenario_.site;
  // If all four lists are empty, the default catalog is used instead of an empty one.
  if (s.shops.empty() && s.items.empty() && s.keywords.empty() && s.placements.empty()) {
    return default_catalog(seed_);
  }
  CatalogBuilder b(seed_);
  std::map<std::string, std::size_t> shops;
  // Shops are keyed by name, so a repeated name keeps the later shop. An item naming an unknown
  // shop makes at() throw std::out_of_range, which is not turned into a ScenarioError.
  for (const auto& shop : s.shops)
    shops[shop.name] = b.add_shop(shop.name, shop.tmall, shop.location);
  for (const auto& item : s.items) {
    b.add_item(shops.at(item.shop), item.title, item.price, item.reviews, item.deals, item.id);
  }
  for (const auto& k : s.keywords) b.add_keyword(k.text, k.pages);
  for (const auto& p : s.placements) {
    try {
      // Example: a placement on page 1 of the scenario goes to catalog page 0.
      b.place(p.keyword, p.item, p.page - 1, p.position);  // the catalog counts pages from 0
    } catch (const std::invalid_argument& e) {
      throw ScenarioError(scenario_.name + ": site.place: " + e.what());
    }
  }
  return b.build();
}

void World::set_up_site() {
  const SiteSpec& s = scenario_.site;
  site_ = std::make_unique<Site>(build_catalog());
  site_->set_real_size_pages(s.real_size_pages);
  site_->set_favourite_needs_login(s.favourite_needs_login);
  if (!s.saved_pages.empty()) {
    fs::path folder = s.saved_pages;
    // A relative folder is resolved against the scenario's own folder. Example: "pages" with
    // base_dir "/s" gives "/s/pages".
    if (folder.is_relative() && !scenario_.base_dir.empty())
      folder = fs::path(scenario_.base_dir) / folder;
    try {
      // This assignment replaces the warnings; the later checks append to them.
      warnings_ = site_->load_saved_pages(folder.string());
    } catch (const std::exception& e) {
      const std::string place =
          s.saved_pages_place.empty() ? scenario_.name + ": site.saved_pages" : s.saved_pages_place;
      throw ScenarioError(place + ": " + e.what());
    }
    // The saved-only switch takes effect only when saved pages are given.
    site_->set_saved_only(s.saved_only);
  }
  for (const FaultRule& rule : scenario_.faults.pages) site_->add_fault(rule);

  web::BrowserEnvironment& env = web::browser_environment();
  env.source = site_.get();
  env.latency_min_ms = s.latency_min_ms;
  env.latency_max_ms = s.latency_max_ms;
  auto matcher = [](std::vector<std::string> patterns) -> web::AddressPredicate {
    // An empty list gives no predicate at all, not one that always answers false. Otherwise the
    // patterns are copied into the closure.
    if (patterns.empty()) return nullptr;
    return [patterns](const std::string& url) {
      for (const std::string& p : patterns) {
        if (address_matches(p, url)) return true;
      }
      return false;
    };
  };
  env.stall = matcher(scenario_.faults.stalled_pages);
  env.dom_fault = matcher(scenario_.faults.dom_errors);
  if (!scenario_.faults.dom_error_windows.empty()) {
    env.dom_call_fault = [windows = scenario_.faults.dom_error_windows](const std::string& url) {
      const std::uint64_t now = platform::now_ms();
      for (const DomErrorWindow& w : windows) {
        // Each window is active from at_ms for for_ms milliseconds. Subtracting rather than adding
        // avoids overflow. Example: at 1000 for 500 covers 1000 to 1499.
        if (now >= w.at_ms && now - w.at_ms < w.for_ms && address_matches(w.pattern, url))
          return true;
      }
      return false;
    };
  }
}

}  // namespace sim
