#include "kdetitlebarstyle.h"

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QStandardPaths>
#include <QTextStream>

namespace runtime {

namespace {

// KDE's settings file of the desktop's look, in the configuration folder.
constexpr char kKdeGlobals[] = "kdeglobals";

// The groups and keys read. The scheme's header colours are what KDE's
// title bars wear where the scheme has them; the window-manager colours
// where it has none.
constexpr char kGeneral[] = "General";
constexpr char kGeneralFont[] = "font";
constexpr char kHeader[] = "Colors:Header";
constexpr char kHeaderInactive[] = "Colors:Header][Inactive";
constexpr char kHeaderBackground[] = "BackgroundNormal";
constexpr char kHeaderForeground[] = "ForegroundNormal";
constexpr char kWindowManager[] = "WM";
constexpr char kActiveBackground[] = "activeBackground";
constexpr char kActiveForeground[] = "activeForeground";
constexpr char kInactiveBackground[] = "inactiveBackground";
constexpr char kInactiveForeground[] = "inactiveForeground";
constexpr char kActiveFont[] = "activeFont";

// What KDE's title bars show where nothing is set: a light grey bar with
// dark ink, active or not, in KDE's own typeface at 10 points.
constexpr QRgb kDefaultBackground = qRgb(239, 240, 241);
constexpr QRgb kDefaultForeground = qRgb(35, 38, 41);
constexpr char kDefaultFamily[] = "Noto Sans";
constexpr int kDefaultPointSize = 10;

// Room above and below the title's line.
constexpr int kTitlePadding = 11;

// "r,g,b" or "r,g,b,a", as KDE writes a colour; invalid otherwise.
QColor ParseColour(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() < 3 || parts.size() > 4)
        return {};
    int values[4] = {0, 0, 0, 255};
    for (qsizetype i = 0; i < parts.size(); ++i) {
        bool ok = false;
        values[i] = parts[i].trimmed().toInt(&ok);
        if (!ok || values[i] < 0 || values[i] > 255)
            return {};
    }
    return QColor(values[0], values[1], values[2], values[3]);
}

} // namespace

const KdeTitleBarStyle &KdeTitleBarStyle::Desktop()
{
    static const KdeTitleBarStyle style(
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)).filePath(QLatin1String(kKdeGlobals)));
    return style;
}

KdeTitleBarStyle::Groups KdeTitleBarStyle::Read(const QString &path)
{
    // KDE's files are INI-like, but their values hold commas and their
    // group names brackets, which QSettings reads otherwise: read plainly.
    Groups groups;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return groups;
    QTextStream in(&file);
    QString group;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            group = line.mid(1, line.size() - 2);
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0)
            continue;
        QString key = line.left(equals).trimmed();
        // A key's markers ("font[$e]", "Name[de]") name the same setting.
        if (const qsizetype marker = key.indexOf(QLatin1Char('[')); marker > 0) {
            if (!key.endsWith(QLatin1String("[$e]")) && !key.endsWith(QLatin1String("[$i]")))
                continue;
            key.truncate(marker);
        }
        groups[group][key] = line.mid(equals + 1).trimmed();
    }
    return groups;
}

KdeTitleBarStyle::KdeTitleBarStyle(const QString &kdeglobals)
{
    // KDE copies the colour scheme the user chooses into kdeglobals, and
    // KWin takes its title bars' colours from there alone: a scheme that
    // kdeglobals merely names (ColorScheme=) leaves KWin's bars as they
    // are, so the scheme files are not read.
    const Groups settings = Read(kdeglobals);
    const auto colour = [&settings](const char *group, const char *key) {
        return ParseColour(settings.value(QLatin1String(group)).value(QLatin1String(key)));
    };
    const auto first = [](std::initializer_list<QColor> candidates, QRgb fallback) {
        for (const QColor &candidate : candidates)
            if (candidate.isValid())
                return candidate;
        return QColor(fallback);
    };
    // The inactive header falls back on the active one, as a scheme that
    // sets no inactive header shows the same bar either way.
    const QColor header = colour(kHeader, kHeaderBackground);
    const QColor headerInk = colour(kHeader, kHeaderForeground);
    m_activeBackground = first({header, colour(kWindowManager, kActiveBackground)}, kDefaultBackground);
    m_activeForeground = first({headerInk, colour(kWindowManager, kActiveForeground)}, kDefaultForeground);
    m_inactiveBackground = first({colour(kHeaderInactive, kHeaderBackground), header,
                                  colour(kWindowManager, kInactiveBackground)},
                                 kDefaultBackground);
    m_inactiveForeground = first({colour(kHeaderInactive, kHeaderForeground), headerInk,
                                  colour(kWindowManager, kInactiveForeground)},
                                 kDefaultForeground);

    m_font = QFont(QLatin1String(kDefaultFamily), kDefaultPointSize);
    for (const auto &[group, key] : {std::pair{kWindowManager, kActiveFont}, std::pair{kGeneral, kGeneralFont}}) {
        const QString text = settings.value(QLatin1String(group)).value(QLatin1String(key));
        QFont font;
        if (!text.isEmpty() && font.fromString(text)) {
            m_font = font;
            break;
        }
    }
}

int KdeTitleBarStyle::Height() const
{
    return QFontMetrics(m_font).height() + 2 * kTitlePadding;
}

} // namespace runtime
