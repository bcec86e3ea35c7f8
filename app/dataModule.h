// The data module: created with the forms, it holds nothing and does nothing.
#pragma once

#include "platform/vcl/vcl.h"

class Tdm : public vcl::TComponent {
 public:
  using vcl::TComponent::TComponent;
  const char* ClassName() const override { return "Tdm"; }
};

extern Tdm* dm;
