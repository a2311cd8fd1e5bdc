/*
 * Reads and asks for a window's X11 states through the program's xcb connection, and does nothing
 * where X11Connection gives none. Reading merges the atoms of _NET_WM_STATE with ICCCM's WM_STATE
 * into Qt::WindowStates. Asking to leave a state sends EWMH client messages to the root window, or
 * maps a minimised window again. WithdrawAndMapAgain unmaps the window, tells the window manager
 * so, strips the refused states from the property and maps it again, in that order, flushing only
 * at the end.
 */
#include "x11state.h"

#include "x11connection.h"
#include "x11event.h"

#include <QList>
#include <QWindow>

#include <algorithm>
#include <iterator>

namespace runtime {

namespace {

// What _NET_WM_STATE's client message asks: the states named are removed.
constexpr uint32_t kRemove = 0;
// The request comes from an application (EWMH's source indication).
constexpr uint32_t kFromApplication = 1;
// WM_STATE's value for a minimised window (ICCCM).
constexpr uint32_t kIconic = 3;

// Sent to the root with substructure notify and redirect, where the window manager listens; second
// may be XCB_ATOM_NONE for a single state.
void AskToRemove(xcb_connection_t *connection, xcb_window_t id, xcb_atom_t first, xcb_atom_t second)
{
    xcb_client_message_event_t message = {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = X11Atom("_NET_WM_STATE");
    message.data.data32[0] = kRemove;
    message.data.data32[1] = first;
    message.data.data32[2] = second;
    // The fifth field stays zero from the empty initialiser.
    message.data.data32[3] = kFromApplication;
    SendX11Event(connection, X11Root(), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 message);
}

} // namespace

Qt::WindowStates X11WindowStates(QWindow &window)
{
    xcb_connection_t *connection = X11Connection();
    if (!connection)
        return Qt::WindowNoState;
    const xcb_window_t id = X11Id(window);
    Qt::WindowStates states;
    // A deleted property reads as no states at all.
    const auto net = Owned(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, id, X11Atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 0, 1024), nullptr));
    // A property of any other format adds nothing.
    if (net && net->format == 32) {
        const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(net.get()));
        // The length is in bytes: twelve bytes are three atoms.
        const int count = xcb_get_property_value_length(net.get()) / 4;
        for (int i = 0; i < count; ++i) {
            // Only these four atoms count; any other state is ignored.
            if (atoms[i] == X11Atom("_NET_WM_STATE_FULLSCREEN"))
                states |= Qt::WindowFullScreen;
            else if (atoms[i] == X11Atom("_NET_WM_STATE_MAXIMIZED_VERT")
                     || atoms[i] == X11Atom("_NET_WM_STATE_MAXIMIZED_HORZ"))
                states |= Qt::WindowMaximized;
            else if (atoms[i] == X11Atom("_NET_WM_STATE_HIDDEN"))
                states |= Qt::WindowMinimized;
        }
    }
    const xcb_atom_t wmState = X11Atom("WM_STATE");
    const auto icccm = Owned(
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, id, wmState, wmState, 0, 2), nullptr));
    // The first 32-bit field is the state; the length check makes sure it is there before it is
    // read.
    if (icccm && icccm->format == 32 && xcb_get_property_value_length(icccm.get()) >= 4
        && *static_cast<const uint32_t *>(xcb_get_property_value(icccm.get())) == kIconic)
        states |= Qt::WindowMinimized;
    return states;
}

void AskToLeaveStates(QWindow &window, Qt::WindowStates states)
{
    xcb_connection_t *connection = X11Connection();
    if (!connection)
        return;
    const xcb_window_t id = X11Id(window);
    // Full screen is one atom, so the second slot goes as none.
    if (states & Qt::WindowFullScreen)
        AskToRemove(connection, id, X11Atom("_NET_WM_STATE_FULLSCREEN"), XCB_ATOM_NONE);
    // Both directions are taken back in one message, so a window maximised in one direction only
    // leaves it too.
    if (states & Qt::WindowMaximized)
        AskToRemove(connection, id, X11Atom("_NET_WM_STATE_MAXIMIZED_VERT"), X11Atom("_NET_WM_STATE_MAXIMIZED_HORZ"));
    // Mapping is ICCCM's way out of the iconic state.
    if (states & Qt::WindowMinimized)
        xcb_map_window(connection, id);
    xcb_flush(connection);
}

void WithdrawAndMapAgain(QWindow &window)
{
    xcb_connection_t *connection = X11Connection();
    if (!connection)
        return;
    const xcb_window_t id = X11Id(window);
    // The real unmap comes first; the synthetic notify below only tells a window manager that may
    // no longer see it.
    xcb_unmap_window(connection, id);
    // ICCCM: the window manager hears of a withdrawal from a synthetic
    // UnmapNotify on the root, since it may have reparented the window.
    xcb_unmap_notify_event_t unmapped = {};
    unmapped.response_type = XCB_UNMAP_NOTIFY;
    unmapped.event = X11Root();
    unmapped.window = id;
    SendX11Event(connection, X11Root(), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 unmapped);
    // The window maps again without the states it refuses, which the
    // window manager would otherwise read as asked for, and with those it
    // declares itself: out of the task bar, modal.
    const xcb_atom_t state = X11Atom("_NET_WM_STATE");
    const xcb_atom_t ended[] = {X11Atom("_NET_WM_STATE_MAXIMIZED_VERT"), X11Atom("_NET_WM_STATE_MAXIMIZED_HORZ"),
                                X11Atom("_NET_WM_STATE_FULLSCREEN"), X11Atom("_NET_WM_STATE_HIDDEN")};
    // Every other atom is kept in its order: {skip taskbar, maximised vertically, modal} keeps
    // {skip taskbar, modal}.
    QList<xcb_atom_t> kept;
    const auto current = Owned(
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, id, state, XCB_ATOM_ATOM, 0, 1024), nullptr));
    if (current && current->format == 32) {
        const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(current.get()));
        const int count = xcb_get_property_value_length(current.get()) / 4;
        for (int i = 0; i < count; ++i)
            if (std::find(std::begin(ended), std::end(ended), atoms[i]) == std::end(ended))
                kept.append(atoms[i]);
    }
    // Where nothing is kept, or the property was missing, this writes an empty property rather
    // than deleting it.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32,
                        static_cast<uint32_t>(kept.size()), kept.constData());
    // Mapped only after the property is written, so the window manager reads the pruned list when
    // it manages the window anew.
    xcb_map_window(connection, id);
    xcb_flush(connection);
}

} // namespace runtime
