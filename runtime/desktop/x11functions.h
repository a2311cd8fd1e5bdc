#pragma once

#include <QtGlobal>

class QWindow;

namespace runtime {

// What a window offers the X11 window manager, in the window's Motif
// hints: it can be moved, and minimised, maximised or closed where it
// offers that; never resized, since its size is fixed. The title bar shows
// a border, the title, the window menu and the buttons of what it offers.
// Qt writes the hints from the window's flags but always adds resizing,
// and describes a title bar without buttons by leaving the decorations
// out, which metacity's estimate of the frame reads as no frame at all.
// The window managers that read these hints then draw no button and carry
// out no request for what the window does not offer; which ones do is in
// docs/architecture.md. Written only where they differ from what the
// window already says; nothing where the display is not X11.
void DeclareX11Functions(QWindow &window, bool minimize, bool maximize, bool close);
// The same for an X11 window of the runtime's own, by its id.
void DeclareX11Functions(quint32 id, bool minimize, bool maximize, bool close);

// Keeps the window out of the task bar and its window list. Set before
// the window first maps.
void DeclareX11SkipTaskbar(QWindow &window);

// Declares the window a dialog (_NET_WM_WINDOW_TYPE_DIALOG) or a normal
// window, as Qt's platform does not for a dialog of the program's: a
// dialog has its title bar under every window manager, is neither
// minimised apart from its owner nor maximised, and is not given the
// whole screen where normal windows are (matchbox); not a utility window,
// which awesome draws without a title bar and fluxbox lists anyway. Set
// before the window maps.
void DeclareX11WindowType(QWindow &window, bool dialog);

} // namespace runtime
