/*
 * Gives scripts late-bound access to a control's design properties by name, and counts and indexes
 * a form's controls. Every access first passes Require, so an empty Control raises ObjectRequired
 * before any lookup; FindProperty then resolves the name against the widget's meta-object.
 */
#include "control.h"

#include "form.h"
#include "runtimeerror.h"
#include "textbox.h"

#include <QMetaProperty>
#include <QWidget>

namespace runtime {

namespace {

QMetaProperty FindProperty(const QWidget *widget, const char *property)
{
    const QMetaObject *meta = widget->metaObject();
    const int index = meta->indexOfProperty(property);
    // Only the properties the runtime's controls declare themselves count;
    // Qt's own (text, font, ...) are not the windows' vocabulary.
    if (index < QWidget::staticMetaObject.propertyCount() || index < 0)
        throw RuntimeError::PropertyNotSupported();
    return meta->property(index);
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
    // Coerces the value to the property's type, so a string such as "12" can set an int property;
    // failure raises TypeMismatch.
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
    // Indexes are zero-based: with three controls, 0 to 2 are valid and 3 raises
    // SubscriptOutOfRange.
    if (index < 0 || index >= controls.size())
        throw RuntimeError::SubscriptOutOfRange();
    return Control(controls.at(index));
}

} // namespace runtime
