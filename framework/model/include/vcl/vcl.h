// Everything the application uses.
#pragma once

#include "vcl/classes.h"
#include "vcl/controls.h"
#include "vcl/dialogs.h"
#include "vcl/forms.h"
#include "vcl/graphics.h"
#include "vcl/inifiles.h"
#include "vcl/layout.h"
#include "vcl/shdocvw.h"
#include "vcl/sysutils.h"
#include "vcl/types.h"
#include "vcl/winapi.h"
