#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QString>

namespace runtime {

// How KDE's own title bars look, from the desktop's settings: the colour
// scheme and the window-manager font the user chose in KDE's settings
// (kdeglobals in the configuration folder, where KDE copies the chosen
// scheme), with what KDE's title bars show where nothing is set. The title
// bar the window draws itself under KWin takes these, so that it stands
// beside KDE's other windows as one of them.
class KdeTitleBarStyle
{
public:
    // The desktop's settings, read once: kdeglobals in the user's
    // configuration folder.
    static const KdeTitleBarStyle &Desktop();

    // From a kdeglobals file; one that is missing sets nothing.
    explicit KdeTitleBarStyle(const QString &kdeglobals);

    QColor Background(bool active) const { return active ? m_activeBackground : m_inactiveBackground; }
    QColor Foreground(bool active) const { return active ? m_activeForeground : m_inactiveForeground; }
    QFont Font() const { return m_font; }
    // The bar's height for that font: the title's line with room above
    // and below it, as KDE's bars leave.
    int Height() const;

private:
    using Groups = QHash<QString, QHash<QString, QString>>;
    static Groups Read(const QString &path);

    QColor m_activeBackground;
    QColor m_activeForeground;
    QColor m_inactiveBackground;
    QColor m_inactiveForeground;
    QFont m_font;
};

} // namespace runtime
