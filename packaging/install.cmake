# Installs Velmora as a desktop program: the binary, its menu entry, its
# icon in the hicolor theme, its AppStream description, its manual page and
# the copyright and changelog a Debian package carries; CPack turns the same
# layout into a .deb.
#
# Velmora is a game: it does nothing but pick numbers to play the lottery
# with, like a dice roller. So, as Debian files games, the program goes to
# games/ (on the PATH of every Debian session), its manual page to section 6
# and the package to the section "games"; the menu entry lists it under Game.
include(GNUInstallDirs)
set(VELMORA_INSTALL_GAMESDIR games CACHE STRING "Where the program is installed, under the prefix")
# Debian names the documentation folder after the package, in lower case.
set(VELMORA_INSTALL_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/velmora)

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

# Debian wants the manual page and the changelog compressed with gzip -9n:
# the best compression, and no name or time stamp, so the same sources
# always give the same bytes.
find_program(VELMORA_GZIP gzip REQUIRED)
foreach(doc velmora.6 changelog)
    set(gz ${CMAKE_CURRENT_BINARY_DIR}/packaging/${doc}.gz)
    add_custom_command(OUTPUT ${gz}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/packaging
        COMMAND sh -c "\"$1\" -9n -c \"$2\" > \"$3\"" sh ${VELMORA_GZIP}
                ${CMAKE_CURRENT_SOURCE_DIR}/packaging/${doc} ${gz}
        DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/packaging/${doc}
        VERBATIM)
    list(APPEND velmora_docs_gz ${gz})
endforeach()
add_custom_target(velmora_docs ALL DEPENDS ${velmora_docs_gz})

install(TARGETS velmora RUNTIME DESTINATION ${VELMORA_INSTALL_GAMESDIR})
# A stripping install (CPack's) also drops the compiler's version notes, as
# Debian's own packaging tools do.
install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
        execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${VELMORA_INSTALL_GAMESDIR}/$<TARGET_FILE_NAME:velmora>\"
            COMMAND_ERROR_IS_FATAL ANY)
    endif()")
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/velmora.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES packaging/copyright ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog.gz
        DESTINATION ${VELMORA_INSTALL_DOCDIR})
install(FILES packaging/${VELMORA_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/${VELMORA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES resources/velmora.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${VELMORA_APP_ID}.svg)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VENDOR "Orvandel")
set(CPACK_PACKAGE_CONTACT "Orvandel <orvandel@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "random column picker for the 6-of-49 lottery")
set(CPACK_PACKAGE_DESCRIPTION [[
Velmora draws columns for a lottery in which six numbers out of 49 are
picked. Each press of its Play button draws six different numbers from
1 to 49, highlights them on a board of the 49 numbers, shows them in
ascending order and counts the columns played until Reset.

The interface is in Turkish; every control is named for screen readers.]])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The package holds the program stripped of its debugging information; the
# build tree keeps the full one for the tests and the benchmarks.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The font that stands in for Tahoma, with the Turkish letters.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2")
# Native windows on a Wayland desktop; without it Qt falls back to XWayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
include(CPack)
