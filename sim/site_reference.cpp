// The reference search-result page: the size of a real one, for the benchmarks.
#include "sim/site.h"

namespace sim {

std::string reference_search_page() {
  Site site;
  web::PageRequest request;
  request.url = search_url(default_keyword());
  return site.load(request).body;
}

long count_elements(std::string_view html) {
  long n = 0;
  for (std::size_t i = 0; i + 1 < html.size(); ++i) {
    const char c = html[i + 1];
    if (html[i] == '<' && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) ++n;
  }
  return n;
}

}  // namespace sim
