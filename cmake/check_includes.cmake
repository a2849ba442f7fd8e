# Who may include whom: every `#include "..."` under src/ is checked against one table.
# Run as: cmake -DSRC=<src dir> [-DSTAMP=<file>] -P check_includes.cmake
# The build runs it before compiling (a forbidden include stops the build) and ctest runs it
# as the test `layers.includes`.
#
# A layer is a folder of src/ (the longest one that holds the file); "config" is the
# generated build configuration header. A file may include its own layer, the layers listed
# for it, and a file of its own folder by a bare name.
cmake_minimum_required(VERSION 3.20)

set(VELMORA_LAYERS
  "platform:"                              # the runtime: no game code, no backend
  "platform/headless:platform"             # backends stand on the runtime only
  "platform/sdl:platform"
  "shell:platform config"                  # screens reach each other by label only
  "boys:platform shell config"
  "park:platform shell boys config"        # boys: the cast's names and profiles
  "talks:platform shell boys"
  "scenes:platform shell boys"
  "cards:platform shell boys config"
  "app:platform platform/headless platform/sdl shell boys park talks scenes cards config")

foreach(var SRC)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "check_includes.cmake: ${var} is not set")
  endif()
endforeach()

set(layer_names "")
foreach(row IN LISTS VELMORA_LAYERS)
  string(REGEX MATCH "^([^:]*):(.*)$" _ "${row}")
  set(name "${CMAKE_MATCH_1}")
  string(REPLACE " " ";" allowed "${CMAKE_MATCH_2}")
  list(APPEND layer_names "${name}")
  set("allowed_${name}" "${name};${allowed}")
endforeach()
# Longest folders first, so platform/sdl wins over platform.
list(SORT layer_names ORDER DESCENDING)

# The layer of a path relative to src/ ("" when it is in none).
function(layer_of out rel)
  if(rel STREQUAL "velmora_config.h")
    set(${out} "config" PARENT_SCOPE)
    return()
  endif()
  foreach(name IN LISTS layer_names)
    string(LENGTH "${name}/" n)
    string(SUBSTRING "${rel}" 0 ${n} head)
    if(head STREQUAL "${name}/")
      set(${out} "${name}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE files RELATIVE "${SRC}" "${SRC}/*.h" "${SRC}/*.cpp")
list(SORT files)
set(errors "")
set(count 0)
foreach(rel IN LISTS files)
  layer_of(from "${rel}")
  if(from STREQUAL "")
    string(APPEND errors "  src/${rel}: in no layer (add its folder to the table)\n")
    continue()
  endif()
  get_filename_component(dir "${rel}" DIRECTORY)
  file(STRINGS "${SRC}/${rel}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    string(REGEX MATCH "\"([^\"]*)\"" _ "${line}")
    set(inc "${CMAKE_MATCH_1}")
    math(EXPR count "${count} + 1")
    if(NOT inc MATCHES "/" AND NOT inc STREQUAL "velmora_config.h")
      if(NOT EXISTS "${SRC}/${dir}/${inc}")
        string(APPEND errors "  src/${rel}: \"${inc}\" is not a file of its folder\n")
      endif()
      continue()
    endif()
    layer_of(to "${inc}")
    if(to STREQUAL "")
      string(APPEND errors "  src/${rel}: \"${inc}\" is in no layer\n")
    elseif(NOT to IN_LIST allowed_${from})
      string(APPEND errors "  src/${rel}: ${from} may not include ${to} (\"${inc}\")\n")
    endif()
  endforeach()
endforeach()

if(errors)
  message(FATAL_ERROR "includes across a layer line (table in cmake/check_includes.cmake):\n${errors}")
endif()
message(STATUS "layers: ${count} includes in ${SRC} keep to the table")
if(DEFINED STAMP)
  file(TOUCH "${STAMP}")
endif()
