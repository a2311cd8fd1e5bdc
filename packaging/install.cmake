# Installs Velmora as a desktop program: the binary, its menu entry, its
# icon in the hicolor theme and its AppStream description; CPack turns the
# same layout into a .deb.
include(GNUInstallDirs)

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

install(TARGETS velmora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES packaging/${VELMORA_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/${VELMORA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES resources/velmora.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${VELMORA_APP_ID}.svg)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VENDOR "Orvandel")
set(CPACK_PACKAGE_CONTACT "Orvandel <orvandel@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "6/49 loto için rastgele kolon seçer")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The font that stands in for Tahoma, with the Turkish letters.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2")
include(CPack)
