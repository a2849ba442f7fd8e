# Who may include whom: every `#include "..."` and `#include <...>` under src/ is checked
# against two tables.
# Run as: cmake -DSRC=<src dir> [-DSTAMP=<file>] -P check_includes.cmake
# The build runs it before compiling (a forbidden include stops the build) and ctest runs it
# as the test `layers.includes`.
#
# A layer is a folder of src/ (the longest one that holds the file); "config" is the
# generated build configuration header. A file may include its own layer, what its row
# lists (a whole layer by its name, or one header of it by its path), and a file of its own
# folder by a bare name.
cmake_minimum_required(VERSION 3.20)

set(VELMORA_LAYERS
  "platform:"                              # the runtime: no game code, no backend
  "platform/headless:platform"             # backends stand on the runtime only
  "platform/sdl:platform"
  "shell:platform config"                  # screens reach each other by label only
  "boys:platform shell config"
  # The park and the cards read the cast and the boys' profiles, never the rooms.
  "park:platform shell boys/cast.h boys/profile.h config"
  "talks:platform shell boys"
  "scenes:platform shell boys"
  "cards:platform shell boys/cast.h boys/profile.h config"
  "app:platform platform/headless platform/sdl shell boys park talks scenes cards config")

# System and library headers (`#include <...>`): each family, the headers that belong to it
# (wildcards allowed) and the layers that may use it. A header with neither a dot nor a
# slash in its name is the C++ standard library's, open to every layer; any other header
# must be in a family.
set(VELMORA_SYSTEM_HEADERS
  "SDL|SDL.h SDL_*.h SDL2/*|platform/sdl"
  "curl|curl/*|platform/sdl"
  "fontconfig|fontconfig/*|platform/sdl"
  "stb|stb_*.h|platform"                                   # the picture decoder
  "POSIX|unistd.h fcntl.h spawn.h pwd.h sys/*|platform platform/sdl"  # files on disk, the browser helper
  "nlohmann-json|nlohmann/*|platform platform/headless platform/sdl shell boys park talks scenes cards app"
  "CLI11|CLI/*|app")

foreach(var SRC)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "check_includes.cmake: ${var} is not set")
  endif()
endforeach()
get_filename_component(SRC "${SRC}" ABSOLUTE)
if(NOT IS_DIRECTORY "${SRC}")
  message(FATAL_ERROR "check_includes.cmake: SRC '${SRC}' is not a folder")
endif()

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

# Each family's headers as one regular expression.
set(families "")
foreach(row IN LISTS VELMORA_SYSTEM_HEADERS)
  string(REPLACE "|" ";" parts "${row}")
  list(GET parts 0 family)
  list(GET parts 1 globs)
  list(GET parts 2 users)
  string(REPLACE " " ";" globs "${globs}")
  set(alternatives "")
  foreach(g IN LISTS globs)
    string(REPLACE "." "\\." g "${g}")
    string(REPLACE "*" ".*" g "${g}")
    list(APPEND alternatives "${g}")
  endforeach()
  list(JOIN alternatives "|" re)
  list(APPEND families "${family}")
  set("headers_${family}" "^(${re})$")
  string(REPLACE " " ";" "users_${family}" "${users}")
endforeach()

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
if(NOT files)
  message(FATAL_ERROR "check_includes.cmake: SRC '${SRC}' holds no .h or .cpp file")
endif()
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
  file(STRINGS "${SRC}/${rel}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  foreach(line IN LISTS lines)
    math(EXPR count "${count} + 1")
    if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*<([^>]*)>")
      set(inc "${CMAKE_MATCH_1}")
      if(NOT inc MATCHES "[./]")
        continue()  # the standard library
      endif()
      set(family "")
      foreach(f IN LISTS families)
        if(inc MATCHES "${headers_${f}}")
          set(family "${f}")
          break()
        endif()
      endforeach()
      if(family STREQUAL "")
        string(APPEND errors "  src/${rel}: <${inc}> is in no family of the system header table\n")
      elseif(NOT from IN_LIST users_${family})
        string(APPEND errors "  src/${rel}: ${from} may not use ${family} (<${inc}>)\n")
      endif()
      continue()
    endif()
    string(REGEX MATCH "\"([^\"]*)\"" _ "${line}")
    set(inc "${CMAKE_MATCH_1}")
    if(NOT inc MATCHES "/" AND NOT inc STREQUAL "velmora_config.h")
      if(NOT EXISTS "${SRC}/${dir}/${inc}")
        string(APPEND errors "  src/${rel}: \"${inc}\" is not a file of its folder\n")
      endif()
      continue()
    endif()
    layer_of(to "${inc}")
    if(to STREQUAL "")
      string(APPEND errors "  src/${rel}: \"${inc}\" is in no layer\n")
    elseif(NOT to IN_LIST allowed_${from} AND NOT inc IN_LIST allowed_${from})
      string(APPEND errors "  src/${rel}: ${from} may not include ${to} (\"${inc}\")\n")
    endif()
  endforeach()
endforeach()

if(errors)
  message(FATAL_ERROR "includes across a layer line (tables in cmake/check_includes.cmake):\n${errors}")
endif()
message(STATUS "layers: ${count} includes in ${SRC} keep to the tables")
if(DEFINED STAMP)
  file(TOUCH "${STAMP}")
endif()
