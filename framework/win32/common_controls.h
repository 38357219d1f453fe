// The system's common controls (version 6, as the program's manifest asks),
// loaded the first time one of their windows or a box is made. Their
// library's start-up (registering every class, theming them) costs a
// noticeable part of a start, and the main window uses none of them.
#pragma once

#include <windows.h>

#include <commctrl.h>

namespace vcl::win32 {

// The library, loaded and its standard classes registered on the first call;
// nullptr where the system has none.
HMODULE CommonControls();

// The image-list calls, through the library.
HIMAGELIST CreateImageList(int width, int height, UINT flags, int initial, int grow);
int AddToImageList(HIMAGELIST list, HBITMAP image, HBITMAP mask);
void DestroyImageList(HIMAGELIST list);

} // namespace vcl::win32
