/*
 * Answers registry reads from the desktop instead of a stored registry. KeyRights admits
 * HKEY_LOCAL_MACHINE and the chain of keys down to the MSINFO key, with read rights only, so
 * RegOpenKeyExA can open them level by level. Value answers only PATH in that key, searching for a
 * tool again on each read.
 */
#include "desktopregistry.h"

#include "ansitext.h"
#include "registry.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace runtime {

namespace {

const QByteArray kToolKey = QByteArrayLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO");
const QByteArray kToolValue = QByteArrayLiteral("PATH");

// True for the root and for each leading run of whole levels: "SOFTWARE\Microsoft" (18 bytes) is
// followed by a separator in the tool key, while "SOFTWARE\Micro" (14) is followed by 's' and
// fails. Paths below the tool key are longer and fail.
bool IsToolKeyOrAbove(const QByteArray &path)
{
    if (path.isEmpty())
        return true;
    if (path.size() > kToolKey.size())
        return false;
    if (path.size() < kToolKey.size() && kToolKey.at(path.size()) != '\\')
        return false;
    return RegistryBackend::SameName(path, kToolKey.left(path.size()));
}

} // namespace

const QStringList &DesktopRegistry::SystemInformationTools()
{
    static const QStringList tools = {
        QStringLiteral("hardinfo2"),
        QStringLiteral("hardinfo"),
        QStringLiteral("kinfocenter"),
        QStringLiteral("gnome-system-monitor"),
    };
    return tools;
}

QString DesktopRegistry::FindSystemInformationTool()
{
    for (const QString &tool : SystemInformationTools()) {
        const QString found = QStandardPaths::findExecutable(tool);
        if (!found.isEmpty())
            return QFileInfo(found).absoluteFilePath();
    }
    return {};
}

std::optional<Long> DesktopRegistry::KeyRights(Long root, const QByteArray &path) const
{
    if (root != HKEY_LOCAL_MACHINE || !IsToolKeyOrAbove(path))
        return std::nullopt;
    return KEY_READ;
}

std::optional<RegistryValue> DesktopRegistry::Value(Long root, const QByteArray &path, const QByteArray &name) const
{
    if (root != HKEY_LOCAL_MACHINE || !SameName(path, kToolKey) || !SameName(name, kToolValue))
        return std::nullopt;
    const QString tool = FindSystemInformationTool();
    if (tool.isEmpty())
        return std::nullopt;
    // Stored as a string value is: its ANSI bytes and a terminating zero.
    return RegistryValue{REG_SZ, Ansi::FromText(tool) + '\0'};
}

} // namespace runtime
