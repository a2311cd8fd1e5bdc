/*
 * Shows one icon, taken at 32 by 32 pixels, inside a border that is either absent or a sunken
 * panel. When AutoSize is set, FitPicture resizes the widget to the picture plus the frame on each
 * side. It runs whenever the picture, AutoSize or the border changes.
 */
#include "picturebox.h"

#include "controlsupport.h"
#include "runtimeerror.h"

#include <QPainter>

namespace runtime {

namespace {

constexpr QSize kIconSize(32, 32);
constexpr int kBorderWidth = 2;

} // namespace

PictureBox::PictureBox(QWidget *parent)
    : QFrame(parent)
{
    setFocusPolicy(Qt::NoFocus);
    // Going through SetBorderStyle, the access hook is called for this first setting too.
    SetBorderStyle(1);
}

void PictureBox::SetPicture(const QIcon &icon)
{
    m_picture = icon.pixmap(kIconSize);
    FitPicture();
    update();
}

bool PictureBox::ReadAutoSize() const
{
    return m_autoSize;
}

void PictureBox::WriteAutoSize(bool autoSize)
{
    m_autoSize = autoSize;
    FitPicture();
}

Integer PictureBox::ReadBorderStyle() const
{
    return m_borderStyle;
}

void PictureBox::WriteBorderStyle(Integer style)
{
    if (style != 0 && style != 1)
        throw RuntimeError::InvalidArgument();
    m_borderStyle = style;
    if (style == 0) {
        setFrameStyle(QFrame::NoFrame);
    } else {
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setLineWidth(kBorderWidth);
    }
    FitPicture();
}

void PictureBox::FitPicture()
{
    if (!m_autoSize || m_picture.isNull())
        return;
    const QSize picture = m_picture.deviceIndependentSize().toSize();
    // A 32 by 32 picture in the sunken border, whose frame width is 2, gives a 36 by 36 box.
    resize(picture.width() + 2 * frameWidth(), picture.height() + 2 * frameWidth());
}

void PictureBox::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    // Clipped so a picture larger than the box does not paint over the border.
    painter.setClipRect(contentsRect());
    painter.drawPixmap(contentsRect().topLeft(), m_picture);
}

} // namespace runtime
