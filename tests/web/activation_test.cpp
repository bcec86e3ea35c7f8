// click(): the page's declarative behaviour, links and forms handed to the document's host.
#include <gtest/gtest.h>

#include "platform/web/document.h"
#include "platform/web/document_host.h"

namespace web {
namespace {

// Records each navigate call with its URL, target, method and form fields. The defaulted
// operator== lets a test compare a whole list of calls at once.
struct RecordingHost : DocumentHost {
  struct Call {
    std::string url, target, method;
    std::vector<std::pair<std::string, std::string>> fields;
    bool operator==(const Call&) const = default;
  };
  std::vector<Call> calls;
  void navigate(const PageRequest& r, const std::string& target) override {
    calls.push_back({r.url, target, r.method, r.form_fields});
  }
};

// The address given as the document's URL is the base that relative links and form actions resolve
// against. The viewport gives the layout and scrolling a size.
std::shared_ptr<Document> page(std::string_view body, RecordingHost* host) {
  auto doc = Document::parse("<html><head><title>t</title></head><body>" + std::string(body) +
                                 "</body></html>",
                             "http://s.taobao.com/search?q=a&s=0");
  doc->parentWindow().set_viewport(800, 600);
  doc->set_host(host);
  return doc;
}

TEST(Click, LinksGoToTheHostResolvedAgainstTheAddress) {
  RecordingHost host;
  auto doc = page(R"(<a id="rel" href="/item.htm?id=42">t</a>)"
                  R"(<a id="abs" href="http://detail.tmall.com/item.htm?id=7" target="_blank"><span id="in">x</span></a>)"
                  R"(<a id="self" href="item.htm?id=9" target="_self">t</a>)"
                  R"html(<a id="js" href="javascript:void(0)">t</a><a id="frag" href="#top">t</a><a id="none">t</a>)html",
                  &host);
  // The click on the span inside the second anchor reaches that anchor. The javascript:,
  // fragment-only and href-less links send nothing, so only three calls are expected.
  for (const char* id : {"rel", "in", "self", "js", "frag", "none"}) doc->getElementById(id)->click();
  // "/item.htm" resolves from the host root. "item.htm" resolves against the folder of /search, so
  // the address's query is dropped. A missing target is recorded as empty.
  EXPECT_EQ(host.calls, (std::vector<RecordingHost::Call>{
                            {"http://s.taobao.com/item.htm?id=42", "", "GET", {}},
                            {"http://detail.tmall.com/item.htm?id=7", "_blank", "GET", {}},
                            {"http://s.taobao.com/item.htm?id=9", "_self", "GET", {}},
                        }));
}

TEST(Click, FragmentLinksScrollOnThePage) {
  RecordingHost host;
  // The fragment's target sits 2000 px down a page with an 800 by 600 viewport, so reaching it
  // takes a scroll.
  auto doc = page(R"(<a id="go" href="#tab">go</a><div style="height:2000px"></div><div id="tab">t</div><div style="height:2000px"></div>)", &host);
  doc->getElementById("go")->click();
  EXPECT_TRUE(host.calls.empty());
  // The click scrolled the page so that the target's top lies at the top of the viewport.
  EXPECT_EQ(doc->getElementById("tab")->getBoundingClientRect().top, 0);
}

TEST(Click, SubmitButtonsSendTheFormsNamedFields) {
  RecordingHost host;
  // The first form's own query and fragment are dropped in favour of its fields. Its unchecked
  // checkbox and its nameless input send nothing, and its button with no type submits.
  auto doc = page(R"(<form action="http://s.taobao.com/search?old=1#x" method="get">)"
                  R"(<input id="q" name="q" value="连衣裙 红"><input type="hidden" name="t" value="a&b">)"
                  R"(<input type="checkbox" name="c" value="1"><input name="" value="no-name">)"
                  R"(<button id="go" class="btn-search">搜索</button></form>)"
                  R"(<form action="post.htm" method="POST"><input name="k" value="v"><input type="submit" id="p" name="s" value="ok"></form>)",
                  &host);
  doc->getElementById("go")->click();
  doc->getElementById("p")->click();
  doc->getElementById("q")->click();  // a text field submits nothing
  ASSERT_EQ(host.calls.size(), 2u);
  // Spaces become '+', '&' inside a value becomes %26, and non-ASCII text is percent-encoded as
  // UTF-8.
  EXPECT_EQ(host.calls[0].url, "http://s.taobao.com/search?q=%E8%BF%9E%E8%A1%A3%E8%A3%99+%E7%BA%A2&t=a%26b");
  EXPECT_EQ(host.calls[0].fields.size(), 2u);
  // For POST, the fields travel in the call rather than in the URL, and they include the clicked
  // submit input's own name and value.
  EXPECT_EQ(host.calls[1], (RecordingHost::Call{"http://s.taobao.com/post.htm", "", "POST", {{"k", "v"}, {"s", "ok"}}}));
}

TEST(Click, DeclarativeBehaviourRunsBeforeTheLinkAndWithoutAHost) {
  RecordingHost host;
  auto doc = page(R"(<div id="dlg" style="display:none;color:red">dialog</div><div id="tab" style="">tab</div>)"
                  R"(<a id="fav" href="http://favorite.taobao.com/x?id=1" data-sim-click="show:dlg hide:tab">收藏</a>)"
                  R"(<a id="close" href="#" data-sim-click="toggle:dlg">x</a>)",
                  &host);
  auto dlg = doc->getElementById("dlg");
  EXPECT_EQ(dlg->offsetHeight(), 0);
  doc->getElementById("fav")->click();
  EXPECT_GT(dlg->offsetHeight(), 0);
  // Showing the element drops its display:none and appends display:block after the remaining
  // declarations.
  EXPECT_EQ(dlg->getAttribute_utf8("style"), std::optional<std::string>("color:red;display:block"));
  EXPECT_EQ(doc->getElementById("tab")->offsetHeight(), 0);
  EXPECT_EQ(host.calls.size(), 1u);
  // With no host, the data-sim-click behaviour still runs, but link navigation sends nothing.
  doc->set_host(nullptr);
  doc->getElementById("close")->click();
  EXPECT_EQ(dlg->offsetHeight(), 0);
  doc->getElementById("fav")->click();  // no host: only the behaviour
  EXPECT_GT(dlg->offsetHeight(), 0);
  EXPECT_EQ(host.calls.size(), 1u);
}

TEST(Window, NavigateGoesToTheHost) {
  RecordingHost host;
  auto doc = page("", &host);
  // The window hands the URL to the host unchanged, negative parameter value included.
  doc->parentWindow().navigate("http://s.taobao.com/search?q=a&s=44&tab=all&bcoffset=-4");
  ASSERT_EQ(host.calls.size(), 1u);
  EXPECT_EQ(host.calls[0].url, "http://s.taobao.com/search?q=a&s=44&tab=all&bcoffset=-4");
}

}  // namespace
}  // namespace web
