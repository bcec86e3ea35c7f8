// Fuzz target: pages. The bytes go into a document, every element's outer HTML is read (as
// UTF-8, which must be valid, and as GBK), each anchor goes through the link tests, and the
// page through the search-result scan, once by shop name and once by a locked item id. The
// same bytes set as the body's inner HTML must hold up too.
#include <algorithm>
#include <string>

#include "browser/ieWin.h"
#include "browser/link_signs.h"
#include "fuzz/fuzz_check.h"
#include "platform/text.h"
#include "platform/web/document.h"
#include "platform/web/dom_error.h"

namespace {

void set_up_once() {
  static const bool done = [] {
    SetDefaultPageSigns();
    // The library may be built without the GBK execution charset: the next-page sign is set
    // here from UTF-8, as the GBK build holds it.
    gNextPageSign = text::utf8_to_gbk("title=\"下一页\"");
    return true;
  }();
  (void)done;
}

// Every element's outer HTML, in document order, up to a budget of markup: in a deeply nested
// page the outer HTML of all elements together grows with the square of the depth.
void read_every_element(const web::Document& document) {
  std::size_t budget = 256u << 10;
  for (web::Element* element : document.element_order()) {
    if (budget == 0) break;
    const std::string outer = element->outerHTML_utf8();
    budget -= std::min(budget, outer.size());
    fuzz::check(text::is_valid_utf8(outer), "serialized markup is valid UTF-8");
    const std::string outer_gbk = element->outerHTML();
    if (text::to_lower(element->tagName()) != "a") continue;
    (void)IsItemLink(outer_gbk);
    (void)IsShopLink(outer_gbk);
    (void)IsNextPageLink(outer_gbk);
    (void)GetItemIdFromUrl(element->getAttribute("href").value_or(std::string()));
  }
}

void scan(const web::Document& document, const std::string& shop, const std::string& locked_id,
          int compare_count) {
  gMainItemId = locked_id;
  OtherShopCount = compare_count;
  gCompareURLs.clear();
  gFoundLink.reset();
  gNextPageLink.reset();
  ScanResultDocument(document, shop);
  fuzz::check(static_cast<int>(gCompareURLs.size()) <= compare_count, "no more comparisons than asked");
  fuzz::check(!gItemFound || gFoundLink != nullptr, "a found item has its link");
  gFoundLink.reset();
  gNextPageLink.reset();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  set_up_once();
  const std::string_view bytes = fuzz::bytes_of(data, size);
  const auto document = web::Document::parse(bytes, "http://s.taobao.com/search?q=x");
  read_every_element(*document);
  scan(*document, text::utf8_to_gbk("暮云裁衣坊"), "", 3);
  scan(*document, "shop", "12", 0);

  if (const auto body = document->body()) {
    try {
      body->setInnerHTML_utf8(bytes);
    } catch (const web::DomError&) {
      return 0;  // markup this element cannot take (a frameset's), refused as a browser does
    }
    read_every_element(*document);
  }
  return 0;
}
