#pragma once

#include "systemmenu.h"
#include "types.h"

#include <QString>

namespace runtime {

constexpr Long SW_SHOWNORMAL = 1;
// Returned where the desktop has nothing to open the file or address with.
constexpr Long SE_ERR_NOASSOC = 31;

// The shell's "Open" on a document or a web address: hands it to the
// desktop, which opens it with the user's program for it (a web address
// in the user's browser), and returns at once without waiting for that
// program. The text travels as an ANSI copy. Greater than 32 when the
// desktop took it; an operation other than "Open" is not offered and
// returns SE_ERR_NOASSOC too. The window, the parameters and the show
// command have no part to play on this desktop.
Long ShellExecute(WindowHandle window, const QString &operation, const QString &file, const QString &parameters,
                  const QString &directory, Long showCommand);

} // namespace runtime
