# kelo drives the test uninstaller end to end (Windows build only): with 0, 1
# and 3 impossible-to-delete dialogs, and with an uninstaller that hangs in its
# confirmation's key handling. The runs need an X display and start GUI
# programs, so they run one at a time; without a display they are skipped.
if(WIN32)
  set(_kelo_drive ${CMAKE_CURRENT_LIST_DIR}/kelo_drive.sh)
  foreach(_variant 0 1 3 hang)
    if(_variant STREQUAL "hang")
      set(_args 1 hang)
    else()
      set(_args ${_variant})
    endif()
    add_test(NAME kelo_drive_${_variant}
             COMMAND bash ${_kelo_drive}
                     $<TARGET_FILE:kelo> $<TARGET_FILE:test_uninstaller>
                     ${CMAKE_CURRENT_BINARY_DIR}/kelo_drive_${_variant} ${_args})
    set_tests_properties(kelo_drive_${_variant} PROPERTIES
      SKIP_RETURN_CODE 77
      RUN_SERIAL TRUE
      TIMEOUT 120
      LABELS "kelo;e2e")
  endforeach()
endif()

# The same drive under other Windows versions than Wine's default (6.1): XP
# (winxp64, which reports 5.2 in a 64-bit prefix) and Windows 10. The
# confirmation dialog kelo accepts there has 3 visible descendants.
if(WIN32 AND TARGET kelo-launch-probe)
  foreach(_version winxp64:5.2 win10:6.2)
    string(REPLACE ":" ";" _pair ${_version})
    list(GET _pair 0 _name)
    list(GET _pair 1 _expected)
    add_test(NAME kelo_version_${_name}
             COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/kelo_version.sh
                     $<TARGET_FILE:kelo> $<TARGET_FILE:test_uninstaller>
                     $<TARGET_FILE:kelo-launch-probe>
                     ${CMAKE_CURRENT_BINARY_DIR}/kelo_version_${_name} ${_name} ${_expected})
    set_tests_properties(kelo_version_${_name} PROPERTIES
      SKIP_RETURN_CODE 77 RUN_SERIAL TRUE TIMEOUT 150 LABELS "kelo;e2e")
  endforeach()
endif()
