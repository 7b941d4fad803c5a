# Cross-compiling for Windows with MinGW-w64; included by the toolchain files
# below, which set MINGW_ARCH (x86_64 or i686) and MINGW_THREADS (win32 or
# posix) first:
#   mingw-w64-x86_64.cmake        the shipped 64-bit programs (win32 threads)
#   mingw-w64-i686.cmake          the shipped 32-bit programs (win32 threads)
#   mingw-w64-x86_64-posix.cmake  the 64-bit GoogleTest programs: GoogleTest
#                                 needs std::mutex, which only the POSIX thread
#                                 model has in GCC 12
# The win32 thread model links no winpthreads, whose use of GetTickCount64
# would keep the programs from starting on Windows XP.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${MINGW_ARCH})

set(_triplet ${MINGW_ARCH}-w64-mingw32)
set(CMAKE_C_COMPILER ${_triplet}-gcc-${MINGW_THREADS})
set(CMAKE_CXX_COMPILER ${_triplet}-g++-${MINGW_THREADS})
set(CMAKE_RC_COMPILER ${_triplet}-windres)
# The objdump that reads this target's PE files (the import check).
set(MINGW_OBJDUMP ${_triplet}-objdump)

set(CMAKE_FIND_ROOT_PATH /usr/${_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# CTest runs 64-bit Windows programs under Wine, in the build tree's own
# prefix. 32-bit ones cannot run on these machines (no 32-bit user mode), so
# that build has no emulator and runs only the checks that read its files.
if(MINGW_ARCH STREQUAL "x86_64")
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh)
endif()
