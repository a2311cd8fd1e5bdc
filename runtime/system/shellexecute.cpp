#include "shellexecute.h"

#include "ansitext.h"

#include <QDesktopServices>
#include <QUrl>

namespace runtime {

namespace {

const QString kOpen = QStringLiteral("open");
// Any value above 32 tells success; the system's own is an instance
// handle, of which there is none here.
constexpr Long kOpened = 42;

} // namespace

Long ShellExecute(WindowHandle window, const QString &operation, const QString &file, const QString &parameters,
                  const QString &directory, Long showCommand)
{
    Q_UNUSED(window)
    Q_UNUSED(parameters)
    Q_UNUSED(showCommand)
    if (!operation.isEmpty() && operation.compare(kOpen, Qt::CaseInsensitive) != 0)
        return SE_ERR_NOASSOC;
    const QString target = Ansi::ToText(Ansi::FromText(file));
    const QUrl url = QUrl::fromUserInput(target, directory);
    if (!url.isValid() || !QDesktopServices::openUrl(url))
        return SE_ERR_NOASSOC;
    return kOpened;
}

} // namespace runtime
