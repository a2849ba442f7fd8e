# The game installed into a temporary prefix: its menu entry and metadata validated, the
# installed program played with the source and build folders hidden, and the Debian
# package; and what the build keeps. Included by tests/CMakeLists.txt when the desktop
# backend is built.
set(install_dir "${CMAKE_CURRENT_LIST_DIR}")
add_test(NAME install.files
  COMMAND bash "${install_dir}/installed_files.sh" "${PROJECT_BINARY_DIR}" "${VELMORA_APP_ID}")
set(sanitized "")
if(VELMORA_SANITIZE OR VELMORA_FUZZ)
  set(sanitized --sanitized)
endif()
add_test(NAME install.relocated
  COMMAND bash "${install_dir}/installed_game.sh" "${PROJECT_SOURCE_DIR}" "${PROJECT_BINARY_DIR}"
          $<TARGET_FILE:shot_compare> ${sanitized})
set_tests_properties(install.files PROPERTIES LABELS install TIMEOUT 120)
set_tests_properties(install.relocated PROPERTIES LABELS install TIMEOUT 300)
# The package is made from the plain build; a sanitizer build's program is not one to ship.
if(NOT VELMORA_SANITIZE)
  add_test(NAME install.package
    COMMAND bash "${install_dir}/package.sh" "${PROJECT_BINARY_DIR}" "${VELMORA_APP_ID}")
  set_tests_properties(install.package PROPERTIES LABELS install TIMEOUT 300)
endif()
# What the build keeps of the music: the encoded tracks, not the steps that made them.
add_test(NAME footprint.music_intermediates
  COMMAND bash "${install_dir}/no_leftovers.sh" "${PROJECT_BINARY_DIR}/music-work")
set_tests_properties(footprint.music_intermediates PROPERTIES LABELS install TIMEOUT 60)
