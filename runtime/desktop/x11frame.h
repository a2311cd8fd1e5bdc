#pragma once

#include <QMargins>
#include <QRect>

#include <chrono>
#include <optional>

class QWindow;

namespace runtime {

// The frame an X11 window manager draws around a window, learnt before
// the window is first mapped: the window asks with
// _NET_REQUEST_FRAME_EXTENTS and the window manager answers in the
// window's _NET_FRAME_EXTENTS property. Nothing where the display is not
// X11, where the window manager does not list the request (it is then not
// sent at all), or where no answer comes within the wait. A window manager
// that left the request unanswered once (fluxbox lists it and never
// answers) is not asked again in the same run, so no later window waits.
std::optional<QMargins> AskFrameExtents(QWindow &window, std::chrono::milliseconds wait);

// The first window of a run asks early, while its controls are still being
// made, so that its show waits for nothing: with a window of the runtime's
// own that never shows and tells the window manager what the window will
// offer, in the same Motif hints. EarlyFrameExtents then gives the answer
// if it came, and ends the probe either way.
void AskFrameExtentsEarly(bool minimize, bool maximize, bool close);
std::optional<QMargins> EarlyFrameExtents();

// Forgets what the run has learnt of the window manager (whether it
// answers a request for the frame, the last frame it told): it has given
// the program's windows back, and the one that frames them next may be
// another, or the same one started afresh with other settings.
void ForgetWindowManager();

// Whether the window manager lists _NET_REQUEST_FRAME_EXTENTS, answered
// or not.
bool WindowManagerTakesFrameRequests();

// Whether the window manager has answered a request for a frame in this
// run: one that did is worth a frame's wait for the next answer.
bool WindowManagerAnswersFrameRequests();

// Whether the window manager has answered a request for the frame with no
// frame at all and then told a real one around a window it showed: its
// answer before the map is not the frame it draws (Enlightenment's
// compositor draws the title bar later). Its answers are not taken, the
// frame it last told standing instead, and a window it has told no frame
// but that answer waits for the real one once it is shown.
bool WindowManagerAnswersUntrue();

// The frame the window manager has put around the window, as its
// _NET_FRAME_EXTENTS tells it; nothing before it has framed the window.
std::optional<QMargins> FrameExtents(QWindow &window);

// The frame the window manager last told of in this run, around any
// window: the best guess at the frame of the next window it has not told.
std::optional<QMargins> LastFrameExtents();

// Whether the window manager says it tells each window its frame in
// _NET_FRAME_EXTENTS, so that a window it shows without one is still to
// hear of it.
bool WindowManagerTellsFrames();

// Where the window and its frame stand on the screen now, both read from
// the X server in the same moment: the frame its _NET_FRAME_EXTENTS tells;
// without them (twm speaks no EWMH, i3 leaves them out), the window
// manager's own window that holds this one, the child of the root above
// it, with its border (the frame such a window manager puts around the
// next window too: LastFrameExtents gives it where the window manager
// tells no frame at all); a window nobody framed is its own frame. The client
// area's place comes with it, since Qt's idea of it may be a request the
// window manager has yet to carry out (kwin_x11 shows a window before it
// has moved the frame there). Nothing where the display is not X11 or the
// window is gone.
struct ScreenPlace
{
    QRect frame;
    QPoint client;
};
std::optional<ScreenPlace> FrameOnScreen(QWindow &window);

} // namespace runtime
