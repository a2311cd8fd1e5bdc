#include "accessibility.h"

#include "accessiblecontrol.h"
#include "accessibletextbox.h"
#include "atspigate.h"
#include "announcer.h"
#include "commandbutton.h"
#include "form.h"
#include "frame.h"
#include "label.h"
#include "picturebox.h"
#include "textbox.h"

#include <QKeySequence>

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
        state.modal = widget()->isModal();
        return state;
    }
};

// Named by its caption, without the access key's mark; pressed as by the
// mouse, and heard with its access key.
class AccessibleButton : public AccessibleControl
{
public:
    explicit AccessibleButton(CommandButton *button)
        : AccessibleControl(button, QAccessible::Button)
    {
        addControllingSignal(QStringLiteral("clicked()"));
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return WithoutAccessKeyMark(Button()->text());
        if (t == QAccessible::Accelerator)
            return Keys();
        return AccessibleControl::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = AccessibleControl::state();
        state.pressed = Button()->isDown();
        state.defaultButton = Button()->Default();
        return state;
    }

    QStringList keyBindingsForAction(const QString &action) const override
    {
        if (action == pressAction() && !Keys().isEmpty())
            return {Keys()};
        return {};
    }

protected:
    QStringList OwnActions() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }

    void DoOwnAction(const QString &action) override
    {
        if (action == pressAction())
            Button()->animateClick();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    CommandButton *Button() const { return static_cast<CommandButton *>(widget()); }
    QString Keys() const { return QKeySequence::mnemonic(Button()->text()).toString(QKeySequence::NativeText); }
};

class AccessibleFrame : public AccessibleControl
{
public:
    explicit AccessibleFrame(Frame *frame)
        : AccessibleControl(frame, QAccessible::Grouping)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return WithoutAccessKeyMark(static_cast<Frame *>(widget())->title());
        return AccessibleControl::text(t);
    }
};

// Read as its caption; it names the control it labels. A label made a
// link is a link, followed through the same Click as the mouse, so the
// window's handler runs and a modal window still blocks it. Whether it is
// one is asked at each question, since the window makes it a link after
// assistive technology may already have seen it.
class AccessibleLabel : public AccessibleControl
{
public:
    explicit AccessibleLabel(Label *label)
        : AccessibleControl(label, QAccessible::StaticText)
    {
    }

    QAccessible::Role role() const override { return LabelOf()->IsLink() ? QAccessible::Link : AccessibleControl::role(); }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return Caption();
        return AccessibleControl::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = AccessibleControl::state();
        state.readOnly = true;
        return state;
    }

    QList<QPair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override
    {
        auto related = AccessibleControl::relations(match);
        if (match & QAccessible::Labelled)
            if (QAccessibleInterface *target = QAccessible::queryAccessibleInterface(LabelOf()->buddy()))
                related.append({target, QAccessible::Labelled});
        return related;
    }

    QStringList keyBindingsForAction(const QString &action) const override
    {
        return LabelOf()->IsLink() ? QStringList() : AccessibleControl::keyBindingsForAction(action);
    }

protected:
    QStringList OwnActions() const override
    {
        return LabelOf()->IsLink() ? QStringList{pressAction()} : AccessibleControl::OwnActions();
    }

    void DoOwnAction(const QString &action) override
    {
        if (!LabelOf()->IsLink())
            AccessibleControl::DoOwnAction(action);
        else if (action == pressAction())
            LabelOf()->Click();
    }

private:
    Label *LabelOf() const { return static_cast<Label *>(widget()); }
    QString Caption() const
    {
        // The label's own text, not the design property a test may make
        // fail; "&" marks an access key only where the label has a buddy.
        const QString shown = LabelOf()->text();
        return LabelOf()->buddy() ? WithoutAccessKeyMark(shown) : shown;
    }
};

QAccessibleInterface *Factory(const QString &, QObject *object)
{
    if (!object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    if (auto *form = qobject_cast<Form *>(widget); form && form->isWindow())
        return new AccessibleForm(form);
    if (auto *announcer = qobject_cast<Announcer *>(widget))
        return new QAccessibleWidget(announcer, QAccessible::Notification);
    // Everything else of the runtime's windows; what other windows hold
    // (a message box, a context menu) Qt describes itself.
    if (!qobject_cast<Form *>(widget->window()))
        return nullptr;
    if (auto *box = qobject_cast<TextBox *>(widget))
        return new AccessibleTextBox(box);
    if (auto *button = qobject_cast<CommandButton *>(widget))
        return new AccessibleButton(button);
    if (auto *frame = qobject_cast<Frame *>(widget))
        return new AccessibleFrame(frame);
    if (auto *label = qobject_cast<Label *>(widget))
        return new AccessibleLabel(label);
    if (auto *picture = qobject_cast<PictureBox *>(widget))
        return new AccessibleControl(picture, QAccessible::Graphic);
    // Only the runtime's own kinds: the parts of a Qt widget underneath
    // (none of the controls has any) are left to Qt.
    if (widget->metaObject() == &QWidget::staticMetaObject || widget->inherits("runtime::Line")
        || widget->inherits("runtime::TitleBar"))
        return new AccessibleControl(widget, QAccessible::Client);
    return nullptr;
}

} // namespace

void InstallAccessibility()
{
    static const bool installed = (QAccessible::installFactory(Factory), true);
    Q_UNUSED(installed)
    AtspiGate::Install();
}

} // namespace runtime
