#include "commandbutton.h"

#include "controlsupport.h"
#include "form.h"

#include <QShortcutEvent>

namespace runtime {

using ControlSupport::BeforeAccess;

CommandButton::CommandButton(QWidget *parent)
    : QPushButton(parent)
{
    setAutoDefault(false);
    setFocusPolicy(Qt::StrongFocus);
}

QString CommandButton::Caption() const
{
    BeforeAccess(this, "Caption", false);
    return text();
}

void CommandButton::SetCaption(const QString &caption)
{
    BeforeAccess(this, "Caption", true);
    setText(caption);
}

bool CommandButton::TabStop() const
{
    BeforeAccess(this, "TabStop", false);
    return ControlSupport::TabStop(this);
}

void CommandButton::SetTabStop(bool tabStop)
{
    BeforeAccess(this, "TabStop", true);
    ControlSupport::SetTabStop(this, tabStop);
}

QString CommandButton::FontName() const
{
    BeforeAccess(this, "FontName", false);
    return ControlSupport::FontName(this);
}

void CommandButton::SetFontName(const QString &name)
{
    BeforeAccess(this, "FontName", true);
    ControlSupport::SetFontName(this, name);
}

double CommandButton::FontSize() const
{
    BeforeAccess(this, "FontSize", false);
    return ControlSupport::FontSize(this);
}

void CommandButton::SetFontSize(double points)
{
    BeforeAccess(this, "FontSize", true);
    ControlSupport::SetFontSize(this, points);
}

QString CommandButton::ToolTipText() const
{
    BeforeAccess(this, "ToolTipText", false);
    return toolTip();
}

void CommandButton::SetToolTipText(const QString &text)
{
    BeforeAccess(this, "ToolTipText", true);
    setToolTip(text);
}

bool CommandButton::Default() const
{
    BeforeAccess(this, "Default", false);
    return m_default;
}

void CommandButton::SetDefault(bool isDefault)
{
    BeforeAccess(this, "Default", true);
    m_default = isDefault;
}

bool CommandButton::Cancel() const
{
    BeforeAccess(this, "Cancel", false);
    return m_cancel;
}

void CommandButton::SetCancel(bool isCancel)
{
    BeforeAccess(this, "Cancel", true);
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
