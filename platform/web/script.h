// The script engine behind window.execScript: MuJS bound to one document. Only the program's
// own scripts run here; scripts inside pages never do.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/web/node.h"

struct js_State;

namespace web {

class ScriptEngine {
 public:
  explicit ScriptEngine(Document& document);
  ~ScriptEngine();
  ScriptEngine(const ScriptEngine&) = delete;
  ScriptEngine& operator=(const ScriptEngine&) = delete;

  // Runs code (UTF-8) and gives its completion value as text. Throws DomError with the
  // engine's message when the script fails or the language is not JavaScript.
  std::string run(std::string_view code, std::string_view language);

  // --- used by the bindings (callbacks may not keep C++ objects on their own frames) ---
  Document& document() { return document_; }
  enum class Result { undefined, null, boolean, number, string, element, rect };
  Result result = Result::undefined;
  bool result_bool = false;
  double result_number = 0;
  std::string result_string;
  ElementPtr result_element;
  std::vector<ElementPtr> result_list;
  int result_rect[6] = {0, 0, 0, 0, 0, 0};
  std::string error;

 private:
  js_State* J_;
  Document& document_;
};

}  // namespace web
