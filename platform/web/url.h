// Addresses: resolving a link against the document's address, and form encoding.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace web {

// Resolves a reference (as written in href or action) against an absolute base address.
// Absolute references come back as they are, with surrounding blanks removed.
std::string resolve_url(std::string_view base, std::string_view reference);

// An address as the browser's frame rule compares it: without its fragment, the scheme and host
// in lower case, the scheme's own port left out and an empty path written "/".
std::string comparable_address(std::string_view url);

// application/x-www-form-urlencoded, with the values in UTF-8: "a=1&b=%E5%95%86+x".
std::string form_urlencode(const std::vector<std::pair<std::string, std::string>>& fields);

}  // namespace web
