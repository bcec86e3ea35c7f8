// The world a run happens in, set up from a scenario: a fresh desktop, its C: drive with the
// program folder, the settings, the site, the chat programs, the scripted user and the faults.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim/chat_program.h"
#include "sim/scenario.h"
#include "sim/site.h"
#include "sim/user.h"

namespace sim {

struct WorldOptions {
  std::optional<std::uint64_t> seed;  // overrides the scenario's
  // Host folder of the program folder as shipped (settings file, canned lines, voice prompts);
  // empty: the resources' "program" folder.
  std::string program_folder;
  // Host folder behind C:\; empty: a new temporary folder, removed with the world.
  std::string drive_folder;
};

// Windows paths of the program on the desktop.
inline constexpr const char* kProgramDir = "C:\\Velmira";
inline constexpr const char* kSettingsFile = "C:\\Velmira\\Velmira.Ini";
inline constexpr const char* kCannedLinesFile = "C:\\Velmira\\Velmira.Ini.txt";

// A new temporary host folder, removed with its owner: as a member constructed before the
// owner's setup, it is removed also when that setup fails half way.
class TemporaryFolder {
 public:
  TemporaryFolder() = default;
  // Throws std::runtime_error with the system's reason when the folder cannot be made.
  static TemporaryFolder create(const std::string& prefix);
  ~TemporaryFolder();
  TemporaryFolder(TemporaryFolder&& other) noexcept : path_(std::move(other.path_)) {
    other.path_.clear();
  }
  TemporaryFolder& operator=(TemporaryFolder&& other) noexcept;
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::string& path() const { return path_; }

 private:
  void remove();
  std::string path_;
};

// Removes the folder `path` and all it holds (a link as a link, never what it leads to) with system
// calls only, so that a signal handler may call it. False when something stays.
bool remove_folder_signal_safe(const char* path) noexcept;

class World {
 public:
  // Resets the desktop and builds everything the scenario names. Throws ScenarioError for what
  // the scenario names but the machine lacks (a saved-pages folder, an item of a placement).
  World(const Scenario& scenario, const WorldOptions& options = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  const Scenario& scenario() const { return scenario_; }
  std::uint64_t seed() const { return seed_; }
  Site& site() { return *site_; }
  const std::vector<std::unique_ptr<ChatProgram>>& chats() const { return chats_; }
  ScriptedUser& user() { return *user_; }
  const std::string& drive_folder() const { return drive_; }
  // What the scenario's files leave to doubt without making the run impossible (a saved-pages
  // map whose catch-all line hides others, no action that starts a run, no chat window of the
  // console's contact), for the caller to show.
  const std::vector<std::string>& warnings() const { return warnings_; }

 private:
  void fill_program_folder(const std::string& source);
  void apply_settings();
  Catalog build_catalog() const;
  void warn_of_what_cannot_happen();
  void set_up_site();

  Scenario scenario_;
  std::uint64_t seed_ = 1;
  TemporaryFolder own_drive_;  // when no drive folder was given
  std::string drive_;
  std::vector<std::string> warnings_;
  std::unique_ptr<Site> site_;
  std::vector<std::unique_ptr<ChatProgram>> chats_;
  std::unique_ptr<ScriptedUser> user_;
};

}  // namespace sim
