#pragma once

#include <QList>
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QWindow>

class QShortcut;
class QTimer;
class QWidget;

namespace runtime {

class DesktopClient;
class X11WindowWatch;

// How one window stands with the desktop that manages it, the X11 window
// manager or the Wayland compositor: the fixed size it declares, the
// states it refuses, where it first appears, which window takes the
// keyboard while a modal window blocks this one. Form keeps the window's
// life cycle, hands the desktop's events here and answers, as the
// window's DesktopClient, what its design offers.
//
// The window asks the desktop once to take back each maximised or
// full-screen state it imposes that the window does not offer, however
// often it imposes one. A desktop that insists on a state it imposed (a
// kiosk compositor that gives every window the whole screen, a tiling
// layout) gets its way: the window keeps its controls at their design
// size and places in the middle of the room it was given, and asks nothing
// more about that state, so the two never trade requests while nothing
// happens. An X11 window manager that does not even answer (awesome keeps
// a maximised state whatever the window asks) sees the window withdrawn
// and mapped again, once, which ends every state.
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
    // Asks the desktop to take back the states it imposed.
    void AskBack(Qt::WindowStates imposed);
    // An X11 window manager that kept a state the window asked back.
    void AnswerAwaited(Qt::WindowStates imposed);
    // Centres the window with a frame of these margins around it.
    void PlaceOnScreen(const QMargins &frame);
    // Places the window so that its client area stands there on the screen.
    void MoveClientTo(const QPoint &client);
    // The frame as Qt knows it so far: none before the window manager has
    // told it.
    QMargins KnownFrame() const;
    // The window is on the screen: where the window manager put its frame
    // elsewhere than the middle of the work area (it placed the window
    // itself, told the frame late, changed it after telling it, or tells
    // nothing), the window moves there, once.
    void Shown();
    // Whether the window manager has told the window's real frame.
    bool FrameTold() const;
    void Framed();
    // The window manager gave the window back to the root, or framed it.
    void Reparented(bool toRoot);
    void Settle();
    // Once the window manager has carried out the move the window settled
    // with: where the frame still misses the middle, the window moves once
    // more.
    void Recheck();
    // Tells an X11 window manager what the window offers.
    void DeclareFunctions();
    void StartKeyRelay();
    void StopKeyRelay();
    void UpdateKeyRelay();

    QWidget &m_window;
    DesktopClient &m_client;
    QWidget &m_surface;
    QPointer<QWindow> m_watched;
    X11WindowWatch *m_x11 = nullptr;
    // The states the window has asked the desktop to take back and has not
    // yet seen go; and whether it has withdrawn itself over them.
    Qt::WindowStates m_askedBack;
    bool m_withdrawn = false;
    QTimer *m_answerWait = nullptr;
    // Whether the window still places itself once it is on the screen, and
    // whether it waits for the frame a window manager has yet to tell.
    bool m_settling = false;
    bool m_awaitingFrame = false;
    // Whether it has waited for the window manager to finish a move it
    // found the window in.
    bool m_moveAwaited = false;
    // Whether the window manager has given the shown window back to the
    // root (it ends, restarts or is replaced) and none has framed it
    // since; and whether the frame told last is still the one told before
    // that, by a window manager that framed it no more.
    bool m_released = false;
    bool m_frameOfReleased = false;
    // Whether the first show asks for the middle with centre gravity.
    bool m_centreGravity = false;
    // Whether an X11 window manager has laid the window out at a size it
    // did not ask for, with no state of the window to say why (a tiling
    // layout): the window stands where it is put until it is given its
    // own size back, and then places itself again.
    bool m_laidOut = false;
    QTimer *m_frameWait = nullptr;
    // After a move the window settled with, for a while: whether the window
    // still checks where it ended, where its client area stood before the
    // move and the place it asked for.
    bool m_checking = false;
    QPoint m_settledFrom;
    QPoint m_settleAsked;
    QTimer *m_checkWait = nullptr;
    QList<QShortcut *> m_keyRelay;
    QMetaObject::Connection m_focusWatch;
};

} // namespace runtime
