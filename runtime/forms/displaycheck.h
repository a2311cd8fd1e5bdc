#pragma once

#include <QString>

namespace runtime {

// The toolkit's start on a display it cannot reach (a remote one that
// does not answer, a local one gone, a Wayland compositor that has ended):
// the toolkit says so in several lines of its own and aborts. While a
// DisplayCheck stands, the program says it in one line instead and ends
// with a failure status; whatever else the toolkit says meanwhile is held
// and passed on once the display is reached.
//
// It is not responsible for finding a display: the toolkit looks for one
// as it always does, and DisplayAvailable (start.h) tells beforehand the
// case where none is named at all.
class DisplayCheck
{
public:
    DisplayCheck();
    ~DisplayCheck();
    DisplayCheck(const DisplayCheck &) = delete;
    DisplayCheck &operator=(const DisplayCheck &) = delete;

    // The toolkit has its display: its messages go their usual way again.
    void Reached();

    // The one line the program writes where it has no display to open its
    // window on.
    static QString NoDisplayLine();
};

} // namespace runtime
