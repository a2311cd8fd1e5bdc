/*
 * Gives screen readers the runtime's own roles through a factory installed once with Qt's
 * accessibility. Top-level Forms become dialogs or windows that report their modality, picture
 * boxes graphics, link labels links that press through Click, and announcers notifications. For
 * any other object the factory returns null and leaves it to Qt. ForgetAccessible drops an
 * object's cached interface, so the next query goes through the factory again.
 */
#include "accessibility.h"

#include "announcer.h"
#include "form.h"
#include "label.h"
#include "picturebox.h"

#include <QAccessibleWidget>

namespace runtime {

namespace {

class AccessibleForm : public QAccessibleWidget
{
public:
    explicit AccessibleForm(Form *form)
        : QAccessibleWidget(form, form->IsDialog() ? QAccessible::Dialog : QAccessible::Window)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        // Read at each query, so a form shown modal later reports it then.
        state.modal = widget()->isModal();
        return state;
    }
};

// A link follows through the same Click as the mouse, so the window's
// handler runs, and a modal window still blocks it.
class AccessibleLink : public QAccessibleWidget
{
public:
    explicit AccessibleLink(Label *label)
        : QAccessibleWidget(label, QAccessible::Link)
    {
    }

    // Named by its caption, the address, unless given a name of its own.
    QString text(QAccessible::Text t) const override
    {
        // A name set on the widget comes before the caption.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<Label *>(widget())->Caption();
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString &action) override
    {
        // A disabled label does nothing when pressed.
        if (action == pressAction() && widget()->isEnabled())
            static_cast<Label *>(widget())->Click();
    }

    QStringList keyBindingsForAction(const QString &) const override { return {}; }
};

QAccessibleInterface *Factory(const QString &, QObject *object)
{
    // Only a form that is a window; a Form inside another widget falls through.
    if (auto *form = qobject_cast<Form *>(object); form && form->isWindow())
        return new AccessibleForm(form);
    if (auto *picture = qobject_cast<PictureBox *>(object))
        return new QAccessibleWidget(picture, QAccessible::Graphic);
    if (auto *label = qobject_cast<Label *>(object); label && label->IsLink())
        return new AccessibleLink(label);
    if (auto *announcer = qobject_cast<Announcer *>(object))
        return new QAccessibleWidget(announcer, QAccessible::Notification);
    return nullptr;
}

} // namespace

void ForgetAccessible(QObject *object)
{
    // Nothing is done for an object that has no interface yet.
    if (QAccessibleInterface *known = QAccessible::queryAccessibleInterface(object))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(known));
}

void InstallAccessibility()
{
    // The static's initialisation runs installFactory once, however often this is called.
    static const bool installed = (QAccessible::installFactory(Factory), true);
    Q_UNUSED(installed)
}

} // namespace runtime
