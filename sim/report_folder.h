// The report folder: a folder of the program's own, marked as such before anything is written
// into it, so that a later run replaces an earlier report and never anything else.
#pragma once

#include <filesystem>
#include <set>
#include <string>

namespace sim {

// The marker file: written first into every report folder; after the report it lists the files
// that report wrote, one relative path a line.
inline constexpr const char* kReportMarkerName = ".velmira-report";

class ReportFolder {
 public:
  explicit ReportFolder(std::string folder);

  // Before the run. Takes a missing or empty folder, or one with the marker (an earlier report:
  // the files its marker lists are removed); refuses any other, and a folder that cannot be
  // created or written, with the reason. Writes the marker.
  bool prepare(std::string& error);
  // After the report is written: lists in the marker the files it wrote.
  bool seal(std::string& error);

  const std::string& folder() const { return folder_; }

 private:
  bool write_marker(const std::string& listing, std::string& error);
  void remove_earlier_report();

  std::string folder_;
  std::filesystem::path root_;
  std::set<std::filesystem::path> foreign_;  // files of a marked folder the program did not write
};

}  // namespace sim
