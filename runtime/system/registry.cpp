#include "registry.h"

#include "ansitext.h"
#include "registrybackend.h"

#include <algorithm>
#include <map>

namespace runtime {

namespace {

// The flags that choose the 32-bit or 64-bit view of the registry ask for
// no right; there is one view here.
constexpr Long kRegistryViewFlags = 0x0100 | 0x0200;
constexpr char kLevelSeparator = '\\';

struct OpenKey
{
    Long root = 0;
    QByteArray path;
    Long rights = 0;
};

std::map<Long, OpenKey> &OpenKeys()
{
    static std::map<Long, OpenKey> keys;
    return keys;
}

Long NextHandle()
{
    // Handles are small numbers well clear of 0 and of the roots.
    static Long next = 0x100;
    next += 4;
    return next;
}

bool IsRoot(Long key)
{
    const auto value = static_cast<std::uint32_t>(key);
    return value >= static_cast<std::uint32_t>(HKEY_CLASSES_ROOT) && value <= static_cast<std::uint32_t>(HKEY_USERS);
}

std::optional<OpenKey> Resolve(Long key)
{
    if (IsRoot(key))
        return OpenKey{key, {}, KEY_READ};
    const auto found = OpenKeys().find(key);
    if (found == OpenKeys().end())
        return std::nullopt;
    return found->second;
}

} // namespace

Long RegOpenKeyExA(Long key, const QString &subKey, Long options, Long desiredAccess, Long &result)
{
    Q_UNUSED(options) // no key here is a link or needs a backup right
    result = 0;
    const std::optional<OpenKey> parent = Resolve(key);
    if (!parent)
        return ERROR_INVALID_HANDLE;

    const QByteArray below = Ansi::FromText(subKey);
    QByteArray path = parent->path;
    if (!path.isEmpty() && !below.isEmpty())
        path += kLevelSeparator;
    path += below;

    const std::optional<Long> granted = CurrentRegistry().KeyRights(parent->root, path);
    if (!granted)
        return ERROR_FILE_NOT_FOUND;
    const Long wanted = desiredAccess & ~kRegistryViewFlags;
    if ((wanted & ~*granted) != 0)
        return ERROR_ACCESS_DENIED;

    const Long handle = NextHandle();
    OpenKeys()[handle] = OpenKey{parent->root, path, wanted};
    result = handle;
    return ERROR_SUCCESS;
}

Long RegQueryValueExA(Long key, const QString &valueName, Long reserved, Long &type, QString &data,
                      Long &dataSize)
{
    if (reserved != 0)
        return ERROR_INVALID_PARAMETER;
    const std::optional<OpenKey> open = Resolve(key);
    if (!open)
        return ERROR_INVALID_HANDLE;
    if (!(open->rights & KEY_QUERY_VALUE))
        return ERROR_ACCESS_DENIED;

    const std::optional<RegistryValue> value =
        CurrentRegistry().Value(open->root, open->path, Ansi::FromText(valueName));
    if (!value)
        return ERROR_FILE_NOT_FOUND;

    QByteArray buffer = Ansi::FromText(data);
    // A caller that claims more room than its text has gets no more than
    // the text: the value is never written past the copy's end.
    const qsizetype capacity = std::clamp<qsizetype>(dataSize, 0, buffer.size());
    type = value->type;
    dataSize = static_cast<Long>(value->data.size());
    if (value->data.size() > capacity)
        return ERROR_MORE_DATA;
    std::copy(value->data.cbegin(), value->data.cend(), buffer.begin());
    data = Ansi::ToText(buffer);
    return ERROR_SUCCESS;
}

Long RegCloseKey(Long key)
{
    if (IsRoot(key))
        return ERROR_SUCCESS;
    return OpenKeys().erase(key) == 1 ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

qsizetype OpenRegistryKeys()
{
    return static_cast<qsizetype>(OpenKeys().size());
}

} // namespace runtime
