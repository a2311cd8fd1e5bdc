#pragma once

#include <QMargins>

#include <chrono>
#include <optional>

class QWindow;

namespace runtime {

// The frame an X11 window manager will draw around a window, learnt before
// the window is first mapped: the window asks with
// _NET_REQUEST_FRAME_EXTENTS and the window manager answers in the
// window's _NET_FRAME_EXTENTS property. Nothing where the display is not
// X11, where the window manager does not offer the request, or where no
// answer comes within the wait. A window manager that offers the request
// but left it unanswered once (fluxbox) is not asked again in the same
// run, so no later window waits for it.
std::optional<QMargins> AskFrameExtents(QWindow &window, std::chrono::milliseconds wait);

// The frame the window manager has put around the window, as its
// _NET_FRAME_EXTENTS tells it; nothing before it has framed the window.
std::optional<QMargins> FrameExtents(QWindow &window);

// The frame the window manager last told of in this run, around any
// window: the best guess at the frame of the next window it has not told.
std::optional<QMargins> LastFrameExtents();

} // namespace runtime
