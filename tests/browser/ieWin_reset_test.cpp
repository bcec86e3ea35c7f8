// A desktop reset ends the process the browser window belonged to: the form is freed with it.
#include <algorithm>

#include "platform/vcl/application.h"
#include "tests/browser/browser_fixture.h"

namespace {

using BrowserReset = BrowserWindowTest;

TEST_F(BrowserReset, ResetFreesTheBrowserForm) {
  ShowIeWin(sim::home_url(), run_info(0));
  ASSERT_NE(ieWin_f, nullptr);
  const TieWin_f* form = ieWin_f;
  const auto& forms = vcl::Application->forms();
  ASSERT_NE(std::find(forms.begin(), forms.end(), form), forms.end());

  // The application object outlives the desktop until it is reset itself; the form does not.
  platform::reset_desktop();
  EXPECT_EQ(ieWin_f, nullptr);
  EXPECT_EQ(std::find(forms.begin(), forms.end(), form), forms.end());

  // A second window on the new desktop works as the first did.
  vcl::reset_application();
  web::browser_environment().source = site_.get();
  ieWin_Initialize();
  ShowIeWin(sim::home_url(), run_info(1));
  ASSERT_NE(ieWin_f, nullptr);
  EXPECT_TRUE(ieWin_f->pnlTitle_CR->Visible);
}

}  // namespace
