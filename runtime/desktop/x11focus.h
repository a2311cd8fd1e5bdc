#pragma once

class QWindow;

namespace runtime {

// Gives a window the keyboard Qt's X11 platform left elsewhere. While a
// modal window blocks this one, Qt hands every focus the X server gives it
// on to the modal window and keeps sending the keys there. A desktop that
// will not move the focus on request (sway with XWayland) leaves the X
// focus where the user clicked: on this window, which then hears no new
// focus when the modal window closes, and the keys go on to the closed
// window. Where the X focus already stands in the window, the focus Qt set
// aside is handed to it again. Nothing where the display is not X11 or the
// X focus is elsewhere, where the desktop's own focus change follows.
void ResumeX11Focus(QWindow &window);

} // namespace runtime
