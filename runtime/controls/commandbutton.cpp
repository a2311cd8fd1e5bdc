#include "commandbutton.h"

#include "controlsupport.h"
#include "form.h"

#include <QShortcutEvent>

namespace runtime {

CommandButton::CommandButton(QWidget *parent)
    : QPushButton(parent)
{
    setAutoDefault(false);
    setFocusPolicy(Qt::StrongFocus);
}

QString CommandButton::ReadCaption() const
{
    return text();
}

void CommandButton::WriteCaption(QString caption)
{
    setText(caption);
}

bool CommandButton::ReadTabStop() const
{
    return ControlSupport::TabStop(this);
}

void CommandButton::WriteTabStop(bool tabStop)
{
    ControlSupport::SetTabStop(this, tabStop);
}

QString CommandButton::ReadFontName() const
{
    return ControlSupport::FontName(this);
}

void CommandButton::WriteFontName(QString name)
{
    ControlSupport::SetFontName(this, name);
}

double CommandButton::ReadFontSize() const
{
    return ControlSupport::FontSize(this);
}

void CommandButton::WriteFontSize(double points)
{
    ControlSupport::SetFontSize(this, points);
}

QString CommandButton::ReadToolTipText() const
{
    return toolTip();
}

void CommandButton::WriteToolTipText(QString text)
{
    setToolTip(text);
}

bool CommandButton::ReadDefault() const
{
    return m_default;
}

void CommandButton::WriteDefault(bool isDefault)
{
    m_default = isDefault;
}

bool CommandButton::ReadCancel() const
{
    return m_cancel;
}

void CommandButton::WriteCancel(bool isCancel)
{
    m_cancel = isCancel;
}

bool CommandButton::event(QEvent *event)
{
    // Qt animates a click on the access key and delivers it a tenth of a
    // second later; the program's buttons answer at once, as to the mouse.
    if (event->type() == QEvent::Shortcut) {
        // A window that a modal window blocks may still hold the keyboard
        // on a desktop that does not pass it on; its access keys do nothing
        // then, not even move the focus.
        if (Form::IsBlockedByModal(*this))
            return true;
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
