// The search-result scan: finds the shop's item, collects comparison items, remembers the next
// page's link.
#include "browser/ieWin.h"

#include "platform/text.h"
#include "platform/web/html_collection.h"

bool IsAnchor(const web::Element& E) { return text::to_lower(E.tagName()) == "a"; }

std::string HrefOf(const web::Element& E) { return E.getAttribute("href").value_or(std::string()); }

std::shared_ptr<web::Document> CurrentHtmlDocument() {
  if (!gWebBrowser) return nullptr;
  auto document = gWebBrowser->Document();
  if (!document || !document->isHTML()) return nullptr;
  return document;
}

void TieWin_f::ScanSearchResults(const std::string& ShopName) {
  const auto document = CurrentHtmlDocument();
  if (document) ScanResultDocument(*document, ShopName);
}

void ScanResultDocument(const web::Document& document, const std::string& ShopName) {
  gItemFound = false;
  std::shared_ptr<web::Element> last_item_link;
  std::int32_t compare_taken = 0;
  const std::string lower_shop = text::to_lower(ShopName);

  const auto body = document.body();
  if (!body) return;
  const web::HtmlCollection all = body->all();
  for (int i = 0; i < all.length(); ++i) {
    const auto element = all.item(i);
    if (!element || !IsAnchor(*element)) continue;
    const std::string outer = element->outerHTML();
    const std::string lower = text::to_lower(outer);

    if (IsItemLink(outer)) {
      const bool review_or_picture =
          text::contains(lower, "class=\"pingjia\"") || text::contains(lower, "<img src=\"");
      if (!review_or_picture) last_item_link = element;
      continue;
    }

    // A shop link before any item link decides nothing and may still be the next-page link.
    if (IsShopLink(outer) && last_item_link) {
      const std::string item_url = HrefOf(*last_item_link);
      const bool is_match =
          gMainItemId.empty()
              ? text::contains(lower, lower_shop)
              : GetItemIdFromUrl(item_url) == gMainItemId;
      if (is_match) {
        gItemFound = true;
        gFoundLink = last_item_link;
        gFoundItemURL = item_url;
        gMainItemURL = item_url;
      } else if (OtherShopCount > 0 && compare_taken < OtherShopCount) {
        gCompareURLs.push_back(item_url);
        ++compare_taken;
      }
      if (gItemFound && compare_taken >= OtherShopCount) break;
      continue;
    }

    if (IsNextPageLink(outer)) {
      gNextPageLink = element;
      if (gItemFound) break;
    }
  }
}
