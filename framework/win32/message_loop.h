// One turn of the program's message loop.
#pragma once

namespace vcl::win32 {

// Runs the work that waited for a window to be shown, once nothing else is
// queued (after_shown.h); then waits for the next queued message and handles
// it: first the application's message hook, then the keyboard's
// pre-processing (the keys among a form's pictures, the browser's
// accelerators, then the forms' Tab and Enter),
// then translation and dispatch. The quit message ends the application.
void HandleOneMessage();

} // namespace vcl::win32
