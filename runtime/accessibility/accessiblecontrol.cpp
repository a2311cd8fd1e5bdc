/*
 * Makes a control on a runtime window look disabled to assistive technology while a modal window
 * blocks its form: its state gains disabled, and it lists and runs its own actions (OwnActions,
 * DoOwnAction) only when it is neither blocked nor disabled.
 */
#include "accessiblecontrol.h"

#include "form.h"

namespace runtime {

AccessibleControl::AccessibleControl(QWidget *widget, QAccessible::Role role)
    : QAccessibleWidget(widget, role)
{
}

bool AccessibleControl::Blocked() const
{
    return Form::IsBlockedByModal(*widget());
}

QAccessible::State AccessibleControl::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    if (Blocked())
        state.disabled = true;
    return state;
}

QStringList AccessibleControl::actionNames() const
{
    if (Blocked() || !widget()->isEnabled())
        return {};
    return OwnActions();
}

void AccessibleControl::doAction(const QString &action)
{
    if (Blocked() || !widget()->isEnabled())
        return;
    DoOwnAction(action);
}

QString WithoutAccessKeyMark(const QString &caption)
{
    QString said;
    said.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == QLatin1Char('&')) {
            // A doubled mark keeps one "&" and skips the second, so "A&&B" reads "A&B", "&File"
            // reads "File", and a lone "&" at the end is dropped.
            if (i + 1 < caption.size() && caption.at(i + 1) == QLatin1Char('&'))
                said.append(caption.at(++i));
            continue;
        }
        said.append(caption.at(i));
    }
    return said;
}

} // namespace runtime
