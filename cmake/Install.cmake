# What `cmake --install` puts where, and the Debian package CPack makes of it. The installed
# game finds its resources from its own folder: <prefix>/bin/../share/crewroll.
include(GNUInstallDirs)

set(CREWROLL_APP_ID io.github.crewroll.Crewroll)
set(CREWROLL_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)
# One drawing for the launcher and the window (which loads it from the resources).
set(CREWROLL_ICON_SVG ${CMAKE_SOURCE_DIR}/resources/Icon/crewroll.svg)

install(TARGETS crewroll RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/ DESTINATION ${CMAKE_INSTALL_DATADIR}/crewroll)
install(FILES ${CREWROLL_PACKAGING_DIR}/${CREWROLL_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The release in the metainfo is the project's version.
configure_file(${CREWROLL_PACKAGING_DIR}/${CREWROLL_APP_ID}.metainfo.xml
               ${CMAKE_BINARY_DIR}/packaging/${CREWROLL_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${CREWROLL_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The icon: the drawing itself, and the fixed sizes launchers without SVG support look for,
# rasterised from it at build time when rsvg-convert (librsvg2-bin) is there.
install(FILES ${CREWROLL_ICON_SVG}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
find_program(RSVG_CONVERT rsvg-convert)
if(RSVG_CONVERT)
  set(icon_pngs)
  foreach(size 16 32 48 64 128 256)
    set(png ${CMAKE_BINARY_DIR}/packaging/icons/${size}x${size}/crewroll.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging/icons/${size}x${size}
      COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} ${CREWROLL_ICON_SVG} -o ${png}
      DEPENDS ${CREWROLL_ICON_SVG}
      VERBATIM)
    list(APPEND icon_pngs ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  add_custom_target(crewroll_icons ALL DEPENDS ${icon_pngs})
else()
  message(STATUS "rsvg-convert not found: only the scalable icon is installed")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME crewroll)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Crewroll developers")
set(CPACK_PACKAGE_CONTACT "The Crewroll developers <crewroll@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Turn-based dice game: a starship's crew of six dice against threats")
set(CPACK_PACKAGE_DESCRIPTION
    "Crewroll is a single-player, turn-based dice game. The crew of a starship is six dice, rolled each round against a deck of threat cards.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# dpkg-shlibdeps (dpkg-dev) finds the SDL libraries the executable links. SDL2_image and
# fontconfig are opened at run time instead (ImageLibrary, FontconfigLibrary), so it does not
# see them, and the font is a file the game opens: those three are named here (SDL2_image from
# 2.6, the first with IMG_LoadSizedSVG_RW).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libsdl2-image-2.0-0 (>= 2.6.0), libfontconfig1")
include(CPack)
