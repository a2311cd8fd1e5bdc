#pragma once

#include <QList>
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QWindow>

class QShortcut;
class QWidget;

namespace runtime {

class DesktopClient;

// How one window stands with the desktop that manages it, the X11 window
// manager or the Wayland compositor: the fixed size it declares, the
// states it refuses, where it first appears, which window takes the
// keyboard while a modal window blocks this one. Form keeps the window's
// life cycle, hands the desktop's events here and answers, as the
// window's DesktopClient, what its design offers.
//
// The window asks the desktop once to take back a maximised or full-screen
// state it does not offer. A desktop that insists (a kiosk compositor that
// gives every window the whole screen, a tiling layout) gets its way: the
// window keeps its controls at their design size and places in the middle
// of the room it was given, and asks nothing more, so the two never trade
// requests while nothing happens.
class DesktopWindow : public QObject
{
    Q_OBJECT

public:
    // The surface is the part of the window as designed, title bar
    // included where the window draws its own.
    DesktopWindow(QWidget &window, DesktopClient &client, QWidget &surface);
    ~DesktopWindow() override = default;

    // Before the window is shown: the window that owns it while it is
    // modal, and, the first time, its place in the middle of the screen,
    // frame included.
    void BeforeShow(bool first, QWidget *owner);
    // After every show: a Wayland window is told anew that its size is
    // fixed, since each show makes a new surface.
    void AfterShow();

    void Activated();
    void Resized();
    // Once the modal window has closed: the window that owned it has the
    // keyboard again, whichever window the desktop thinks active.
    void GiveKeyboardBack(QWidget &owner);

    // While the window is shown modal: Esc and Enter act on it even while
    // the desktop gives the keyboard to a window it blocks, on a
    // compositor that does not pass the activation on.
    class ModalScope
    {
    public:
        explicit ModalScope(DesktopWindow &desktop);
        ~ModalScope();
        ModalScope(const ModalScope &) = delete;
        ModalScope &operator=(const ModalScope &) = delete;

    private:
        DesktopWindow &m_desktop;
    };

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void WatchNativeWindow();
    // The desktop has set the window's state, or confirmed it.
    void DesktopSetState(Qt::WindowStates state);
    // Centres the window with a frame of these margins around it.
    void PlaceOnScreen(const QMargins &frame);
    // The frame as Qt knows it so far: none before the window manager has
    // told it.
    QMargins KnownFrame() const;
    // Centres the window again once a window manager that did not tell its
    // frame in advance has framed it, where that frame is not the one the
    // window was placed with.
    void AwaitFrame();
    // Tells an X11 window manager what the window offers.
    void DeclareFunctions();
    void StartKeyRelay();
    void StopKeyRelay();
    void UpdateKeyRelay();

    QWidget &m_window;
    DesktopClient &m_client;
    QWidget &m_surface;
    QPointer<QWindow> m_watched;
    // Whether the window has asked the desktop to take back a state it
    // imposed and has not yet heard it agree.
    bool m_askedBack = false;
    bool m_awaitFrame = false;
    // The frame the window was first placed with.
    QMargins m_placedWith;
    QList<QShortcut *> m_keyRelay;
    QMetaObject::Connection m_focusWatch;
};

} // namespace runtime
