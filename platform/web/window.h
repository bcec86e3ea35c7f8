// The document's window (MSHTML's parentWindow): viewport, scrolling, screen, scripts, navigation.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace web {

class Document;
class ScriptEngine;

class Window {
 public:
  explicit Window(Document& document);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // The control's client area: the page is laid out at this width.
  void set_viewport(int width, int height);
  int viewport_width() const { return viewport_width_; }
  int viewport_height() const { return viewport_height_; }

  // Scrolls, clamped to the page (0 .. scroll size minus viewport).
  void scrollTo(int x, int y);
  int scroll_x() const { return scroll_x_; }
  int scroll_y() const { return scroll_y_; }

  // screen.availHeight: the screen's height without the task bar, set by the control.
  void set_screen_available_height(int height) { screen_available_height_ = height; }
  int screen_availHeight() const { return screen_available_height_; }

  // Runs one of the program's own scripts (GBK source; language "javascript" or "jscript").
  // Errors, also the script's own, throw DomError with the engine's message.
  void execScript(std::string_view code_gbk, std::string_view language_gbk);
  // UTF-8 twin that also gives the completion value as text ("undefined" when none).
  std::string execScript_utf8(std::string_view code, std::string_view language = "javascript");

  // Hands an address (GBK) to the document's host, as window.navigate does.
  void navigate(std::string_view url_gbk);
  void navigate_utf8(std::string_view url);

 private:
  Document& document_;
  int viewport_width_ = 1024;
  int viewport_height_ = 768;
  int scroll_x_ = 0;
  int scroll_y_ = 0;
  int screen_available_height_ = 728;
  std::unique_ptr<ScriptEngine> script_;  // created on first use
};

}  // namespace web
