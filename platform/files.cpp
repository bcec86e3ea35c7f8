// Drive C: on a host folder: path normalization, case-insensitive resolution, whole-file I/O.
#include "platform/files.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <system_error>
#include <vector>

#include "platform/text.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

// Paths are handled as lists of UTF-8 components below C:\, so a GBK trail byte that happens
// to be 0x5C is never mistaken for a separator.
using Parts = std::vector<std::string>;

const char kDefaultModule[] = "C:\\Velmira\\Velmira.exe";
const char kDefaultDirectory[] = "C:\\Velmira";

// Shared by every function here: resolve reads root, split_path reads cwd, and protected_path
// reads read_only. reset_files restores all four fields.
struct FileState {
  std::string root;           // host folder behind C:\, UTF-8
  std::string module = kDefaultModule;  // GBK
  Parts cwd{"Velmira"};
  // Keys come from folded_key, so a mark made with one letter case matches every spelling of that
  // path.
  std::set<std::string> read_only;  // folded full paths
};

FileState& state() {
  static FileState s;
  return s;
}

bool is_separator(char c) { return c == '\\' || c == '/'; }

bool forbidden_in_name(std::string_view name) {
  for (unsigned char c : name) {
    // Bytes from 0x80 up pass, so non-ASCII UTF-8 names are allowed. A listed character or a
    // control byte rejects the whole path.
    if (c < 32 || std::strchr("<>:\"|?*", c) != nullptr) return true;
  }
  return false;
}

// Appends the components of `rest` to `parts`, applying "." and "..".
bool append_components(Parts& parts, std::string_view rest) {
  // Runs of separators count as one, and empty names are skipped, so "a\\b/", "a/b" and "a\b" all
  // give {"a","b"}.
  std::size_t i = 0;
  while (i < rest.size()) {
    while (i < rest.size() && is_separator(rest[i])) ++i;
    std::size_t j = i;
    while (j < rest.size() && !is_separator(rest[j])) ++j;
    const std::string_view name = rest.substr(i, j - i);
    i = j;
    if (name.empty() || name == ".") continue;
    if (name == "..") {
      // ".." on an empty list stays at the root: "C:\..\x" becomes C:\x.
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    // One forbidden name fails the whole path; split_path then returns nullopt and the partly
    // filled list is dropped.
    if (forbidden_in_name(name)) return false;
    parts.emplace_back(name);
  }
  return true;
}

// The components of a GBK Windows path below C:\, or nullopt when it is not on drive C:.
std::optional<Parts> split_path(std::string_view path_gbk) {
  const std::string utf8 = text::gbk_to_utf8(path_gbk);
  std::string_view p = utf8;
  if (p.empty()) return std::nullopt;
  Parts parts;
  // "C:\a" starts at the root and "C:a" at the working directory. A leading "\\" is refused. "\a"
  // starts at the root and "a" at the working directory. Any drive letter other than C refuses the
  // path.
  if (p.size() >= 2 && p[1] == ':' && std::isalpha(static_cast<unsigned char>(p[0]))) {
    if (p[0] != 'C' && p[0] != 'c') return std::nullopt;
    p.remove_prefix(2);
    // "C:name" is relative to the working directory of drive C:.
    if (p.empty() || !is_separator(p[0])) parts = state().cwd;
  } else if (p.size() >= 2 && is_separator(p[0]) && is_separator(p[1])) {
    return std::nullopt;  // UNC and device paths: no network, no devices
  } else if (!is_separator(p[0])) {
    parts = state().cwd;
  }
  if (!append_components(parts, p)) return std::nullopt;
  return parts;
}

// {} gives "C:\" and {"Velmira","x.txt"} gives "C:\Velmira\x.txt": there is never a trailing
// separator except at the root.
std::string join_windows(const Parts& parts) {
  std::string out = "C:\\";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i) out += '\\';
    out += parts[i];
  }
  return out;
}

std::string fold(std::string_view s) { return text::to_lower(s); }

// The host entry of `dir` that `name` names: the exact spelling if present, else the first
// case-insensitive match in byte order (stable however the host lists the folder).
std::optional<std::string> match_entry(const std::string& dir, const std::string& name) {
  std::error_code ec;
  // Trying the exact spelling first avoids listing the folder in the common case.
  if (fs::exists(fs::path(dir) / name, ec)) return name;
  const std::string want = fold(name);
  std::optional<std::string> best;
  // An unreadable folder, or an error partway through, ends the loop with whatever matched so far,
  // possibly nothing.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string entry = it->path().filename().string();
    // Keeping the smallest matching name makes the choice independent of listing order: "A.ini"
    // wins over "a.ini" because 'A' sorts before 'a'.
    if (fold(entry) == want && (!best || entry < *best)) best = std::move(entry);
  }
  return best;
}

std::string resolve(const Parts& parts) {
  const std::string& root = state().root;
  // With no root every path resolves to empty, which the existence checks treat as absent and
  // every writer refuses.
  if (root.empty()) return {};
  std::string host = root;
  // Once a component is missing, nothing below it can exist, so later names keep their given
  // spelling without touching the disk. With root /r holding only Velmira, {"velmira","NEW","x"}
  // gives "/r/Velmira/NEW/x".
  bool walking = true;  // stops matching once a component does not exist
  for (const std::string& name : parts) {
    std::optional<std::string> found;
    if (walking) {
      std::error_code ec;
      // Matching happens only inside an existing folder, so a file standing in the middle also
      // stops the walk.
      if (fs::is_directory(host, ec)) found = match_entry(host, name);
    }
    if (!found) walking = false;
    host += '/';
    host += found ? *found : name;
  }
  return host;
}

std::string resolve_path(std::string_view path) {
  const auto parts = split_path(path);
  return parts ? resolve(*parts) : std::string();
}

std::string folded_key(const Parts& parts) { return fold(join_windows(parts)); }

// True when the path itself or any folder above it carries a read-only mark.
bool protected_path(const Parts& parts) {
  const auto& marks = state().read_only;
  if (marks.empty()) return false;
  Parts prefix;
  if (marks.count(folded_key(prefix))) return true;
  for (const std::string& name : parts) {
    prefix.push_back(name);
    if (marks.count(folded_key(prefix))) return true;
  }
  return false;
}

bool host_is_file(const std::string& host) {
  std::error_code ec;
  return !host.empty() && fs::is_regular_file(host, ec);
}

bool host_is_directory(const std::string& host) {
  std::error_code ec;
  return !host.empty() && fs::is_directory(host, ec);
}

// resolve puts a '/' before every component, so this cuts the last one: root "/r" with {"a"} gives
// "/r". Callers pass only non-empty part lists.
std::string parent_of(const std::string& host) { return host.substr(0, host.rfind('/')); }

}  // namespace

void set_drive_root(const std::string& host_dir) {
  std::string root = host_dir;
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  std::error_code ec;
  // A failure to create the folder is ignored; the root is set anyway.
  if (!root.empty()) fs::create_directories(root, ec);
  state().root = std::move(root);
}

const std::string& drive_root() { return state().root; }

void set_module_file_name(std::string_view path) {
  // A module on another drive is reported as given: only its name matters then.
  const std::string full = full_path_name(path);
  // "D:\x.exe" is stored verbatim, while "c:/Velmira/./V.exe" becomes "C:\Velmira\V.exe".
  state().module = full.empty() ? std::string(path) : full;
}

std::string module_file_name() { return state().module; }

void set_current_directory(std::string_view path) {
  // A path off drive C: or holding a forbidden character is ignored, and the directory stays
  // unchanged.
  if (auto parts = split_path(path)) state().cwd = std::move(*parts);
}

// cwd is held as UTF-8 components and handed out as GBK.
std::string current_directory() { return text::utf8_to_gbk(join_windows(state().cwd)); }

void reset_files() {
  FileState& s = state();
  s.root.clear();
  s.read_only.clear();
  s.module = kDefaultModule;
  // The default is absolute and has no forbidden character, so split_path yields {"Velmira"}
  // regardless of cwd.
  s.cwd = *split_path(kDefaultDirectory);
}

std::string full_path_name(std::string_view path) {
  const auto parts = split_path(path);
  return parts ? text::utf8_to_gbk(join_windows(*parts)) : std::string();
}

std::string host_path(std::string_view path) { return resolve_path(path); }

bool file_exists(std::string_view path) { return host_is_file(resolve_path(path)); }

bool directory_exists(std::string_view path) { return host_is_directory(resolve_path(path)); }

std::optional<std::string> read_file(std::string_view path) {
  const std::string host = resolve_path(path);
  // This also rejects folders and the empty host of a path that cannot resolve.
  if (!host_is_file(host)) return std::nullopt;
  std::ifstream in(host, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Only bad() counts as failure, because reading to the end sets eof and fail as a matter of
  // course.
  if (in.bad()) return std::nullopt;
  return bytes;
}

bool write_file(std::string_view path, std::string_view bytes) {
  const auto parts = split_path(path);
  if (!parts || parts->empty() || protected_path(*parts)) return false;
  const std::string host = resolve(*parts);
  // The parent folder must already exist; write_file never creates folders.
  if (host.empty() || host_is_directory(host) || !host_is_directory(parent_of(host))) return false;
  std::ofstream out(host, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the bytes, so a failed write shows up in fail() only after this.
  out.close();
  return !out.fail();
}

namespace {

bool create_directory_parts(const Parts& parts) {
  if (parts.empty() || protected_path(parts)) return false;
  const std::string host = resolve(parts);
  std::error_code ec;
  // An existing entry, file or folder, refuses the call, as does a missing parent.
  if (host.empty() || fs::exists(host, ec) || !host_is_directory(parent_of(host))) return false;
  return fs::create_directory(host, ec) && !ec;
}

}  // namespace

bool create_directory(std::string_view path) {
  const auto parts = split_path(path);
  return parts && create_directory_parts(*parts);
}

bool create_directories(std::string_view path) {
  const auto parts = split_path(path);
  if (!parts || state().root.empty()) return false;
  Parts prefix;
  for (const std::string& name : *parts) {
    prefix.push_back(name);
    const std::string host = resolve(prefix);
    // Existing folders are skipped. A file in the way fails in create_directory_parts, because it
    // exists.
    if (host_is_directory(host)) continue;
    if (!create_directory_parts(prefix)) return false;
  }
  return true;
}

bool delete_file(std::string_view path) {
  const auto parts = split_path(path);
  if (!parts || protected_path(*parts)) return false;
  const std::string host = resolve(*parts);
  // Refuses folders and paths that do not resolve.
  if (!host_is_file(host)) return false;
  std::error_code ec;
  return fs::remove(host, ec) && !ec;
}

bool replace_file(std::string_view from, std::string_view to) {
  const auto from_parts = split_path(from);
  const auto to_parts = split_path(to);
  if (!from_parts || !to_parts || to_parts->empty()) return false;
  if (protected_path(*from_parts) || protected_path(*to_parts)) return false;
  const std::string from_host = resolve(*from_parts);
  const std::string to_host = resolve(*to_parts);
  if (!host_is_file(from_host) || to_host.empty() || host_is_directory(to_host)) return false;
  std::error_code ec;
  // std::filesystem::rename replaces an existing target file.
  fs::rename(from_host, to_host, ec);
  return !ec;
}

void set_read_only(std::string_view path, bool read_only) {
  const auto parts = split_path(path);
  if (!parts) return;
  // The key is folded, so marking and unmarking match regardless of case, and a path need not
  // exist to be marked.
  if (read_only) state().read_only.insert(folded_key(*parts));
  else state().read_only.erase(folded_key(*parts));
}

bool is_read_only(std::string_view path) {
  const auto parts = split_path(path);
  return parts && protected_path(*parts);
}

}  // namespace platform

std::uint32_t GetModuleFileNameA(void* module, char* buffer, std::uint32_t size) {
  if (module != nullptr || buffer == nullptr || size == 0) return 0;
  const std::string path = platform::module_file_name();
  // The default path is 22 bytes. With size 10, 9 bytes and a terminator are copied and 10 (the
  // size) signals the cut. With size 30, all 22 are copied and 22 is returned.
  const std::size_t n = std::min<std::size_t>(path.size(), size - 1);
  std::memcpy(buffer, path.data(), n);
  buffer[n] = '\0';
  return n < path.size() ? size : static_cast<std::uint32_t>(n);
}

std::uint32_t GetCurrentDirectoryA(std::uint32_t size, char* buffer) {
  const std::string dir = platform::current_directory();
  // For "C:\Velmira" (10 bytes), any size of 10 or less copies nothing and returns 11. Size 11
  // copies the text with its terminator and returns 10.
  if (buffer == nullptr || size <= dir.size()) return static_cast<std::uint32_t>(dir.size() + 1);
  std::memcpy(buffer, dir.c_str(), dir.size() + 1);
  return static_cast<std::uint32_t>(dir.size());
}

int SetCurrentDirectoryA(const char* path) {
  // Existence is checked here because set_current_directory itself accepts missing folders.
  if (path == nullptr || !platform::directory_exists(path)) return 0;
  platform::set_current_directory(path);
  return 1;
}

int CreateDirectoryA(const char* path, void*) {
  return path != nullptr && platform::create_directory(path) ? 1 : 0;
}

int MoveFileExA(const char* from, const char* to, std::uint32_t flags) {
  if (from == nullptr || to == nullptr) return 0;
  // Without the flag, an existing target file refuses the move; replace_file refuses a folder
  // target either way.
  if ((flags & MOVEFILE_REPLACE_EXISTING) == 0 && platform::file_exists(to)) return 0;
  return platform::replace_file(from, to) ? 1 : 0;
}

int DeleteFileA(const char* path) { return path != nullptr && platform::delete_file(path) ? 1 : 0; }

std::uint32_t GetFileAttributesA(const char* path) {
  if (path == nullptr) return INVALID_FILE_ATTRIBUTES;
  // The read-only bit comes from the marks alone, but a mark does not make a missing path exist: a
  // marked missing path still returns INVALID_FILE_ATTRIBUTES.
  const std::uint32_t read_only = platform::is_read_only(path) ? FILE_ATTRIBUTE_READONLY : 0;
  if (platform::directory_exists(path)) return FILE_ATTRIBUTE_DIRECTORY | read_only;
  if (platform::file_exists(path)) return FILE_ATTRIBUTE_ARCHIVE | read_only;
  return INVALID_FILE_ATTRIBUTES;
}
