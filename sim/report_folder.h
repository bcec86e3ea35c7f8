// The report folder: a folder of the program's own, marked as such before anything is written
// into it, so that a later run replaces an earlier report and never anything else.
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace sim {

// The marker file: written first into every report folder; after the report it lists the files
// that report wrote, one relative path a line.
inline constexpr const char* kReportMarkerName = ".velmira-report";

// Writes a file of the report whole; returns the system's reason when it cannot, else "".
std::string write_report_file(const std::filesystem::path& path, const std::string& bytes);

class ReportFolder {
 public:
  explicit ReportFolder(std::string folder);

  // Before the run. Takes a missing or empty folder, or one with the marker (an earlier report:
  // the files its marker lists are removed); refuses any other, and a folder that cannot be
  // created or written, with the reason. Writes the marker.
  bool prepare(std::string& error);
  // After the report, also one written only in part: lists in the marker the files it wrote
  // (a file that was there before counts when the report wrote over it).
  bool seal(std::string& error);

  const std::string& folder() const { return folder_; }

 private:
  bool write_marker(const std::string& listing, std::string& error);
  void remove_earlier_report();

  std::string folder_;
  std::filesystem::path root_;
  // The files already in the folder before this report, with their last change.
  std::map<std::filesystem::path, std::filesystem::file_time_type> before_;
};

}  // namespace sim
