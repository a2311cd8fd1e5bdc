#include "conversions.h"

#include "runtimeerror.h"

#include <cmath>
#include <limits>

namespace runtime {

namespace {

template<typename T>
T RoundChecked(double value)
{
    // A whole number in range needs no rounding. Most conversions are of
    // such numbers (a count less one), and the program then needs no call
    // into the maths library at its start.
    constexpr double kMin = static_cast<double>(std::numeric_limits<T>::min());
    constexpr double kMax = static_cast<double>(std::numeric_limits<T>::max());
    if (value >= kMin && value <= kMax) {
        const T whole = static_cast<T>(value);
        if (static_cast<double>(whole) == value)
            return whole;
    }
    // nearbyint rounds in the default mode, which is to nearest, halves to
    // even: the rounding the forms language uses for its conversions.
    const double rounded = std::nearbyint(value);
    if (!(rounded >= kMin && rounded <= kMax))
        throw RuntimeError::Overflow();
    return static_cast<T>(rounded);
}

} // namespace

Integer CInt(double value)
{
    return RoundChecked<Integer>(value);
}

Long CLng(double value)
{
    return RoundChecked<Long>(value);
}

Integer FloorToInteger(double value)
{
    return RoundChecked<Integer>(std::floor(value));
}

void Increment(Integer &counter)
{
    if (counter == std::numeric_limits<Integer>::max())
        throw RuntimeError::Overflow();
    ++counter;
}

double CheckFloat(double value)
{
    if (!std::isfinite(value))
        throw RuntimeError::Overflow();
    return value;
}

QString CStr(Integer value)
{
    return QString::number(value);
}

QString CStr(Long value)
{
    return QString::number(value);
}

QString CStr(double value)
{
    if (value == 0.0)
        return QStringLiteral("0"); // -0 reads as 0 too
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<long long>(value));
    return QString::number(value, 'g', 15);
}

QString Hex(Long value)
{
    return QString::number(static_cast<std::uint32_t>(value), 16).toUpper();
}

double CDbl(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        throw RuntimeError::TypeMismatch();
    return value;
}

} // namespace runtime
