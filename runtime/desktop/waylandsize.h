#pragma once

#include <QSize>

class QWindow;

namespace runtime {

// Tells a Wayland compositor that a window keeps one size: its smallest
// and its largest size are both that size, so a tiling compositor floats
// it and a window menu offers no resize or maximise. Qt would tell only
// the smallest, since it must be free to obey a size the compositor
// insists on (a maximised or full-screen state, a kiosk's whole screen).
// The compositor hears of it with the window's next picture. Nothing
// where the platform is not Wayland or the window has no toplevel role.
void DeclareFixedSize(QWindow &window, QSize size);

} // namespace runtime
