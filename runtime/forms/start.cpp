#include "start.h"

#include <QFileInfo>
#include <algorithm>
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
    // A local display ":N" (or ":N.S") listens on its socket; a display
    // that is named but gone would make the toolkit abort. (Read by hand:
    // a regular expression costs its compilation on every start.)
    const auto digits = [](QStringView text) {
        return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
    };
    if (display.startsWith(QLatin1Char(':'))) {
        const QStringView rest = QStringView(display).mid(1);
        const qsizetype dot = rest.indexOf(QLatin1Char('.'));
        const QStringView number = dot < 0 ? rest : rest.left(dot);
        if (digits(number) && (dot < 0 || digits(rest.mid(dot + 1))))
            return QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X") + number.toString());
    }
    return true;
}

} // namespace runtime
