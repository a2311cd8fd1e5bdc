#pragma once

#include "registry.h"
#include "registrybackend.h"

#include <QList>
#include <vector>

namespace runtime {

// A registry held in memory, for tests: keys that grant chosen rights,
// values of any type and any bytes, and a record of every key asked for,
// so a test sees which places a routine looked at and in which order.
// Roots always exist; a key exists only where it was added, its levels
// above it need not.
class MemoryRegistry final : public RegistryBackend
{
public:
    void AddKey(Long root, const QByteArray &path, Long rights = KEY_READ);
    // Adds the key too where it is missing, with read rights.
    void SetValue(Long root, const QByteArray &path, const QByteArray &name, Long type, const QByteArray &data);

    std::optional<Long> KeyRights(Long root, const QByteArray &path) const override;
    std::optional<RegistryValue> Value(Long root, const QByteArray &path, const QByteArray &name) const override;

    // The key paths asked for, in order, whether they exist or not.
    const QList<QByteArray> &KeysAsked() const { return m_keysAsked; }

private:
    struct Key
    {
        Long root = 0;
        QByteArray path;
        Long rights = 0;
        QList<std::pair<QByteArray, RegistryValue>> values;
    };

    Key *Find(Long root, const QByteArray &path);
    const Key *Find(Long root, const QByteArray &path) const;

    std::vector<Key> m_keys;
    mutable QList<QByteArray> m_keysAsked;
};

} // namespace runtime
