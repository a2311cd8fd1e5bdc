#include "commandbutton.h"

#include "controlsupport.h"

#include <QShortcutEvent>

namespace runtime {

CommandButton::CommandButton(QWidget *parent)
    : QPushButton(parent)
{
    setAutoDefault(false);
    setFocusPolicy(Qt::StrongFocus);
}

bool CommandButton::TabStop() const
{
    return ControlSupport::TabStop(this);
}

void CommandButton::SetTabStop(bool tabStop)
{
    ControlSupport::SetTabStop(this, tabStop);
}

QString CommandButton::FontName() const
{
    return ControlSupport::FontName(this);
}

void CommandButton::SetFontName(const QString &name)
{
    ControlSupport::SetFontName(this, name);
}

double CommandButton::FontSize() const
{
    return ControlSupport::FontSize(this);
}

void CommandButton::SetFontSize(double points)
{
    ControlSupport::SetFontSize(this, points);
}

bool CommandButton::event(QEvent *event)
{
    // Qt animates a click on the access key and delivers it a tenth of a
    // second later; the program's buttons answer at once, as to the mouse.
    if (event->type() == QEvent::Shortcut) {
        const auto *shortcut = static_cast<QShortcutEvent *>(event);
        if (!shortcut->isAmbiguous() && isEnabled()) {
            setFocus(Qt::ShortcutFocusReason);
            click();
            return true;
        }
    }
    return QPushButton::event(event);
}

} // namespace runtime
