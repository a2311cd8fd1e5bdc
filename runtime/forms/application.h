#pragma once

#include "types.h"

#include <QFont>
#include <QIcon>
#include <QString>
#include <functional>

namespace runtime {

// The properties of the program itself: its title, which every message
// box of the runtime carries, and its version.
namespace App {
QString Title();
Integer Major();
Integer Minor();
Integer Revision();
} // namespace App

// Prepares the toolkit side of the runtime once, before the first window:
// the font substitutions for the windows' font names and the program's
// icon.
void InitializeRuntime();

// The font of a window and its controls where they set none of their own.
// It asks for Tahoma; where Tahoma is absent a font with the Turkish
// letters and similar widths stands in.
QFont DefaultFont();

// The program's icon, 32 x 32 and 16 x 16: the windows' icon and the About
// dialog's picture.
QIcon ProgramIcon();

// Ends the program at once: every window closes without raising further
// events and the process ends with the given status (0 for the program's
// own Exit). A test can take the ending over with ScopedEndHandler to
// watch it without losing the test process.
void End(int status = 0);

using EndHandler = std::function<void(int status)>;

// Puts a handler in the place of the ending until the guard goes, when
// the previous one returns.
class ScopedEndHandler
{
public:
    explicit ScopedEndHandler(EndHandler replacement);
    ~ScopedEndHandler();
    ScopedEndHandler(const ScopedEndHandler &) = delete;
    ScopedEndHandler &operator=(const ScopedEndHandler &) = delete;

private:
    EndHandler m_previous;
};

// Whether the desktop session is ending: the windows then close, whatever
// their system menus still offer. WatchSessionEnd, once, before the first
// window, lets the runtime learn of it.
bool SessionEnding();
void WatchSessionEnd();

} // namespace runtime
