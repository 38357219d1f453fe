# The GTK 3 backend: windows and dialogs from GTK, the web view from WebKitGTK,
# GIF frames from gdk-pixbuf.
find_package(PkgConfig REQUIRED)
pkg_check_modules(VARNELO_GTK REQUIRED IMPORTED_TARGET gtk+-3.0 webkit2gtk-4.1 gdk-pixbuf-2.0)
target_link_libraries(vcl PUBLIC PkgConfig::VARNELO_GTK)
