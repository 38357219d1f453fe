// The program's start-up, shared by every kind of entry point.
#pragma once

#include "vcl/winapi.h"

// The marker of a running copy, held from start to exit.
extern HANDLE InstanceMutex;

// Runs the program: one copy per desktop session, the main window and its
// message loop; at the end the forms are destroyed, and only then the marker
// closed. Always returns 0.
int VarneloMain();
