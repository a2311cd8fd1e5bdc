#include "frame.h"

#include "controlsupport.h"

namespace runtime {

Frame::Frame(QWidget *parent)
    : QGroupBox(parent)
{
}

QString Frame::Caption() const
{
    ControlSupport::BeforeAccess(this, "Caption", false);
    return title();
}

void Frame::SetCaption(const QString &caption)
{
    ControlSupport::BeforeAccess(this, "Caption", true);
    setTitle(caption);
}

Integer Frame::MousePointer() const
{
    ControlSupport::BeforeAccess(this, "MousePointer", false);
    return m_mousePointer;
}

void Frame::SetMousePointer(Integer pointer)
{
    ControlSupport::BeforeAccess(this, "MousePointer", true);
    ControlSupport::SetMousePointer(this, pointer);
    m_mousePointer = pointer;
}

} // namespace runtime
