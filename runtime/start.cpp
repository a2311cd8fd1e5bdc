#include "start.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <cstdlib>

namespace runtime {

bool DisplayAvailable()
{
    const auto value = [](const char *name) { return QString::fromLocal8Bit(std::getenv(name)); };
    // A platform chosen explicitly (offscreen, for instance) or a Wayland
    // session needs no X display.
    if (!value("QT_QPA_PLATFORM").isEmpty() || !value("WAYLAND_DISPLAY").isEmpty())
        return true;
    const QString display = value("DISPLAY");
    if (display.isEmpty())
        return false;
    // A local display ":N" listens on its socket; a display that is named
    // but gone would make the toolkit abort.
    static const QRegularExpression localDisplay(QStringLiteral("^:(\\d+)(\\.\\d+)?$"));
    const QRegularExpressionMatch match = localDisplay.match(display);
    if (match.hasMatch())
        return QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X") + match.captured(1));
    return true;
}

} // namespace runtime
