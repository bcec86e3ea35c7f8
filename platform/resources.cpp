// Resources folder lookup: beside the executable wherever it is built or installed.
#include "platform/resources.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace platform {
namespace {
namespace fs = std::filesystem;

// A folder that holds the form layouts is a resources folder.
bool holds_resources(const fs::path& dir) {
  std::error_code ec;
  return fs::is_directory(dir / "forms", ec);
}

std::string find_resource_dir() {
  const char* override_dir = std::getenv("VELMIRA_RESOURCES");
  if (override_dir && *override_dir) return override_dir;
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    const fs::path bin = exe.parent_path();
    // Installed: <prefix>/bin/velmira with <prefix>/share/velmira; the build tree links the
    // same share/velmira to the source's resources; a copied program may carry its own.
    for (const fs::path& dir : {bin / ".." / "share" / "velmira", bin / "share" / "velmira",
                                bin / "resources", bin / ".." / "resources"}) {
      if (holds_resources(dir)) return fs::weakly_canonical(dir, ec).string();
    }
  }
  // A test program run from outside the build tree still finds the sources' folder.
  return VELMIRA_RESOURCE_DIR;
}

}  // namespace

std::string resource_path(std::string_view relative) {
  static const std::string found = find_resource_dir();
  std::string dir = found;
  if (const char* override_dir = std::getenv("VELMIRA_RESOURCES"); override_dir && *override_dir) {
    dir = override_dir;
  }
  if (!dir.empty() && dir.back() != '/') dir.push_back('/');
  return dir + std::string(relative);
}

}  // namespace platform
