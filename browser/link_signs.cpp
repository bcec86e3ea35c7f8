// Page signs and link tests.
#include "browser/link_signs.h"

#include "platform/text.h"

std::string gTaobaoItemURLSign;
std::string gTmallItemURLSign;
std::string gNextPageSign;

void SetDefaultPageSigns() {
  gTaobaoItemURLSign = "item.taobao.com/item.htm";
  gTmallItemURLSign = "detail.tmall.com/item.htm";
  gNextPageSign = "title=\"下一页\"";
}

bool IsItemLinkHtml(const std::string& outer_html) {
  return text::contains(outer_html, gTaobaoItemURLSign) ||
         text::contains(outer_html, gTmallItemURLSign);
}

bool IsShopLinkHtml(const std::string& outer_html) {
  return (text::contains(outer_html, "shop") || text::contains(outer_html, "store")) &&
         text::contains(outer_html, "http://");
}

bool IsNextPageLinkHtml(const std::string& outer_html) {
  return text::contains(outer_html, gNextPageSign);
}

std::string GetItemIdFromUrl(const std::string& url) {
  if (url.empty()) return std::string();
  const std::string lower = text::to_lower(url);
  const std::size_t at = text::find(lower, "id=");
  if (at == std::string::npos) return std::string();
  std::size_t end = at + 3;
  while (end < lower.size() && lower[end] >= '0' && lower[end] <= '9') ++end;
  return lower.substr(at + 3, end - at - 3);
}

bool IsItemPageUrl(const std::string& lower_url) {
  return text::contains(lower_url, gTaobaoItemURLSign) ||
         text::contains(lower_url, gTmallItemURLSign);
}
