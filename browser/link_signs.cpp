// Page signs and link tests.
#include "browser/link_signs.h"

#include "platform/text.h"

const char* const kTaobaoHomeHost = "www.taobao.com";
const char* const kTaobaoSearchHost = "s.taobao.com";
const char* const kTaobaoItemHost = "item.taobao.com";
const char* const kTmallItemHost = "detail.tmall.com";
const char* const kTaobaoFavoriteHost = "favorite.taobao.com";

std::string gTaobaoItemURLSign;
std::string gTmallItemURLSign;
std::string gNextPageSign;

void SetDefaultPageSigns() {
  gTaobaoItemURLSign = std::string(kTaobaoItemHost) + "/item.htm";
  gTmallItemURLSign = std::string(kTmallItemHost) + "/item.htm";
  gNextPageSign = "title=\"下一页\"";
}

namespace {

// Either item sign, as stored, anywhere in the text.
bool HasItemSign(const std::string& text) {
  return text::contains(text, gTaobaoItemURLSign) || text::contains(text, gTmallItemURLSign);
}

}  // namespace

bool IsItemLink(const std::string& outer_html) { return HasItemSign(outer_html); }

bool IsShopLink(const std::string& outer_html) {
  return (text::contains(outer_html, "shop") || text::contains(outer_html, "store")) &&
         text::contains(outer_html, "http://");
}

bool IsNextPageLink(const std::string& outer_html) {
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

bool IsItemPageUrl(const std::string& lower_url) { return HasItemSign(lower_url); }
