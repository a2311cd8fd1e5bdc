#pragma once

#include "controlsupport.h"
#include "types.h"

#include <QWidget>

namespace runtime {

// A straight line drawn on the window from (X1, Y1) to (X2, Y2), in twips
// of the window's client area. BorderWidth is in pixels; a wide line grows
// below a mostly level line and to the right of a mostly upright one, so
// two lines one pixel apart stay apart. Its end point is not drawn.
// BorderStyle: 0 transparent, 1 solid, 2 dash, 3 dot, 4 dash-dot,
// 5 dash-dot-dot, 6 inside solid (solid, for a line). The line takes no
// focus and no clicks: the mouse reaches whatever lies below it.
class Line : public QWidget
{
    Q_OBJECT
    VELMORA_DESIGN_PROPERTY(int, X1)
    VELMORA_DESIGN_PROPERTY(int, Y1)
    VELMORA_DESIGN_PROPERTY(int, X2)
    VELMORA_DESIGN_PROPERTY(int, Y2)
    VELMORA_DESIGN_PROPERTY(runtime::Long, BorderColor)
    VELMORA_DESIGN_PROPERTY(runtime::Integer, BorderWidth)
    VELMORA_DESIGN_PROPERTY(runtime::Integer, BorderStyle)

public:
    explicit Line(QWidget *parent = nullptr);
    ~Line() override = default;

    void SetEnds(int x1, int y1, int x2, int y2);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void Place();

    int m_x1 = 0;
    int m_y1 = 0;
    int m_x2 = 0;
    int m_y2 = 0;
    OleColor m_borderColor = 0x80000008u; // the scheme's window text
    Integer m_borderWidth = 1;
    Integer m_borderStyle = 1;
};

} // namespace runtime
