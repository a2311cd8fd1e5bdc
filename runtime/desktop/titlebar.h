#pragma once

#include <QList>
#include <QWidget>

class QPainter;

namespace runtime {

// The title bar a window draws itself where the desktop leaves that to
// the program: a Wayland compositor that offers no server-side
// decorations (weston, GNOME's mutter) or leaves them to the window (cage).
// Qt's stand-in there offers minimise, maximise and close on every window;
// this one offers only the buttons the window's design and system menu
// still offer, moves the window when dragged, and has no double-click.
//
// It is responsible for the caption, the icon and those buttons; what a
// button does to the window (minimise, maximise, a close request the
// window may refuse) is the window's own business.
//
// Under KDE's KWin, whose own title bars the window stands beside, it
// looks like KDE's: KDE's colours and font (KdeTitleBarStyle), the title
// centred, KDE's kind of button glyphs. Elsewhere it wears the program's
// palette.
class TitleBar : public QWidget
{
    Q_OBJECT

public:
    enum class Button { None, Minimize, Maximize, Close };

    explicit TitleBar(QWidget *window);
    ~TitleBar() override = default;

    static int BarHeight();

    // The buttons shown, right to left: close, maximise, minimise.
    void SetButtons(bool minimize, bool maximize, bool close);
    QList<Button> Buttons() const { return m_buttons; }
    QRect ButtonRect(Button button) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    // Whether the bar takes KDE's look: the compositor is KWin, whose
    // title bars show beside it.
    static bool LooksLikeKde();
    Button ButtonAt(const QPoint &position) const;
    void PaintPlain(QPainter &painter, bool active);
    void PaintKde(QPainter &painter, bool active);

    QList<Button> m_buttons;
    Button m_pressed = Button::None;
    Button m_hovered = Button::None;
};

} // namespace runtime
