# Settings for every Windows build (both architectures, programs and tests).
#
# The programs must start on Windows XP SP3 (x86) and XP x64 / Server 2003
# (x64) through 11:
#   - the headers offer nothing newer than XP (_WIN32_WINNT, WINVER 0x0501); a
#     function that only later Windows has is looked up with GetProcAddress;
#   - the PE subsystem (and OS) version is 5.01 for x86 and 5.02 for x64: the
#     XP loader refuses a program that asks for a newer one (ld's default 6.0
#     would);
#   - a static C/C++ runtime, so no MinGW DLL is needed;
#   - no link timestamp, so two builds of one commit give identical files.
# tests/import-check reads what the programs import.
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX
                        _WIN32_WINNT=0x0501 WINVER=0x0501)
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(ARKIVO_PE_VERSION 5 2)
  set(ARKIVO_MANIFEST_ARCH amd64)
  set(ARKIVO_PACKAGE_ARCH x64)
else()
  set(ARKIVO_PE_VERSION 5 1)
  set(ARKIVO_MANIFEST_ARCH x86)
  set(ARKIVO_PACKAGE_ARCH x86)
endif()
list(GET ARKIVO_PE_VERSION 0 _major)
list(GET ARKIVO_PE_VERSION 1 _minor)
add_link_options(-static -static-libgcc -static-libstdc++
  "LINKER:--major-subsystem-version,${_major},--minor-subsystem-version,${_minor}"
  "LINKER:--major-os-version,${_major},--minor-os-version,${_minor}"
  "LINKER:--no-insert-timestamp")

# Only a build with the win32 thread model makes programs to ship (and so
# checks their imports and packages them); the POSIX-thread build is for the
# GoogleTest programs.
if(MINGW_THREADS STREQUAL "win32")
  set(ARKIVO_SHIPPED_BUILD ON)
else()
  set(ARKIVO_SHIPPED_BUILD OFF)
endif()

# Shipped programs carry no symbol table: half the size, nothing lost (the
# build has no debug information).
if(ARKIVO_SHIPPED_BUILD)
  add_link_options($<$<CONFIG:Release>:-s>)
endif()

# The version for the resource scripts: VERSIONINFO numbers and texts.
configure_file(${CMAKE_CURRENT_LIST_DIR}/VersionInfo.h.in
               ${CMAKE_BINARY_DIR}/generated/VersionInfo.h @ONLY)

# arkivo_windows_resources(<target> <manifest template>)
# Gives <target> its resource script's include folders: the generated
# VersionInfo.h, and the manifest made from <template> (version and processor
# architecture of this build), under the template's name without ".in".
function(arkivo_windows_resources target template)
  get_filename_component(_name ${template} NAME_WLE)
  set(_dir ${CMAKE_CURRENT_BINARY_DIR}/${target}-resources)
  set(VERSION_QUAD ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0)
  set(MANIFEST_ARCH ${ARKIVO_MANIFEST_ARCH})
  configure_file(${template} ${_dir}/${_name} @ONLY)
  target_include_directories(${target} PRIVATE ${_dir} ${CMAKE_BINARY_DIR}/generated)
  get_target_property(_sources ${target} SOURCES)
  foreach(_source ${_sources})
    if(_source MATCHES "\\.rc$")
      set_property(SOURCE ${_source} APPEND PROPERTY OBJECT_DEPENDS
                   ${_dir}/${_name} ${CMAKE_BINARY_DIR}/generated/VersionInfo.h)
    endif()
  endforeach()
endfunction()
