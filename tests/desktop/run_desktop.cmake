# Plays one script in the desktop window without a display, then checks the screenshot.
# With -DCOMPARE=<shot_compare> it plays the script again drawn by GL (the offscreen driver's
# EGL) and checks that both renderers show the same picture.
# Run as: cmake -DVELMORA=<exe> -DSCRIPT=<file.vms> -DSAVE_DIR=<dir> -DSHOT=<file.png>
#         [-DCOMPARE=<exe>] -P run_desktop.cmake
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
          --renderer software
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

if(DEFINED COMPARE)
  string(REGEX REPLACE "\\.png$" "-gl.png" gl_shot "${SHOT}")
  file(REMOVE_RECURSE "${SAVE_DIR}")
  file(MAKE_DIRECTORY "${SAVE_DIR}")
  file(REMOVE "${gl_shot}")
  execute_process(
    # The GL driver is unloaded before a sanitizer build's leak check, so what it keeps cannot be
    # told from our own allocations; the software run of the same script keeps the leak check.
    COMMAND "${CMAKE_COMMAND}" -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
            "ASAN_OPTIONS=$ENV{ASAN_OPTIONS}:detect_leaks=0"
            "${VELMORA}" --script "${SCRIPT}" --save-dir "${SAVE_DIR}" --screenshot "${gl_shot}"
            --renderer gpu
    RESULT_VARIABLE result ERROR_VARIABLE gl_err)
  if(NOT result STREQUAL "0")
    message(FATAL_ERROR "GL run of ${SCRIPT} failed (exit ${result}): ${gl_err}")
  endif()
  if(gl_err MATCHES "no GPU renderer")
    message(STATUS "SKIPPED the GL comparison: no GL renderer here (${gl_err})")
  else()
    string(REGEX REPLACE "\\.png$" "-diff.png" diff_shot "${SHOT}")
    execute_process(COMMAND "${COMPARE}" "${SHOT}" "${gl_shot}" "${diff_shot}"
      RESULT_VARIABLE same OUTPUT_VARIABLE verdict)
    message(STATUS "software and GL: ${verdict}")
    if(NOT same STREQUAL "0")
      message(FATAL_ERROR "the software renderer and GL draw ${SCRIPT} differently: ${verdict}"
                          "(see ${diff_shot})")
    endif()
  endif()
endif()
