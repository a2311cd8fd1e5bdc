#include "label.h"

#include "controlsupport.h"
#include "runtimeerror.h"

#include <QMouseEvent>

namespace runtime {

namespace {

// The scheme's text colour on the window background.
constexpr OleColor kSchemeWindowText = 0x80000012u;

} // namespace

Label::Label(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void Label::SetForeColor(Long color)
{
    if (!ControlSupport::IsSystemColor(static_cast<OleColor>(color)) && (static_cast<OleColor>(color) >> 24) != 0)
        throw RuntimeError::InvalidArgument();
    m_foreColor = static_cast<OleColor>(color);
    ApplyForeColor();
}

void Label::ApplyForeColor()
{
    using namespace ControlSupport;
    // A label stands on the window's own background. A text colour of its
    // own that the scheme's background would swallow (black on a dark
    // scheme) gives way to the scheme's text colour, so the caption stays
    // readable; on the usual light scheme the label keeps its colour.
    constexpr double kReadable = 4.5;
    const QColor background = palette().color(QPalette::Window);
    const bool readable = IsSystemColor(m_foreColor) || ContrastRatio(ExplicitColor(m_foreColor), background) >= kReadable;
    ApplyColor(this, QPalette::WindowText, readable ? m_foreColor : kSchemeWindowText);
}

void Label::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && !ControlSupport::IsSystemColor(m_foreColor))
        ApplyForeColor();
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

void Label::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt delivers the second press of a double-click as this event, and
    // would pass it on as a press: the release after it would then make a
    // second Click, and a link would open its page twice.
    m_pressed = false;
    if (event->button() == Qt::LeftButton)
        Q_EMIT doubleClicked();
    QLabel::mousePressEvent(event);
}

} // namespace runtime
