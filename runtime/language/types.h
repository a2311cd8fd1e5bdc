#pragma once

#include <cstdint>

namespace runtime {

// The numeric types the windows' logic is written in. They are plain C++
// integers: arithmetic written with + and - on them follows C++ (an
// Integer sum is computed as int and narrowed back). The language's
// Overflow comes from the helpers in conversions.h - Increment, CInt,
// CLng, FloorToInteger, CheckFloat - so the windows do their counting
// and converting through those.
using Integer = std::int16_t;
using Long = std::int32_t;
using Single = float;
using Boolean = std::int16_t;

constexpr Boolean True = -1;
constexpr Boolean False = 0;

// A colour as the windows give it: &H00BBGGRR for an explicit colour, or
// &H800000nn for entry nn of the desktop colour scheme.
using OleColor = std::uint32_t;

} // namespace runtime
