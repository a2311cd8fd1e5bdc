#pragma once

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

class QWindow;

namespace runtime {

// What the desktop room's X11 code shares: the connection Qt's platform
// opened, the atoms it names things by and what the window manager says
// it supports. Everything here answers nothing (a null connection, no
// atom, false) where the display is not X11.

template<typename Reply>
using X11Reply = std::unique_ptr<Reply, decltype(&std::free)>;

template<typename Reply>
X11Reply<Reply> Owned(Reply *reply)
{
    return X11Reply<Reply>(reply, &std::free);
}

// Qt's connection to the X server; null on any other platform.
xcb_connection_t *X11Connection();
xcb_window_t X11Root();
// The window's id in the X server.
xcb_window_t X11Id(QWindow &window);
// An atom by its name, looked up once per run.
xcb_atom_t X11Atom(const char *name);
// Whether the window manager lists the feature in _NET_SUPPORTED, on the
// root window, where it says what it answers to. Read afresh at each call:
// a window manager may start, or be replaced, while the program runs.
bool WindowManagerSupports(const char *feature);

} // namespace runtime
