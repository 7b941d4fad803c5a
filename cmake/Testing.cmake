# GoogleTest for both platforms, and one way to register a test program.
#
# Natively the distribution's GoogleTest is used. For Windows it is built from
# the sources in /usr/src/googletest with the MinGW compilers (they define the
# same GTest:: targets).
if(NOT ARKIVO_BUILD_TESTS OR NOT ARKIVO_BUILD_UNIT_TESTS)
  return()
endif()

include(GoogleTest)
if(WIN32)
  if(NOT TARGET gtest)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  endif()
else()
  find_package(GTest REQUIRED)
endif()

# arkivo_add_gtest(<target> SOURCES ... LIBS ...)
# A GoogleTest program. Natively every test case is its own CTest test; under
# Wine the whole program is one CTest test, since each Wine start costs time.
function(arkivo_add_gtest target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest_main)
  if(WIN32)
    add_test(NAME ${target} COMMAND ${target})
  else()
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST)
  endif()
endfunction()
