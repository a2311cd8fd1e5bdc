/*
 * Writes a window's Motif hints, its skip-taskbar state and its window type straight into its X11
 * properties over the program's xcb connection, and does nothing where X11Connection gives none.
 * The Motif hints and the skip state are read back first and written only where they differ, so a
 * repeated call leaves the property as it is; the window type is replaced at every call. Every
 * write is flushed at once.
 */
#include "x11functions.h"

#include "x11connection.h"

#include <QWindow>

#include <algorithm>
#include <cstring>

namespace runtime {

namespace {

// The Motif hints: flags, functions, decorations, input mode, status.
constexpr int kHintsLength = 5;
// The flags field says which of the next two fields the window gives; both are always given here.
constexpr uint32_t kGivesFunctions = 1u << 0;
constexpr uint32_t kGivesDecorations = 1u << 1;

// Bits of the functions field: moving is always offered, the other three only where asked.
constexpr uint32_t kMove = 1u << 2;
constexpr uint32_t kMinimize = 1u << 3;
constexpr uint32_t kMaximize = 1u << 4;
constexpr uint32_t kClose = 1u << 5;

// Bits of the decorations field: border, title and menu always, a button only for the function it
// stands for.
constexpr uint32_t kBorder = 1u << 1;
constexpr uint32_t kTitle = 1u << 3;
constexpr uint32_t kMenu = 1u << 4;
constexpr uint32_t kMinimizeButton = 1u << 5;
constexpr uint32_t kMaximizeButton = 1u << 6;

} // namespace

void DeclareX11Functions(QWindow &window, bool minimize, bool maximize, bool close)
{
    // The connection is checked first so that X11Id is asked only where X11 is the display.
    if (X11Connection())
        DeclareX11Functions(X11Id(window), minimize, maximize, close);
}

void DeclareX11Functions(quint32 id, bool minimize, bool maximize, bool close)
{
    xcb_connection_t *connection = X11Connection();
    const xcb_atom_t motif = X11Atom("_MOTIF_WM_HINTS");
    // Without the atom there is no property to write, so nothing is done.
    if (!connection || motif == XCB_ATOM_NONE)
        return;

    // For example minimise and close without maximise give {3, 4|8|32 = 44, 2|8|16|32 = 58, 0, 0};
    // close adds a function and no decoration bit.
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

    const auto current = Owned(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, id, motif, motif, 0, kHintsLength), nullptr));
    // The write is skipped only for a 32-bit property of exactly twenty bytes, equal word by word;
    // a missing property falls through to the write.
    if (current && current->format == 32 && xcb_get_property_value_length(current.get()) == sizeof hints
        && std::memcmp(xcb_get_property_value(current.get()), hints, sizeof hints) == 0)
        return;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, motif, motif, 32, kHintsLength, hints);
    xcb_flush(connection);
}

void DeclareX11SkipTaskbar(QWindow &window)
{
    xcb_connection_t *connection = X11Connection();
    if (!connection)
        return;
    const xcb_window_t id = X11Id(window);
    const xcb_atom_t state = X11Atom("_NET_WM_STATE");
    const xcb_atom_t skip = X11Atom("_NET_WM_STATE_SKIP_TASKBAR");
    // Up to 1024 atoms are read, which the search below goes through.
    const auto current = Owned(
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, id, state, XCB_ATOM_ATOM, 0, 1024), nullptr));
    if (current && current->format == 32) {
        const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(current.get()));
        const int count = xcb_get_property_value_length(current.get()) / 4;
        // The atom is already listed, so appending it would list it twice.
        if (std::find(atoms, atoms + count, skip) != atoms + count)
            return;
    }
    // Before the map the window sets its states itself; Qt adds its own to
    // them when it shows the window and keeps this one.
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, id, state, XCB_ATOM_ATOM, 32, 1, &skip);
    xcb_flush(connection);
}

void DeclareX11WindowType(QWindow &window, bool dialog)
{
    xcb_connection_t *connection = X11Connection();
    if (!connection)
        return;
    // No read first: the single atom is written at each call.
    const xcb_atom_t type = X11Atom(dialog ? "_NET_WM_WINDOW_TYPE_DIALOG" : "_NET_WM_WINDOW_TYPE_NORMAL");
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, X11Id(window), X11Atom("_NET_WM_WINDOW_TYPE"),
                        XCB_ATOM_ATOM, 32, 1, &type);
    xcb_flush(connection);
}

} // namespace runtime
