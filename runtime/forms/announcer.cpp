#include "announcer.h"

namespace runtime {

Announcer::Announcer(QWidget *window)
    : QWidget(window)
{
    setObjectName(QStringLiteral("Announcer"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, 1, 1);
    hide();
}

void Announcer::Announce(const QString &message)
{
    // A screen reader speaks a notification when it appears.
    setAccessibleName(message);
    show();
    lower();
}

} // namespace runtime
