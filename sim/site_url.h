// Addresses of the simulated site: parsing, query keys and percent coding.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sim {

// An absolute address split into its parts. Scheme and host are lower-cased, since the site
// answers them in any letter case as a real server would; path and query keep their case.
struct Url {
  std::string scheme;    // "http", "https", "about", ...
  std::string host;      // without port
  std::string path;      // begins with '/' for http(s); "/" when the address has none
  std::string query;     // after '?', without the '#' part
  std::string fragment;  // after '#'
};

std::optional<Url> parse_url(std::string_view address);

using QueryParams = std::vector<std::pair<std::string, std::string>>;

// Splits a query into decoded key/value pairs in their order; '+' reads as a blank.
QueryParams parse_query(std::string_view query);
// The value of the last occurrence of key (a later key overrides an earlier one, which is how
// the program's appended paging keys win over the ones already in the address).
std::optional<std::string> query_value(const QueryParams& params, std::string_view key);

std::string percent_decode(std::string_view s, bool plus_is_blank);
// Encodes everything but unreserved ASCII, byte by byte (UTF-8 text gives UTF-8 escapes).
std::string percent_encode(std::string_view s);

}  // namespace sim
