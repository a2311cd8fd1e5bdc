#include "titlebar.h"

#include "desktopclient.h"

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

} // namespace

TitleBar::TitleBar(QWidget *window)
    : QWidget(window)
{
    setObjectName(QStringLiteral("TitleBar"));
    setFixedHeight(kBarHeight);
    // The bar is the desktop's part of the window, not one of its
    // controls: the keyboard never stops on it.
    setFocusPolicy(Qt::NoFocus);
}

int TitleBar::BarHeight()
{
    return kBarHeight;
}

void TitleBar::SetButtons(bool minimize, bool maximize, bool close)
{
    QList<Button> buttons;
    if (close)
        buttons.append(Button::Close);
    if (maximize)
        buttons.append(Button::Maximize);
    if (minimize)
        buttons.append(Button::Minimize);
    if (buttons == m_buttons)
        return;
    m_buttons = buttons;
    update();
}

QRect TitleBar::ButtonRect(Button button) const
{
    const qsizetype slot = m_buttons.indexOf(button);
    if (slot < 0)
        return {};
    const int right = width() - kMargin - static_cast<int>(slot) * (kButtonSize + kButtonSpacing);
    return QRect(right - kButtonSize, (kBarHeight - kButtonSize) / 2, kButtonSize, kButtonSize);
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
    const bool active = client ? client->HoldsKeyboard() : window()->isActiveWindow();
    const QPalette::ColorGroup group = active ? QPalette::Active : QPalette::Inactive;
    painter.fillRect(rect(), palette().color(group, active ? QPalette::Highlight : QPalette::Mid));
    const QColor ink = palette().color(group, active ? QPalette::HighlightedText : QPalette::WindowText);

    int textLeft = kMargin;
    const QIcon icon = window()->windowIcon();
    if (!icon.isNull()) {
        icon.paint(&painter, QRect(kMargin, (kBarHeight - kIconSize) / 2, kIconSize, kIconSize));
        textLeft += kIconSize + kMargin;
    }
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

void TitleBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = ButtonAt(event->position().toPoint());
    if (m_pressed == Button::None && window()->windowHandle())
        window()->windowHandle()->startSystemMove();
}

void TitleBar::mouseReleaseEvent(QMouseEvent *event)
{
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
