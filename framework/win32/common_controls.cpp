#include "common_controls.h"

namespace vcl::win32 {
namespace {

template <class Function> Function Find(const char* name) {
  HMODULE library = CommonControls();
  FARPROC found = library != nullptr ? GetProcAddress(library, name) : nullptr;
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(found));
}

} // namespace

HMODULE CommonControls() {
  static const HMODULE library = [] {
    HMODULE loaded = LoadLibraryW(L"comctl32.dll");
    using Initialize = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
    FARPROC found = loaded != nullptr ? GetProcAddress(loaded, "InitCommonControlsEx") : nullptr;
    if (auto initialize = reinterpret_cast<Initialize>(reinterpret_cast<void (*)()>(found))) {
      INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
      initialize(&controls);
    }
    return loaded;
  }();
  return library;
}

HIMAGELIST CreateImageList(int width, int height, UINT flags, int initial, int grow) {
  using Create = HIMAGELIST(WINAPI*)(int, int, UINT, int, int);
  auto create = Find<Create>("ImageList_Create");
  return create != nullptr ? create(width, height, flags, initial, grow) : nullptr;
}

int AddToImageList(HIMAGELIST list, HBITMAP image, HBITMAP mask) {
  using Add = int(WINAPI*)(HIMAGELIST, HBITMAP, HBITMAP);
  auto add = Find<Add>("ImageList_Add");
  return add != nullptr ? add(list, image, mask) : -1;
}

void DestroyImageList(HIMAGELIST list) {
  using Destroy = BOOL(WINAPI*)(HIMAGELIST);
  if (auto destroy = Find<Destroy>("ImageList_Destroy")) {
    destroy(list);
  }
}

} // namespace vcl::win32
