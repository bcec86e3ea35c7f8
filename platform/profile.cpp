// Private-profile reads and writes that keep the rest of the file byte for byte.
#include "platform/profile.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/files.h"
#include "platform/text.h"

namespace {

constexpr char kNewLine[] = "\r\n";
constexpr std::uint32_t kReadBufferSize = 2048;  // the class library's read buffer

struct Line {
  std::string text;  // without its line end
  std::string eol;   // "\r\n", "\n", "\r" or empty for a last line without one
};

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
  return s;
}

bool same_name(std::string_view a, std::string_view b) {
  return text::to_lower(trim(a)) == text::to_lower(trim(b));
}

std::vector<Line> split_lines(std::string_view bytes) {
  std::vector<Line> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\r' && bytes[i] != '\n') continue;
    const bool crlf = bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n';
    lines.push_back({std::string(bytes.substr(start, i - start)),
                     std::string(bytes.substr(i, crlf ? 2 : 1))});
    if (crlf) ++i;
    start = i + 1;
  }
  if (start < bytes.size()) lines.push_back({std::string(bytes.substr(start)), {}});
  return lines;
}

std::string join_lines(const std::vector<Line>& lines) {
  std::string out;
  for (const Line& l : lines) out += l.text + l.eol;
  return out;
}

// Offset of byte c in GBK text, skipping double-byte characters, whose second byte may be
// any of '@'..'~' (so ']' can stand inside a name's character); npos when absent.
std::size_t find_gbk(std::string_view s, char c) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == c) return i;
    const auto b = static_cast<unsigned char>(s[i]);
    if (b >= 0x81 && b <= 0xFE && i + 1 < s.size()) ++i;
  }
  return std::string_view::npos;
}

// The section name of a "[name]" line (blanks around it ignored), or nullopt for other lines.
// A name whose last byte is a lone GBK lead byte hides its closing bracket as a second byte;
// the line's final bracket then ends it, so that such a name, once written, is found again.
std::optional<std::string_view> section_name(std::string_view line) {
  line = trim(line);
  if (line.empty() || line.front() != '[') return std::nullopt;
  line.remove_prefix(1);
  std::size_t end = find_gbk(line, ']');
  if (end == std::string_view::npos && !line.empty() && line.back() == ']') end = line.size() - 1;
  return trim(line.substr(0, end));
}

struct Entry {
  std::string_view key;
  std::string_view value;
};

// A non-blank line that is not a section line is an entry; one without '=' has an empty value.
std::optional<Entry> entry_of(std::string_view line) {
  if (trim(line).empty() || section_name(line)) return std::nullopt;
  const std::size_t eq = line.find('=');
  if (eq == std::string_view::npos) return Entry{trim(line), {}};
  return Entry{trim(line.substr(0, eq)), trim(line.substr(eq + 1))};
}

// A name that would not be found again once written (a bracket, an equals sign or a line
// break in it) is refused: written anyway, every later write would add another copy.
bool has_line_break(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

bool reads_back_as_section(std::string_view name) {
  return !has_line_break(name) && section_name("[" + std::string(name) + "]") == name;
}

bool reads_back_as_key(std::string_view key) {
  const std::string line = std::string(key) + "=";
  const auto e = entry_of(line);
  return !has_line_break(key) && e && e->key == key;
}

std::string_view unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
    v.remove_prefix(1);
    v.remove_suffix(1);
  }
  return v;
}

// The range [begin, end) of the first section with this name: its header line and body.
struct SectionRange {
  std::size_t header = 0;
  std::size_t end = 0;
};

std::optional<SectionRange> find_section(const std::vector<Line>& lines, std::string_view name) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto sn = section_name(lines[i].text);
    if (!sn || !same_name(*sn, name)) continue;
    std::size_t end = i + 1;
    while (end < lines.size() && !section_name(lines[end].text)) ++end;
    return SectionRange{i, end};
  }
  return std::nullopt;
}

std::optional<std::size_t> find_key(const std::vector<Line>& lines, const SectionRange& range,
                                    std::string_view key) {
  for (std::size_t i = range.header + 1; i < range.end; ++i) {
    const auto e = entry_of(lines[i].text);
    if (e && same_name(e->key, key)) return i;
  }
  return std::nullopt;
}

// Length of the longest prefix of s within `limit` bytes that does not end inside a GBK
// double-byte character.
std::size_t whole_characters(std::string_view s, std::size_t limit) {
  if (s.size() <= limit) return s.size();
  std::size_t i = 0;
  while (i < limit) {
    const auto b = static_cast<unsigned char>(s[i]);
    const std::size_t n = (b >= 0x81 && b <= 0xFE && i + 1 < s.size()) ? 2 : 1;
    if (i + n > limit) break;
    i += n;
  }
  return i;
}

std::uint32_t copy_value(std::string_view value, char* buffer, std::uint32_t size) {
  const std::size_t n = whole_characters(value, size - 1);
  if (n > 0) std::memcpy(buffer, value.data(), n);  // an empty value may have no data at all
  buffer[n] = '\0';
  return static_cast<std::uint32_t>(n);
}

// Names each followed by a zero byte, the list by another; cut lists end in two zeros too.
std::uint32_t copy_list(const std::vector<std::string>& names, char* buffer, std::uint32_t size) {
  if (size < 2) {
    buffer[0] = '\0';
    return 0;
  }
  std::string list;
  for (const std::string& n : names) list += n + '\0';
  if (list.size() + 1 <= size) {
    std::memcpy(buffer, list.data(), list.size());
    buffer[list.size()] = '\0';
    if (list.empty() && size > 1) buffer[1] = '\0';
    return static_cast<std::uint32_t>(list.size());
  }
  std::memcpy(buffer, list.data(), size - 2);
  buffer[size - 2] = '\0';
  buffer[size - 1] = '\0';
  return size - 2;
}

std::vector<Line> load(const char* file_name) {
  const auto bytes = platform::read_file(file_name);
  return bytes ? split_lines(*bytes) : std::vector<Line>{};
}

// Gives the line before an insertion point a line end if the file's last line lacked one.
void end_line(std::vector<Line>& lines, std::size_t index) {
  if (index < lines.size() && lines[index].eol.empty()) lines[index].eol = kNewLine;
}

}  // namespace

std::uint32_t GetPrivateProfileStringA(const char* section, const char* key,
                                       const char* default_value, char* buffer,
                                       std::uint32_t size, const char* file_name) {
  if (buffer == nullptr || size == 0) return 0;
  const std::vector<Line> lines = file_name ? load(file_name) : std::vector<Line>{};

  if (section == nullptr) {
    std::vector<std::string> names;
    for (const Line& l : lines) {
      if (auto sn = section_name(l.text)) names.emplace_back(*sn);
    }
    return copy_list(names, buffer, size);
  }
  const auto range = find_section(lines, section);
  if (key == nullptr) {
    std::vector<std::string> keys;
    if (range) {
      for (std::size_t i = range->header + 1; i < range->end; ++i) {
        if (auto e = entry_of(lines[i].text)) keys.emplace_back(e->key);
      }
    }
    return copy_list(keys, buffer, size);
  }
  if (range) {
    if (auto at = find_key(lines, *range, key)) {
      return copy_value(unquote(entry_of(lines[*at].text)->value), buffer, size);
    }
  }
  std::string_view fallback = default_value ? default_value : "";
  while (!fallback.empty() && fallback.back() == ' ') fallback.remove_suffix(1);
  return copy_value(fallback, buffer, size);
}

int WritePrivateProfileStringA(const char* section, const char* key, const char* value,
                               const char* file_name) {
  if (section == nullptr || file_name == nullptr) return 0;
  const std::string_view sec = trim(section);
  if (!reads_back_as_section(sec) || (key != nullptr && !reads_back_as_key(trim(key)))) return 0;
  std::vector<Line> lines = load(file_name);
  const auto range = find_section(lines, sec);

  if (key == nullptr) {  // erase the section
    if (!range) return 1;
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(range->header),
                lines.begin() + static_cast<std::ptrdiff_t>(range->end));
  } else if (value == nullptr) {  // delete the key
    const auto at = range ? find_key(lines, *range, key) : std::nullopt;
    if (!at) return 1;
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(*at));
  } else {
    const std::string_view k = trim(key);
    if (!range) {
      if (!lines.empty()) end_line(lines, lines.size() - 1);
      lines.push_back({"[" + std::string(sec) + "]", kNewLine});
      lines.push_back({std::string(k) + "=" + value, kNewLine});
    } else if (auto at = find_key(lines, *range, k)) {
      Line& line = lines[*at];
      line.text = std::string(entry_of(line.text)->key) + "=" + value;
    } else {
      std::size_t last = range->header;
      for (std::size_t i = range->header + 1; i < range->end; ++i) {
        if (!trim(lines[i].text).empty()) last = i;
      }
      end_line(lines, last);
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(last + 1),
                   Line{std::string(k) + "=" + value, kNewLine});
    }
  }
  return platform::write_file(file_name, join_lines(lines)) ? 1 : 0;
}

std::string TIniFile::ReadString(const std::string& section, const std::string& ident,
                                 const std::string& default_value) const {
  char buffer[kReadBufferSize];
  const std::uint32_t n = GetPrivateProfileStringA(section.c_str(), ident.c_str(),
                                                   default_value.c_str(), buffer,
                                                   sizeof buffer, file_name_.c_str());
  return std::string(buffer, n);
}

void TIniFile::WriteString(const std::string& section, const std::string& ident,
                           const std::string& value) {
  if (!WritePrivateProfileStringA(section.c_str(), ident.c_str(), value.c_str(),
                                  file_name_.c_str())) {
    throw EIniFileException("Unable to write to " + file_name_);
  }
}

std::vector<std::string> TIniFile::ReadSection(const std::string& section) const {
  // The list of a large section is read through a larger buffer, as the class library does.
  std::vector<char> buffer(16384);
  const std::uint32_t n =
      GetPrivateProfileStringA(section.c_str(), nullptr, nullptr, buffer.data(),
                               static_cast<std::uint32_t>(buffer.size()), file_name_.c_str());
  std::vector<std::string> keys;
  for (std::size_t i = 0; i < n;) {
    const std::string name(buffer.data() + i);
    i += name.size() + 1;
    keys.push_back(name);
  }
  return keys;
}

bool TIniFile::SectionExists(const std::string& section) const {
  return !ReadSection(section).empty();
}

bool TIniFile::ValueExists(const std::string& section, const std::string& ident) const {
  const auto keys = ReadSection(section);
  return std::any_of(keys.begin(), keys.end(),
                     [&](const std::string& k) { return same_name(k, ident); });
}

void TIniFile::EraseSection(const std::string& section) {
  if (!WritePrivateProfileStringA(section.c_str(), nullptr, nullptr, file_name_.c_str())) {
    throw EIniFileException("Unable to write to " + file_name_);
  }
}

void TIniFile::DeleteKey(const std::string& section, const std::string& ident) {
  WritePrivateProfileStringA(section.c_str(), ident.c_str(), nullptr, file_name_.c_str());
}
