# The Win32 backend: the system's windows and controls, GDI, COM and OLE (the
# browser control, the common item dialog) and the shell; GIF pictures are
# decoded by the graphics library, as on every face. Every .cpp in
# framework/win32 and its browser/ folder (the web page) is part of vcl. The
# common controls (version 6) are not linked: they are loaded when first
# needed (common_controls.h), as their start-up would delay the main window;
# the shell and OLE Automation are loaded when first called
# (framework/os/win32/libraries_on_first_call.cpp).
target_link_libraries(vcl PUBLIC user32 gdi32 comdlg32 ole32 uuid)
# The program and the framework see the same system headers: wide-character
# API, Windows 7 and later, and no min/max macros in the way of std::min.
target_compile_definitions(vcl PUBLIC
  UNICODE _UNICODE WINVER=0x0601 _WIN32_WINNT=0x0601 NOMINMAX)
