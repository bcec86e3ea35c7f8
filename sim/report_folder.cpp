// Preparing, replacing and marking the report folder.
#include "sim/report_folder.h"

#include <cerrno>
#include <fstream>
#include <set>
#include <system_error>
#include <vector>

namespace sim {
namespace fs = std::filesystem;
namespace {

constexpr const char* kMarkerHeading =
    "velmira report folder: velmira replaces the report in it; the files the report wrote:\n";

// The files under `root` (not the marker), relative to it.
std::set<fs::path> files_under(const fs::path& root) {
  std::set<fs::path> out;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_directory(ec) && !it->is_symlink(ec)) continue;
    fs::path relative = it->path().lexically_relative(root);
    if (relative != kReportMarkerName) out.insert(std::move(relative));
  }
  return out;
}

// A marker's line names a file of the report only as a plain relative path inside the folder.
bool is_inside_path(const fs::path& relative) {
  if (relative.empty() || relative.is_absolute() || relative == kReportMarkerName) return false;
  for (const fs::path& part : relative) {
    if (part == ".." || part == ".") return false;
  }
  return true;
}

// No folder between root and the file is a link that would lead out of the folder.
bool reached_without_links(const fs::path& root, const fs::path& relative) {
  fs::path at = root;
  std::error_code ec;
  for (const fs::path& part : relative.parent_path()) {
    at /= part;
    if (fs::symlink_status(at, ec).type() != fs::file_type::directory) return false;
  }
  return true;
}

}  // namespace

std::string write_report_file(const fs::path& path, const std::string& bytes) {
  errno = 0;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  // The stream keeps no reason of its own: the system's is in errno after a failed open.
  const int opened_errno = errno != 0 ? errno : EIO;
  out << bytes;
  out.close();
  if (out) return "";
  return std::generic_category().message(out.is_open() ? EIO : opened_errno);
}

ReportFolder::ReportFolder(std::string folder) : folder_(std::move(folder)), root_(folder_) {}

bool ReportFolder::prepare(std::string& error) {
  if (folder_.empty()) {
    error = "the report folder has no name";
    return false;
  }
  std::error_code ec;
  fs::create_directories(root_, ec);
  if (ec) {
    error = "cannot create the report folder " + folder_ + ": " + ec.message();
    return false;
  }
  if (!fs::is_directory(root_, ec)) {
    error = "cannot create the report folder " + folder_ + ": " +
            std::make_error_code(std::errc::not_a_directory).message();
    return false;
  }
  const bool marked = fs::is_regular_file(root_ / kReportMarkerName, ec);
  const bool empty = fs::is_empty(root_, ec);
  if (ec) {
    error = "cannot read the report folder " + folder_ + ": " + ec.message();
    return false;
  }
  if (!marked && !empty) {
    error = "the report folder " + folder_ +
            " holds files that are not a velmira report (it has no " + kReportMarkerName +
            "); name a new or empty folder";
    return false;
  }
  if (marked) remove_earlier_report();
  before_.clear();
  for (const fs::path& file : files_under(root_))
    before_.emplace(file, fs::last_write_time(root_ / file, ec));
  return write_marker("", error);
}

bool ReportFolder::seal(std::string& error) {
  std::string listing;
  std::error_code ec;
  for (const fs::path& file : files_under(root_)) {
    // A link the user left there is never the report's, whatever its target's time.
    const auto was = before_.find(file);
    const bool written_over = was != before_.end() && !fs::is_symlink(root_ / file, ec) &&
                              fs::last_write_time(root_ / file, ec) != was->second;
    if (was == before_.end() || written_over) listing += file.generic_string() + "\n";
  }
  return write_marker(listing, error);
}

bool ReportFolder::write_marker(const std::string& listing, std::string& error) {
  const std::string reason = write_report_file(root_ / kReportMarkerName, kMarkerHeading + listing);
  if (reason.empty()) return true;
  error = "cannot write in the report folder " + folder_ + ": " + reason;
  return false;
}

// Removes the files the marker lists, then the folders that held only them.
void ReportFolder::remove_earlier_report() {
  std::ifstream in(root_ / kReportMarkerName, std::ios::binary);
  std::string line;
  std::getline(in, line);  // the heading
  std::set<fs::path> folders;
  std::error_code ec;
  while (std::getline(in, line)) {
    const fs::path relative = fs::path(line).lexically_normal();
    if (!is_inside_path(relative) || !reached_without_links(root_, relative)) continue;
    const fs::file_type type = fs::symlink_status(root_ / relative, ec).type();
    if (type != fs::file_type::regular && type != fs::file_type::symlink) continue;
    fs::remove(root_ / relative, ec);
    for (fs::path up = relative.parent_path(); !up.empty(); up = up.parent_path())
      folders.insert(up);
  }
  // Deepest first; a folder that still holds something stays.
  for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
    if (fs::is_empty(root_ / *it, ec)) fs::remove(root_ / *it, ec);
  }
}

}  // namespace sim
