#pragma once

#include "runtimeerror.h"
#include "types.h"

#include <map>

namespace runtime {

// Controls of one kind sharing a name, told apart by an Integer index, as
// the result row's boxes Text(1) to Text(6). Reaching an index that holds
// no element raises the runtime's error.
template<typename C>
class ControlArray
{
public:
    void Add(Integer index, C *control) { m_elements[index] = control; }

    C &operator()(Integer index) const
    {
        const auto found = m_elements.find(index);
        if (found == m_elements.end())
            throw RuntimeError::ControlArrayElementMissing(index);
        return *found->second;
    }

    Integer LBound() const { return m_elements.empty() ? 0 : m_elements.begin()->first; }
    Integer UBound() const { return m_elements.empty() ? -1 : m_elements.rbegin()->first; }

private:
    std::map<Integer, C *> m_elements;
};

} // namespace runtime
