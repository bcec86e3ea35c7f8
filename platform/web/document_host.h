// The narrow seam through which a document hands navigation to whoever shows it (the browser
// control), the way an anchor hands its click to the container.
#pragma once

#include <string>

#include "platform/web/page_source.h"

namespace web {

class DocumentHost {
 public:
  virtual ~DocumentHost() = default;
  // A link, a form or the document's window asks to load an address. request.url is absolute
  // (UTF-8); target is the link's target attribute as written ("" for none, "_blank" opens
  // outside the control). GET forms carry their fields in the query and in form_fields too.
  virtual void navigate(const PageRequest& request, const std::string& target) = 0;
};

}  // namespace web
