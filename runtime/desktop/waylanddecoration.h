#pragma once

namespace runtime {

// Whether the Wayland compositor draws the windows' title bars itself. Qt's
// Wayland platform asks for the compositor's decorations
// (zxdg_decoration_manager_v1) for every window with a frame and lets the
// compositor choose; KWin, sway and the other wlroots compositors choose
// to draw them. Where the compositor offers no decorations (weston, GNOME's
// mutter) or leaves them to the window (cage), the title bar is the
// program's to draw. Asked of the compositor once per run, with a window
// of the runtime's own that never shows, in the very terms Qt asks in.
// False where the platform is not Wayland.
bool CompositorDrawsTitleBars();

// Whether the title bars the compositor draws show buttons a window does
// not offer. KWin 5.27's show Minimize and Close on every window that can
// be moved: xdg-shell's requests take neither away, and KDE's own roles
// that would also leave the window unmovable. A window there that offers
// neither (the About window offers no button at all) draws its own title
// bar instead. False where the compositor draws none.
bool CompositorTitleBarsShowEveryButton();

// Whether the compositor places a window that has an owner over its owner,
// whatever its own placement of other windows: KWin 5.27 centres a window
// with a parent (xdg_toplevel.set_parent) on it, and a window without one
// in the middle of the screen. False where the platform is not Wayland.
bool CompositorPlacesOwnedWindowsOverOwner();

} // namespace runtime
