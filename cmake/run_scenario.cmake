# Runs one scenario file headless with a fresh, empty save folder.
# Run as: cmake -DVELMORA=<exe> -DSCRIPT=<file.vms> -DSAVE_DIR=<dir> -P run_scenario.cmake
foreach(var VELMORA SCRIPT SAVE_DIR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "run_scenario.cmake: ${var} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE "${SAVE_DIR}")
file(MAKE_DIRECTORY "${SAVE_DIR}")

# A fixed start time and seed make every run of a scenario the same.
execute_process(
  COMMAND "${VELMORA}" --headless --script "${SCRIPT}" --save-dir "${SAVE_DIR}"
          --start-ms 1767225600000 --seed 1
  RESULT_VARIABLE result)

if(NOT result STREQUAL "0")
  message(FATAL_ERROR "scenario ${SCRIPT} failed (exit ${result})")
endif()
