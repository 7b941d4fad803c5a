# The release package of this Windows build:
#   dist/arkivo-kelo-<project version>-windows-<x86|x64>.zip
# made by the target release_package from the shipped programs and the usage
# guide (packaging/USAGE.txt.in, which names the version and architecture).
# scripts/package.sh makes both architectures' packages.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(ARKIVO_PACKAGE_NAME arkivo-kelo-${PROJECT_VERSION}-windows-${ARKIVO_PACKAGE_ARCH})
set(ARKIVO_DIST_DIR ${CMAKE_SOURCE_DIR}/dist CACHE PATH "Where release packages land")

set(PACKAGE_ARCH ${ARKIVO_PACKAGE_ARCH})
if(ARKIVO_PACKAGE_ARCH STREQUAL "x64")
  set(PACKAGE_WINDOWS "64-bit (x64)")
else()
  set(PACKAGE_WINDOWS "32-bit (x86)")
endif()
configure_file(${CMAKE_SOURCE_DIR}/packaging/USAGE.txt.in ${CMAKE_BINARY_DIR}/package/USAGE.txt @ONLY)

add_custom_target(release_package
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/make-package.py
          --name ${ARKIVO_PACKAGE_NAME} --out ${ARKIVO_DIST_DIR}
          --guide ${CMAKE_BINARY_DIR}/package/USAGE.txt
          $<TARGET_FILE:Arkivo> $<TARGET_FILE:kelo>
  DEPENDS Arkivo kelo ${CMAKE_SOURCE_DIR}/scripts/make-package.py
  VERBATIM)
