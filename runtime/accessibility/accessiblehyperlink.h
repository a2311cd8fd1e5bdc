#pragma once

#include <QString>

namespace runtime {

// What an accessible object that is a link tells beyond what Qt asks of
// it: the address it opens. Qt has no question for that; the AT-SPI gate
// asks it of the objects that are links (AtspiGate).
class AccessibleHyperlink
{
public:
    virtual ~AccessibleHyperlink() = default;

    // The address the link opens; empty where the link names none.
    virtual QString Address() const = 0;

protected:
    AccessibleHyperlink() = default;
    AccessibleHyperlink(const AccessibleHyperlink &) = default;
    AccessibleHyperlink &operator=(const AccessibleHyperlink &) = default;
};

} // namespace runtime
