#include "x11functions.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace runtime {

namespace {

// The Motif hints: flags, functions, decorations, input mode, status.
constexpr int kHintsLength = 5;
constexpr uint32_t kGivesFunctions = 1u << 0;
constexpr uint32_t kGivesDecorations = 1u << 1;

constexpr uint32_t kMove = 1u << 2;
constexpr uint32_t kMinimize = 1u << 3;
constexpr uint32_t kMaximize = 1u << 4;
constexpr uint32_t kClose = 1u << 5;

constexpr uint32_t kBorder = 1u << 1;
constexpr uint32_t kTitle = 1u << 3;
constexpr uint32_t kMenu = 1u << 4;
constexpr uint32_t kMinimizeButton = 1u << 5;
constexpr uint32_t kMaximizeButton = 1u << 6;

} // namespace

void DeclareX11Functions(QWindow &window, bool minimize, bool maximize, bool close)
{
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return;
    xcb_connection_t *connection = x11->connection();
    static constexpr char kName[] = "_MOTIF_WM_HINTS";
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof kName - 1, kName), nullptr),
        &std::free);
    if (!atom)
        return;
    const xcb_atom_t motif = atom->atom;
    const auto id = static_cast<xcb_window_t>(window.winId());

    uint32_t hints[kHintsLength] = {kGivesFunctions | kGivesDecorations, kMove, kBorder | kTitle | kMenu, 0, 0};
    if (minimize) {
        hints[1] |= kMinimize;
        hints[2] |= kMinimizeButton;
    }
    if (maximize) {
        hints[1] |= kMaximize;
        hints[2] |= kMaximizeButton;
    }
    if (close)
        hints[1] |= kClose;

    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> current(
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, id, motif, motif, 0, kHintsLength),
                               nullptr),
        &std::free);
    if (current && current->format == 32 && xcb_get_property_value_length(current.get()) == sizeof hints
        && std::memcmp(xcb_get_property_value(current.get()), hints, sizeof hints) == 0)
        return;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, motif, motif, 32, kHintsLength, hints);
    xcb_flush(connection);
}

} // namespace runtime
