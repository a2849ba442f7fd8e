# The game's own music. Each score in music/ (ABC notation) is rendered at build time into
# an Ogg Vorbis loop in ${VELMORA_MUSIC_DIR}: abc2midi, FluidSynth with the MuseScore General
# soundfont (uncompressed), sox and ffmpeg to fold, level and measure, oggenc to encode
# (cmake/render_music.cmake). A track is rendered again only when its score, the render
# script, this file, the soundfont or the rain generator changed. The rendered files are
# build output, not sources.
set(VELMORA_MUSIC_SRC "${PROJECT_SOURCE_DIR}/music")
set(VELMORA_MUSIC_DIR "${PROJECT_BINARY_DIR}/music")
# Every track is set to this integrated loudness (EBU R128's level), under the synthesised
# sound effects: their momentary loudness is -14 to -22 LUFS, their peaks -2 to -15 dBFS,
# so a tap or a coin is heard over the music and the music sits under the dialogue.
set(VELMORA_MUSIC_LUFS -23)
# A rain talk lays the rain over the park's music. While another track plays with it, the
# desktop plays the rain this many dB softer, so that the two together measure within 1 LU
# of a track alone (a rain scene plays the rain alone, at the full level).
set(VELMORA_RAIN_UNDER_MUSIC_DB 8)

set(music_tools_hint "run scripts/install-deps.sh to install the music tools")
foreach(tool abc2midi mftext fluidsynth sox ffmpeg oggenc)
  string(TOUPPER "${tool}" var)
  find_program(VELMORA_${var} ${tool})
  if(NOT VELMORA_${var})
    message(FATAL_ERROR "${tool} not found: ${music_tools_hint}")
  endif()
endforeach()
# The uncompressed one: the compressed one is smaller to install, but FluidSynth decodes
# it in full at every start, which makes each track slower to render.
find_file(VELMORA_MUSIC_SOUNDFONT NAMES MuseScore_General_Full.sf2
  PATHS /usr/share/sounds/sf2 /usr/share/soundfonts NO_DEFAULT_PATH)
if(NOT VELMORA_MUSIC_SOUNDFONT)
  message(FATAL_ERROR "no MuseScore General soundfont (musescore-general-soundfont-lossless): "
                      "${music_tools_hint}")
endif()

# The rain is synthesised by the project's own generator.
add_executable(velmora_rain "${VELMORA_MUSIC_SRC}/rain.cpp")
target_link_libraries(velmora_rain PRIVATE velmora_warnings)

set(VELMORA_MUSIC_FILES "")
# velmora_track(NAME [RAIN] [MELODY_DB DB] [MELODY_LOWPASS HZ] [INTRO_BARS N]):
# music/NAME.abc -> NAME.ogg; with INTRO_BARS the first N bars play once, the rest loops.
function(velmora_track name)
  cmake_parse_arguments(T "RAIN" "MELODY_DB;MELODY_LOWPASS;INTRO_BARS" "" ${ARGN})
  set(score "${VELMORA_MUSIC_SRC}/${name}.abc")
  set(out "${VELMORA_MUSIC_DIR}/${name}.ogg")
  set(extra "")
  set(deps "${score}" "${PROJECT_SOURCE_DIR}/cmake/render_music.cmake"
           "${PROJECT_SOURCE_DIR}/cmake/music.cmake" "${VELMORA_MUSIC_SOUNDFONT}")
  if(T_RAIN)
    list(APPEND extra -DRAIN=$<TARGET_FILE:velmora_rain>)
    list(APPEND deps velmora_rain)
  endif()
  if(DEFINED T_MELODY_DB)
    list(APPEND extra -DMELODY_DB=${T_MELODY_DB})
  endif()
  if(DEFINED T_MELODY_LOWPASS)
    list(APPEND extra -DMELODY_LOWPASS=${T_MELODY_LOWPASS})
  endif()
  if(DEFINED T_INTRO_BARS)
    list(APPEND extra -DINTRO_BARS=${T_INTRO_BARS})
  endif()
  add_custom_command(
    OUTPUT "${out}"
    COMMAND "${CMAKE_COMMAND}" -DSCORE=${score} -DOUT=${out}
            -DWORK=${PROJECT_BINARY_DIR}/music-work -DSOUNDFONT=${VELMORA_MUSIC_SOUNDFONT}
            -DTARGET_LUFS=${VELMORA_MUSIC_LUFS}
            -DABC2MIDI=${VELMORA_ABC2MIDI} -DMFTEXT=${VELMORA_MFTEXT}
            -DFLUIDSYNTH=${VELMORA_FLUIDSYNTH} -DSOX=${VELMORA_SOX} -DFFMPEG=${VELMORA_FFMPEG}
            -DOGGENC=${VELMORA_OGGENC} ${extra}
            -P "${PROJECT_SOURCE_DIR}/cmake/render_music.cmake"
    DEPENDS ${deps}
    COMMENT "Rendering the music: ${name}"
    VERBATIM)
  set(VELMORA_MUSIC_FILES ${VELMORA_MUSIC_FILES} "${out}" PARENT_SCOPE)
endfunction()

velmora_track(bgm1 INTRO_BARS 4)
velmora_track(bgm8)
velmora_track(bgm10)
velmora_track(bgm12)
velmora_track(ame RAIN MELODY_DB -11 MELODY_LOWPASS 2600)

add_custom_target(velmora_music ALL DEPENDS ${VELMORA_MUSIC_FILES})
add_dependencies(velmora velmora_music)
# The desktop finds the rendered tracks in the "music" folder beside the game in the build.

if(TARGET velmora_sdl)
  target_compile_definitions(velmora_sdl PRIVATE
    VELMORA_RAIN_UNDER_MUSIC_DB=${VELMORA_RAIN_UNDER_MUSIC_DB})
endif()

# Loudness of the rendered tracks, measured again from the files the game plays, and of the
# rain over the park's music as a rain talk plays them.
add_test(NAME music.loudness
  COMMAND "${CMAKE_COMMAND}" -DFFMPEG=${VELMORA_FFMPEG} "-DFILES=${VELMORA_MUSIC_FILES}"
          -DUNDER=${VELMORA_MUSIC_DIR}/ame.ogg -DOVER=${VELMORA_MUSIC_DIR}/bgm1.ogg
          -DUNDER_DB=${VELMORA_RAIN_UNDER_MUSIC_DB}
          -P "${PROJECT_SOURCE_DIR}/cmake/check_music.cmake")
set_tests_properties(music.loudness PROPERTIES LABELS music TIMEOUT 120)
