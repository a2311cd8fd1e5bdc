#pragma once

#include "registrybackend.h"

#include <QStringList>

namespace runtime {

// The registry of this desktop, which has none of its own. It is read-only
// and holds one value: under HKEY_LOCAL_MACHINE, key
// "SOFTWARE\Microsoft\Shared Tools\MSINFO", value "PATH", the full path of
// the desktop's system information tool, looked up on PATH at every read.
// Every other key, "SOFTWARE\Microsoft\Shared Tools Location" among them,
// is missing. It grants read rights alone, as the registry does to an
// ordinary user under HKEY_LOCAL_MACHINE.
class DesktopRegistry final : public RegistryBackend
{
public:
    std::optional<Long> KeyRights(Long root, const QByteArray &path) const override;
    std::optional<RegistryValue> Value(Long root, const QByteArray &path, const QByteArray &name) const override;

    // The system information tools this desktop may have, the preferred
    // first.
    static const QStringList &SystemInformationTools();
    // The full path of the first of them found on PATH; empty where none is.
    static QString FindSystemInformationTool();
};

} // namespace runtime
