/*
 * Maps the program's paths onto this platform's form and looks one file up by its exact name.
 */
#include "filelookup.h"

#include <QFileInfo>

namespace runtime {

QString PlatformPath(const QString &path)
{
    QString platform = path;
    platform.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return platform;
}

QString Dir(const QString &pathName, Integer attributes)
{
    const QFileInfo file(PlatformPath(pathName));
    if (!file.exists())
        return {};
    // Each attribute unlocks only its own test, so a hidden folder such as ".config" needs
    // vbDirectory and vbHidden together.
    if (file.isDir() && !(attributes & vbDirectory))
        return {};
    if (file.isHidden() && !(attributes & vbHidden))
        return {};
    return file.fileName();
}

} // namespace runtime
