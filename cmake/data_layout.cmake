# The game's data in the build folder, laid out as the installed game has it under
# share/velmora, so the built program finds everything beside itself and keeps working when
# the build folder is moved or copied: looks/ (copied from assets/looks), cards/pirk/ (the
# rendered card pictures) and music/ (the rendered tracks).
file(GLOB VELMORA_LOOK_FILES CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/assets/looks/*.svg")
set(VELMORA_BUILD_LOOKS "${PROJECT_BINARY_DIR}/looks")
set(looks_stamp "${PROJECT_BINARY_DIR}/looks.stamp")
# The folder is made afresh, so a look removed from the sources leaves the build too. Only
# the SVGs are looks (the scripts that drew some of them stay in the sources).
add_custom_command(
  OUTPUT "${looks_stamp}"
  COMMAND "${CMAKE_COMMAND}" -E rm -rf "${VELMORA_BUILD_LOOKS}"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${VELMORA_BUILD_LOOKS}"
  COMMAND "${CMAKE_COMMAND}" -E copy ${VELMORA_LOOK_FILES} "${VELMORA_BUILD_LOOKS}"
  COMMAND "${CMAKE_COMMAND}" -E touch "${looks_stamp}"
  DEPENDS ${VELMORA_LOOK_FILES}
  COMMENT "Copying the looks into the build folder"
  VERBATIM)
add_custom_target(velmora_looks ALL DEPENDS "${looks_stamp}")
add_dependencies(velmora velmora_looks)
