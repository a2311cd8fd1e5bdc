#pragma once

#include <QPoint>

class QWindow;

namespace runtime {

// Where an X11 window manager puts a window's frame, read from the window
// gravity in its WM_NORMAL_HINTS (ICCCM 4.1.2.3). Qt writes those hints
// itself, at every move and just before every map, with static gravity
// (the place asked is the client area's) or north-west gravity (the
// frame's), and so needs the frame to centre a window. With centre
// gravity the window manager keeps the middle of the place asked for as
// the middle of its frame, whatever frame it draws, so a window asked to
// stand in the middle of the work area stands there with its frame from
// its first picture, without knowing the frame.
//
// The hints are read by the window manager when it takes the window on,
// at the map: the gravity goes in right after Qt's show has written its
// own. Holding the X server between the two would make sure the window
// manager reads only the second, but the show does more than write and
// map, and anything in it that waited on another X client would wait
// for as long as the server is held. Nothing where the display is not
// X11.
void DeclareCentreGravity(QWindow &window);

// Asks the window manager to move the window so that its client area
// stands there, with static gravity, as Qt's own moves are asked: for a
// window whose place Qt already believes is that one, while the window
// manager has put it elsewhere and Qt has yet to hear of it.
void MoveX11Client(QWindow &window, const QPoint &client);

} // namespace runtime
