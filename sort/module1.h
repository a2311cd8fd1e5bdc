#pragma once

#include "vbarray.h"

namespace Module1 {

// Watches the sort at work without changing it: every comparison of two
// elements and every exchange, told by the elements' indexes. The tests
// count and replay them through this; a probe may also throw a
// runtime::RuntimeError to stand for a failure inside the sort, which then
// leaves the array as the exchanges made so far left it.
struct SortProbe
{
    virtual ~SortProbe() = default;

    // values(first) > values(second) is about to be evaluated.
    virtual void Compared(double first, double second);
    // values(a) and values(b) have just been exchanged.
    virtual void Exchanged(double a, double b);
};

// Sorts the elements of a one-dimensional array in place, ascending, whatever
// its lower bound. Elements move only by exchanges of two. An unallocated
// array raises Subscript out of range and stays as it is; an error from
// inside (a probe's) leaves at once with the exchanges so far kept.
void SortAscending(runtime::VbArray<double> &values);
// The same sort reporting to probe; a null probe is the plain call.
void SortAscending(runtime::VbArray<double> &values, SortProbe *probe);

} // namespace Module1
