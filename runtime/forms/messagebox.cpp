#include "messagebox.h"

#include "application.h"
#include "turkishtranslator.h"

#include <QApplication>
#include <QMessageBox>

namespace runtime {

Integer MsgBox(const QString &prompt, Integer buttons, const QString &title)
{
    Q_UNUSED(buttons) // the program only ever asks for an OK button alone
    TurkishTranslator::Install();
    // The window the program is working in owns the message: the modal
    // window that asks, else the active one. The desktop keeps the message
    // above it and gives the input back to it afterwards.
    QWidget *owner = QApplication::activeModalWidget();
    if (!owner)
        owner = QApplication::activeWindow();
    QMessageBox box(QMessageBox::NoIcon, title.isEmpty() ? App::Title() : title, prompt, QMessageBox::Ok, owner);
    box.setObjectName(QStringLiteral("MsgBox"));
    box.exec();
    return vbOK;
}

} // namespace runtime
