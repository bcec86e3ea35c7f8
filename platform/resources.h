// Where the program's bundled resources (form layouts, pictures, site templates) are found.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Host path (UTF-8) of a file under the resources folder, e.g. resource_path("forms/boot.dfm").
// The folder is the build's resources folder unless VELMIRA_RESOURCES names another.
std::string resource_path(std::string_view relative);

}  // namespace platform
