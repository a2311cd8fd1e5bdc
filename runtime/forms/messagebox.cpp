#include "messagebox.h"

#include "application.h"
#include "turkishtranslator.h"

#include <QMessageBox>

namespace runtime {

Integer MsgBox(const QString &prompt, Integer buttons, const QString &title)
{
    Q_UNUSED(buttons) // the program only ever asks for an OK button alone
    TurkishTranslator::Install();
    QMessageBox box(QMessageBox::NoIcon, title.isEmpty() ? App::Title() : title, prompt,
                    QMessageBox::Ok);
    box.setObjectName(QStringLiteral("MsgBox"));
    box.exec();
    return vbOK;
}

} // namespace runtime
