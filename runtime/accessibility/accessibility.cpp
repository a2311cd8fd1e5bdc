#include "accessibility.h"

#include "accessiblecontrol.h"
#include "accessiblehyperlink.h"
#include "accessibletextbox.h"
#include "atspigate.h"
#include "announcer.h"
#include "commandbutton.h"
#include "form.h"
#include "frame.h"
#include "label.h"
#include "picturebox.h"
#include "line.h"
#include "textbox.h"

#include <QKeySequence>

#include <algorithm>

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

    // A dialog tells what it shows as its description: the text of its
    // labels in the order a sighted reader takes them, row by row from the
    // top, each row from the left. A screen reader says it when the dialog
    // opens, where it would otherwise pick out the labels of three words or
    // more and skip the title, the version and the addresses.
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Description && widget()->accessibleDescription().isEmpty()
            && static_cast<Form *>(widget())->IsDialog())
            return ShownText();
        return QAccessibleWidget::text(t);
    }

private:
    QString ShownText() const
    {
        QList<QPair<QPoint, QString>> shown;
        for (Label *label : widget()->findChildren<Label *>()) {
            if (label->window() != widget() || !label->isVisibleTo(widget()))
                continue;
            QAccessibleInterface *read = QAccessible::queryAccessibleInterface(label);
            QString said = read->text(QAccessible::Name).trimmed();
            if (said.isEmpty())
                continue;
            // A link is told as one where it stands, with what it does:
            // a sighted reader sees it drawn as a link.
            const QString does = read->text(QAccessible::Description).trimmed();
            if (read->role() == QAccessible::Link && !does.isEmpty())
                said += QStringLiteral(" (") + does + QLatin1Char(')');
            shown.append({label->mapTo(widget(), QPoint()), said});
        }
        std::stable_sort(shown.begin(), shown.end(), [](const auto &a, const auto &b) {
            return a.first.y() != b.first.y() ? a.first.y() < b.first.y() : a.first.x() < b.first.x();
        });
        QString text;
        for (const auto &[place, said] : std::as_const(shown)) {
            if (!text.isEmpty())
                text += EndsASentence(text) ? QStringLiteral(" ") : QStringLiteral(". ");
            text += said;
        }
        return text;
    }

    // A caption that ends in a stop, a colon or an ellipsis needs no
    // full stop after it.
    static bool EndsASentence(const QString &text)
    {
        return QStringLiteral(".:;!?").contains(text.back());
    }
};

// A line, drawn only to set parts of a window apart: a screen reader
// passes it by, in its review of the window too, as it would a control not
// shown.
class AccessibleDecoration : public AccessibleControl
{
public:
    explicit AccessibleDecoration(QWidget *widget)
        : AccessibleControl(widget, QAccessible::Separator)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = AccessibleControl::state();
        state.invisible = true;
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

// A frame groups what is drawn over it; a frame drawn only as decoration
// is passed by as the lines are (asked at each question: the window makes
// it decoration after assistive technology may have seen it).
class AccessibleFrame : public AccessibleControl
{
public:
    explicit AccessibleFrame(Frame *frame)
        : AccessibleControl(frame, QAccessible::Grouping)
    {
    }

    QAccessible::Role role() const override
    {
        return FrameOf()->IsDecorative() ? QAccessible::Separator : AccessibleControl::role();
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = AccessibleControl::state();
        if (FrameOf()->IsDecorative())
            state.invisible = true;
        return state;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return WithoutAccessKeyMark(FrameOf()->title());
        return AccessibleControl::text(t);
    }

private:
    Frame *FrameOf() const { return static_cast<Frame *>(widget()); }
};

// The name AT-SPI clients give the action that follows a link (Orca's
// review clicks an object through it); Qt names no such action.
const QString kClickAction = QStringLiteral("click");

// Read as its caption; it names the control it labels. A label made a
// link is a link, followed through the same Click as the mouse, so the
// window's handler runs and a modal window still blocks it; it tells the
// address it opens. Whether it is one is asked at each question, since
// the window makes it a link after assistive technology may already have
// seen it.
class AccessibleLabel : public AccessibleControl, public AccessibleHyperlink
{
public:
    explicit AccessibleLabel(Label *label)
        : AccessibleControl(label, QAccessible::StaticText)
    {
    }

    // A label that names no control is text the window shows, a
    // paragraph of it; only a label for a control is that control's label.
    QAccessible::Role role() const override
    {
        if (LabelOf()->IsLink())
            return QAccessible::Link;
        return LabelOf()->buddy() ? AccessibleControl::role() : QAccessible::Paragraph;
    }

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

    QString Address() const override { return LabelOf()->IsLink() ? LabelOf()->LinkAddress() : QString(); }

protected:
    // A link is clicked, under the name AT-SPI clients look for, or
    // pressed, under Qt's: both are the mouse's Click.
    QStringList OwnActions() const override
    {
        return LabelOf()->IsLink() ? QStringList{kClickAction, pressAction()} : AccessibleControl::OwnActions();
    }

    void DoOwnAction(const QString &action) override
    {
        if (!LabelOf()->IsLink())
            AccessibleControl::DoOwnAction(action);
        else if (action == kClickAction || action == pressAction())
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
    if (auto *line = qobject_cast<Line *>(widget))
        return new AccessibleDecoration(line);
    if (auto *label = qobject_cast<Label *>(widget))
        return new AccessibleLabel(label);
    if (auto *picture = qobject_cast<PictureBox *>(widget))
        return new AccessibleControl(picture, QAccessible::Graphic);
    // Only the runtime's own kinds: the parts of a Qt widget underneath
    // (none of the controls has any) are left to Qt.
    if (widget->metaObject() == &QWidget::staticMetaObject || widget->inherits("runtime::TitleBar"))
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
