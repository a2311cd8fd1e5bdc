/*
 * Keeps the backend the registry functions consult; the desktop one is made on first use, and a
 * scoped guard swaps in another until it goes.
 */
#include "registrybackend.h"

#include "desktopregistry.h"

namespace runtime {

namespace {

RegistryBackend *g_current = nullptr;

} // namespace

// Sizes are compared first, so qstrnicmp only sees names of one length: "path" matches "PATH",
// "PAT" does not.
bool RegistryBackend::SameName(const QByteArray &left, const QByteArray &right)
{
    return left.size() == right.size() && qstrnicmp(left.constData(), right.constData(), left.size()) == 0;
}

RegistryBackend &CurrentRegistry()
{
    if (!g_current) {
        static DesktopRegistry desktop;
        g_current = &desktop;
    }
    return *g_current;
}

ScopedRegistryBackend::ScopedRegistryBackend(RegistryBackend &replacement)
    : m_previous(&CurrentRegistry())
{
    g_current = &replacement;
}

ScopedRegistryBackend::~ScopedRegistryBackend()
{
    g_current = m_previous;
}

} // namespace runtime
