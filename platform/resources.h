// Where the program's bundled resources (form layouts, pictures, site templates) are found.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Host path (UTF-8) of a file under the resources folder, e.g. resource_path("forms/boot.dfm").
// The folder is VELMIRA_RESOURCES when set, else the first that exists of share/velmira above or
// beside the executable (an installed program; the build tree links it to the sources'
// resources) and a "resources" folder beside or above it; else the sources' own.
std::string resource_path(std::string_view relative);

}  // namespace platform
