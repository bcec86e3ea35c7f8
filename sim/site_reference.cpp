// The reference search-result page: the size of a real one, for the benchmarks.
#include <algorithm>

#include "sim/site.h"

namespace sim {

namespace {

constexpr std::size_t kTargetBytes = 475000;
constexpr long kTargetElements = 4900;

// Start tags in a page whose scripts hold no '<': one per element.
long count_elements(const std::string& html) {
  long n = 0;
  for (std::size_t i = 0; i + 1 < html.size(); ++i) {
    const char c = html[i + 1];
    if (html[i] == '<' && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) ++n;
  }
  return n;
}

}  // namespace

std::string reference_search_page() {
  const Site site;
  const std::string keyword = default_keyword();
  // The plain page sets the element count per result; badges (one element each, plus one
  // wrapper per result) make up the rest; inert script data makes up the bytes.
  const long plain = count_elements(site.render_search_page(keyword, 0));
  const long per_result = std::max(0L, (kTargetElements - plain) / kPageSize - 1);
  const std::string rich = site.render_search_page(keyword, 0, static_cast<int>(per_result));
  const std::size_t missing = rich.size() < kTargetBytes ? kTargetBytes - rich.size() : 0;
  return site.render_search_page(keyword, 0, static_cast<int>(per_result), missing);
}

}  // namespace sim
