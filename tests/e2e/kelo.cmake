# kelo's end-to-end tests: the real kelo.exe under Wine, with a stand-in for
# the uninstaller and a tool that reads, keys and closes kelo's dialog. They
# need a display shared with the wineserver: run the test run under xvfb-run
# (without one they are skipped).
if(NOT WIN32 OR NOT TARGET kelo)
  return()
endif()

get_filename_component(_kelo_src ${CMAKE_CURRENT_LIST_DIR}/../.. ABSOLUTE)
add_subdirectory(${_kelo_src}/tests/fixtures/kelo-launch-probe
                 ${CMAKE_BINARY_DIR}/tests/fixtures/kelo-launch-probe)

foreach(script launch launch_fail launch_quote noargs vista progress)
  add_test(NAME kelo_e2e_${script}
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/kelo_${script}.sh
                   $<TARGET_FILE:kelo> $<TARGET_FILE:kelo-launch-probe> $<TARGET_FILE:kelo-poke>)
  # One kelo at a time: the tools find its dialog by caption. No display: 77.
  set_tests_properties(kelo_e2e_${script} PROPERTIES
    TIMEOUT 90 RUN_SERIAL TRUE SKIP_RETURN_CODE 77 LABELS "e2e;kelo")
endforeach()
