#pragma once

#include "types.h"

#include <QVariant>

class QWidget;

namespace runtime {

class Form;

// One item of a window's Controls collection, as a handler holds it: a
// late-bound reference whose properties are read and set by name. An
// empty reference (no item taken yet) raises "Object required".
class Control
{
public:
    Control() = default;
    explicit Control(QWidget *widget)
        : m_widget(widget)
    {
    }

    bool IsTextBox() const;

    // Sets or reads the property of that name. Only the design properties
    // the control declares (BackColor, Text, Locked, Caption, ...) have
    // names here; any other, Qt's own (text, readOnly, enabled) included,
    // raises "Object doesn't support this property". Let raises "Type
    // mismatch" where the value cannot become the property's type.
    template<typename T>
    void Let(const char *property, const T &value) const
    {
        LetVariant(property, QVariant::fromValue(value));
    }
    QVariant Get(const char *property) const;

    QWidget *Widget() const { return m_widget; }

private:
    void LetVariant(const char *property, const QVariant &value) const;
    QWidget *Require() const;

    QWidget *m_widget = nullptr;
};

// A window's controls in the order the window created them; the window
// itself is not an item.
class ControlsCollection
{
public:
    explicit ControlsCollection(const Form &form)
        : m_form(&form)
    {
    }

    Integer Count() const;
    // The item at a 0-based index; "Subscript out of range" outside 0 to
    // Count - 1.
    Control Item(Integer index) const;

private:
    const Form *m_form;
};

} // namespace runtime
