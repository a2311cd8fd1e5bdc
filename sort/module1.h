#pragma once

#include "vbarray.h"

namespace Module1 {

// Watches the sort at work without changing it: every comparison of two
// elements and every exchange, told by the elements' indexes - not their
// values - as the whole-number Doubles the sort counts in. The tests count
// and replay them through this; a probe may also throw a
// runtime::RuntimeError to stand for a failure inside the sort, which then
// leaves the array as the exchanges made so far left it.
struct SortProbe
{
    virtual ~SortProbe() = default;

    // values(firstIndex) > values(secondIndex) is about to be evaluated.
    virtual void Compared(double firstIndex, double secondIndex);
    // values(firstIndex) and values(secondIndex) have just been exchanged.
    virtual void Exchanged(double firstIndex, double secondIndex);
};

// Sorts the elements of a one-dimensional array in place, ascending, whatever
// its lower bound. Elements move only by exchanges of two. An unallocated
// array raises Subscript out of range and stays as it is; an error from
// inside (a probe's) leaves at once with the exchanges so far kept.
void SortAscending(runtime::VbArray<double> &values);
// The same sort reporting to probe; a null probe is the plain call.
void SortAscending(runtime::VbArray<double> &values, SortProbe *probe);

} // namespace Module1
