// Files as the program sees them: Windows paths on drive C:, mapped to a host folder.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Paths at this face are GBK Windows paths ("C:\Velmira\Velmira.Ini", ".\x.wav", "\a\b").
// Only drive C: exists. Its root is a host folder (UTF-8) that the scenario or a test sets;
// with none set, nothing on C: exists and every write is refused. Both '\' and '/' separate
// components; "." and ".." are applied textually and ".." never climbs above C:\. Each
// component matches an existing host entry regardless of letter case, the exact spelling
// first; a component that does not exist keeps the spelling it was given.

// Sets the host folder behind C:\ and creates it when missing.
void set_drive_root(const std::string& host_dir);
const std::string& drive_root();

// The program's own module path; default "C:\Velmira\Velmira.exe". A path on C: is
// normalized; one elsewhere (which no file operation can reach) is kept as given.
void set_module_file_name(std::string_view path);
std::string module_file_name();
// The working directory, a full path without a trailing separator except for "C:\";
// default "C:\Velmira". This setter does not require the folder to exist.
void set_current_directory(std::string_view path);
std::string current_directory();

// Forgets the drive folder, the read-only marks, and restores the module path and the
// working directory to their defaults.
void reset_files();

// The normalized full Windows path ("C:\Velmira\x.txt"), or empty when the path is not on
// drive C: or holds a character Windows forbids in names (< > : " | ? * or a control code).
std::string full_path_name(std::string_view path);
// The host path (UTF-8) the Windows path resolves to, or empty when it cannot resolve.
std::string host_path(std::string_view path);

bool file_exists(std::string_view path);
bool directory_exists(std::string_view path);

// The whole file as bytes; nullopt when it is missing or is a folder.
std::optional<std::string> read_file(std::string_view path);
// Creates or replaces the file with exactly these bytes. Refused (false) when the folder
// is missing, the path names a folder, or the file or any folder above it is read-only.
bool write_file(std::string_view path, std::string_view bytes);
// One folder; its parent must exist. False when it exists already or is refused.
bool create_directory(std::string_view path);
// Every missing folder along the path (a convenience for scenarios and tests).
bool create_directories(std::string_view path);
// Deletes a file (not a folder). Refused for a read-only file or one under a read-only folder.
bool delete_file(std::string_view path);

// Moves a file to another path in one step, replacing a file there. Refused when the source
// is missing, or either path (or a folder above it) is read-only.
bool replace_file(std::string_view from, std::string_view to);
// Fault knob: a read-only file refuses writes and deletion; a read-only folder refuses them
// for everything beneath it. The mark holds for the path whether or not it exists yet.
void set_read_only(std::string_view path, bool read_only);
bool is_read_only(std::string_view path);

}  // namespace platform

// Windows spellings (BOOL results are int, DWORD values std::uint32_t).
constexpr std::uint32_t INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFu;
constexpr std::uint32_t FILE_ATTRIBUTE_READONLY = 0x01u;
constexpr std::uint32_t FILE_ATTRIBUTE_DIRECTORY = 0x10u;
constexpr std::uint32_t FILE_ATTRIBUTE_ARCHIVE = 0x20u;

// Copies the module path (module must be null: the program's own); cuts it to size-1 bytes
// and returns size when it does not fit, else its length.
std::uint32_t GetModuleFileNameA(void* module, char* buffer, std::uint32_t size);
// Returns the length copied, or the size needed (with the terminator) when buffer is too small.
std::uint32_t GetCurrentDirectoryA(std::uint32_t size, char* buffer);
int SetCurrentDirectoryA(const char* path);  // the folder must exist
int CreateDirectoryA(const char* path, void* security_attributes);
int DeleteFileA(const char* path);
constexpr std::uint32_t MOVEFILE_REPLACE_EXISTING = 0x1u;
int MoveFileExA(const char* from, const char* to, std::uint32_t flags);
std::uint32_t GetFileAttributesA(const char* path);
