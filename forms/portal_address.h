// The operator's portal: where the main window's page starts. Each program
// links the one small library that defines it (cmake/PortalAddress.cmake), so
// a copy of the program with another portal shares every other object.
#pragma once

extern const wchar_t PortalAddress[];
