// The report folder: a folder of the program's own, marked as such before anything is written
// into it, so that a later run replaces an earlier report and never anything else.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace sim {

// The marker file: written first into every report folder; after the report it lists the files
// that report wrote, one relative path a line.
inline constexpr const char* kReportMarkerName = ".velmira-report";

// The names a report takes in its folder besides its marker: these files, and anything under the
// chats folder. A folder where one of them stands that no earlier report wrote is refused.
inline constexpr const char* kReportFileNames[] = {
    "index.html",       "timeline.txt",      "run_log.txt",     "screenshot_log.txt",
    "canned_lines.txt", "voice_prompts.txt", "user_actions.txt"};
inline constexpr const char* kReportChatsName = "chats";

// A folder held open by its descriptor: what is made in it lands there wherever the folder is
// moved, and a link put at its path later is never followed.
class HeldFolder {
 public:
  HeldFolder() = default;
  // Takes over the descriptor of an open folder (-1: none).
  explicit HeldFolder(int fd) : fd_(fd) {}
  HeldFolder(HeldFolder&& other) noexcept;
  HeldFolder& operator=(HeldFolder&& other) noexcept;
  HeldFolder(const HeldFolder&) = delete;
  HeldFolder& operator=(const HeldFolder&) = delete;
  ~HeldFolder();

  // Opens the folder at `path`, following no link at its last name. Returns the system's reason
  // when it cannot, else "".
  static std::string open(const std::filesystem::path& path, HeldFolder& out);
  // A folder inside it, each part of `relative` a folder reached without a link ("" is this one);
  // not open when there is none.
  HeldFolder open_inside(const std::filesystem::path& relative) const;
  // Removed since it was opened: nothing can be made in it any more.
  bool removed() const;

  int fd() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// Writes a file of the report whole, as `name` in `folder`: into a new file beside it, then
// renamed over its name, so that a link standing there is replaced and never written through.
// Returns the system's reason when it cannot, else "".
std::string write_report_file(const HeldFolder& folder, const std::string& name,
                              const std::string& bytes);
// Adds a file the report has just written to the folder's marker, so that a report cut off before
// it ends (the command killed while writing it) is still the next run's to replace. Only a marker
// that is a file of that one name is added to; a missing one is not made.
void list_in_marker(const HeldFolder& folder, const std::string& relative);
// Makes a folder of the report, `name` in `parent`, and holds it in `made`; one already there must
// be a folder itself, not a link to one. Returns the reason when it cannot, else "".
std::string make_report_folder(const HeldFolder& parent, const std::string& name,
                               HeldFolder& made);

// For tests: called after the report made a folder (its path as the report names it) and before
// it writes into it.
extern std::function<void(const std::filesystem::path&)> after_report_folder_made;

class ReportFolder {
 public:
  explicit ReportFolder(std::string folder);

  // Before the run. Takes a missing or empty folder, or one with the marker (an earlier report:
  // the files its marker lists are removed, and the new files a report left half written);
  // refuses any other, one where a name the report writes stands that the marker does not list,
  // and a folder that cannot be created or written, with the reason. Writes the marker, and holds
  // the folder open from then on.
  bool prepare(std::string& error);
  // After the report, also one written only in part: lists in the marker exactly the files it
  // wrote (paths relative to the folder), in place of what list_in_marker added as it went.
  bool seal(const std::vector<std::string>& written, std::string& error);

  const std::string& folder() const { return folder_; }
  // Where the report goes: the folder as given, or resolved when it climbs with "..".
  const std::filesystem::path& path() const { return root_; }
  // The prepared folder, which the report is written into.
  const HeldFolder& held() const { return held_; }

 private:
  bool write_marker(const std::string& listing, std::string& error);

  std::string folder_;
  std::filesystem::path root_;
  HeldFolder held_;
};

}  // namespace sim
