# Makes the two thumbnails of one card from its rendered picture: the face the draw results
# show (a wide cut round the card's main head) and the album slot of an owned card (a taller
# cut over a caption band, in the rarity's frame colour). Each is drawn by librsvg from a
# small SVG laid over the picture and written as a look of the card's step.
# Run as: cmake -DSVG=<g-*.svg> -DPNG=<its 600x800 render> -DOUT=<looks folder> -DCODE=n|r|sr|ssr
#               -DCARD=<k> -DRSVG=<rsvg-convert> -P card_thumbnails.cmake
cmake_policy(SET CMP0054 NEW)
foreach(var SVG PNG OUT CODE CARD RSVG)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "card_thumbnails.cmake: ${var} is not set")
  endif()
endforeach()

# data-thumb="x y r" on the picture's root: its main head's centre and how far the hair reaches
# above it (else the picture's middle); the cuts start a little above the hair.
file(READ "${SVG}" head LIMIT 600)
set(hx 300)
set(hy 330)
set(hr 90)
if(head MATCHES "data-thumb=\"(-?[0-9]+) (-?[0-9]+)( [0-9]+)?\"")
  set(hx ${CMAKE_MATCH_1})
  set(hy ${CMAKE_MATCH_2})
  if(CMAKE_MATCH_3)
    string(STRIP "${CMAKE_MATCH_3}" hr)
  endif()
endif()

# A cut of w x h picture units centred at (cx, cy), kept inside the picture.
function(cut out cx cy w h)
  math(EXPR x "${cx} - ${w} / 2")
  math(EXPR y "${cy} - ${h} / 2")
  math(EXPR maxx "600 - ${w}")
  math(EXPR maxy "800 - ${h}")
  foreach(v x y)
    if(${v} LESS 0)
      set(${v} 0)
    endif()
  endforeach()
  if(x GREATER maxx)
    set(x ${maxx})
  endif()
  if(y GREATER maxy)
    set(y ${maxy})
  endif()
  set(${out} "${x} ${y} ${w} ${h}" PARENT_SCOPE)
endfunction()

set(frame_n "#8cc8ee")
set(frame_r "#6cc89e")
set(frame_sr "#a48ce0")
set(frame_ssr "#e0a93a")
set(colour "${frame_${CODE}}")
if(NOT colour)
  message(FATAL_ERROR "card_thumbnails.cmake: unknown rarity '${CODE}'")
endif()
math(EXPR step "${CARD} + 1")
get_filename_component(png_name "${PNG}" NAME)
get_filename_component(work "${PNG}" DIRECTORY)
get_filename_component(stem "${PNG}" NAME_WE)
set(picture "<image href=\"${png_name}\" x=\"0\" y=\"0\" width=\"600\" height=\"800\"/>")
set(svg_open "<svg xmlns=\"http://www.w3.org/2000/svg\"")

# The face: 80 x 45, the cut round the head.
math(EXPR fy "${hy} - ${hr} - 14 + 135")
cut(face_cut ${hx} ${fy} 480 270)
set(face_svg "${svg_open} width=\"240\" height=\"135\" viewBox=\"0 0 80 45\"><defs><clipPath id=\"c\"><rect width=\"80\" height=\"45\" rx=\"6\"/></clipPath></defs><g clip-path=\"url(#c)\"><svg width=\"80\" height=\"45\" viewBox=\"${face_cut}\" preserveAspectRatio=\"xMidYMid slice\">${picture}</svg></g><rect x=\"0.75\" y=\"0.75\" width=\"78.5\" height=\"43.5\" rx=\"5.5\" fill=\"none\" stroke=\"${colour}\" stroke-width=\"1.5\"/></svg>\n")

# The slot: 100 x 120, the picture in the upper 88 x 74, the caption below it on white.
math(EXPR sy "${hy} - ${hr} - 16 + 168")
cut(slot_cut ${hx} ${sy} 400 336)
set(slot_svg "${svg_open} width=\"160\" height=\"192\" viewBox=\"0 0 100 120\"><defs><clipPath id=\"c\"><rect x=\"6\" y=\"6\" width=\"88\" height=\"74\" rx=\"8\"/></clipPath></defs><rect x=\"2\" y=\"2\" width=\"96\" height=\"116\" rx=\"12\" fill=\"#ffffff\" stroke=\"${colour}\" stroke-width=\"3\"/><g clip-path=\"url(#c)\"><svg x=\"6\" y=\"6\" width=\"88\" height=\"74\" viewBox=\"${slot_cut}\" preserveAspectRatio=\"xMidYMid slice\">${picture}</svg></g><rect x=\"6\" y=\"6\" width=\"88\" height=\"74\" rx=\"8\" fill=\"none\" stroke=\"${colour}\" stroke-width=\"1.2\" opacity=\"0.8\"/></svg>\n")

file(MAKE_DIRECTORY "${OUT}")
foreach(kind face slot)
  if(kind STREQUAL "face")
    set(look "card.g.${CODE}-${step}.png")
  else()
    set(look "galbum.card.${CODE}-${step}.png")
  endif()
  set(src "${work}/${stem}.${kind}.svg")
  file(WRITE "${src}" "${${kind}_svg}")
  # Written beside the target and renamed, so an interrupted build leaves no half picture.
  execute_process(COMMAND "${RSVG}" --format png --output "${OUT}/${look}.tmp" "${src}"
                  RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    file(REMOVE "${OUT}/${look}.tmp")
    message(FATAL_ERROR "card_thumbnails.cmake: cannot draw ${look}: ${err}")
  endif()
  file(RENAME "${OUT}/${look}.tmp" "${OUT}/${look}")
endforeach()
