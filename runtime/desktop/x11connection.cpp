/*
 * Gives the rest of the X11 code Qt's own xcb connection, the root window of the first screen,
 * atoms by name, and the window manager's _NET_SUPPORTED list. Atoms are interned once and kept in
 * a static cache that the support check relies on, so repeated checks cost one property read each.
 */
#include "x11connection.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QHash>
#include <QWindow>

#include <algorithm>

namespace runtime {

xcb_connection_t *X11Connection()
{
    // qGuiApp is null before the application exists, and nativeInterface gives null when the
    // platform is not xcb; either way the result is null.
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t X11Root()
{
    xcb_connection_t *connection = X11Connection();
    if (!connection)
        return XCB_WINDOW_NONE;
    // Only the first screen of the setup is used; a setup with no screens gives XCB_WINDOW_NONE.
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    return screen ? screen->root : XCB_WINDOW_NONE;
}

xcb_window_t X11Id(QWindow &window)
{
    return static_cast<xcb_window_t>(window.winId());
}

xcb_atom_t X11Atom(const char *name)
{
    // Only atoms the server actually returned are cached, so a failed lookup is tried again on the
    // next call.
    static QHash<QByteArray, xcb_atom_t> known;
    xcb_connection_t *connection = X11Connection();
    if (!connection)
        return XCB_ATOM_NONE;
    const QByteArray key(name);
    if (const auto found = known.constFind(key); found != known.constEnd())
        return *found;
    // Owned frees the reply with free, as libxcb expects of its replies.
    const auto reply = Owned(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(key.size()), name), nullptr));
    const xcb_atom_t atom = reply ? reply->atom : XCB_ATOM_NONE;
    if (atom != XCB_ATOM_NONE)
        known.insert(key, atom);
    return atom;
}

bool WindowManagerSupports(const char *feature)
{
    xcb_connection_t *connection = X11Connection();
    const xcb_atom_t wanted = X11Atom(feature);
    if (!connection || wanted == XCB_ATOM_NONE)
        return false;
    // The length is counted in 32-bit units, so this reads up to 4096 atoms of the list.
    const auto reply = Owned(xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, X11Root(), X11Atom("_NET_SUPPORTED"), XCB_ATOM_ATOM, 0, 4096), nullptr));
    if (!reply || reply->format != 32)
        return false;
    const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply.get()));
    // The value length is in bytes: 48 bytes of 32-bit atoms give 12.
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    return std::find(atoms, atoms + count, wanted) != atoms + count;
}

} // namespace runtime
