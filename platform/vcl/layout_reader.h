// What a component sees of the layout file while its properties are read: values and errors.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <any>
#include <vector>

#include "platform/vcl/types.h"

namespace vcl {

class TForm;
class TComponent;

// One property value as written in a layout file.
struct PropValue {
  enum Kind { kInt, kFloat, kString, kIdent, kSet, kList };
  Kind kind = kInt;
  std::int64_t i = 0;
  double f = 0;
  std::string s;                   // kString: GBK text; kIdent: the identifier
  std::vector<std::string> items;  // kSet: identifiers; kList: GBK texts
  int line = 0;
};

// A handler a form class offers to its layout, by name: a std::function of the handler's
// signature (TNotifyEvent, TCloseQueryEvent, or an event type of another layer).
using Handler = std::any;
using HandlerTable = std::map<std::string, Handler, std::less<>>;

class LayoutReader {
 public:
  LayoutReader(std::string file, const HandlerTable* handlers)
      : file_(std::move(file)), handlers_(handlers) {}

  const std::string& file() const { return file_; }
  int line() const { return line_; }
  void set_line(int line) { line_ = line; }
  // Throws ELayoutError "file:line: message".
  [[noreturn]] void fail(const std::string& message) const;

  std::int64_t as_int(const PropValue& v) const;
  double as_float(const PropValue& v) const;
  bool as_bool(const PropValue& v) const;
  std::string as_text(const PropValue& v) const;  // GBK
  // A picture's path under the resources folder. A missing file is allowed (the picture stays
  // empty); a path naming anything but a file (a folder, a device) is an error.
  std::string as_picture_path(const PropValue& v) const;
  TColor as_color(const PropValue& v) const;
  std::vector<std::string> as_list(const PropValue& v) const;
  std::set<std::string> as_set(const PropValue& v) const;
  template <class E>
  E as_enum(const PropValue& v, std::initializer_list<std::pair<const char*, E>> names) const {
    if (v.kind == PropValue::kIdent)
      for (const auto& [name, value] : names)
        if (v.s == name) return value;
    fail("invalid value '" + describe(v) + "'");
  }
  // The handler bound under the value's name, which must have the event's signature.
  template <class Fn>
  Fn handler(const PropValue& v) const {
    if (v.kind != PropValue::kIdent) fail("an event takes a handler name");
    if (handlers_) {
      auto it = handlers_->find(v.s);
      if (it != handlers_->end()) {
        if (const Fn* fn = std::any_cast<Fn>(&it->second)) return *fn;
        fail("handler '" + v.s + "' does not fit this event");
      }
    }
    fail("unknown handler '" + v.s + "'");
  }
  // The handler of that name, whatever its signature (for events of other layers).
  const std::any& handler_any(const PropValue& v) const;
  static std::string describe(const PropValue& v);

  // Work that needs every component to exist (a property naming another component); run at the
  // end of the layout with the line of the property.
  void defer(std::function<void()> work) { deferred_.emplace_back(line_, std::move(work)); }
  void run_deferred();
  // The component of that name in the layout's root; fails when there is none.
  TComponent* component(const std::string& name) const;
  void set_root(TComponent* root) { root_ = root; }

 private:
  std::string file_;
  int line_ = 0;
  const HandlerTable* handlers_;
  TComponent* root_ = nullptr;
  std::vector<std::pair<int, std::function<void()>>> deferred_;
};

}  // namespace vcl
