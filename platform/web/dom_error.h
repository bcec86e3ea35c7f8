// The one error the document object model reports: a failing DOM call, as COM's failed HRESULT was.
#pragma once

#include <stdexcept>
#include <string>

namespace web {

// Thrown by every operation of the document object model that fails: a node whose document is
// gone, markup an element cannot take, a script error. The message is UTF-8.
class DomError : public std::runtime_error {
 public:
  explicit DomError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace web
