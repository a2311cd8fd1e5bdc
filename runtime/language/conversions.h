#pragma once

#include "types.h"

#include <QString>

namespace runtime {

// Conversions between numbers and text as the windows' logic uses them.
// Each raises the runtime's error (Overflow, Type mismatch) where the value
// does not fit, instead of wrapping or guessing.

// Nearest whole number, halves to even; Overflow outside the type's range
// or for NaN.
Integer CInt(double value);
Long CLng(double value);

// The floor of a Double as an Integer (Int() followed by the conversion to
// Integer); Overflow when it does not fit.
Integer FloorToInteger(double value);

// Integer + 1 with the Integer range checked; the loop counters advance
// through this.
void Increment(Integer &counter);

// The floating-point check after arithmetic: an infinite or NaN result
// raises Overflow.
double CheckFloat(double value);

// Decimal digits, "-" when negative, no leading blank.
QString CStr(Integer value);
QString CStr(Long value);
// Whole numbers as plain digits that read back as the same number;
// fractions with up to 15 significant digits.
QString CStr(double value);

// Upper-case hexadecimal digits, no leading zeros, no prefix; a negative
// number as its 32-bit two's complement ("FFFFFFFF" for -1).
QString Hex(Long value);

// A number written in the text, with blanks around it allowed; Type
// mismatch for anything else, the empty text included.
double CDbl(const QString &text);

} // namespace runtime
