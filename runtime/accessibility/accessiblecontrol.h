#pragma once

#include <QAccessibleWidget>

namespace runtime {

// What assistive technology hears of any control on one of the runtime's
// windows. While a modal window blocks the window, the control says it
// cannot be used and offers no action, as it would if it were disabled,
// though the screen shows it as before: the mouse and the keys do not
// reach it, and a screen reader should not offer it either.
class AccessibleControl : public QAccessibleWidget
{
public:
    AccessibleControl(QWidget *widget, QAccessible::Role role);

    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString &action) override;

protected:
    bool Blocked() const;
    // The control's own actions, while nothing blocks it.
    virtual QStringList OwnActions() const { return QAccessibleWidget::actionNames(); }
    virtual void DoOwnAction(const QString &action) { QAccessibleWidget::doAction(action); }
};

// A caption's text as said aloud: "&" marks the access key and is not
// read; "&&" stands for "&" itself.
QString WithoutAccessKeyMark(const QString &caption);

} // namespace runtime
