# Most of what a file of Velmora costs to compile is parsing Qt's headers.
# The developer's build and the sanitizer build (scripts/build.sh and
# scripts/sanitize.sh) parse the common ones once a build: one precompiled
# header for the program and its libraries, one for the Qt Test programs,
# each made by a target of its own and reused by every target that shares
# its compiler definitions (clang refuses a precompiled header made with a
# definition the file being compiled lacks or defines otherwise, so each
# maker has exactly the definitions its users have in common). The Debian
# package is built with Debian's flags alone, without them.
option(VELMORA_PRECOMPILED_HEADERS "Parse Qt's common headers once a build" OFF)

set(velmora_widgets_headers
    <QApplication> <QGuiApplication> <QWidget> <QWindow> <QPainter> <QPointer>
    <QTimer> <QString> <QList> <QIcon> <QFont> <QFileInfo>
    <algorithm> <functional> <memory>)
set(velmora_tests_headers
    ${velmora_widgets_headers}
    <QTest> <QMessageBox> <QScopeGuard> <QUrl>
    <cmath> <limits> <optional> <set>)

# velmora_share_qt_headers(widgets|tests TARGET...): the targets compile
# with the program's (widgets) or the tests' (tests) precompiled header.
# The first call of each kind makes the target that owns it, in the
# caller's folder: the tests' header carries that folder in Qt Test's
# definitions, so its users must stand in the same folder. A target with C
# files as well (the desktop room's Wayland protocols) cannot reuse a
# header made for C++ alone, and compiles as it is.
function(velmora_share_qt_headers kind)
    if(NOT VELMORA_PRECOMPILED_HEADERS)
        return()
    endif()
    set(owner velmora_${kind}_qt_headers)
    if(NOT TARGET ${owner})
        set(source ${CMAKE_CURRENT_BINARY_DIR}/${owner}.cpp)
        file(WRITE ${source} "// The precompiled header's maker; it compiles nothing of its own.\n")
        add_library(${owner} OBJECT ${source})
        set_target_properties(${owner} PROPERTIES AUTOMOC OFF AUTORCC OFF UNITY_BUILD OFF)
        # QT_NO_KEYWORDS comes to every user through the runtime's language
        # library; Qt's own definitions through the modules linked.
        target_compile_definitions(${owner} PRIVATE QT_NO_KEYWORDS)
        if(kind STREQUAL "tests")
            target_link_libraries(${owner} PRIVATE Qt6::Test Qt6::Widgets)
        else()
            target_link_libraries(${owner} PRIVATE Qt6::Widgets)
        endif()
        target_precompile_headers(${owner} PRIVATE ${velmora_${kind}_headers})
    endif()
    foreach(target IN LISTS ARGN)
        target_precompile_headers(${target} REUSE_FROM ${owner})
    endforeach()
endfunction()
