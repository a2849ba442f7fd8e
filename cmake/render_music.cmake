# Renders one score into a seamless Ogg Vorbis loop. Run by the build (cmake/music.cmake):
#   cmake -DSCORE=x.abc -DOUT=x.ogg -DWORK=dir -DSOUNDFONT=f.sf2 -DTARGET_LUFS=-20
#         -DABC2MIDI=.. -DMFTEXT=.. -DFLUIDSYNTH=.. -DSOX=.. -DFFMPEG=.. -DOGGENC=..
#         [-DRAIN=velmora_rain -DMELODY_DB=-12 -DMELODY_LOWPASS=2400] [-DINTRO_BARS=4]
#         -P render_music.cmake
#
# 1. abc2midi turns the score into MIDI; the loop is the score's length rounded to whole bars.
# 2. FluidSynth plays it once into a float WAV, reverb and release tails included.
# 3. The tail that rings past the loop's end is mixed back onto its head, so the end flows
#    into the beginning exactly as a second pass would. With INTRO_BARS, the first bars are
#    an intro that plays once: the file carries LOOPSTART and LOOPLENGTH comments (in
#    samples), which SDL_mixer follows, and the second pass starts after the intro. There
#    the score ends its loop with the intro's last two bars, so what rings on at the loop
#    point (the intro's own tail, kept in the file) is what the loop's end leaves ringing;
#    the tail past the end is dropped.
# 4. With RAIN, the rain generator writes a loop of the same length; the score (a melody far
#    behind it) is softened and mixed under the rain.
# 5. The loop is set to the target integrated loudness (ffmpeg's EBU R128 meter), its true
#    peak is checked, and oggenc encodes it (Ogg keeps the exact length: no padding).
foreach(var SCORE OUT WORK SOUNDFONT TARGET_LUFS ABC2MIDI MFTEXT FLUIDSYNTH SOX FFMPEG OGGENC)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "render_music.cmake: ${var} is not set")
  endif()
endforeach()

set(rate 44100)
get_filename_component(name "${SCORE}" NAME_WE)
file(MAKE_DIRECTORY "${WORK}")
set(mid "${WORK}/${name}.mid")
set(take "${WORK}/${name}.take.wav")
set(head "${WORK}/${name}.head.wav")
set(tail "${WORK}/${name}.tail.wav")
set(loop "${WORK}/${name}.loop.wav")
set(mixed "${WORK}/${name}.mixed.wav")
set(level "${WORK}/${name}.level.wav")

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc STREQUAL "0")
    message(FATAL_ERROR "${name}: ${what} failed (${rc}):\n${out}\n${err}")
  endif()
  set(run_out "${out}${err}" PARENT_SCOPE)
  set(run_stdout "${out}" PARENT_SCOPE)
endfunction()

# Integrated loudness (LUFS) and true peak (dBTP) of a file, by ffmpeg's ebur128 filter.
function(measure file out_i out_tp)
  run("measuring ${file}" "${FFMPEG}" -hide_banner -nostats -i "${file}"
      -af ebur128=peak=true -f null -)
  string(REGEX MATCH "Integrated loudness:[ \t\r\n]+I:[ \t]+(-?[0-9.]+) LUFS" m "${run_out}")
  set(i "${CMAKE_MATCH_1}")
  string(REGEX MATCH "True peak:[ \t\r\n]+Peak:[ \t]+(-?[0-9.]+|-inf) dBFS" m "${run_out}")
  set(tp "${CMAKE_MATCH_1}")
  if(i STREQUAL "" OR tp STREQUAL "")
    message(FATAL_ERROR "${name}: cannot read the loudness of ${file}:\n${run_out}")
  endif()
  set(${out_i} "${i}" PARENT_SCOPE)
  set(${out_tp} "${tp}" PARENT_SCOPE)
endfunction()

# sox with a check that nothing clipped.
function(sox what)
  run("${what}" "${SOX}" ${ARGN})
  if(run_out MATCHES "clipped")
    message(FATAL_ERROR "${name}: ${what} clipped:\n${run_out}")
  endif()
endfunction()

# "-20.3" -> -203: cmake's math knows whole numbers only.
function(tenths value out)
  if(NOT value MATCHES "\\.")
    set(value "${value}.0")
  endif()
  string(REGEX REPLACE "^(-?)([0-9]+)\\.([0-9])$" "\\1\\2\\3" t "${value}")
  if(NOT t MATCHES "^-?[0-9]+$")
    message(FATAL_ERROR "${name}: not a level with one decimal: ${value}")
  endif()
  set(${out} "${t}" PARENT_SCOPE)
endfunction()

function(negate value out)
  if(value MATCHES "^-")
    string(SUBSTRING "${value}" 1 -1 value)
  else()
    set(value "-${value}")
  endif()
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

# --- 1. score to MIDI ----------------------------------------------------------------------
file(REMOVE "${mid}")
run("abc2midi" "${ABC2MIDI}" "${SCORE}" -o "${mid}")
if(run_out MATCHES "(^|\n)[^\n]*(Error|error)[^\n]*")
  message(FATAL_ERROR "${name}: abc2midi reports a fault in the score:\n${run_out}")
endif()
if(run_out MATCHES "Warning")
  message(WARNING "${name}: abc2midi:\n${run_out}")
endif()
if(NOT EXISTS "${mid}")
  message(FATAL_ERROR "${name}: abc2midi wrote no MIDI file:\n${run_out}")
endif()

run("mftext" "${MFTEXT}" "${mid}")
set(events "${run_out}")
string(REGEX MATCH "division=([0-9]+)" m "${events}")
set(division "${CMAKE_MATCH_1}")
string(REGEX MATCHALL "microseconds-per-MIDI-quarter-note=[0-9]+" tempos "${events}")
list(REMOVE_DUPLICATES tempos)
list(LENGTH tempos ntempos)
if(NOT ntempos EQUAL 1 OR division STREQUAL "")
  message(FATAL_ERROR "${name}: a score must keep one tempo throughout (found: ${tempos})")
endif()
string(REGEX MATCH "[0-9]+$" usPerQuarter "${tempos}")
string(REGEX MATCHALL "Time signature=[0-9]+/[0-9]+" sigs "${events}")
list(REMOVE_DUPLICATES sigs)
list(LENGTH sigs nsigs)
if(NOT nsigs EQUAL 1)
  message(FATAL_ERROR "${name}: a score must keep one metre throughout (found: ${sigs})")
endif()
string(REGEX MATCH "([0-9]+)/([0-9]+)" m "${sigs}")
math(EXPR barTicks "${division} * 4 * ${CMAKE_MATCH_1} / ${CMAKE_MATCH_2}")
# The last end of track, rounded to the nearest bar (abc2midi leaves a few ticks over).
string(REGEX MATCHALL "Time=[0-9]+  Meta event, end of track" ends "${events}")
set(endTicks 0)
foreach(e IN LISTS ends)
  string(REGEX MATCH "[0-9]+" t "${e}")
  if(t GREATER endTicks)
    set(endTicks ${t})
  endif()
endforeach()
math(EXPR bars "(${endTicks} + ${barTicks} / 2) / ${barTicks}")
if(bars LESS 1)
  message(FATAL_ERROR "${name}: the score is empty")
endif()
# Samples = bars * barTicks / division * usPerQuarter / 1e6 * rate, rounded.
math(EXPR loopSamples "(${bars} * ${barTicks} * ${usPerQuarter} / ${division} * ${rate} / 1000 + 500) / 1000")
math(EXPR ms "${loopSamples} * 1000 / ${rate}")
set(introSamples 0)
if(DEFINED INTRO_BARS)
  if(NOT INTRO_BARS MATCHES "^[1-9][0-9]*$" OR NOT INTRO_BARS LESS bars)
    message(FATAL_ERROR "${name}: an intro of ${INTRO_BARS} bars does not fit ${bars} bars")
  endif()
  math(EXPR introSamples "(${INTRO_BARS} * ${barTicks} * ${usPerQuarter} / ${division} * ${rate} / 1000 + 500) / 1000")
endif()
message(STATUS "${name}: ${bars} bars, ${loopSamples} samples (${ms} ms), the loop from sample ${introSamples}")

# --- 2. one pass through FluidSynth --------------------------------------------------------
file(REMOVE "${take}")
run("fluidsynth" "${FLUIDSYNTH}" -n -i -q -r ${rate} -g 0.4 -T wav -O float
    -o synth.reverb.room-size=0.6 -o synth.reverb.damp=0.4 -o synth.reverb.width=0.8
    -o synth.reverb.level=0.7 -o synth.chorus.active=0
    -F "${take}" "${SOUNDFONT}" "${mid}")
if(NOT EXISTS "${take}")
  message(FATAL_ERROR "${name}: fluidsynth wrote nothing:\n${run_out}")
endif()
set(float -e floating-point -b 32)
if(DEFINED MELODY_LOWPASS)
  # A melody far behind the rain loses its brightness. The filter runs over the whole take,
  # before the fold below, so the fold stays exact.
  set(soft "${WORK}/${name}.soft.wav")
  sox("softening" "${take}" ${float} "${soft}" lowpass ${MELODY_LOWPASS} lowpass ${MELODY_LOWPASS})
  file(RENAME "${soft}" "${take}")
endif()
run("soxi" "${SOX}" --i -s "${take}")
string(STRIP "${run_stdout}" takeSamples)
math(EXPR tailSamples "${takeSamples} - ${loopSamples}")
if(tailSamples GREATER loopSamples)
  message(FATAL_ERROR "${name}: the release tail is longer than the loop")
endif()

# --- 3. fold the tail onto the head ---------------------------------------------------------
if(introSamples GREATER 0)
  sox("cutting the loop" "${take}" ${float} "${loop}" pad 0 ${loopSamples}s trim 0 ${loopSamples}s)
elseif(tailSamples GREATER 0)
  sox("cutting the loop" "${take}" ${float} "${head}" trim 0 ${loopSamples}s)
  sox("cutting the tail" "${take}" ${float} "${tail}" trim ${loopSamples}s)
  sox("folding the tail" -m -v 1 "${head}" -v 1 "${tail}" ${float} "${loop}")
else()
  # A score whose sound ends before its last bar still makes a whole loop.
  sox("padding" "${take}" ${float} "${loop}" pad 0 ${loopSamples}s trim 0 ${loopSamples}s)
endif()

# --- 4. the rain over the score -------------------------------------------------------------
if(DEFINED RAIN)
  if(NOT DEFINED MELODY_DB)
    set(MELODY_DB -12)
  endif()
  set(rain "${WORK}/${name}.rain.wav")
  set(far "${WORK}/${name}.far.wav")
  run("rain" "${RAIN}" "${rain}" ${loopSamples} ${rate})
  # The melody sits MELODY_DB under the rain, by their integrated loudness.
  measure("${rain}" rainI rainTp)
  measure("${loop}" melI melTp)
  negate("${melI}" up)
  sox("placing the melody" "${loop}" ${float} "${far}" gain ${MELODY_DB} gain ${rainI} gain ${up})
  sox("mixing the rain" -m -v 1 "${rain}" -v 1 "${far}" ${float} "${mixed}")
  file(RENAME "${mixed}" "${loop}")
endif()

# --- 5. loudness, then Ogg Vorbis -----------------------------------------------------------
measure("${loop}" loopI loopTp)
negate("${loopI}" up)
# The lowering comes first, so nothing clips on the way. The encoder drops what lies above
# its band, which moves the loudness a little: a second pass corrects for that.
set(extra 0)
foreach(pass 1 2)
  sox("levelling" "${loop}" ${float} "${level}" gain ${TARGET_LUFS} gain ${up} gain ${extra})
  measure("${level}" levelI levelTp)
  if(NOT levelTp LESS -1.2)
    message(FATAL_ERROR "${name}: true peak ${levelTp} dBTP at ${levelI} LUFS; the score is too "
                        "peaky for the loudness target (lower its loudest notes)")
  endif()
  file(REMOVE "${OUT}.part")
  set(comments "")
  if(introSamples GREATER 0)
    math(EXPR loopLength "${loopSamples} - ${introSamples}")
    set(comments -c "LOOPSTART=${introSamples}" -c "LOOPLENGTH=${loopLength}")
  endif()
  run("oggenc" "${OGGENC}" -Q -q 6 ${comments} -o "${OUT}.part" "${level}")
  measure("${OUT}.part" outI outTp)
  # extra = target - outI (one decimal, as the meter prints it)
  tenths("${TARGET_LUFS}" t10)
  tenths("${outI}" o10)
  math(EXPR d10 "${t10} - ${o10}")
  if(d10 EQUAL 0)
    break()
  endif()
  math(EXPR whole "${d10} / 10")
  math(EXPR frac "${d10} % 10")
  if(frac LESS 0)
    math(EXPR frac "-${frac}")
  endif()
  if(d10 LESS 0 AND whole EQUAL 0)
    set(whole "-0")
  endif()
  set(extra "${whole}.${frac}")
endforeach()
file(RENAME "${OUT}.part" "${OUT}")
message(STATUS "${name}: ${outI} LUFS integrated, true peak ${outTp} dBTP")
# The WAV and MIDI steps are not needed once the loop is encoded: the build keeps the Ogg only.
file(GLOB leftovers "${WORK}/${name}.*")
if(leftovers)
  file(REMOVE ${leftovers})
endif()
