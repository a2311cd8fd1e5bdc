/*
 * Draws a straight line between two points given in twips, as a widget covering the line's
 * bounding box widened by the border width on every side. Setting an end, the ends together or the
 * width calls Place, which works out the geometry again and repaints. Setting the colour or the
 * style only repaints. paintEvent turns the twip ends into points within the widget and shifts the
 * pen so a wide line grows to one side.
 */
#include "line.h"

#include "controlsupport.h"
#include "runtimeerror.h"

#include <QPainter>
#include <array>
#include <cstdlib>

namespace runtime {

namespace {

// Indexed by BorderStyle; style 0 draws nothing, and style 6 draws the same as style 1.
constexpr std::array<Qt::PenStyle, 7> kPenStyles = {
    Qt::NoPen, Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine, Qt::DashDotDotLine, Qt::SolidLine,
};
constexpr Integer kMaxBorderWidth = 8192;

} // namespace

Line::Line(QWidget *parent)
    : QWidget(parent)
{
    // The mouse passes through to whatever lies below the line.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // With all ends at 0 and width 1, the widget starts as a 3 by 3 pixel box from (-1, -1) to (1,
    // 1).
    Place();
}

int Line::ReadX1() const
{
    return m_x1;
}

void Line::WriteX1(int twips)
{
    m_x1 = twips;
    Place();
}

int Line::ReadY1() const
{
    return m_y1;
}

void Line::WriteY1(int twips)
{
    m_y1 = twips;
    Place();
}

int Line::ReadX2() const
{
    return m_x2;
}

void Line::WriteX2(int twips)
{
    m_x2 = twips;
    Place();
}

int Line::ReadY2() const
{
    return m_y2;
}

void Line::WriteY2(int twips)
{
    m_y2 = twips;
    Place();
}

void Line::SetEnds(int x1, int y1, int x2, int y2)
{
    m_x1 = x1;
    m_y1 = y1;
    m_x2 = x2;
    m_y2 = y2;
    Place();
}

Long Line::ReadBorderColor() const
{
    return static_cast<Long>(m_borderColor);
}

void Line::WriteBorderColor(Long color)
{
    // ApplyColor throws on a bad colour before m_borderColor changes, so the stored colour keeps
    // its old value.
    ControlSupport::ApplyColor(this, QPalette::WindowText, static_cast<OleColor>(color));
    m_borderColor = static_cast<OleColor>(color);
    update();
}

Integer Line::ReadBorderWidth() const
{
    return m_borderWidth;
}

void Line::WriteBorderWidth(Integer pixels)
{
    // Checked before storing, so a rejected width leaves the geometry as it was.
    if (pixels < 1 || pixels > kMaxBorderWidth)
        throw RuntimeError::InvalidArgument();
    m_borderWidth = pixels;
    Place();
}

Integer Line::ReadBorderStyle() const
{
    return m_borderStyle;
}

void Line::WriteBorderStyle(Integer style)
{
    if (style < 0 || style >= static_cast<Integer>(kPenStyles.size()))
        throw RuntimeError::InvalidArgument();
    m_borderStyle = style;
    update();
}

void Line::Place()
{
    // The widget is the line's bounding box with room for its width on
    // every side; the window shows through everywhere but on the line.
    using ControlSupport::TwipsToPixels;
    const QRect ends = QRect(QPoint(TwipsToPixels(m_x1), TwipsToPixels(m_y1)),
                             QPoint(TwipsToPixels(m_x2), TwipsToPixels(m_y2)))
                           .normalized();
    // For ends at (0, 0) and (100, 0) pixels with width 3, the widget spans (-3, -3) to (103, 3).
    setGeometry(ends.adjusted(-m_borderWidth, -m_borderWidth, m_borderWidth, m_borderWidth));
    update();
}

void Line::paintEvent(QPaintEvent *)
{
    // The setter's range check keeps this index within kPenStyles.
    const Qt::PenStyle style = kPenStyles[static_cast<std::size_t>(m_borderStyle)];
    if (style == Qt::NoPen)
        return;
    using ControlSupport::TwipsToPixels;
    const QPoint origin = geometry().topLeft();
    QPointF from = QPoint(TwipsToPixels(m_x1), TwipsToPixels(m_y1)) - origin;
    QPointF to = QPoint(TwipsToPixels(m_x2), TwipsToPixels(m_y2)) - origin;
    // Qt centres a wide line on its points; moving it by half its width
    // makes it grow to one side only.
    const qreal shift = static_cast<qreal>(m_borderWidth / 2); // whole pixels
    // A 45-degree line counts as level, so it shifts down. For width 3, the shift is 1 pixel; for
    // width 1, it is 0.
    const QPointF offset = std::abs(to.x() - from.x()) >= std::abs(to.y() - from.y()) ? QPointF(0, shift)
                                                                                       : QPointF(shift, 0);
    from += offset;
    to += offset;

    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::WindowText), m_borderWidth, style, Qt::FlatCap));
    painter.drawLine(from, to);
}

} // namespace runtime
