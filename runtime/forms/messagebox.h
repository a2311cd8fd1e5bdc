#pragma once

#include "types.h"

#include <QString>

namespace runtime {

constexpr Integer vbOKOnly = 0;
constexpr Integer vbOK = 1;

// The runtime's message box: modal, an OK button only and no icon, titled
// with the program's title unless a title is given. Returns the button
// pressed (vbOK).
Integer MsgBox(const QString &prompt, Integer buttons = vbOKOnly, const QString &title = {});

} // namespace runtime
