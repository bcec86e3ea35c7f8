// Preparing, replacing and marking the report folder.
#include "sim/report_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <set>
#include <system_error>

namespace sim {
namespace fs = std::filesystem;
namespace {

constexpr const char* kMarkerHeading =
    "velmira report folder: velmira replaces the report in it; the files the report wrote:\n";

std::string system_reason(int error_number) {
  return std::generic_category().message(error_number);
}

const char* kind_of(fs::file_type type) {
  switch (type) {
    case fs::file_type::regular:
      return "a file";
    case fs::file_type::directory:
      return "a folder";
    case fs::file_type::symlink:
      return "a link";
    default:
      return "a special file";
  }
}

fs::file_type type_at(const fs::path& path) {
  std::error_code ignored;
  return fs::symlink_status(path, ignored).type();
}

// "x/../y" names y; resolved first, a missing x is not made on the way to it.
fs::path report_root(const std::string& folder) {
  const fs::path given(folder);
  for (const fs::path& part : given) {
    if (part != "..") continue;
    std::error_code ec;
    fs::path resolved = fs::weakly_canonical(given, ec);
    return ec ? given : resolved;
  }
  return given;
}

// A name the report writes: one of its files, or the chats folder and anything under it.
bool is_report_name(const fs::path& relative) {
  const std::string first = relative.begin()->string();
  if (first == kReportChatsName) return true;
  if (std::next(relative.begin()) != relative.end()) return false;
  for (const char* name : kReportFileNames) {
    if (first == name) return true;
  }
  return false;
}

// A name the marker can list: one path a line, so a name holding a line break (which would read
// back as other names) is never listed.
bool fits_one_line(const std::string& name) {
  return name.find_first_of("\r\n") == std::string::npos;
}

// A marker's line names a file of the report only as a plain relative path inside the folder.
bool is_inside_path(const fs::path& relative) {
  if (relative.empty() || relative.is_absolute() || relative == kReportMarkerName) return false;
  for (const fs::path& part : relative) {
    if (part == ".." || part == "." || part.empty()) return false;
  }
  return true;
}

// No folder between root and the file is a link that would lead out of the folder.
bool reached_without_links(const fs::path& root, const fs::path& relative) {
  fs::path at = root;
  for (const fs::path& part : relative.parent_path()) {
    at /= part;
    if (type_at(at) != fs::file_type::directory) return false;
  }
  return true;
}

// What an earlier report's marker lists that this run may remove: names a report writes, each
// standing there as something other than a folder, reached without a link. Lines that an older
// marker listed of the user's own files (any other name) are passed over.
std::set<fs::path> listed_files(const fs::path& root) {
  std::set<fs::path> out;
  std::ifstream in(root / kReportMarkerName, std::ios::binary);
  std::string line;
  std::getline(in, line);  // the heading
  while (std::getline(in, line)) {
    const fs::path relative = fs::path(line).lexically_normal();
    if (!is_inside_path(relative) || !is_report_name(relative) ||
        !reached_without_links(root, relative))
      continue;
    const fs::file_type type = type_at(root / relative);
    if (type != fs::file_type::not_found && type != fs::file_type::directory) out.insert(relative);
  }
  return out;
}

// The names the report writes that stand in the folder and are not among the earlier report's
// files: its files, the chats folder when it is no folder, and anything under it but the folders
// right in it (where the report makes its chat folders).
std::set<fs::path> names_in_the_way(const fs::path& root, const std::set<fs::path>& listed) {
  std::set<fs::path> out;
  for (const char* name : kReportFileNames) {
    if (type_at(root / name) != fs::file_type::not_found && !listed.count(name)) out.insert(name);
  }
  const fs::path chats(kReportChatsName);
  const fs::file_type chats_type = type_at(root / chats);
  if (chats_type == fs::file_type::directory) {
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root / chats, ec), end; !ec && it != end;
         it.increment(ec)) {
      if (it.depth() == 0 && it->symlink_status(ec).type() == fs::file_type::directory) continue;
      fs::path relative = it->path().lexically_relative(root);
      if (!listed.count(relative)) out.insert(std::move(relative));
    }
  } else if (chats_type != fs::file_type::not_found && !listed.count(chats)) {
    out.insert(chats);
  }
  return out;
}

}  // namespace

std::string write_report_file(const fs::path& path, const std::string& bytes) {
  // A name of its own in the same folder; O_EXCL neither follows a link nor takes a file there.
  static unsigned long made = 0;
  const std::string stem =
      "." + path.filename().string() + ".velmira-" + std::to_string(getpid()) + "-";
  fs::path temporary;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    temporary = path.parent_path() / (stem + std::to_string(++made));
    fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return system_reason(errno);
  }
  if (fd < 0) return system_reason(EEXIST);
  int failed = 0;
  for (std::size_t done = 0; done < bytes.size() && failed == 0;) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno != EINTR) {
      failed = errno;
    }
  }
  if (close(fd) != 0 && failed == 0) failed = errno;
  if (failed == 0 && rename(temporary.c_str(), path.c_str()) != 0) failed = errno;
  if (failed == 0) return "";
  unlink(temporary.c_str());
  return system_reason(failed);
}

void list_in_marker(const fs::path& folder, const std::string& relative) {
  if (!fits_one_line(relative)) return;
  // Not through a link, and no wait on a pipe someone put there.
  const int fd = open((folder / kReportMarkerName).c_str(),
                      O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st {};
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    const std::string line = relative + "\n";
    // A line that does not make it is listed by the seal after the report.
    [[maybe_unused]] const ssize_t wrote = write(fd, line.data(), line.size());
  }
  close(fd);
}

std::string make_report_folder(const fs::path& path) {
  if (mkdir(path.c_str(), 0777) == 0) return "";
  const int failed = errno;
  const fs::file_type type = type_at(path);
  if (failed != EEXIST) return system_reason(failed);
  if (type == fs::file_type::directory) return "";
  return std::string("it is ") + kind_of(type) + ", not a folder";
}

ReportFolder::ReportFolder(std::string folder)
    : folder_(std::move(folder)), root_(report_root(folder_)) {}

bool ReportFolder::prepare(std::string& error) {
  if (folder_.empty()) {
    error = "the report folder has no name";
    return false;
  }
  std::error_code ec;
  if (type_at(root_) == fs::file_type::symlink && !fs::exists(root_, ec)) {
    error = "cannot create the report folder " + folder_ + ": it is a link to " +
            fs::read_symlink(root_, ec).string() + ", which does not exist";
    return false;
  }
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
  const fs::file_type marker_type = type_at(root_ / kReportMarkerName);
  if (marker_type != fs::file_type::not_found && marker_type != fs::file_type::regular) {
    error = "the report folder " + folder_ + " has a " + kReportMarkerName + " that is " +
            kind_of(marker_type) + ", not a velmira report's marker; name another folder";
    return false;
  }
  const bool marked = marker_type == fs::file_type::regular;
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
  const std::set<fs::path> earlier = marked ? listed_files(root_) : std::set<fs::path>();
  const std::set<fs::path> in_the_way = names_in_the_way(root_, earlier);
  if (!in_the_way.empty()) {
    const fs::path& name = *in_the_way.begin();
    error = "the report folder " + folder_ + " holds " + name.generic_string() + " (" +
            kind_of(type_at(root_ / name)) + "), a name the report writes, and its " +
            kReportMarkerName + " does not list it; move it or name another folder";
    return false;
  }

  // Then the folders that held only the earlier report's files, deepest first.
  std::set<fs::path> folders;
  for (const fs::path& file : earlier) {
    fs::remove(root_ / file, ec);
    for (fs::path up = file.parent_path(); !up.empty(); up = up.parent_path()) folders.insert(up);
  }
  for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
    if (fs::is_empty(root_ / *it, ec)) fs::remove(root_ / *it, ec);
  }
  return write_marker("", error);
}

bool ReportFolder::seal(const std::vector<std::string>& written, std::string& error) {
  std::set<std::string> files;
  for (const std::string& name : written) {
    if (fits_one_line(name)) files.insert(name);
  }
  std::string listing;
  for (const std::string& name : files) listing += name + "\n";
  return write_marker(listing, error);
}

bool ReportFolder::write_marker(const std::string& listing, std::string& error) {
  const std::string reason = write_report_file(root_ / kReportMarkerName, kMarkerHeading + listing);
  if (reason.empty()) return true;
  error = "cannot write in the report folder " + folder_ + ": " + reason;
  return false;
}

}  // namespace sim
