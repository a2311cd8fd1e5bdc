#include "control.h"

#include "form.h"
#include "runtimeerror.h"
#include "textbox.h"

#include <QMetaProperty>
#include <QWidget>

#include <string>
#include <vector>

namespace runtime {

namespace {

// Qt builds a property of the runtime's own types (Long, Integer) afresh,
// with heap allocations, each time it is looked up by name. Play and
// Reset set BackColor on every box on every click, so the few kinds of
// control and names the windows use are looked up once and kept.
struct KnownProperty
{
    const QMetaObject *meta;
    std::string name;
    QMetaProperty property;
};

// Where the properties of the runtime's own control classes start in a
// control's meta-object: those of Qt's classes below them (QLineEdit's
// text and readOnly, QWidget's enabled, ...) come first.
int FirstDesignProperty(const QMetaObject *meta)
{
    int first = meta->propertyCount();
    for (; meta; meta = meta->superClass())
        if (qstrncmp(meta->className(), "runtime::", 9) == 0)
            first = meta->propertyOffset();
    return first;
}

QMetaProperty FindProperty(const QWidget *widget, const char *property)
{
    const QMetaObject *meta = widget->metaObject();
    static std::vector<KnownProperty> known;
    for (const KnownProperty &entry : known)
        if (entry.meta == meta && entry.name == property)
            return entry.property;
    const int index = meta->indexOfProperty(property);
    // Only the properties the runtime's controls declare, under their
    // design names, count; Qt's own are not the windows' vocabulary, and a
    // late-bound readOnly must not unlock a Locked box.
    if (index < 0 || index < FirstDesignProperty(meta))
        throw RuntimeError::PropertyNotSupported();
    return known.emplace_back(KnownProperty{meta, property, meta->property(index)}).property;
}

} // namespace

QWidget *Control::Require() const
{
    if (!m_widget)
        throw RuntimeError::ObjectRequired();
    return m_widget;
}

bool Control::IsTextBox() const
{
    return qobject_cast<const TextBox *>(Require()) != nullptr;
}

void Control::LetVariant(const char *property, const QVariant &value) const
{
    QWidget *widget = Require();
    const QMetaProperty meta = FindProperty(widget, property);
    QVariant converted = value;
    if (!converted.convert(meta.metaType()))
        throw RuntimeError::TypeMismatch();
    if (!meta.write(widget, converted))
        throw RuntimeError::PropertyNotSupported();
}

QVariant Control::Get(const char *property) const
{
    const QWidget *widget = Require();
    return FindProperty(widget, property).read(widget);
}

Integer ControlsCollection::Count() const
{
    return static_cast<Integer>(m_form->ControlList().size());
}

Control ControlsCollection::Item(Integer index) const
{
    const auto &controls = m_form->ControlList();
    if (index < 0 || index >= controls.size())
        throw RuntimeError::SubscriptOutOfRange();
    return Control(controls.at(index));
}

} // namespace runtime
