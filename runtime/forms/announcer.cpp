#include "announcer.h"

#include <QTimer>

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
    // A screen reader speaks a notification when it appears, and asks for
    // its name then. Once assistive technology has been told, it leaves the
    // window again: a review of the window, or reading it all, is of what
    // the window shows, and the message is not shown.
    setAccessibleName(message);
    show();
    lower();
    QTimer::singleShot(0, this, &QWidget::hide);
}

} // namespace runtime
