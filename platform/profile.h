// Settings (INI) files: the private-profile functions and the class library's INI-file class.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Windows private-profile semantics over the files of platform/files.h. File names, sections,
// keys and values are GBK. Section and key names compare without regard to ASCII letter case
// and with the blanks (spaces and tabs) around them ignored; values are read with the blanks
// around them trimmed and one pair of enclosing quotes ('...' or "...") removed. Lines end at
// CR LF, LF or a lone CR; lines a write adds end with CR LF.

// Copies the value of `key` in `section` into `buffer`, cut to size-1 bytes (never splitting
// a double-byte character), and returns the number of bytes copied. A missing file, section
// or key gives `default_value` with its trailing blanks removed (null: empty) and creates
// nothing. A null key lists the section's keys, a null section all section names: each name
// followed by a zero byte and the list by another; a list that does not fit is cut and
// returns size-2.
std::uint32_t GetPrivateProfileStringA(const char* section, const char* key,
                                       const char* default_value, char* buffer,
                                       std::uint32_t size, const char* file_name);

// Writes key=value into the section: an existing key's line is replaced (keeping the key's
// spelling in the file), a missing key is added after the last non-blank line of its section,
// a missing section is appended at the end, a missing file is created. Every other line stays
// byte for byte. A null value deletes the key, a null key the whole section. Returns 0 (FALSE)
// when the file cannot be written (read-only file or folder, missing folder) or when the
// section or key name could not be found again in the file (a line break in it, a ']' ending a
// section name early, an '=' in a key), 1 otherwise.
int WritePrivateProfileStringA(const char* section, const char* key, const char* value,
                               const char* file_name);

// The class library's error of a refused settings write.
class EIniFileException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The class library's INI-file class: a thin object over the private-profile functions.
// Creating it reads and creates nothing; every call goes to the file.
class TIniFile {
 public:
  explicit TIniFile(std::string file_name) : file_name_(std::move(file_name)) {}

  const std::string& FileName() const { return file_name_; }

  // Reads through a 2,048-byte buffer, so values come back cut to 2,047 bytes.
  std::string ReadString(const std::string& section, const std::string& ident,
                         const std::string& default_value) const;
  // Throws EIniFileException("Unable to write to <file name>") when the write is refused.
  void WriteString(const std::string& section, const std::string& ident, const std::string& value);

  // The key names of a section, in file order.
  std::vector<std::string> ReadSection(const std::string& section) const;
  bool SectionExists(const std::string& section) const;  // has at least one key
  bool ValueExists(const std::string& section, const std::string& ident) const;
  // Throws EIniFileException as WriteString does.
  void EraseSection(const std::string& section);
  void DeleteKey(const std::string& section, const std::string& ident);

 private:
  std::string file_name_;
};
