# The loudness rule of the rendered tracks, measured with ffmpeg's EBU R128 meter: every
# track's true peak below -1 dBTP, all integrated loudnesses within 1 LU of each other, and
# no near-silence inside a track: its momentary loudness (400 ms) never falls more than
# 30 LU under its integrated loudness. With UNDER, OVER and UNDER_DB, the track UNDER (the
# rain) played UNDER_DB softer and looped over the track OVER (the park's music), as a rain
# talk plays them, counts as one more track for the first two rules.
# Run as: cmake -DFFMPEG=<ffmpeg> -DFILES=<a.ogg;b.ogg;...>
#               [-DUNDER=<a.ogg> -DOVER=<b.ogg> -DUNDER_DB=<dB>] -P check_music.cmake
foreach(var FFMPEG FILES)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "check_music.cmake: ${var} is not set")
  endif()
endforeach()
set(max_dip 30)

# "-20.3" -> -203, "-inf" -> -9999: cmake's math knows whole numbers only.
function(tenths value out)
  if(value STREQUAL "-inf")
    set(${out} -9999 PARENT_SCOPE)
    return()
  endif()
  if(NOT value MATCHES "\\.")
    set(value "${value}.0")
  endif()
  string(REGEX REPLACE "^(-?)([0-9]+)\\.([0-9]).*$" "\\1\\2\\3" t "${value}")
  set(${out} "${t}" PARENT_SCOPE)
endfunction()

set(failures "")
set(lowest "")
set(highest "")

# Meters what ffmpeg decodes from ARGN (its inputs and filters, ending in ebur128) under the
# name `label`; checks its true peak and its momentary loudness (with `dips`), and counts its
# integrated loudness towards the spread.
macro(meter label dips)
  execute_process(COMMAND "${FFMPEG}" -hide_banner -nostats ${ARGN} -f null -
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  # The last summary: ffmpeg sets a graph up again when an input's format changes, and the
  # meter it drops prints one of its own.
  string(REGEX MATCHALL "Integrated loudness:[ \t\r\n]+I:[ \t]+-?[0-9.]+ LUFS" all "${err}")
  list(POP_BACK all last)
  string(REGEX MATCH "(-?[0-9.]+) LUFS" m "${last}")
  set(i "${CMAKE_MATCH_1}")
  string(REGEX MATCHALL "True peak:[ \t\r\n]+Peak:[ \t]+-?[0-9.]+ dBFS" all "${err}")
  list(POP_BACK all last)
  string(REGEX MATCH "(-?[0-9.]+) dBFS" m "${last}")
  set(tp "${CMAKE_MATCH_1}")
  if(NOT rc STREQUAL "0" OR i STREQUAL "" OR tp STREQUAL "")
    string(APPEND failures "\n  ${label}: cannot be measured (${rc})")
  else()
    message(STATUS "${label}: integrated ${i} LUFS, true peak ${tp} dBTP")
    if(NOT tp LESS -1.0)
      string(APPEND failures "\n  ${label}: true peak ${tp} dBTP is not below -1 dBTP")
    endif()
    if(lowest STREQUAL "" OR i LESS lowest)
      set(lowest "${i}")
      set(lowestName "${label}")
    endif()
    if(highest STREQUAL "" OR i GREATER highest)
      set(highest "${i}")
      set(highestName "${label}")
    endif()
    if(${dips})
      check_dips("${label}" "${i}")
    endif()
  endif()
endmacro()

# The quietest momentary loudness in the meter's output `err`, once its first window is full.
macro(check_dips label integrated)
  string(REGEX MATCHALL "t: *[0-9.]+ +TARGET:[^\n]* M: *(-?[0-9.]+|-inf)" frames "${err}")
  set(quietest 0)
  set(quietestAt "")
  foreach(line IN LISTS frames)
    string(REGEX MATCH "t: *([0-9.]+) .* M: *(-?[0-9.]+|-inf)" m "${line}")
    set(t "${CMAKE_MATCH_1}")
    if(t LESS 0.4)
      continue()
    endif()
    tenths("${CMAKE_MATCH_2}" m10)
    if(quietestAt STREQUAL "" OR m10 LESS quietest)
      set(quietest ${m10})
      set(quietestAt "${t}")
    endif()
  endforeach()
  tenths("${integrated}" i10)
  math(EXPR floor "${i10} - ${max_dip} * 10")
  if(quietestAt STREQUAL "")
    string(APPEND failures "\n  ${label}: no momentary loudness in the meter's output")
  elseif(quietest LESS floor)
    math(EXPR dip "(${i10} - ${quietest}) / 10")
    string(APPEND failures "\n  ${label}: near-silence at ${quietestAt} s, about ${dip} LU under "
                           "the track (more than ${max_dip} LU)")
  endif()
endmacro()

foreach(f IN LISTS FILES)
  get_filename_component(name "${f}" NAME)
  if(NOT EXISTS "${f}")
    string(APPEND failures "\n  ${f}: not built")
    continue()
  endif()
  meter("${name}" TRUE -i "${f}" -af ebur128=peak=true)
endforeach()

if(DEFINED UNDER)
  foreach(f UNDER OVER)
    if(NOT EXISTS "${${f}}")
      message(FATAL_ERROR "check_music.cmake: ${${f}} is not built")
    endif()
  endforeach()
  get_filename_component(under "${UNDER}" NAME)
  get_filename_component(over "${OVER}" NAME)
  # The whole of OVER, with UNDER looped under it from its start.
  meter("${under} ${UNDER_DB} dB under ${over}" FALSE
        -i "${OVER}" -stream_loop -1 -i "${UNDER}" -filter_complex
        "[1:a]volume=-${UNDER_DB}dB[u]\;[0:a][u]amix=inputs=2:duration=first:normalize=0,ebur128=peak=true")
endif()

if(NOT lowest STREQUAL "")
  tenths("${lowest}" lowest10)
  tenths("${highest}" highest10)
  math(EXPR spread "${highest10} - ${lowest10}")
  message(STATUS "spread: ${spread} tenths of a LU (${lowestName} ${lowest} .. ${highestName} ${highest})")
  if(spread GREATER 10)
    string(APPEND failures "\n  loudness differs by more than 1 LU: ${lowestName} ${lowest} LUFS, ${highestName} ${highest} LUFS")
  endif()
endif()

if(failures)
  message(FATAL_ERROR "music loudness:${failures}")
endif()
