// Resources folder lookup.
#include "platform/resources.h"

#include <cstdlib>

namespace platform {

std::string resource_path(std::string_view relative) {
  const char* override_dir = std::getenv("VELMIRA_RESOURCES");
  std::string dir = override_dir && *override_dir ? override_dir : VELMIRA_RESOURCE_DIR;
  if (!dir.empty() && dir.back() != '/') dir.push_back('/');
  return dir + std::string(relative);
}

}  // namespace platform
