// The page dump and the hidden debug controls of the browser form.
#include "browser/ieWin.h"

#include "platform/text.h"
#include "platform/web/html_collection.h"

void TieWin_f::btnAppendClick(vcl::TObject*) {
  const auto document = CurrentHtmlDocument();
  if (!document) return;
  memLog->Lines.Clear();
  const std::string close_marker = Normalised(kTmallOverlayCloseMarker);
  std::shared_ptr<web::Element> last_close_link;
  const web::HtmlCollection all = document->all();
  for (int i = 0; i < all.length(); ++i) {
    const auto element = all.item(i);
    if (!element) continue;
    const std::string outer = element->outerHTML();
    memLog->Lines.Add(outer);
    if (IsAnchor(*element) && text::contains(Normalised(outer), close_marker)) {
      last_close_link = element;
    }
  }
  // The last overlay's close link: later overlays lie over earlier ones.
  if (last_close_link) last_close_link->click();
}

void TieWin_f::btnGoClick(vcl::TObject*) { wb->Navigate(edtURL->Text); }

void TieWin_f::Button1Click(vcl::TObject*) {
  if (const auto link = FindLoginCloseLink()) {
    link->click();
    vcl::ShowMessage("关闭淘宝用户登录窗口");
  } else if (const auto link = FindFavCloseLink()) {
    link->click();
    vcl::ShowMessage("关闭淘宝收藏窗口");
  } else if (const auto link = FindTmallLoginCloseLink()) {
    link->click();
    vcl::ShowMessage("关闭天猫用户登录窗口");
  }
}
