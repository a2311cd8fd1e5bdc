#pragma once

#include "conversions.h"
#include "types.h"

#include <type_traits>
#include <utility>

namespace runtime {

// The counted loop of the forms language: the limit is taken once, the
// Integer counter goes up by 1 per pass and the loop ends when it exceeds
// the limit; a counter that would pass the Integer range raises Overflow.
// A body that returns bool leaves the loop early by returning false.
template<typename Body>
void For(Integer &counter, Integer first, Integer limit, Body &&body)
{
    for (counter = first; counter <= limit; Increment(counter)) {
        if constexpr (std::is_same_v<std::invoke_result_t<Body &>, bool>) {
            if (!body())
                return;
        } else {
            body();
        }
    }
}

} // namespace runtime
