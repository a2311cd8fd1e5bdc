#pragma once

namespace runtime {

// Whether the Wayland compositor draws the windows' title bars itself:
// it offers server-side decorations (zxdg_decoration_manager_v1, as KWin,
// sway and the other wlroots compositors do), and Qt's Wayland platform
// asks for them for every window that has a frame. Where it offers none
// (weston, GNOME's mutter), the title bar is the program's to draw. False
// where the platform is not Wayland. Asked of the compositor once per run.
bool CompositorDrawsTitleBars();

} // namespace runtime
