#include "frame.h"

#include "controlsupport.h"

namespace runtime {

Frame::Frame(QWidget *parent)
    : QGroupBox(parent)
{
}

void Frame::SetMousePointer(Integer pointer)
{
    ControlSupport::SetMousePointer(this, pointer);
    m_mousePointer = pointer;
}

} // namespace runtime
