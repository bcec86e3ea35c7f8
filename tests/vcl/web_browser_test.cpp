// The browser control on a form: made by the layout, sized by its bounds, its event bound by
// handler name, its page painted on the screen.
#include <gtest/gtest.h>

#include <map>

#include "platform/gdi.h"
#include "platform/queue.h"
#include "platform/vcl/web_browser.h"
#include "platform/web/document.h"
#include "tests/vcl/vcl_fixture.h"

namespace {

using shdocvw::TWebBrowser;

// Serves a body only for an exact URL match and answers ok = false for any other address. The body
// goes into a full page whose body margin is 0, so the content starts at the control's top-left
// corner, which the red-pixel count relies on.
struct Pages : web::PageSource {
  std::map<std::string, std::string> bodies;
  web::PageResponse load(const web::PageRequest& request) override {
    web::PageResponse r;
    const auto it = bodies.find(request.url);
    r.ok = it != bodies.end();
    if (r.ok) r.body = "<html><head><title>t</title></head><body style='margin:0'>" + it->second + "</body></html>";
    return r;
  }
};

// Holds the arguments of one DocumentComplete call, so tests can check the order of the calls, the
// sender and which browser object completed.
struct Completion {
  vcl::TObject* sender;
  web::BrowserObjectPtr pDisp;
  std::string url;
};

class TBrowse : public vcl::TForm {
 public:
  // The handler is bound by name before any layout is loaded, so the layout's OnDocumentComplete =
  // wbDocumentComplete can be resolved against it.
  explicit TBrowse(vcl::TComponent* owner) : TForm(owner) { bind("wbDocumentComplete", &TBrowse::wbDocumentComplete); }
  const char* ClassName() const override { return "TBrowse"; }
  void load(std::string_view text) { load_form_text(text, "browse.layout"); }
  void wbDocumentComplete(vcl::TObject* Sender, const web::BrowserObjectPtr& pDisp, const std::string& URL) {
    completions.push_back({Sender, pDisp, URL});
  }
  std::vector<Completion> completions;
};

// The form's client area is 800 by 500 and the browser is aligned to the client area, so the
// control takes exactly that size.
constexpr const char* kLayout =
    "object F: TBrowse\n  Left = 0\n  Top = 0\n  ClientWidth = 800\n  ClientHeight = 500\n"
    "  object wb: TWebBrowser\n    Align = alClient\n    OnDocumentComplete = wbDocumentComplete\n  end\nend\n";

class WebBrowserControl : public vcl_test::VclTest {
 protected:
  void SetUp() override {
    VclTest::SetUp();
    // Registers the browser control so the layout's TWebBrowser is created as this control. It is
    // undone in TearDown.
    shdocvw::register_web_browser();
    // The main page is a 40 px red strip followed by a frame of /f. A navigation therefore
    // completes twice: first the frame, then the top-level page.
    pages.bodies["http://a.test/"] =
        "<div style='height:40px;background-color:#ff0000'></div><iframe src='http://a.test/f'></iframe>";
    pages.bodies["http://a.test/f"] = "frame";
    // A control made by the layout has no page source of its own, so the shared environment's
    // source serves it.
    web::browser_environment().source = &pages;
  }
  void TearDown() override {
    shdocvw::unregister_web_browser();  // the other tests of the class library use the stand-in
    VclTest::TearDown();
  }
  // Counts only the pixels that are exactly 0xFF0000, so anti-aliased or blended edges do not
  // count.
  static int red_pixels(const platform::Bitmap& b) {
    int n = 0;
    for (int y = 0; y < b.height(); ++y)
      for (int x = 0; x < b.width(); ++x) n += b.pixel(x, y) == 0xFF0000u;
    return n;
  }
  Pages pages;
};

TEST_F(WebBrowserControl, TheLayoutMakesTheControlWhoseEventComesByHandlerNameFramesFirst) {
  auto* f = new TBrowse(vcl::Application);
  f->load(kLayout);
  auto* wb = f->find<TWebBrowser>("wb");
  EXPECT_EQ(wb->Width, 800);
  EXPECT_EQ(wb->Height, 500);
  EXPECT_EQ(wb->Application()->Width(), 800);
  EXPECT_EQ(wb->Application()->Height(), 500);
  // Kept so the test can check that navigating leaves the top-level browser object unchanged.
  const web::BrowserObjectPtr app = wb->Application();

  wb->Navigate("http://a.test/");
  EXPECT_TRUE(f->completions.empty());  // never inline
  platform::run_until([&] { return f->completions.size() == 2; }, 10'000);
  EXPECT_EQ(f->completions[0].url, "http://a.test/f");
  // The frame completes with a browser object of its own, not the control's top-level one.
  EXPECT_NE(f->completions[0].pDisp, wb->Application());
  EXPECT_EQ(f->completions[1].sender, wb);
  EXPECT_EQ(f->completions[1].pDisp, wb->Application());
  EXPECT_EQ(f->completions[1].url, "http://a.test/");
  EXPECT_EQ(wb->Application(), app);
  ASSERT_TRUE(wb->Document());
  EXPECT_EQ(wb->Document()->parentWindow().viewport_width(), 800);

  // The page's viewport follows the control's bounds.
  f->ClientWidth = 640;
  // Because of alClient, a new ClientWidth resizes the control, which passes the width on to the
  // page's viewport and to its browser object.
  EXPECT_EQ(wb->Width, 640);
  EXPECT_EQ(wb->Document()->parentWindow().viewport_width(), 640);
  EXPECT_EQ(wb->Application()->Width(), 640);
}

TEST_F(WebBrowserControl, ThePageIsPaintedWhereTheControlStands) {
  auto* f = new TBrowse(vcl::Application);
  f->load(kLayout);
  f->Show();
  auto* wb = f->find<TWebBrowser>("wb");
  // Before any navigation, showing the form paints no red pixels.
  EXPECT_EQ(red_pixels(platform::compose_screen()), 0);
  wb->Navigate("http://a.test/");
  platform::run_until([&] { return f->completions.size() == 2; }, 10'000);
  // The red strip: 40 pixels high across the control's width.
  EXPECT_EQ(red_pixels(platform::compose_screen()), 800 * 40);
}

TEST_F(WebBrowserControl, AHandlerOfAnotherSignatureIsALayoutError) {
  // Reports the same class name as the layout's object line, so the handler's signature is the
  // only thing that differs.
  struct TWrong : vcl::TForm {
    using TForm::TForm;
    const char* ClassName() const override { return "TBrowse"; }
    // The handler takes only the sender, while OnDocumentComplete passes the sender, the browser
    // object and the URL.
    void wbDocumentComplete(vcl::TObject*) {}
    void load() {
      bind("wbDocumentComplete", &TWrong::wbDocumentComplete);
      load_form_text(kLayout, "browse.layout");
    }
  };
  auto* f = new TWrong(vcl::Application);
  EXPECT_THROW(f->load(), vcl::ELayoutError);
}

}  // namespace
