# Installing the game as a desktop game, and its Debian package.
#   <prefix>/bin/velmora (<prefix>/games/velmora when the prefix is /usr, as Debian has it)
#   <prefix>/share/velmora/{looks,cards,music}     the data, found from ../share/velmora
#   <prefix>/share/applications/<id>.desktop        the menu entry
#   <prefix>/share/metainfo/<id>.metainfo.xml       AppStream metadata
#   <prefix>/share/icons/hicolor/<n>x<n>/apps/<id>.png and scalable/apps/<id>.svg
#   <prefix>/share/doc/velmora/{copyright,changelog.gz}
# Build intermediates (the music's MIDI and WAV files, the card PNGs) are never installed.
set(VELMORA_APP_ID "io.github.velmora.Velmora" CACHE STRING "Reverse-DNS id of the desktop entry, icons and metadata")
set(VELMORA_HOMEPAGE "https://velmora-games.example/" CACHE STRING "Home page named in the AppStream metadata")
set(VELMORA_SCREENSHOT_URL "https://velmora-games.example/screenshots/park.png" CACHE STRING
    "Address of the screenshot named in the AppStream metadata")
set(VELMORA_MAINTAINER "velmora developers <dev@velmora-games.example>" CACHE STRING "Maintainer of the Debian package")
set(VELMORA_RELEASE_DATE "2027-01-03")
set(VELMORA_RELEASE_DATE_RFC "Sun, 03 Jan 2027 00:00:00 +0000")

set(pkg_src "${PROJECT_SOURCE_DIR}/packaging")
set(pkg_out "${PROJECT_BINARY_DIR}/packaging")
configure_file("${pkg_src}/velmora.desktop.in" "${pkg_out}/${VELMORA_APP_ID}.desktop" @ONLY)
configure_file("${pkg_src}/velmora.metainfo.xml.in" "${pkg_out}/${VELMORA_APP_ID}.metainfo.xml" @ONLY)
configure_file("${pkg_src}/changelog.in" "${pkg_out}/changelog" @ONLY)

# The icon drawn at each size the menus ask for, and the Debian changelog compressed as
# Debian keeps it.
find_program(VELMORA_GZIP gzip REQUIRED)
find_program(VELMORA_RSVG_CONVERT rsvg-convert REQUIRED)
set(VELMORA_ICON_SIZES 48 128 256 512)
set(icon_files "")
foreach(px IN LISTS VELMORA_ICON_SIZES)
  set(png "${pkg_out}/icons/${px}/${VELMORA_APP_ID}.png")
  add_custom_command(
    OUTPUT "${png}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${pkg_out}/icons/${px}"
    COMMAND "${VELMORA_RSVG_CONVERT}" --width ${px} --height ${px} --format png --output "${png}" "${pkg_src}/icon.svg"
    DEPENDS "${pkg_src}/icon.svg"
    COMMENT "Drawing the ${px} px icon"
    VERBATIM)
  list(APPEND icon_files "${png}")
endforeach()
add_custom_command(
  OUTPUT "${pkg_out}/changelog.gz"
  COMMAND "${VELMORA_GZIP}" -9 -n -c "${pkg_out}/changelog" > "${pkg_out}/changelog.gz"
  DEPENDS "${pkg_out}/changelog"
  COMMENT "Compressing the package's changelog")
add_custom_target(velmora_packaging ALL DEPENDS ${icon_files} "${pkg_out}/changelog.gz")

# Folders made by the install are readable by everyone, whatever the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# Debian keeps games in /usr/games; the prefix is known only when installing (cpack installs
# with DESTDIR and the prefix /usr), so the folder is chosen then.
install(CODE "
  if(NOT DEFINED VELMORA_BINDIR)
    if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
      set(VELMORA_BINDIR games)
    else()
      set(VELMORA_BINDIR bin)
    endif()
  endif()")
install(TARGETS velmora RUNTIME DESTINATION "\${VELMORA_BINDIR}")
set(data share/velmora)
install(FILES ${VELMORA_LOOK_FILES} DESTINATION ${data}/looks)
install(DIRECTORY "${VELMORA_CARD_DIR}/" DESTINATION ${data}/cards FILES_MATCHING PATTERN "*.jpg")
install(DIRECTORY "${VELMORA_CARD_LOOKS_DIR}/" DESTINATION ${data}/card-looks FILES_MATCHING PATTERN "*.png")
install(FILES ${VELMORA_MUSIC_FILES} DESTINATION ${data}/music)
install(FILES "${pkg_out}/${VELMORA_APP_ID}.desktop" DESTINATION share/applications)
install(FILES "${pkg_out}/${VELMORA_APP_ID}.metainfo.xml" DESTINATION share/metainfo)
foreach(px IN LISTS VELMORA_ICON_SIZES)
  install(FILES "${pkg_out}/icons/${px}/${VELMORA_APP_ID}.png" DESTINATION share/icons/hicolor/${px}x${px}/apps)
endforeach()
install(FILES "${pkg_src}/icon.svg" DESTINATION share/icons/hicolor/scalable/apps RENAME ${VELMORA_APP_ID}.svg)
install(FILES "${pkg_src}/copyright" "${pkg_out}/changelog.gz" DESTINATION share/doc/velmora)

# --- the Debian package: cpack -G DEB ------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "the velmora developers")
set(CPACK_PACKAGE_CONTACT "${VELMORA_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "food cart and romance game in Simplified Chinese")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "The heroine runs the food cart she took over from her parents in a park.
Swipe customers to the counter for coins, and get to know the six boys who
walk among them: talk with them, give them gifts and open their stories.
There is a cart shop, a card gacha with an album, and an album that replays
the stories already seen.")
set(CPACK_PACKAGE_DIRECTORY "${PROJECT_BINARY_DIR}/package")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VELMORA_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${VELMORA_HOMEPAGE}")
# The libraries from what the program links; the fonts it draws its text with, found
# through fontconfig at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-cjk, fonts-dejavu-core")
include(CPack)
