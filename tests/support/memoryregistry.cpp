/*
 * Keeps every key in one vector, found by its root and a path that SameName matches. AddKey and
 * SetValue fill it, adding a key where none matches and otherwise overwriting its rights or the
 * value with the same name. KeyRights and Value answer the backend's lookups, and KeyRights also
 * records each path asked.
 */
#include "memoryregistry.h"

namespace runtime {

void MemoryRegistry::AddKey(Long root, const QByteArray &path, Long rights)
{
    if (Key *key = Find(root, path))
        key->rights = rights;
    else
        m_keys.push_back(Key{root, path, rights, {}});
}

void MemoryRegistry::SetValue(Long root, const QByteArray &path, const QByteArray &name, Long type,
                              const QByteArray &data)
{
    if (!Find(root, path))
        AddKey(root, path);
    // AddKey returns nothing, so the key is found again here; its push_back may also have moved
    // every Key in the vector.
    Key *key = Find(root, path);
    for (auto &[valueName, value] : key->values) {
        if (SameName(valueName, name)) {
            value = RegistryValue{type, data};
            return;
        }
    }
    key->values.append({name, RegistryValue{type, data}});
}

std::optional<Long> MemoryRegistry::KeyRights(Long root, const QByteArray &path) const
{
    m_keysAsked.append(path);
    // An empty path names the root itself, answered with read rights without any added key.
    if (path.isEmpty())
        return KEY_READ;
    if (const Key *key = Find(root, path))
        return key->rights;
    return std::nullopt;
}

std::optional<RegistryValue> MemoryRegistry::Value(Long root, const QByteArray &path, const QByteArray &name) const
{
    const Key *key = Find(root, path);
    if (!key)
        return std::nullopt;
    for (const auto &[valueName, value] : key->values)
        if (SameName(valueName, name))
            return value;
    return std::nullopt;
}

MemoryRegistry::Key *MemoryRegistry::Find(Long root, const QByteArray &path)
{
    // The const overload does the search; the cast only gives back the constness *this already had
    // here.
    return const_cast<Key *>(std::as_const(*this).Find(root, path));
}

const MemoryRegistry::Key *MemoryRegistry::Find(Long root, const QByteArray &path) const
{
    for (const Key &key : m_keys)
        if (key.root == root && SameName(key.path, path))
            return &key;
    return nullptr;
}

} // namespace runtime
