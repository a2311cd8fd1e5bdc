#include "frame.h"

#include "controlsupport.h"

namespace runtime {

Frame::Frame(QWidget *parent)
    : QGroupBox(parent)
{
}

QString Frame::ReadCaption() const
{
    return title();
}

void Frame::WriteCaption(QString caption)
{
    setTitle(caption);
}

Integer Frame::ReadMousePointer() const
{
    return m_mousePointer;
}

void Frame::WriteMousePointer(Integer pointer)
{
    ControlSupport::SetMousePointer(this, pointer);
    m_mousePointer = pointer;
}

} // namespace runtime
