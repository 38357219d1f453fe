# The GTK 3 backend: windows and dialogs from GTK, the web view from WebKitGTK.
# WebKitGTK is built against but not linked: the program loads it when it makes
# its first web view (web/webkit_library.h).
find_package(PkgConfig REQUIRED)
pkg_check_modules(VARNELO_GTK REQUIRED IMPORTED_TARGET gtk+-3.0 gdk-pixbuf-2.0)
pkg_check_modules(VARNELO_WEBKIT REQUIRED webkit2gtk-4.1)
target_link_libraries(vcl PUBLIC PkgConfig::VARNELO_GTK ${CMAKE_DL_LIBS})
target_include_directories(vcl SYSTEM PRIVATE ${VARNELO_WEBKIT_INCLUDE_DIRS})
target_compile_options(vcl PRIVATE ${VARNELO_WEBKIT_CFLAGS_OTHER})
