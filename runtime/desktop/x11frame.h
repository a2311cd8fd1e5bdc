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
// answer comes within the wait.
std::optional<QMargins> AskFrameExtents(QWindow &window, std::chrono::milliseconds wait);

} // namespace runtime
