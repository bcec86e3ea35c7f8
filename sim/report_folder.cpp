// Preparing, replacing and marking the report folder.
#include "sim/report_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <set>
#include <sstream>
#include <string_view>
#include <system_error>
#include <utility>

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

// What stands at `name` right in `folder`, a link taken as itself.
fs::file_type type_in(const HeldFolder& folder, const std::string& name) {
  struct stat st {};
  if (fstatat(folder.fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
    return fs::file_type::not_found;
  if (S_ISREG(st.st_mode)) return fs::file_type::regular;
  if (S_ISDIR(st.st_mode)) return fs::file_type::directory;
  if (S_ISLNK(st.st_mode)) return fs::file_type::symlink;
  return fs::file_type::unknown;
}

struct Found {
  std::string name;
  fs::file_type type;
};

// The names right in `folder`; returns the system's error number when it cannot read them, else 0.
int read_entries(const HeldFolder& folder, std::vector<Found>& out) {
  const int fd = fcntl(folder.fd(), F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return errno;
  DIR* dir = fdopendir(fd);
  if (dir == nullptr) {
    const int failed = errno;
    close(fd);
    return failed;
  }
  rewinddir(dir);  // the copy shares its place with the held descriptor, read before
  errno = 0;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") out.push_back({name, type_in(folder, name)});
  }
  const int failed = errno;
  closedir(dir);
  return failed;
}

// Everything under `folder`, each with its path (below `relative`) and its depth, 0 right in it;
// only real folders are entered.
void each_under(const HeldFolder& folder, const fs::path& relative, int depth,
                const std::function<void(const fs::path&, fs::file_type, int)>& visit) {
  std::vector<Found> found;
  read_entries(folder, found);
  for (const Found& f : found) {
    visit(relative / f.name, f.type, depth);
    if (f.type != fs::file_type::directory) continue;
    if (const HeldFolder inner = folder.open_inside(f.name))
      each_under(inner, relative / f.name, depth + 1, visit);
  }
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

bool all_digits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The files the report writes right in its folder, and in a chat's folder.
bool is_top_file_name(std::string_view name) {
  if (name == kReportMarkerName) return true;
  return std::any_of(std::begin(kReportFileNames), std::end(kReportFileNames),
                     [&](const char* file) { return name == file; });
}
bool is_chat_file_name(std::string_view name) {
  if (name == "transcript.txt") return true;
  return name.size() >= 7 && name.ends_with(".png") && all_digits(name.substr(0, name.size() - 4));
}

// The new file write_report_file makes beside a name, ".NAME.velmira-PID-N", which a command
// killed while writing leaves behind.
bool is_half_written(std::string_view name, bool (*report_file_name)(std::string_view)) {
  constexpr std::string_view kSuffix = ".velmira-";
  const std::size_t at = name.rfind(kSuffix);
  if (name.empty() || name.front() != '.' || at == std::string_view::npos || at == 0) return false;
  const std::string_view numbers = name.substr(at + kSuffix.size());
  const std::size_t dash = numbers.find('-');
  return dash != std::string_view::npos && all_digits(numbers.substr(0, dash)) &&
         all_digits(numbers.substr(dash + 1)) && report_file_name(name.substr(1, at - 1));
}

// The files a report left half written in a marked folder: right in it and in the chats' folders.
std::set<fs::path> half_written_files(const HeldFolder& root) {
  std::set<fs::path> out;
  std::vector<Found> found;
  read_entries(root, found);
  for (const Found& f : found) {
    if (f.type == fs::file_type::regular && is_half_written(f.name, is_top_file_name))
      out.insert(f.name);
  }
  const HeldFolder chats = root.open_inside(kReportChatsName);
  if (!chats) return out;
  found.clear();
  read_entries(chats, found);
  for (const Found& chat : found) {
    if (chat.type != fs::file_type::directory) continue;
    std::vector<Found> files;
    read_entries(chats.open_inside(chat.name), files);
    for (const Found& f : files) {
      if (f.type == fs::file_type::regular && is_half_written(f.name, is_chat_file_name))
        out.insert(fs::path(kReportChatsName) / chat.name / f.name);
    }
  }
  return out;
}

std::string read_marker(const HeldFolder& root) {
  // Not through a link, and no wait on a pipe someone put there.
  const int fd =
      openat(root.fd(), kReportMarkerName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return "";
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) != 0;) {
    if (n > 0) {
      text.append(buf, static_cast<std::size_t>(n));
    } else if (errno != EINTR) {
      break;
    }
  }
  close(fd);
  return text;
}

// What an earlier report's marker lists that this run may remove: names a report writes, each
// standing there as something other than a folder, reached without a link. Lines that an older
// marker listed of the user's own files (any other name) are passed over.
std::set<fs::path> listed_files(const HeldFolder& root) {
  std::set<fs::path> out;
  std::istringstream in(read_marker(root));
  std::string line;
  std::getline(in, line);  // the heading
  while (std::getline(in, line)) {
    const fs::path relative = fs::path(line).lexically_normal();
    if (!is_inside_path(relative) || !is_report_name(relative)) continue;
    const HeldFolder parent = root.open_inside(relative.parent_path());
    if (!parent) continue;
    const fs::file_type type = type_in(parent, relative.filename().string());
    if (type != fs::file_type::not_found && type != fs::file_type::directory) out.insert(relative);
  }
  return out;
}

// The names the report writes that stand in the folder and are not among the earlier report's
// files, with what stands there: its files, the chats folder when it is no folder, and anything
// under it but the folders right in it (where the report makes its chat folders).
std::map<fs::path, fs::file_type> names_in_the_way(const HeldFolder& root,
                                                   const std::set<fs::path>& listed) {
  std::map<fs::path, fs::file_type> out;
  for (const char* name : kReportFileNames) {
    const fs::file_type type = type_in(root, name);
    if (type != fs::file_type::not_found && !listed.count(name)) out.emplace(name, type);
  }
  const fs::path chats(kReportChatsName);
  const fs::file_type chats_type = type_in(root, kReportChatsName);
  if (chats_type == fs::file_type::directory) {
    each_under(root.open_inside(chats), chats, 0,
               [&](const fs::path& relative, fs::file_type type, int depth) {
                 if (depth == 0 && type == fs::file_type::directory) return;
                 if (!listed.count(relative)) out.emplace(relative, type);
               });
  } else if (chats_type != fs::file_type::not_found && !listed.count(chats)) {
    out.emplace(chats, chats_type);
  }
  return out;
}

}  // namespace

std::function<void(const fs::path&)> after_report_folder_made;

HeldFolder::HeldFolder(HeldFolder&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

HeldFolder& HeldFolder::operator=(HeldFolder&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

HeldFolder::~HeldFolder() {
  if (fd_ >= 0) close(fd_);
}

std::string HeldFolder::open(const fs::path& path, HeldFolder& out) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return system_reason(errno);
  out = HeldFolder(fd);
  return "";
}

HeldFolder HeldFolder::open_inside(const fs::path& relative) const {
  if (fd_ < 0) return {};
  HeldFolder at(fcntl(fd_, F_DUPFD_CLOEXEC, 0));
  for (const fs::path& part : relative) {
    if (!at || part.empty()) continue;
    at = HeldFolder(openat(at.fd_, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  }
  return at;
}

bool HeldFolder::removed() const {
  struct stat st {};
  return fd_ >= 0 && fstat(fd_, &st) == 0 && st.st_nlink == 0;
}

std::string write_report_file(const HeldFolder& folder, const std::string& name,
                              const std::string& bytes) {
  // A name of its own in the same folder; O_EXCL neither follows a link nor takes a file there.
  static unsigned long made = 0;
  const std::string stem = "." + name + ".velmira-" + std::to_string(getpid()) + "-";
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    temporary = stem + std::to_string(++made);
    fd = openat(folder.fd(), temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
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
  if (failed == 0 && renameat(folder.fd(), temporary.c_str(), folder.fd(), name.c_str()) != 0)
    failed = errno;
  if (failed == 0) return "";
  unlinkat(folder.fd(), temporary.c_str(), 0);
  return system_reason(failed);
}

void list_in_marker(const HeldFolder& folder, const std::string& relative) {
  if (!fits_one_line(relative)) return;
  // Not through a link, and no wait on a pipe someone put there.
  const int fd = openat(folder.fd(), kReportMarkerName,
                        O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  // A file with another name too (a hard link) may be a user's, and is left for the seal to
  // replace.
  struct stat st {};
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1) {
    const std::string line = relative + "\n";
    // A line that does not make it is listed by the seal after the report.
    [[maybe_unused]] const ssize_t wrote = write(fd, line.data(), line.size());
  }
  close(fd);
}

std::string make_report_folder(const HeldFolder& parent, const std::string& name,
                               HeldFolder& made) {
  if (mkdirat(parent.fd(), name.c_str(), 0777) != 0 && errno != EEXIST)
    return system_reason(errno);
  const int fd = openat(parent.fd(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) {
    made = HeldFolder(fd);
    return "";
  }
  const int failed = errno;
  const fs::file_type type = type_in(parent, name);
  if (type == fs::file_type::not_found || type == fs::file_type::directory)
    return system_reason(failed);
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
  // From here on the folder is held, and everything is done inside it: a link named as the
  // folder stands for the folder it leads to now.
  const fs::path held_path = type_at(root_) == fs::file_type::symlink ? fs::canonical(root_, ec) : root_;
  const std::string reason = HeldFolder::open(held_path, held_);
  if (!reason.empty()) {
    error = "cannot create the report folder " + folder_ + ": " + reason;
    return false;
  }
  const fs::file_type marker_type = type_in(held_, kReportMarkerName);
  if (marker_type != fs::file_type::not_found && marker_type != fs::file_type::regular) {
    error = "the report folder " + folder_ + " has a " + kReportMarkerName + " that is " +
            kind_of(marker_type) + ", not a velmira report's marker; name another folder";
    return false;
  }
  const bool marked = marker_type == fs::file_type::regular;
  std::vector<Found> found;
  if (const int failed = read_entries(held_, found)) {
    error = "cannot read the report folder " + folder_ + ": " + system_reason(failed);
    return false;
  }
  if (!marked && !found.empty()) {
    error = "the report folder " + folder_ +
            " holds files that are not a velmira report (it has no " + kReportMarkerName +
            "); name a new or empty folder";
    return false;
  }
  std::set<fs::path> earlier;
  if (marked) {
    earlier = listed_files(held_);
    earlier.merge(half_written_files(held_));
  }
  const std::map<fs::path, fs::file_type> in_the_way = names_in_the_way(held_, earlier);
  if (!in_the_way.empty()) {
    const auto& [name, type] = *in_the_way.begin();
    error = "the report folder " + folder_ + " holds " + name.generic_string() + " (" +
            kind_of(type) + "), a name the report writes, and its " + kReportMarkerName +
            " does not list it; move it or name another folder";
    return false;
  }

  // Then the folders that held only the earlier report's files, deepest first (a folder that
  // still holds something stays).
  std::set<fs::path> folders;
  for (const fs::path& file : earlier) {
    if (const HeldFolder parent = held_.open_inside(file.parent_path()))
      unlinkat(parent.fd(), file.filename().c_str(), 0);
    for (fs::path up = file.parent_path(); !up.empty(); up = up.parent_path()) folders.insert(up);
  }
  for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
    if (const HeldFolder parent = held_.open_inside(it->parent_path()))
      unlinkat(parent.fd(), it->filename().c_str(), AT_REMOVEDIR);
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
  const std::string reason = write_report_file(held_, kReportMarkerName, kMarkerHeading + listing);
  if (reason.empty()) return true;
  error = "cannot write in the report folder " + folder_ + ": " + reason;
  return false;
}

}  // namespace sim
