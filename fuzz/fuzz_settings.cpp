// Fuzz target: settings files. The input is the file; every section and key in it is read,
// then a value is written to one of its keys, to a new key and to a new section named by the
// input. A written value reads back and every other value stays as it was.
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <utility>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "platform/desktop.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/text.h"

namespace {

constexpr char kIni[] = "C:\\Velmira\\Velmira.Ini";

// A drive folder for the whole run, in memory where the machine offers it.
void set_up_once() {
  static const bool done = [] {
    const char* base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(base) + "/velmira-fuzz-XXXXXX";
    const std::string root = mkdtemp(pattern.data());
    platform::reset_desktop();
    platform::set_drive_root(root);
    platform::create_directories("C:\\Velmira");
    std::atexit([] { std::filesystem::remove_all(platform::drive_root()); });
    return true;
  }();
  (void)done;
}

// A zero-separated list, as the listing calls fill their buffer.
std::vector<std::string> split_list(const std::vector<char>& buffer, std::uint32_t n) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < n;) {
    std::string name(buffer.data() + i);
    i += name.size() + 1;
    names.push_back(std::move(name));
  }
  return names;
}

std::vector<std::string> list(const char* section) {
  std::vector<char> buffer(1 << 16);
  const std::uint32_t n = GetPrivateProfileStringA(section, nullptr, nullptr, buffer.data(),
                                                   static_cast<std::uint32_t>(buffer.size()), kIni);
  return split_list(buffer, n);
}

std::string read(const std::string& section, const std::string& key) {
  char buffer[2048];
  const std::uint32_t n = GetPrivateProfileStringA(section.c_str(), key.c_str(), "\x01missing",
                                                   buffer, sizeof buffer, kIni);
  fuzz::check(n < sizeof buffer && buffer[n] == '\0', "a value ends in the buffer");
  return std::string(buffer, n);
}

// Names compare as the reader compares them: blanks around them ignored, A..Z as a..z.
std::string name_key(std::string_view name) {
  while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.remove_prefix(1);
  while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
  return text::to_lower(name);
}

using Values = std::map<std::pair<std::string, std::string>, std::string>;

Values read_all(const std::vector<std::pair<std::string, std::string>>& names) {
  Values values;
  for (const auto& [section, key] : names)
    values.emplace(std::make_pair(name_key(section), name_key(key)), read(section, key));
  return values;
}

// A value the file can hold as it is: no line break or zero byte, no blanks at the ends, no
// enclosing quotes, and short enough for the read buffer.
std::string storable_value(std::string_view seed) {
  std::string v = "v";
  for (char c : seed.substr(0, 40)) v += (c == '\r' || c == '\n' || c == '\0') ? '_' : c;
  while (v.back() == ' ' || v.back() == '\t') v.pop_back();
  return v;
}

// Writes and checks: refused or read back; every other value unchanged. `values` holds the
// values before the write and is brought up to date. Returns whether the write was taken.
bool write_and_check(const std::vector<std::pair<std::string, std::string>>& names, Values& values,
                     const std::string& section, const std::string& key, const std::string& value) {
  const int written = WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), kIni);
  const Values after = read_all(names);
  if (!written) {
    fuzz::check(after == values, "a refused write changes nothing");
    return false;
  }
  fuzz::check(read(section, key) == value, "a written value reads back");
  const auto written_name = std::make_pair(name_key(section), name_key(key));
  for (const auto& [name, new_value] : after) {
    if (name != written_name) fuzz::check(values.at(name) == new_value, "other values unchanged");
  }
  values = after;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  set_up_once();
  const std::string_view bytes = fuzz::bytes_of(data, size);
  fuzz::check(platform::write_file(kIni, bytes), "the file is written");

  std::vector<std::pair<std::string, std::string>> names;
  // Every read goes to the file: a few dozen names keep the run fast.
  constexpr std::size_t kMaxNames = 12;
  for (const std::string& section : list(nullptr)) {
    for (const std::string& key : list(section.c_str())) {
      if (names.size() < kMaxNames) names.emplace_back(section, key);
    }
  }
  const std::string value = storable_value(bytes.substr(bytes.size() / 2));
  Values values = read_all(names);
  if (!names.empty()) {
    // A key of the file, chosen by the input.
    // A zero byte inside a name splits it in the listing into pieces that are no names of the
    // file; without one, every listed name can be written.
    const bool whole_names = bytes.find('\0') == std::string_view::npos;
    const auto& [section, key] = names[bytes.size() % names.size()];
    fuzz::check(write_and_check(names, values, section, key, value) || !whole_names,
                "a key of the file can be written");
    fuzz::check(write_and_check(names, values, section, "VelmiraFuzzKey", value) || !whole_names,
                "a new key in a section of the file can be written");
  }
  // A section named by the input's first line.
  const std::string new_section(bytes.substr(0, std::min<std::size_t>(bytes.find_first_of("\n\0", 0, 2), 24)));
  write_and_check(names, values, new_section, "k", value);
  return 0;
}
