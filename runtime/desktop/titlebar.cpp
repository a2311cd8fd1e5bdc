/*
 * Draws the title bar a window paints for itself and turns clicks on it into window actions. It
 * has two looks: a plain one from the widget palette at a fixed 24 pixels, and, where LooksLikeKde
 * holds, one taken from KdeTitleBarStyle with round buttons that light up under the pointer.
 * SetButtons keeps the buttons in slots counted from the right edge, and ButtonRect derives each
 * square from its slot, so painting, hit testing and the mouse handlers agree on where a button
 * is. A button acts only when pressed and released over it; a press elsewhere hands the window's
 * move to the desktop.
 */
#include "titlebar.h"

#include "desktopclient.h"
#include "kdetitlebarstyle.h"
#include "waylanddecoration.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace runtime {

namespace {

constexpr int kBarHeight = 24;
constexpr int kButtonSize = 18;
constexpr int kButtonSpacing = 4;
constexpr int kIconSize = 16;
constexpr int kMargin = 4;

// KDE's look: round buttons whose glyphs stand in the middle of the bar,
// 29 pixels apart, the last 18 pixels from the right end; the glyphs'
// half-widths and pen.
constexpr int kKdeButtonSize = 22;
constexpr int kKdeButtonSpacing = 7;
constexpr int kKdeMargin = 7;
constexpr qreal kKdeChevronHalfWidth = 7.5;
constexpr qreal kKdeChevronHalfHeight = 3.5;
constexpr qreal kKdeCrossHalf = 5.5;
constexpr qreal kKdeGlyphPen = 1.5;
// The circle behind a Close the pointer is on, a light red; behind any
// other button it is the ink's. The glyph on it takes the bar's colour.
constexpr QRgb kKdeCloseHover = qRgb(255, 152, 162);

} // namespace

TitleBar::TitleBar(QWidget *window)
    : QWidget(window)
{
    setObjectName(QStringLiteral("TitleBar"));
    // The height is set once here; under the KDE look it comes from the style that Desktop builds
    // on first use and keeps.
    setFixedHeight(BarHeight());
    // KDE's buttons light up under the pointer.
    setMouseTracking(LooksLikeKde());
    // The bar is the desktop's part of the window, not one of its
    // controls: the keyboard never stops on it.
    setFocusPolicy(Qt::NoFocus);
}

bool TitleBar::LooksLikeKde()
{
    return CompositorTitleBarsShowEveryButton();
}

int TitleBar::BarHeight()
{
    return LooksLikeKde() ? KdeTitleBarStyle::Desktop().Height() : kBarHeight;
}

void TitleBar::SetButtons(bool minimize, bool maximize, bool close)
{
    // Close is added first and so takes slot 0, the rightmost; Maximize and Minimize follow to its
    // left, as far as they are offered.
    QList<Button> buttons;
    if (close)
        buttons.append(Button::Close);
    if (maximize)
        buttons.append(Button::Maximize);
    if (minimize)
        buttons.append(Button::Minimize);
    // An unchanged set returns before update(), so calling this on every state change costs no
    // repaint.
    if (buttons == m_buttons)
        return;
    m_buttons = buttons;
    update();
}

QRect TitleBar::ButtonRect(Button button) const
{
    // A button not offered gets an empty rectangle, which contains no point, so ButtonAt never
    // returns it.
    const qsizetype slot = m_buttons.indexOf(button);
    if (slot < 0)
        return {};
    const bool kde = LooksLikeKde();
    const int size = kde ? kKdeButtonSize : kButtonSize;
    // Slots count leftward from the right margin. Plain look at width 400: slot 0 runs from 378 to
    // 395, 3 pixels from the top of the 24-pixel bar; KDE look, slot 1: right = 400 - 7 - 29 =
    // 364, so the button starts at 342.
    const int right = width() - (kde ? kKdeMargin : kMargin)
                      - static_cast<int>(slot) * (size + (kde ? kKdeButtonSpacing : kButtonSpacing));
    return QRect(right - size, (BarHeight() - size) / 2, size, size);
}

TitleBar::Button TitleBar::ButtonAt(const QPoint &position) const
{
    for (Button button : m_buttons)
        if (ButtonRect(button).contains(position))
            return button;
    return Button::None;
}

void TitleBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Drawn active where the keys go: a window that a modal window blocks
    // passes them on to it.
    const auto *client = dynamic_cast<const DesktopClient *>(window());
    // A window that is not a DesktopClient falls back on Qt's own idea of the active window.
    const bool active = client ? client->HoldsKeyboard() : window()->isActiveWindow();
    if (LooksLikeKde())
        PaintKde(painter, active);
    else
        PaintPlain(painter, active);
}

void TitleBar::PaintPlain(QPainter &painter, bool active)
{
    const QPalette::ColorGroup group = active ? QPalette::Active : QPalette::Inactive;
    painter.fillRect(rect(), palette().color(group, active ? QPalette::Highlight : QPalette::Mid));
    const QColor ink = palette().color(group, active ? QPalette::HighlightedText : QPalette::WindowText);

    int textLeft = kMargin;
    const QIcon icon = window()->windowIcon();
    if (!icon.isNull()) {
        icon.paint(&painter, QRect(kMargin, (kBarHeight - kIconSize) / 2, kIconSize, kIconSize));
        textLeft += kIconSize + kMargin;
    }
    // The title runs from after the icon, if any, to a margin short of the leftmost button, which
    // is m_buttons.last().
    int textRight = width() - kMargin;
    if (!m_buttons.isEmpty())
        textRight = ButtonRect(m_buttons.last()).left() - kMargin;

    QFont font = window()->font();
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(ink);
    const QRect textArea(textLeft, 0, qMax(0, textRight - textLeft), kBarHeight);
    painter.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(window()->windowTitle(), Qt::ElideRight, textArea.width()));

    QPen pen(ink);
    pen.setWidth(2);
    painter.setPen(pen);
    for (Button button : std::as_const(m_buttons)) {
        // Each glyph sits in an 8-pixel square inset 5 pixels into the 18-pixel button; only
        // Close's diagonals are antialiased, so the line and the square stay on whole pixels.
        const QRect box = ButtonRect(button).adjusted(5, 5, -5, -5);
        switch (button) {
        case Button::Minimize:
            painter.drawLine(box.bottomLeft(), box.bottomRight());
            break;
        case Button::Maximize:
            painter.drawRect(box);
            break;
        case Button::Close:
            painter.setRenderHint(QPainter::Antialiasing);
            painter.drawLine(box.topLeft(), box.bottomRight());
            painter.drawLine(box.bottomLeft(), box.topRight());
            painter.setRenderHint(QPainter::Antialiasing, false);
            break;
        case Button::None:
            break;
        }
    }
}

void TitleBar::PaintKde(QPainter &painter, bool active)
{
    const KdeTitleBarStyle &style = KdeTitleBarStyle::Desktop();
    const int height = BarHeight();
    painter.fillRect(rect(), style.Background(active));
    const QColor ink = style.Foreground(active);

    int textLeft = kKdeMargin;
    const QIcon icon = window()->windowIcon();
    if (!icon.isNull()) {
        // The icon stands centred in a button-sized slot at the left end, so the title starts one
        // slot and one spacing in: 7 + 22 + 7 = 36.
        icon.paint(&painter, QRect(kKdeMargin + (kKdeButtonSize - kIconSize) / 2, (height - kIconSize) / 2,
                                   kIconSize, kIconSize));
        textLeft += kKdeButtonSize + kKdeButtonSpacing;
    }
    int textRight = width() - kKdeMargin;
    if (!m_buttons.isEmpty())
        textRight = ButtonRect(m_buttons.last()).left() - kKdeButtonSpacing;

    // The title stands in the middle of the whole bar, as KDE's does, and
    // moves aside only where the buttons or the icon would cover it.
    painter.setFont(style.Font());
    painter.setPen(ink);
    const QFontMetrics metrics = painter.fontMetrics();
    const int room = qMax(0, textRight - textLeft);
    const QString title = metrics.elidedText(window()->windowTitle(), Qt::ElideRight, room);
    const int textWidth = qMin(metrics.horizontalAdvance(title), room);
    // Example at width 400, no icon, three buttons: the leftmost starts at 313, so text may run
    // from 7 to 306. A 100-pixel title centres at 150; a 280-pixel one would centre at 60 but is
    // pushed to 26 so it ends by 306. Eliding keeps textWidth within room, so the upper bound
    // never falls below textLeft.
    const int left = qBound(textLeft, (width() - textWidth) / 2, textRight - textWidth);
    painter.drawText(QRect(left, 0, textWidth, height), Qt::AlignLeft | Qt::AlignVCenter, title);

    painter.setRenderHint(QPainter::Antialiasing);
    for (Button button : std::as_const(m_buttons)) {
        const QRectF box = ButtonRect(button);
        const QPointF centre = box.center();
        QColor glyph = ink;
        if (button == m_hovered) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(button == Button::Close ? QColor(kKdeCloseHover) : ink);
            glyph = style.Background(active);
            painter.drawEllipse(box);
            painter.setBrush(Qt::NoBrush);
        }
        QPen pen(glyph);
        pen.setWidthF(kKdeGlyphPen);
        painter.setPen(pen);
        switch (button) {
        case Button::Minimize:
        case Button::Maximize: {
            // A chevron: down for minimise, up for maximise.
            const qreal tip = button == Button::Minimize ? kKdeChevronHalfHeight : -kKdeChevronHalfHeight;
            // With tip 3.5 the ends sit 3.5 above the centre and the point 3.5 below it, a chevron
            // 15 pixels wide and 7 high; a negative tip flips it.
            const QPointF points[] = {centre + QPointF(-kKdeChevronHalfWidth, -tip), centre + QPointF(0, tip),
                                      centre + QPointF(kKdeChevronHalfWidth, -tip)};
            painter.drawPolyline(points, 3);
            break;
        }
        case Button::Close:
            painter.drawLine(centre + QPointF(-kKdeCrossHalf, -kKdeCrossHalf),
                             centre + QPointF(kKdeCrossHalf, kKdeCrossHalf));
            painter.drawLine(centre + QPointF(-kKdeCrossHalf, kKdeCrossHalf),
                             centre + QPointF(kKdeCrossHalf, -kKdeCrossHalf));
            break;
        case Button::None:
            break;
        }
    }
}

void TitleBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = ButtonAt(event->position().toPoint());
    // A press off every button starts a move the desktop carries out; before the window has a
    // native window windowHandle is null and the press does nothing.
    if (m_pressed == Button::None && window()->windowHandle())
        window()->windowHandle()->startSystemMove();
}

void TitleBar::mouseMoveEvent(QMouseEvent *event)
{
    const Button hovered = ButtonAt(event->position().toPoint());
    // std::exchange yields the previous hover, so the bar repaints only when the pointer moves
    // onto, off or between buttons. Without mouse tracking, in the plain look, this runs only
    // while a mouse button is held.
    if (hovered != std::exchange(m_hovered, hovered))
        update();
}

void TitleBar::leaveEvent(QEvent *)
{
    // Leaving the bar clears the hover, repainting only if a button was lit.
    if (std::exchange(m_hovered, Button::None) != Button::None)
        update();
}

void TitleBar::mouseReleaseEvent(QMouseEvent *event)
{
    // The press is cleared on every release, so a later release never acts on an old press; a
    // press dragged off its button and released elsewhere does nothing.
    const Button pressed = std::exchange(m_pressed, Button::None);
    if (event->button() != Qt::LeftButton || pressed == Button::None
        || ButtonAt(event->position().toPoint()) != pressed)
        return;
    QWidget *target = window();
    switch (pressed) {
    case Button::Minimize:
        target->showMinimized();
        break;
    case Button::Maximize:
        // XOR flips only the maximised flag and keeps any other state the window has.
        target->setWindowState(target->windowState() ^ Qt::WindowMaximized);
        break;
    case Button::Close:
        target->close();
        break;
    case Button::None:
        break;
    }
}

} // namespace runtime
