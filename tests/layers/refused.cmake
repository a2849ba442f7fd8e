# The layer checks refuse what they exist to refuse: each case builds a small source tree
# (or names a library) and expects the check to fail with its reason.
# Run as: cmake -DCHECKS=<cmake dir> -DWORK=<scratch dir> -DNM=<nm> -DPROBE=<lib.a> -P refused.cmake
cmake_minimum_required(VERSION 3.20)

set(failures "")

# Runs a check script with the given -D arguments; it must fail and say `expect`.
function(expect_refusal case script expect)
  execute_process(COMMAND "${CMAKE_COMMAND}" ${ARGN} -P "${CHECKS}/${script}"
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  # CMake wraps a long message at spaces (a long build path makes any message long):
  # compare with every run of white space as one space.
  string(REGEX REPLACE "[ \t\r\n]+" " " said "${out}${err}")
  if(rc EQUAL 0)
    string(APPEND failures "  ${case}: accepted\n")
  elseif(NOT "${said}" MATCHES "${expect}")
    string(APPEND failures "  ${case}: refused without saying '${expect}':\n${out}${err}\n")
  endif()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

# case | file under src/ | its include line | what the check says
set(include_cases
  "sdl in the park|park/walker.cpp|#include <SDL2/SDL.h>|park may not use SDL"
  "bare sdl in the game|shell/title.cpp|#include <SDL.h>|shell may not use SDL"
  "curl in the runtime|platform/clip.cpp|#include <curl/curl.h>|platform may not use curl"
  "fontconfig in the cards|cards/card_draw.cpp|  #  include <fontconfig/fontconfig.h>|cards may not use fontconfig"
  "posix in the talks|talks/talks.cpp|#include <unistd.h>|talks may not use POSIX"
  "cli11 outside the app|shell/settings.cpp|#include <CLI/CLI.hpp>|shell may not use CLI11"
  "an unknown library|boys/room.cpp|#include <boost/any.hpp>|<boost/any.hpp> is in no family"
  "a room in the park|park/prompts.cpp|#include \"boys/room.h\"|park may not include boys [(]\"boys/room.h\"[)]"
  "the shop in the cards|cards/card_draw.cpp|#include \"boys/gift_shop.h\"|cards may not include boys"
  "the park in the shell|shell/title.cpp|#include \"park/park_screen.h\"|shell may not include park"
  "a backend in the game|scenes/scenes.cpp|#include \"platform/headless/headless.h\"|scenes may not include platform/headless")
foreach(row IN LISTS include_cases)
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 case)
  list(GET row 1 file)
  list(GET row 2 line)
  list(GET row 3 expect)
  string(MAKE_C_IDENTIFIER "${case}" dir)
  set(tree "${WORK}/${dir}")
  file(REMOVE_RECURSE "${tree}")
  # Beside the offending line, one that every layer may write.
  file(WRITE "${tree}/${file}" "#include <vector>\n${line}\n")
  expect_refusal("${case}" check_includes.cmake "${expect}" -DSRC=${tree})
endforeach()

# A folder that is not a source tree is an error, not a clean bill.
file(MAKE_DIRECTORY "${WORK}/no_sources")
expect_refusal("a folder without sources" check_includes.cmake "holds no .h or .cpp" -DSRC=${WORK}/no_sources)
expect_refusal("a folder that is not there" check_includes.cmake "is not a folder" -DSRC=${WORK}/not_there)

# A library calling SDL without its header.
expect_refusal("an SDL call in a library" check_symbols.cmake "SDL_GetTicks [(]SDL[)]" -DNM=${NM} -DLIBS=${PROBE})

if(failures)
  message(FATAL_ERROR "the layer checks let through:\n${failures}")
endif()
message(STATUS "the layer checks refuse every case")
