// The program's icon: a rounded brown tile with the brand's gold "V" whose
// right arm rises like a trend line, drawn anew for every size it comes in.
#pragma once

#include "raster.h"

namespace resgen {

// The sizes of the icon, largest first, as the Windows icon file holds them.
constexpr int AppIconSizes[] = {256, 128, 48, 32, 16};

// The icon at `size` pixels square (one of AppIconSizes).
Canvas AppIcon(int size);

} // namespace resgen
