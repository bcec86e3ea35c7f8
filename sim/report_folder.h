// The report folder: a folder of the program's own, marked as such before anything is written
// into it, so that a later run replaces an earlier report and never anything else.
#pragma once

#include <filesystem>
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

// Writes a file of the report whole: into a new file beside it, then renamed over its name, so
// that a link standing there is replaced and never written through. Returns the system's reason
// when it cannot, else "".
std::string write_report_file(const std::filesystem::path& path, const std::string& bytes);
// Adds a file the report has just written to the folder's marker, so that a report cut off before
// it ends (the command killed while writing it) is still the next run's to replace. Only a marker
// that is a file is added to; a missing one is not made.
void list_in_marker(const std::filesystem::path& folder, const std::string& relative);
// Makes a folder of the report; one already there must be a folder itself, not a link to one.
// Returns the reason when it cannot, else "".
std::string make_report_folder(const std::filesystem::path& path);

class ReportFolder {
 public:
  explicit ReportFolder(std::string folder);

  // Before the run. Takes a missing or empty folder, or one with the marker (an earlier report:
  // the files its marker lists are removed); refuses any other, one where a name the report
  // writes stands that the marker does not list, and a folder that cannot be created or written,
  // with the reason. Writes the marker.
  bool prepare(std::string& error);
  // After the report, also one written only in part: lists in the marker exactly the files it
  // wrote (paths relative to the folder), in place of what list_in_marker added as it went.
  bool seal(const std::vector<std::string>& written, std::string& error);

  const std::string& folder() const { return folder_; }
  // Where the report goes: the folder as given, or resolved when it climbs with "..".
  const std::filesystem::path& path() const { return root_; }

 private:
  bool write_marker(const std::string& listing, std::string& error);

  std::string folder_;
  std::filesystem::path root_;
};

}  // namespace sim
