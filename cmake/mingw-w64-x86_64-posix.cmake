# MinGW-w64 for the 64-bit GoogleTest programs, run under Wine.
set(MINGW_ARCH x86_64)
set(MINGW_THREADS posix)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
