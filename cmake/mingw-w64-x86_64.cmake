# MinGW-w64 for the shipped 64-bit programs.
set(MINGW_ARCH x86_64)
set(MINGW_THREADS win32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
