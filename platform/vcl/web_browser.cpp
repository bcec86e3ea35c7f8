// The embedded browser control of the class library, on the browser engine.
#include "platform/vcl/web_browser.h"

#include "platform/vcl/dispatch.h"
#include "platform/vcl/layout_loader.h"
#include "platform/vcl/layout_reader.h"

namespace shdocvw {

// The engine starts at the control's current size. The completion callback and the painter both
// capture this.
TWebBrowser::TWebBrowser(vcl::TComponent* owner) : vcl::TWebBrowser(owner) {
  engine_.set_size(width_, height_);
  engine_.set_on_document_complete(
      [this](const web::BrowserObjectPtr& pDisp, const std::string& url) { document_complete(pDisp, url); });
  paint_page = [this](cairo_t* cr, int, int) { engine_.paint(cr); };
}

// Clears the callback that captures this before engine_, a member, is destroyed after this body.
TWebBrowser::~TWebBrowser() { engine_.set_on_document_complete(nullptr); }

void TWebBrowser::Navigate(std::string_view url) { engine_.Navigate(url); }

void TWebBrowser::document_complete(const web::BrowserObjectPtr& pDisp, const std::string& url) {
  // The page shown may have changed: the form paints it anew.
  if (pDisp == engine_.Application()) Invalidate();
  // The handler fires for every completed document, frames included; only the top-level one
  // repaints the control.
  vcl::fire(OnDocumentComplete, static_cast<vcl::TObject*>(this), pDisp, url);
}

void TWebBrowser::bounds_changed(bool resized) {
  // The base class takes the new bounds first; the engine is resized only when resized is set.
  vcl::TWebBrowser::bounds_changed(resized);
  // The client area is the page's viewport.
  if (resized) engine_.set_size(width_, height_);
}

bool TWebBrowser::set_property(std::string_view name, const vcl::PropValue& v, vcl::LayoutReader& r) {
  if (name == "OnDocumentComplete") {
    OnDocumentComplete = r.handler<TWebBrowserDocumentComplete>(v);
    return true;
  }
  return vcl::TWebBrowser::set_property(name, v, r);
}

void register_web_browser() {
  vcl::register_component_class("TWebBrowser", [](vcl::TComponent* owner) { return new TWebBrowser(owner); });
}

void unregister_web_browser() {
  // Registers the base class again under the same name, so layouts loaded afterwards make it
  // instead.
  vcl::register_component_class("TWebBrowser",
                                [](vcl::TComponent* owner) { return new vcl::TWebBrowser(owner); });
}

}  // namespace shdocvw
