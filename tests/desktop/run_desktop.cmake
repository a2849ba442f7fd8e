# Plays one script in the desktop window without a display, then checks the screenshot.
# Run as: cmake -DVELMORA=<exe> -DSCRIPT=<file.vms> -DSAVE_DIR=<dir> -DSHOT=<file.png> -P run_desktop.cmake
foreach(var VELMORA SCRIPT SAVE_DIR SHOT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "run_desktop.cmake: ${var} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE "${SAVE_DIR}")
file(MAKE_DIRECTORY "${SAVE_DIR}")
get_filename_component(shot_dir "${SHOT}" DIRECTORY)
file(MAKE_DIRECTORY "${shot_dir}")
file(REMOVE "${SHOT}")

execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
          "${VELMORA}" --script "${SCRIPT}" --save-dir "${SAVE_DIR}" --screenshot "${SHOT}"
  RESULT_VARIABLE result)
if(NOT result STREQUAL "0")
  message(FATAL_ERROR "desktop run of ${SCRIPT} failed (exit ${result})")
endif()

if(NOT EXISTS "${SHOT}")
  message(FATAL_ERROR "no screenshot written to ${SHOT}")
endif()
file(READ "${SHOT}" signature LIMIT 8 HEX)
if(NOT signature STREQUAL "89504e470d0a1a0a")
  message(FATAL_ERROR "${SHOT} is not a PNG file")
endif()
# A drawn 720x1280 screen compresses to far more than a blank one (a few kilobytes).
file(SIZE "${SHOT}" shot_size)
if(shot_size LESS 30000)
  message(FATAL_ERROR "${SHOT} is only ${shot_size} bytes: the window looks blank")
endif()
