// The document's window: viewport, clamped scrolling and navigation through the host.
#include "platform/web/window.h"

#include <algorithm>

#include "platform/queue.h"
#include "platform/text.h"
#include "platform/web/document.h"
#include "platform/web/document_host.h"
#include "platform/web/layout.h"
#include "platform/web/script.h"
#include "platform/web/url.h"

namespace web {

Window::Window(Document& document) : document_(document) {}
Window::~Window() = default;

void Window::set_viewport(int width, int height) {
  // Negative sizes clamp to 0. An unchanged size returns without invalidating the layout.
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == viewport_width_ && height == viewport_height_) return;
  viewport_width_ = width;
  viewport_height_ = height;
  document_.layout_changed();
}

void Window::scrollTo(int x, int y) {
  document_.check_open();
  // Documents that are not HTML ignore scrolls, but only after the open check.
  if (!document_.isHTML()) return;
  const Layout& layout = document_.layout();
  // The scroll range is the content size minus the viewport, never below 0. With content 1000 high
  // in a 600 viewport, y runs 0 to 400, so scrollTo(0, 900) stops at 400.
  const int max_x = std::max(0, layout.scroll_width() - viewport_width_);
  const int max_y = std::max(0, layout.scroll_height() - viewport_height_);
  scroll_x_ = std::clamp(x, 0, max_x);
  scroll_y_ = std::clamp(y, 0, max_y);
  platform::trace_note("page: scroll to (" + std::to_string(scroll_x_) + ", " +
                       std::to_string(scroll_y_) + ")");
}

std::string Window::execScript_utf8(std::string_view code, std::string_view language) {
  document_.check_open();
  // The engine is created on the first script and reused for every later call on this window.
  if (!script_) script_ = std::make_unique<ScriptEngine>(document_);
  return script_->run(code, language);
}

void Window::execScript(std::string_view code_gbk, std::string_view language_gbk) {
  execScript_utf8(text::gbk_to_utf8(code_gbk), text::gbk_to_utf8(language_gbk));
}

void Window::navigate_utf8(std::string_view url) {
  document_.check_open();
  DocumentHost* host = document_.host();
  // Without a host, navigation does nothing once the open check has passed.
  if (!host) return;
  PageRequest request;
  // Relative addresses resolve against the document's address, which is also sent as the referrer.
  request.url = resolve_url(document_.URL_utf8(), url);
  request.referrer = document_.URL_utf8();
  platform::trace_note("page: navigate to " + request.url);
  host->navigate(request, "");
}

void Window::navigate(std::string_view url_gbk) { navigate_utf8(text::gbk_to_utf8(url_gbk)); }

}  // namespace web
