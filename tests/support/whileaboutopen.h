#pragma once

#include "form1.h"
#include "frmabout.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>

// Opens the About window as the user does, with a click on the main
// window's About button, runs an action while it is open modal, then
// closes it with OK if the action left it open.
inline void WhileAboutOpen(Form1 &form, const std::function<void(frmAbout &)> &action)
{
    QTimer::singleShot(0, &form, [&] {
        auto *about = qobject_cast<frmAbout *>(QApplication::activeModalWidget());
        if (!about)
            return;
        QPointer<frmAbout> guard(about);
        action(*about);
        if (guard && guard->isVisible())
            QTest::mouseClick(guard->cmdOK, Qt::LeftButton);
    });
    QTest::mouseClick(form.Command2, Qt::LeftButton);
}
