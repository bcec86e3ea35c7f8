// The embedded browser control of the class library: a windowed control that owns the browser
// engine, shows its page and fires the document-complete event bound in the form's layout.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/vcl/ext_ctrls.h"
#include "platform/web/browser.h"

namespace shdocvw {

// OnDocumentComplete(Sender, pDisp, URL): pDisp is the browser object whose document completed
// (the control's Application for the top-level one), URL its address (GBK).
using TWebBrowserDocumentComplete =
    std::function<void(vcl::TObject* Sender, const web::BrowserObjectPtr& pDisp, const std::string& URL)>;

// Takes the stand-in's place under the class name "TWebBrowser": layouts that name that class
// make this control once register_web_browser() has run.
class TWebBrowser : public vcl::TWebBrowser {
 public:
  explicit TWebBrowser(vcl::TComponent* owner);
  ~TWebBrowser() override;

  // Loads an address (GBK; the original passed it as a wide string, without flags, target frame,
  // post data or headers).
  void Navigate(std::string_view url);
  // The control's own top-level browser object, the same for the control's whole life.
  const web::BrowserObjectPtr& Application() const { return engine_.Application(); }
  // The top-level document shown; null before the first one completed.
  std::shared_ptr<web::Document> Document() const { return engine_.Document(); }
  bool Busy() const { return engine_.busy(); }

  TWebBrowserDocumentComplete OnDocumentComplete;

  web::Browser& engine() { return engine_; }
  const web::Browser& engine() const { return engine_; }

  bool set_property(std::string_view name, const vcl::PropValue& v, vcl::LayoutReader& r) override;

 protected:
  void bounds_changed(bool resized) override;

 private:
  void document_complete(const web::BrowserObjectPtr& pDisp, const std::string& url);

  web::Browser engine_;
};

// Makes layouts create this control for "TWebBrowser" (the program calls it once at start-up).
void register_web_browser();
// Puts the stand-in back (for tests of the class library that want it).
void unregister_web_browser();

}  // namespace shdocvw
