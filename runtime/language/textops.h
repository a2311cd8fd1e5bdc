#pragma once

#include "types.h"

#include <QString>

namespace runtime {

// The text operations of the forms language. Positions count from 1.

// n copies of one character; a negative n is an invalid argument.
QString String(Long count, QChar character);
// The character at a position (the empty text past the end); position 0 or
// less is an invalid argument.
QString Mid(const QString &text, Long position);
// The first n characters (the whole text when n is larger); a negative n
// is an invalid argument.
QString Left(const QString &text, Long count);
// The code of the first character; the empty text is an invalid argument.
Integer Asc(const QString &text);

} // namespace runtime
