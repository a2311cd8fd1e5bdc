#include "textbox.h"

#include "controlsupport.h"

#include <QInputMethodEvent>

namespace runtime {

using namespace ControlSupport;

TextBox::TextBox(QWidget *parent)
    : QLineEdit(parent)
{
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The boxes are small (19 pixels high); the default margins would clip
    // the digits of a 9 pt font.
    setTextMargins(0, 0, 0, 0);
}

Long TextBox::BackColor() const
{
    BeforeAccess(this, "BackColor", false);
    return static_cast<Long>(m_backColor);
}

void TextBox::SetBackColor(Long color)
{
    BeforeAccess(this, "BackColor", true);
    // Play and Reset give every box its colour on every click, most of
    // them the colour they already have; the palette is only built and
    // applied when the colour changes.
    if (static_cast<OleColor>(color) == m_backColor)
        return;
    ApplyBackground(this, QPalette::Base, QPalette::Text, static_cast<OleColor>(color));
    m_backColor = static_cast<OleColor>(color);
    if (!m_colorDescriptions.isEmpty())
        UpdateDescription();
}

void TextBox::DescribeBackColor(Long color, const QString &description)
{
    m_colorDescriptions.append({static_cast<OleColor>(color), description});
    UpdateDescription();
}

void TextBox::UpdateDescription()
{
    QString description;
    for (const auto &[color, text] : std::as_const(m_colorDescriptions))
        if (color == m_backColor)
            description = text;
    // Qt announces the change to assistive technology itself, and only
    // when the description really changes.
    setAccessibleDescription(description);
}

QVariant TextBox::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (query == Qt::ImEnabled && isReadOnly())
        return false;
    return QLineEdit::inputMethodQuery(query);
}

void TextBox::inputMethodEvent(QInputMethodEvent *event)
{
    if (isReadOnly()) {
        event->ignore();
        return;
    }
    QLineEdit::inputMethodEvent(event);
}

QString TextBox::Text() const
{
    BeforeAccess(this, "Text", false);
    return text();
}

void TextBox::SetText(const QString &text)
{
    BeforeAccess(this, "Text", true);
    setText(text);
}

bool TextBox::Locked() const
{
    return isReadOnly();
}

void TextBox::SetLocked(bool locked)
{
    BeforeAccess(this, "Locked", true);
    setReadOnly(locked);
}

bool TextBox::TabStop() const
{
    return ControlSupport::TabStop(this);
}

void TextBox::SetTabStop(bool tabStop)
{
    BeforeAccess(this, "TabStop", true);
    ControlSupport::SetTabStop(this, tabStop);
}

QString TextBox::FontName() const
{
    return ControlSupport::FontName(this);
}

void TextBox::SetFontName(const QString &name)
{
    BeforeAccess(this, "FontName", true);
    ControlSupport::SetFontName(this, name);
}

double TextBox::FontSize() const
{
    return ControlSupport::FontSize(this);
}

void TextBox::SetFontSize(double points)
{
    BeforeAccess(this, "FontSize", true);
    ControlSupport::SetFontSize(this, points);
}

void TextBox::SetMousePointer(Integer pointer)
{
    BeforeAccess(this, "MousePointer", true);
    ControlSupport::SetMousePointer(this, pointer);
    m_mousePointer = pointer;
}

} // namespace runtime
