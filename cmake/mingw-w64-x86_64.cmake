# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (the POSIX
# threads flavour of g++, which has std::thread and std::mutex). The C and C++
# runtimes are linked statically, so the executables need no DLL beyond the
# system's own. Tests run through Wine (tests/windows/wine-run.sh).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TORVEL_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TORVEL_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TORVEL_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${TORVEL_MINGW_TRIPLE}-windres)

# Libraries and headers come only from the mingw-w64 tree; build tools from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${TORVEL_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# Windows 10 APIs (QueryFullProcessImageNameW, GetDpiForMonitor and kin).
set(CMAKE_C_FLAGS_INIT "-D_WIN32_WINNT=0x0A00 -DWINVER=0x0A00 -DUNICODE -D_UNICODE")
set(CMAKE_CXX_FLAGS_INIT "-D_WIN32_WINNT=0x0A00 -DWINVER=0x0A00 -DUNICODE -D_UNICODE")

# CTest and test discovery start the .exe files through Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/../tests/windows/wine-run.sh")
