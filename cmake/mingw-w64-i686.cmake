# MinGW-w64 for the shipped 32-bit programs (built and checked, never run here).
set(MINGW_ARCH i686)
set(MINGW_THREADS win32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
