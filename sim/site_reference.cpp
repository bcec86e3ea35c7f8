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

int real_size_badges_per_result(const Site& site) {
  const long plain = count_elements(site.render_search_page(default_keyword(), 0));
  return static_cast<int>(std::max(0L, (kTargetElements - plain) / kPageSize - 1));
}

std::string pad_page(std::string html, std::size_t target_bytes) {
  if (html.size() >= target_bytes) return html;
  std::size_t at = html.rfind("</body>");
  if (at == std::string::npos) at = html.size();
  // Inert data as real item pages carry for their option pickers; no '<' in it.
  std::string data = "<script type=\"application/json\" id=\"J_PageData\">{\"skuMap\":{";
  const std::size_t room = target_bytes - html.size();
  for (int n = 0; data.size() + 40 < room; ++n) {
    data += (n ? "," : "") + std::string("\";") + std::to_string(1627207 + n) + ";\":{\"price\":\"" +
            std::to_string(90 + n % 200) + ".00\",\"stock\":" + std::to_string(n % 97) + "}";
  }
  data += "}}</script>\n";
  html.insert(at, data);
  return html;
}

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
