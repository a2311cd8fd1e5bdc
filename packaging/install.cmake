# Installs Velmora as a desktop program: the binary, its menu entry, its
# icon in the hicolor theme, its AppStream description and its manual page.
# debian/ builds the Debian package from this layout; the Debian-only steps
# (compressing the manual page, stripping, the copyright file and the
# changelog in the documentation folder) are debhelper's.
#
# Velmora is a game: it does nothing but pick numbers to play the lottery
# with, like a dice roller. So, as Debian files games, the program goes to
# games/ (on the PATH of every Debian session) and its manual page to
# section 6; the menu entry lists it under Game and debian/control puts the
# package in the section "games".
include(GNUInstallDirs)
set(VELMORA_INSTALL_GAMESDIR games CACHE STRING "Where the program is installed, under the prefix")

set(VELMORA_APP_ID org.example.Velmora)

# The theme wants PNG pictures; they are made from the icon's XPM sources
# at build time, so the installed icon is the program's own.
add_executable(xpm2png tools/xpm2png.cpp)
target_link_libraries(xpm2png PRIVATE Qt6::Gui)
foreach(size 16 32)
    set(png ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}x${size}/${VELMORA_APP_ID}.png)
    add_custom_command(OUTPUT ${png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}x${size}
        COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
                $<TARGET_FILE:xpm2png> ${CMAKE_CURRENT_SOURCE_DIR}/resources/velmora-${size}.xpm ${png}
        DEPENDS xpm2png ${CMAKE_CURRENT_SOURCE_DIR}/resources/velmora-${size}.xpm
        VERBATIM)
    list(APPEND velmora_icon_pngs ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(velmora_icons ALL DEPENDS ${velmora_icon_pngs})

install(TARGETS velmora RUNTIME DESTINATION ${VELMORA_INSTALL_GAMESDIR})
install(FILES packaging/velmora.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES packaging/${VELMORA_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/${VELMORA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES resources/velmora.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${VELMORA_APP_ID}.svg)
