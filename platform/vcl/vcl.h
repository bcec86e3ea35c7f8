// The whole class library in one include.
#pragma once

#include "platform/vcl/application.h"
#include "platform/vcl/classes.h"
#include "platform/vcl/controls.h"
#include "platform/vcl/dispatch.h"
#include "platform/vcl/dx_editors.h"
#include "platform/vcl/ext_ctrls.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/graphics.h"
#include "platform/vcl/layout_loader.h"
#include "platform/vcl/painting.h"
#include "platform/vcl/std_controls.h"
#include "platform/vcl/types.h"
