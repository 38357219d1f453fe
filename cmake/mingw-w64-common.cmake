# What both MinGW-w64 cross builds share (Debian's compilers, posix threads);
# the including toolchain file sets CMAKE_SYSTEM_PROCESSOR and `triple`.
# Test programs run under Wine through the cross-compiling emulator, which
# picks Wine's loader and prefix for the program's own architecture.
set(CMAKE_SYSTEM_NAME Windows)
# Windows 7 is the oldest system the program supports.
set(CMAKE_SYSTEM_VERSION 6.1)

set(CMAKE_C_COMPILER ${triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triple}-g++-posix)
set(CMAKE_RC_COMPILER ${triple}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One self-contained executable: no MinGW runtime DLLs to ship.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-exec)
