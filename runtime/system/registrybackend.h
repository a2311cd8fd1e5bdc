#pragma once

#include "types.h"

#include <QByteArray>
#include <optional>

namespace runtime {

struct RegistryValue
{
    Long type = 0;
    QByteArray data;
};

// Where the registry functions find keys and values. Key paths and value
// names arrive as the ANSI copies the declared functions made, with "\"
// between the levels of a path, and compare without regard to case, as
// the registry's names do. A backend only answers; the handles, the
// rights check and the data size belong to the registry functions.
//
// The program reads the desktop's own registry (DesktopRegistry); a test
// can put another in its place with ScopedRegistryBackend.
class RegistryBackend
{
public:
    virtual ~RegistryBackend() = default;

    // The rights the key grants, or nothing where there is no such key.
    // The empty path is the root itself.
    virtual std::optional<Long> KeyRights(Long root, const QByteArray &path) const = 0;
    // The value of that name in the key, or nothing where it has none.
    virtual std::optional<RegistryValue> Value(Long root, const QByteArray &path,
                                               const QByteArray &name) const = 0;

    static bool SameName(const QByteArray &left, const QByteArray &right);
};

RegistryBackend &CurrentRegistry();

class ScopedRegistryBackend
{
public:
    explicit ScopedRegistryBackend(RegistryBackend &replacement);
    ~ScopedRegistryBackend();
    ScopedRegistryBackend(const ScopedRegistryBackend &) = delete;
    ScopedRegistryBackend &operator=(const ScopedRegistryBackend &) = delete;

private:
    RegistryBackend *m_previous;
};

} // namespace runtime
