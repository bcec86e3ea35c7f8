// Finders of the item page's links and of the pop-up dialogs' close links.
#include "browser/ieWin.h"

#include "common/TasbinCommLib.h"
#include "platform/text.h"
#include "platform/web/html_collection.h"

std::string Normalised(const std::string& text) { return text::to_lower(RemoveSpaces(text)); }

std::string NormalisedHtml(const web::Element& E) { return Normalised(E.outerHTML()); }

namespace {

enum class Scope { body, whole_document };

// The first anchor of the collection whose normalised HTML passes the test.
template <typename Test>
std::shared_ptr<web::Element> FirstAnchor(const web::Document& document, Scope scope, Test test) {
  std::shared_ptr<web::Element> body;
  if (scope == Scope::body && !(body = document.body())) return nullptr;
  const web::HtmlCollection all = body ? body->all() : document.all();
  for (int i = 0; i < all.length(); ++i) {
    const auto element = all.item(i);
    if (!element || !IsAnchor(*element)) continue;
    if (test(NormalisedHtml(*element))) return element;
  }
  return nullptr;
}

std::shared_ptr<web::Element> FindByMarker(Scope scope, const std::string& marker) {
  const auto document = CurrentHtmlDocument();
  if (!document) return nullptr;
  const std::string wanted = Normalised(marker);
  return FirstAnchor(*document, scope,
                     [&](const std::string& html) { return text::contains(html, wanted); });
}

}  // namespace

const char* const kTmallOverlayCloseMarker = "mui-dialog-close mui-overlay-close";

std::shared_ptr<web::Element> TieWin_f::FindFavoriteLink() {
  const auto document = CurrentHtmlDocument();
  if (!document) return nullptr;
  const std::string host = Normalised(kTaobaoFavoriteHost);
  const std::string add_favorite = Normalised("J_AddFavorite");
  return FirstAnchor(*document, Scope::body, [&](const std::string& html) {
    return (text::contains(html, "收藏宝贝") || text::contains(html, "收藏商品")) &&
           text::contains(html, "id=") && text::contains(html, "favorite") &&
           (text::contains(html, host) || text::contains(html, add_favorite));
  });
}

std::shared_ptr<web::Element> TieWin_f::FindReviewLink() {
  const auto document = CurrentHtmlDocument();
  if (!document) return nullptr;
  return FirstAnchor(*document, Scope::body, [](const std::string& html) {
    return text::contains(html, "累计评论") || text::contains(html, "累计评价");
  });
}

std::shared_ptr<web::Element> TieWin_f::FindDealRecordLink() {
  const auto document = CurrentHtmlDocument();
  if (!document) return nullptr;
  memLog->Lines.Clear();
  const std::string deal_record = Normalised("成交记录");
  auto link = FirstAnchor(*document, Scope::body,
                          [&](const std::string& html) { return text::contains(html, deal_record); });
  if (link) memLog->Lines.Add(link->outerHTML());
  return link;
}

std::shared_ptr<web::Element> TieWin_f::FindLoginCloseLink() {
  return FindByMarker(Scope::whole_document, "login-close J_LoginClose");
}

std::shared_ptr<web::Element> TieWin_f::FindFavCloseLink() {
  return FindByMarker(Scope::whole_document, "J_Del close-btn");
}

std::shared_ptr<web::Element> TieWin_f::FindTmallLoginCloseLink() {
  return FindByMarker(Scope::whole_document, kTmallOverlayCloseMarker);
}

std::int32_t AbsoluteTop(const web::Element& E) {
  std::int32_t top = E.offsetTop();
  for (auto parent = E.offsetParent(); parent; parent = parent->offsetParent()) {
    top += parent->offsetTop();
  }
  return top;
}
