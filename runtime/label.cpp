#include "label.h"

#include "controlsupport.h"

#include <QMouseEvent>

namespace runtime {

Label::Label(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void Label::SetForeColor(Long color)
{
    ControlSupport::ApplyColor(this, QPalette::WindowText, static_cast<OleColor>(color));
    m_foreColor = static_cast<OleColor>(color);
}

void Label::SetMousePointer(Integer pointer)
{
    ControlSupport::SetMousePointer(this, pointer);
    m_mousePointer = pointer;
}

void Label::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
    QLabel::mousePressEvent(event);
}

void Label::mouseReleaseEvent(QMouseEvent *event)
{
    const bool wasPressed = std::exchange(m_pressed, false);
    QLabel::mouseReleaseEvent(event);
    if (wasPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

} // namespace runtime
