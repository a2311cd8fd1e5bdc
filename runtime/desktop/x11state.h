#pragma once

#include <Qt>

class QWindow;

namespace runtime {

// The states an X11 window manager gives a window, read from the window's
// own properties rather than from Qt's report of them: Qt's platform
// ignores a _NET_WM_STATE the window manager deletes (fluxbox deletes it
// when the last state goes) and reports a state only when it differs from
// the last one it reported, so after a deletion the next full screen would
// pass unheard. Maximised counts when either direction is; minimised when
// WM_STATE says iconic or _NET_WM_STATE hidden. Nothing where the display
// is not X11.
Qt::WindowStates X11WindowStates(QWindow &window);

// Asks the window manager, as EWMH has a window ask, to take the maximised
// or full-screen states back; a minimised window is mapped again, as ICCCM
// has it leave the iconic state.
void AskToLeaveStates(QWindow &window, Qt::WindowStates states);

// Withdraws the window and maps it again without the maximised,
// full-screen or hidden state: what is left for a window manager that
// keeps a state whatever the window asks (awesome 4.3 keeps a maximised
// state it was asked to take back). EWMH has the window manager forget a
// withdrawn window's states and read _NET_WM_STATE again when it manages
// the window anew, so the property keeps what the window declares of
// itself (out of the task bar, modal) and loses only those.
void WithdrawAndMapAgain(QWindow &window);

} // namespace runtime
