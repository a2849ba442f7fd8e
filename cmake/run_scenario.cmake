# Runs one scenario headless with a fresh, empty save folder. A scenario in parts gives its
# part files joined by "|": each part is a new launch of the game on the same save folder,
# as when the game is stopped and started again.
# Run as: cmake -DVELMORA=<exe> -DSCRIPT=<file.vms>[|<file.vms>...] -DSAVE_DIR=<dir> -P run_scenario.cmake
foreach(var VELMORA SCRIPT SAVE_DIR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "run_scenario.cmake: ${var} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE "${SAVE_DIR}")
file(MAKE_DIRECTORY "${SAVE_DIR}")

string(REPLACE "|" ";" parts "${SCRIPT}")
foreach(part IN LISTS parts)
  # A fixed start time and seed make every run of a scenario the same.
  execute_process(
    COMMAND "${VELMORA}" --headless --script "${part}" --save-dir "${SAVE_DIR}"
            --start-ms 1767225600000 --seed 1
    RESULT_VARIABLE result)
  if(NOT result STREQUAL "0")
    message(FATAL_ERROR "scenario ${part} failed (exit ${result})")
  endif()
endforeach()
