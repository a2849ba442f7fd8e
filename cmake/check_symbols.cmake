# The libraries that must run without a window (the runtime, the headless backend, the game,
# the app) reference no function of the desktop's libraries. Where the include check reads
# the sources, this one reads what the compiled objects ask the linker for, so a call that
# reaches SDL, curl or fontconfig without its header is caught too.
# Run as: cmake -DNM=<nm> -DLIBS=<a.a|b.a|...> -P check_symbols.cmake
cmake_minimum_required(VERSION 3.20)

# Each library and the names of its C functions.
set(VELMORA_DESKTOP_SYMBOLS
  "SDL|^(SDL|IMG|TTF|Mix)_"
  "curl|^curl_"
  "fontconfig|^Fc[A-Z]")

foreach(var NM LIBS)
  if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
    message(FATAL_ERROR "check_symbols.cmake: ${var} is not set")
  endif()
endforeach()

string(REPLACE "|" ";" libs "${LIBS}")
set(errors "")
foreach(lib IN LISTS libs)
  if(NOT EXISTS "${lib}")
    message(FATAL_ERROR "check_symbols.cmake: no library at '${lib}'")
  endif()
  execute_process(COMMAND "${NM}" -u -A "${lib}"
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "check_symbols.cmake: ${NM} failed on ${lib}: ${err}")
  endif()
  string(REPLACE "\n" ";" lines "${out}")
  foreach(line IN LISTS lines)
    # "lib.a:member.o:                 U symbol"
    if(NOT line MATCHES "^(.*):[ \t]+U[ \t]+([^ \t]+)$")
      continue()
    endif()
    set(where "${CMAKE_MATCH_1}")
    set(sym "${CMAKE_MATCH_2}")
    foreach(row IN LISTS VELMORA_DESKTOP_SYMBOLS)
      string(FIND "${row}" "|" bar)
      string(SUBSTRING "${row}" 0 ${bar} family)
      math(EXPR from "${bar} + 1")
      string(SUBSTRING "${row}" ${from} -1 re)
      if(sym MATCHES "${re}")
        get_filename_component(where "${where}" NAME)
        string(APPEND errors "  ${where}: ${sym} (${family})\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(errors)
  message(FATAL_ERROR "libraries that must run without a window call the desktop's libraries:\n${errors}")
endif()
list(LENGTH libs n)
message(STATUS "symbols: ${n} libraries reference no SDL, curl or fontconfig function")
