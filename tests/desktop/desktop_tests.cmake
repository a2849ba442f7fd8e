# Desktop runs under SDL's offscreen driver: each script here plays in the real program's
# window and must end with a screenshot written, the same picture drawn in software and by GL. Included by tests/CMakeLists.txt when the
# desktop backend is built. (The pixel checks of such runs are in desktop_test.cpp.)
file(GLOB desktop_scripts CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/*.vms")
foreach(script IN LISTS desktop_scripts)
  get_filename_component(name "${script}" NAME_WE)
  add_test(NAME desktop.${name}
    COMMAND "${CMAKE_COMMAND}"
            -DVELMORA=$<TARGET_FILE:velmora>
            -DSCRIPT=${script}
            -DSAVE_DIR=${CMAKE_CURRENT_BINARY_DIR}/desktop-saves/${name}
            -DSHOT=${CMAKE_CURRENT_BINARY_DIR}/desktop-shots/${name}.png
            -DCOMPARE=$<TARGET_FILE:shot_compare>
            -P "${CMAKE_CURRENT_LIST_DIR}/run_desktop.cmake"
    WORKING_DIRECTORY "${CMAKE_CURRENT_LIST_DIR}")
  set_tests_properties(desktop.${name} PROPERTIES LABELS desktop)
  velmora_test_timeout(120 desktop.${name})  # a real window, two renderers
endforeach()

# Started with no display at all, the desktop says so and exits non-zero instead of playing
# without a window.
add_test(NAME desktop.no_display
  COMMAND "${CMAKE_COMMAND}" -DVELMORA=$<TARGET_FILE:velmora> -DSCRIPT=${CMAKE_CURRENT_LIST_DIR}/park.vms
          -P "${CMAKE_CURRENT_LIST_DIR}/run_no_display.cmake")
set_tests_properties(desktop.no_display PROPERTIES LABELS desktop)
velmora_test_timeout(60 desktop.no_display)
