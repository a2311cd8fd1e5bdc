#pragma once

#include "runtimeerror.h"
#include "types.h"

#include <array>
#include <cstddef>
#include <vector>

namespace runtime {

// A one-dimensional array with the bounds of the forms language: any lower
// bound, sized by ReDim, and every element access checked against the
// bounds, raising "Subscript out of range" instead of touching memory
// outside the elements. A dynamic array has no elements (and no bounds)
// until it is first sized.
template<typename T>
class VbArray
{
public:
    VbArray() = default;
    VbArray(Long lower, Long upper) { ReDim(lower, upper); }

    // Sizes the array without keeping its contents: every element becomes
    // T{} (zero for the numeric types). Upper = Lower - 1 gives an
    // allocated array without elements.
    void ReDim(Long lower, Long upper)
    {
        if (static_cast<long long>(upper) < static_cast<long long>(lower) - 1)
            throw RuntimeError::SubscriptOutOfRange();
        m_elements.assign(static_cast<std::size_t>(static_cast<long long>(upper) - lower + 1), T{});
        m_lower = lower;
        m_allocated = true;
    }

    void Erase()
    {
        m_elements.clear();
        m_lower = 0;
        m_allocated = false;
    }

    bool IsAllocated() const noexcept { return m_allocated; }

    Long LBound() const
    {
        if (!m_allocated)
            throw RuntimeError::SubscriptOutOfRange();
        return m_lower;
    }

    Long UBound() const
    {
        if (!m_allocated)
            throw RuntimeError::SubscriptOutOfRange();
        return static_cast<Long>(m_lower + static_cast<long long>(m_elements.size()) - 1);
    }

    T &operator()(Long index) { return m_elements[offset(index)]; }
    const T &operator()(Long index) const { return m_elements[offset(index)]; }

private:
    std::size_t offset(Long index) const
    {
        const long long off = static_cast<long long>(index) - m_lower;
        if (!m_allocated || off < 0 || off >= static_cast<long long>(m_elements.size()))
            throw RuntimeError::SubscriptOutOfRange();
        return static_cast<std::size_t>(off);
    }

    std::vector<T> m_elements;
    Long m_lower = 0;
    bool m_allocated = false;
};

// A fixed-size array with compile-time bounds, such as a window's member
// array or a routine's local stack. Its elements start at zero and live in
// place, without a heap allocation; access is checked like VbArray's.
template<typename T, Long Lower, Long Upper>
class FixedArray
{
    static_assert(Upper >= Lower, "a fixed array holds at least one element");

public:
    static constexpr Long LBound() noexcept { return Lower; }
    static constexpr Long UBound() noexcept { return Upper; }

    T &operator()(Long index) { return m_elements[offset(index)]; }
    const T &operator()(Long index) const { return m_elements[offset(index)]; }

private:
    static std::size_t offset(Long index)
    {
        if (index < Lower || index > Upper)
            throw RuntimeError::SubscriptOutOfRange();
        return static_cast<std::size_t>(index - Lower);
    }

    std::array<T, static_cast<std::size_t>(Upper - Lower + 1)> m_elements{};
};

} // namespace runtime
