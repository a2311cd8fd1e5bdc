#include "module1.h"

#include "conversions.h"
#include "types.h"

namespace Module1 {

void SortProbe::Compared(double, double) {}
void SortProbe::Exchanged(double, double) {}

namespace {

using runtime::FixedArray;
using runtime::Integer;
using runtime::Long;
using runtime::VbArray;

// The plain sort reports to nobody; the calls vanish when inlined.
struct NoProbe
{
    void Compared(double, double) const noexcept {}
    void Exchanged(double, double) const noexcept {}
};

struct ForwardToProbe
{
    SortProbe *probe;
    void Compared(double first, double second) const { probe->Compared(first, second); }
    void Exchanged(double a, double b) const { probe->Exchanged(a, b); }
};

// The sort keeps its indexes as whole-number Doubles. Inside one partition or
// selection pass they only step by one between the range's ends, so the ends
// are converted to subscripts (CLng) once and the pass counts in whole
// numbers: the same positions, without a conversion per element. The counters
// are wider than Long because a pass may step one past an upper bound of the
// Long maximum.
using Position = long long;

template<typename Probe>
void Exchange(VbArray<double> &values, Position a, Position b, Probe &probe)
{
    double &first = values(static_cast<Long>(a));
    double &second = values(static_cast<Long>(b));
    const double kept = first;
    first = second;
    second = kept;
    // Told after the fact: a probe that fails here leaves this exchange made.
    probe.Exchanged(static_cast<double>(a), static_cast<double>(b));
}

// Splits low..high around its pivot, the element at the end whose index stands
// still while the other index walks towards it. An exchange carries the pivot
// to the other end, so the walking index changes with every exchange, and
// direction (-1: the right index walks, +1: the left one) says which walks
// when the next partition starts. Returns the index where the two meet, which
// holds the pivot, with everything before it not above it and everything
// after it not below it.
template<typename Probe>
double Partition(VbArray<double> &values, double low, double high, double &direction, Probe &probe)
{
    Position leftIndex = runtime::CLng(low);
    Position rightIndex = runtime::CLng(high);
    bool rightWalks = direction == -1;
    while (leftIndex < rightIndex) {
        probe.Compared(static_cast<double>(leftIndex), static_cast<double>(rightIndex));
        if (values(static_cast<Long>(leftIndex)) > values(static_cast<Long>(rightIndex))) {
            Exchange(values, leftIndex, rightIndex, probe);
            rightWalks = !rightWalks;
        }
        if (rightWalks)
            --rightIndex;
        else
            ++leftIndex;
    }
    direction = rightWalks ? -1 : 1;
    return static_cast<double>(leftIndex);
}

// Finishes a short range: each place in turn takes the smallest of what is
// left. Among equal smallest values the last one comes forward, as the
// comparison is "not greater".
template<typename Probe>
void SelectionPass(VbArray<double> &values, double low, double high, Probe &probe)
{
    const Position last = runtime::CLng(high);
    for (Position leftIndex = runtime::CLng(low); leftIndex <= last; ++leftIndex) {
        Position minIndex = leftIndex;
        for (Position rightIndex = leftIndex + 1; rightIndex <= last; ++rightIndex) {
            probe.Compared(static_cast<double>(rightIndex), static_cast<double>(minIndex));
            if (!(values(static_cast<Long>(rightIndex)) > values(static_cast<Long>(minIndex))))
                minIndex = rightIndex;
        }
        if (minIndex != leftIndex)
            Exchange(values, leftIndex, minIndex, probe);
    }
}

// One body for both overloads, so what a probe sees is what the plain call
// does.
template<typename Probe>
void Sort(VbArray<double> &values, Probe probe)
{
    // Ranges still to be sorted. Only the larger part of a partition waits
    // here, so the stack never holds more than about log2 of the element
    // count; the bottom entry is the whole array and marks the end.
    FixedArray<double, 1, 100> lowStack;
    FixedArray<double, 1, 100> highStack;
    Integer stackTop = 1;
    lowStack(stackTop) = values.LBound();
    highStack(stackTop) = values.UBound();

    // Carried from one partition to the next rather than reset: a range whose
    // pivot was its largest element comes back whole, and partitioning it
    // again from the other end cannot leave the pivot at the top a second
    // time, so the sort moves on.
    double direction = 1;
    double low = lowStack(stackTop);
    double high = highStack(stackTop);

    for (;;) {
        while (high - low >= 9) {
            // The pivot stays with the left part, low..leftIndex.
            const double leftIndex = Partition(values, low, high, direction, probe);
            const double rightIndex = leftIndex + 1;

            // The smaller part is sorted at once and the larger one waits,
            // which is what bounds the stack's depth.
            runtime::Increment(stackTop);
            if (high - rightIndex > leftIndex - low) {
                lowStack(stackTop) = rightIndex;
                highStack(stackTop) = high;
                high = leftIndex;
            } else {
                lowStack(stackTop) = low;
                highStack(stackTop) = leftIndex;
                low = rightIndex;
            }
            direction = -direction;
        }

        // Short ranges are finished by a selection pass: cheaper than
        // partitioning them, and it too moves elements only by exchanges.
        if (high - low > 0)
            SelectionPass(values, low, high, probe);

        low = lowStack(stackTop);
        high = highStack(stackTop);
        stackTop = static_cast<Integer>(stackTop - 1);
        // The bottom entry is the whole array, sorted by then.
        if (stackTop == 0)
            return;
    }
}

} // namespace

void SortAscending(VbArray<double> &values)
{
    Sort(values, NoProbe{});
}

void SortAscending(VbArray<double> &values, SortProbe *probe)
{
    if (probe)
        Sort(values, ForwardToProbe{probe});
    else
        Sort(values, NoProbe{});
}

} // namespace Module1
