// SortAscending on arbitrary arrays of Doubles with arbitrary lower bounds.
// The input's first four bytes are the lower bound, the rest the elements,
// eight bytes each (any bit pattern: infinities, NaNs, negative zeros,
// denormals). The sort must not crash or touch memory outside the array,
// must leave a permutation of what it was given (it only exchanges) and,
// NaN aside, must leave it ascending; every index it reports to a probe
// lies within the bounds, and the probe does not change what it does.

#include "module1.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// The sort's cost grows with the square of the length on its worst shapes;
// a few thousand elements keep every input quick without losing any shape.
constexpr std::size_t kMostElements = 4096;

struct BoundsProbe final : Module1::SortProbe
{
    double lower;
    double upper;
    bool outside = false;

    BoundsProbe(double lowerBound, double upperBound)
        : lower(lowerBound)
        , upper(upperBound)
    {
    }
    void Check(double index) { outside = outside || !(index >= lower && index <= upper) || index != std::floor(index); }
    void Compared(double first, double second) override
    {
        Check(first);
        Check(second);
    }
    void Exchanged(double a, double b) override
    {
        Check(a);
        Check(b);
    }
};

std::vector<std::uint64_t> BitsOf(const runtime::VbArray<double> &values, runtime::Long lower, std::size_t count)
{
    std::vector<std::uint64_t> bits;
    for (std::size_t i = 0; i < count; ++i)
        bits.push_back(std::bit_cast<std::uint64_t>(values(static_cast<runtime::Long>(lower + static_cast<long long>(i)))));
    return bits;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 4)
        return 0;
    std::int32_t lower = 0;
    std::memcpy(&lower, data, 4);
    std::size_t count = std::min((size - 4) / 8, kMostElements);
    // The upper bound is a Long too: an array reaching past its largest
    // value cannot exist, so the elements that would lie beyond it go.
    const long long room = static_cast<long long>(std::numeric_limits<std::int32_t>::max()) - lower + 1;
    count = static_cast<std::size_t>(std::min<long long>(static_cast<long long>(count), room));
    if (count == 0 && lower == std::numeric_limits<std::int32_t>::min())
        return 0; // no Long below the lower bound to end an empty array

    const runtime::Long upper = static_cast<runtime::Long>(static_cast<long long>(lower) + static_cast<long long>(count) - 1);
    runtime::VbArray<double> values(lower, upper);
    bool anyNaN = false;
    for (std::size_t i = 0; i < count; ++i) {
        double value = 0;
        std::memcpy(&value, data + 4 + 8 * i, 8);
        anyNaN = anyNaN || std::isnan(value);
        values(static_cast<runtime::Long>(lower + static_cast<long long>(i))) = value;
    }
    std::vector<std::uint64_t> given = BitsOf(values, lower, count);

    runtime::VbArray<double> watched = values;
    Module1::SortAscending(values);
    BoundsProbe probe(lower, upper);
    Module1::SortAscending(watched, &probe);

    if (probe.outside)
        std::abort();
    // The same sort with and without a probe.
    const std::vector<std::uint64_t> sorted = BitsOf(values, lower, count);
    if (sorted != BitsOf(watched, lower, count))
        std::abort();
    if (values.LBound() != lower || values.UBound() != upper)
        std::abort();
    // A permutation of the input, bit for bit.
    std::vector<std::uint64_t> after = sorted;
    std::sort(given.begin(), given.end());
    std::sort(after.begin(), after.end());
    if (after != given)
        std::abort();
    if (!anyNaN)
        for (std::size_t i = 1; i < count; ++i)
            if (std::bit_cast<double>(sorted[i - 1]) > std::bit_cast<double>(sorted[i]))
                std::abort();
    return 0;
}
