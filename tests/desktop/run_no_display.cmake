# Starts the desktop with no display named and no offscreen driver chosen: it must refuse
# with a clear line and a non-zero exit. Run as: cmake -DVELMORA=<exe> -DSCRIPT=<file.vms> -P run_no_display.cmake
foreach(var VELMORA SCRIPT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "run_no_display.cmake: ${var} is not set")
  endif()
endforeach()

execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=SDL_VIDEODRIVER
          SDL_AUDIODRIVER=dummy "${VELMORA}" --script "${SCRIPT}"
  RESULT_VARIABLE result
  ERROR_VARIABLE err
  OUTPUT_QUIET
  TIMEOUT 50)
if(result STREQUAL "0")
  message(FATAL_ERROR "the desktop ran without a display (exit 0)")
endif()
if(NOT err MATCHES "found no display")
  message(FATAL_ERROR "the desktop exited ${result} without saying it found no display: ${err}")
endif()
