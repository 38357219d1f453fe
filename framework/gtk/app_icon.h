// The program's icon on every window: the PNG pictures compiled into the
// program as resources MAINICON_<size> of type PNG.
#pragma once

namespace vcl::gtk {

void UseProgramIcon();

} // namespace vcl::gtk
