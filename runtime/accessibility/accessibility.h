#pragma once

namespace runtime {

// Tells assistive technology what the runtime's windows and controls are
// where Qt would guess from the widget classes underneath: a window is a
// frame or, for a dialog, a dialog with its modal state; a picture is an
// image; a label acting as a link is a link that can be followed; a locked
// text box takes no edits from assistive technology either. The program
// installs it once at its start, before its first window.
void InstallAccessibility();

} // namespace runtime
