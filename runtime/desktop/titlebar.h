#pragma once

#include <QList>
#include <QWidget>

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

private:
    Button ButtonAt(const QPoint &position) const;

    QList<Button> m_buttons;
    Button m_pressed = Button::None;
};

} // namespace runtime
