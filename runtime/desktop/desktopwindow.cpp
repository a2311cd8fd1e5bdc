#include "desktopwindow.h"

#include "desktopclient.h"
#include "waylanddecoration.h"
#include "waylandsize.h"
#include "x11focus.h"
#include "x11frame.h"
#include "x11functions.h"
#include "x11gravity.h"
#include "x11state.h"
#include "x11windowwatch.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <utility>

namespace runtime {

namespace {

// How long a show waits for the frame from a window manager that has
// answered such a request before. It answers in a round trip, but on a
// busy machine that round trip takes far longer than a frame of the
// screen, and a window that stopped waiting before it came would show its
// first picture off the middle and then move. One that lists the request
// and never answers (fluxbox) is waited for not at all; one that falls
// silent after an answer is waited for this long once, and not asked
// again; either way the window is placed again once it is on the screen.
constexpr std::chrono::milliseconds kFrameAnswerWait(1000);
// How long a window manager that tells frames may take, once it has shown
// the window, to tell its frame before the window stops waiting for it.
constexpr std::chrono::milliseconds kFrameWait(3000);
// How far a frame may stand from the exact middle and still count as
// centred: a window manager that centres the frame by gravity halves an
// odd difference between the frame and the window the other way than the
// program does, and a move by that pixel would only make the window jump.
constexpr int kCentredWithin = 1;
// How long a window manager may take to act on the window's request to
// leave a state before the window takes it as refused.
constexpr std::chrono::milliseconds kStateAnswerWait(1000);

bool OnWayland()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

bool OnOffscreen()
{
    return QGuiApplication::platformName() == QLatin1String("offscreen");
}

bool OnX11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

} // namespace

DesktopWindow::DesktopWindow(QWidget &window, DesktopClient &client, QWidget &surface)
    : QObject(&window)
    , m_window(window)
    , m_client(client)
    , m_surface(surface)
{
    const QSize design = surface.size();
    if (OnWayland()) {
        // The native window must be free to take a size the compositor
        // insists on, or Qt would draw a smaller one than the compositor
        // configured, a protocol error; the compositor hears of the fixed
        // size from DeclareFixedSize instead.
        window.setMinimumSize(design);
        window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        window.resize(design);
    } else {
        window.setFixedSize(design);
    }
    m_answerWait = new QTimer(this);
    m_answerWait->setSingleShot(true);
    m_frameWait = new QTimer(this);
    m_frameWait->setSingleShot(true);
    connect(m_frameWait, &QTimer::timeout, this, &DesktopWindow::Settle);
    m_checkWait = new QTimer(this);
    m_checkWait->setSingleShot(true);
    connect(m_checkWait, &QTimer::timeout, this, [this] { m_checking = false; });
    // The first window asks for its frame while its controls are made.
    if (OnX11() && client.CentredAtStart())
        AskFrameExtentsEarly(client.OffersMinimize(), client.OffersMaximize(), client.OffersClose());
    m_x11 = new X11WindowWatch(this, {[this] { Shown(); }, [this] { Framed(); },
                                      [this] {
                                          if (m_watched)
                                              DesktopSetState(X11WindowStates(*m_watched));
                                      },
                                      [this] { m_client.LostToDesktop(); },
                                      [this] {
                                          // The window manager's move of the window,
                                          // awaited before it settles, or carried out
                                          // after it settled.
                                          if (m_moveAwaited && m_settling && !m_awaitingFrame)
                                              Settle();
                                          else
                                              Recheck();
                                      },
                                      [this](bool toRoot) { Reparented(toRoot); }});
}

void DesktopWindow::BeforeShow(bool first, QWidget *owner)
{
    m_window.winId();
    WatchNativeWindow();
    DeclareFunctions();
    if (OnX11() && !m_client.ShowsInTaskbar())
        DeclareX11SkipTaskbar(*m_window.windowHandle());
    if (OnX11())
        DeclareX11WindowType(*m_window.windowHandle(), m_client.IsDialog());
    // Only a desktop stacks windows by their owners; Qt's offscreen
    // platform, which has none, would leave an owned window inactive. A
    // window that opens in the middle of the screen names no owner to a
    // compositor that would place it over its owner instead (KWin): it
    // stays the one that takes the keyboard, as Activated has it.
    const bool placedOverOwner = OnWayland() && m_client.CentredAtStart() && CompositorPlacesOwnedWindowsOverOwner();
    if (owner && !OnOffscreen() && !placedOverOwner)
        m_window.windowHandle()->setTransientParent(owner->windowHandle());
    // A Wayland compositor places windows itself.
    if (!first || OnWayland() || !m_client.CentredAtStart())
        return;
    // Learnt before the window maps, the frame lets the very first picture
    // of the window stand in the middle of the work area. The first window
    // asked early and waits for nothing; a later one waits a frame where
    // the window manager has answered before. A window manager that does
    // not tell the frame in advance gets the window placed with the frame
    // it last put around a window of the program; once the window is on
    // the screen, it is placed again where it does not stand centred.
    // Where the program knows no frame at all, but the window manager
    // takes the request and has not answered it yet (a busy machine), the
    // client area asks for the middle with centre gravity, and the window
    // manager centres its frame around it itself. A window manager that
    // takes no such request is not asked so: awesome honours the gravity
    // too, but then moves the window down inside its frame when it adds
    // the title bar after the map, and the window's picture is lost.
    std::optional<QMargins> frame;
    if (!OnOffscreen()) {
        frame = EarlyFrameExtents();
        if (!frame)
            frame = AskFrameExtents(*m_window.windowHandle(), WindowManagerAnswersFrameRequests()
                                                                  ? kFrameAnswerWait
                                                                  : std::chrono::milliseconds(0));
    }
    if (!frame)
        frame = LastFrameExtents();
    m_centreGravity = !frame && OnX11() && WindowManagerTakesFrameRequests();
    PlaceOnScreen(frame.value_or(m_centreGravity ? QMargins() : KnownFrame()));
    m_settling = OnX11();
    m_moveAwaited = false;
    m_checking = false;
}

void DesktopWindow::AfterShow()
{
    WatchNativeWindow();
    // Qt's show has written its hints with static gravity just before the
    // map: the centre gravity goes in right after them. A window manager
    // slow enough to have left the frame request unanswered reads them
    // later still; one that reads Qt's first has the window placed as
    // before, and settled once it is on the screen.
    if (std::exchange(m_centreGravity, false) && m_watched)
        DeclareCentreGravity(*m_watched);
    // New window flags make a new native window, with Qt's hints on it.
    DeclareFunctions();
    if (OnWayland() && m_window.windowHandle()) {
        DeclareFixedSize(*m_window.windowHandle(), m_surface.size());
        // The compositor applies it with the next picture.
        m_window.update();
    }
}

QMargins DesktopWindow::KnownFrame() const
{
    const QRect whole = m_window.frameGeometry();
    const QRect client = m_window.geometry();
    return {client.left() - whole.left(), client.top() - whole.top(), whole.right() - client.right(),
            whole.bottom() - client.bottom()};
}

namespace {

// Where a frame of that size stands in the middle of the work area.
QPoint Centred(const QWidget &window, const QSize &whole)
{
    const QScreen *target = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!target)
        return {};
    const QRect available = target->availableGeometry();
    return {available.x() + (available.width() - whole.width()) / 2,
            available.y() + (available.height() - whole.height()) / 2};
}

} // namespace

void DesktopWindow::PlaceOnScreen(const QMargins &frame)
{
    // The whole window, frame and title bar included, stands in the middle.
    MoveClientTo(Centred(m_window, m_window.size().grownBy(frame)) + QPoint(frame.left(), frame.top()));
}

void DesktopWindow::MoveClientTo(const QPoint &client)
{
    // Qt asks nothing for a place it believes the window already has,
    // which it may be yet to hear the window manager has changed.
    const bool unasked = m_window.geometry().topLeft() == client;
    // move() places the frame where Qt already knows it, else the client
    // area, which Qt then tells the window manager to keep where it is.
    m_window.move(client - (m_window.geometry().topLeft() - m_window.pos()));
    if (unasked && OnX11() && m_watched)
        MoveX11Client(*m_watched, client);
}

void DesktopWindow::Shown()
{
    if (!m_settling || !m_watched)
        return;
    // A window manager that tells frames tells this one's soon; placed
    // before it is told, the window would be placed on a guess, or on the
    // frame a window manager that has let go of it told.
    if ((!FrameTold() || m_frameOfReleased) && WindowManagerTellsFrames()) {
        m_awaitingFrame = true;
        m_frameWait->start(kFrameWait);
        return;
    }
    Settle();
}

bool DesktopWindow::FrameTold() const
{
    // No frame, where the window manager answers a request with none
    // before it draws one, is only that answer.
    const std::optional<QMargins> told = FrameExtents(*m_watched);
    return told && !(told->isNull() && WindowManagerAnswersUntrue());
}

void DesktopWindow::Framed()
{
    m_frameOfReleased = false;
    if (m_awaitingFrame) {
        if (m_watched && FrameTold())
            Settle();
    } else {
        Recheck();
    }
}

void DesktopWindow::Reparented(bool toRoot)
{
    // Hidden, the window is given back to the root as every window
    // manager does when a window withdraws; that is no news.
    if (!m_window.isVisible() || !m_client.CentredAtStart())
        return;
    if (toRoot) {
        // The window manager let go of the window while it is shown: it
        // is ending, restarting (awesome's restart gives every window back
        // where its frame stood, the title bar's height above its place)
        // or handing the screen over to another. Nothing is placed on the
        // bare root; what the run learnt of it is forgotten.
        m_released = true;
        m_frameOfReleased = true;
        m_settling = false;
        m_awaitingFrame = false;
        m_frameWait->stop();
        m_checking = false;
        m_checkWait->stop();
        ForgetWindowManager();
        return;
    }
    if (!std::exchange(m_released, false))
        return;
    // The window manager that takes the window in now frames it where it
    // finds it, with frames of its own: the window is placed again as at
    // its first show, once it is on the screen in the new frame and that
    // frame has been told, and moves only where the frame does not stand
    // in the middle.
    m_settling = true;
    m_moveAwaited = false;
}

void DesktopWindow::Settle()
{
    m_frameWait->stop();
    m_awaitingFrame = false;
    if (!std::exchange(m_settling, false) || !m_watched || !m_window.isVisible())
        return;
    // Laid out by the window manager, the window leaves its place to it:
    // a move would also ask for the design size again, which Qt takes as
    // granted while the window manager keeps its own, and the window would
    // be drawn at the one size in a window of the other (only the design
    // in its corner, the rest never drawn).
    if (m_window.size() != m_surface.size())
        return;
    // Moved while the window manager still frames it, the window's first
    // picture could be lost (awesome, whose frames are of another depth
    // than the window), so it moves only now that it is on the screen.
    // The move is reckoned from where the client stands on the screen in
    // the same reading as its frame, not from Qt's idea of its place: that
    // is the place the window asked for, which the window manager may not
    // have carried out yet (kwin_x11 shows the window before it moves the
    // frame there, and the frame then reads at the corner of the screen),
    // and a move by the whole distance from there would land twice as far.
    const std::optional<ScreenPlace> place = FrameOnScreen(*m_watched);
    if (!place)
        return;
    // Standing elsewhere than Qt last heard, the window is being moved by
    // the window manager (kwin_x11 maps the frame in the corner and moves
    // it to the place asked just after): the reading is of a passing
    // place, and the window waits, once, until the window manager tells
    // the window of the move, or the frame's wait ends.
    if (place->client != m_window.geometry().topLeft() && !std::exchange(m_moveAwaited, true)) {
        m_settling = true;
        m_frameWait->start(kFrameWait);
        return;
    }
    const QPoint offCentre = Centred(m_window, place->frame.size()) - place->frame.topLeft();
    if (std::abs(offCentre.x()) <= kCentredWithin && std::abs(offCentre.y()) <= kCentredWithin)
        return;
    m_settledFrom = place->client;
    m_settleAsked = place->client + offCentre;
    m_checking = true;
    m_checkWait->start(kFrameWait);
    MoveClientTo(m_settleAsked);
}

void DesktopWindow::Recheck()
{
    if (!m_checking || !m_watched || !m_window.isVisible())
        return;
    const std::optional<ScreenPlace> place = FrameOnScreen(*m_watched);
    // Where the client area still stands where it settled from, the window
    // manager has yet to carry out the move. Once it has, the window looks
    // once: a later move is the user's or a pager's.
    if (!place || place->client == m_settledFrom)
        return;
    m_checking = false;
    m_checkWait->stop();
    const QPoint offCentre = Centred(m_window, place->frame.size()) - place->frame.topLeft();
    if (std::abs(offCentre.x()) <= kCentredWithin && std::abs(offCentre.y()) <= kCentredWithin)
        return;
    // The window manager missed the middle by what it did with the place
    // asked, not by where the window stood: it puts the corner of its
    // frame where a move asks the client area to stand (though at the map
    // it puts the client area there). The next place is reckoned from the
    // one asked, so that the same miss is made good whatever its cause;
    // once only.
    MoveClientTo(m_settleAsked + offCentre);
}

void DesktopWindow::DeclareFunctions()
{
    if (OnOffscreen() || OnWayland() || !m_window.windowHandle())
        return;
    DeclareX11Functions(*m_window.windowHandle(), m_client.OffersMinimize(), m_client.OffersMaximize(),
                        m_client.OffersClose());
}

void DesktopWindow::GiveKeyboardBack(QWidget &owner)
{
    if (!owner.isVisible())
        return;
    // The closed window has the keyboard no more. Qt would hear so only
    // from the X server's next event, and meanwhile, the owner standing
    // above the window it thinks has the keyboard, would take the focus
    // itself instead of asking the window manager for it: awesome, still
    // busy with the closed window, then put the focus on none of its
    // windows at all.
    if (OnX11() && QGuiApplication::focusWindow() && !QGuiApplication::focusWindow()->isVisible())
        QWindowSystemInterface::handleWindowActivated<QWindowSystemInterface::SynchronousDelivery>(nullptr);
    owner.activateWindow();
    if (OnX11() && owner.windowHandle())
        ResumeX11Focus(*owner.windowHandle());
}

void DesktopWindow::Activated()
{
    // A window that a modal window blocks gives the keyboard on to it when
    // the desktop activates it (a click on it, a task bar, Alt+Tab), and
    // brings it back if the desktop let the user minimise it: otherwise
    // the program would wait for a dialog the user cannot reach. Asked once
    // the activation has been handled: Qt's Wayland plugin asks the
    // compositor to activate the window that has just taken the focus, and
    // the last request is the one that counts.
    if (!QApplication::activeModalWidget() || QApplication::activeModalWidget() == &m_window)
        return;
    QTimer::singleShot(0, this, [] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        if (modal->isMinimized())
            modal->showNormal();
        // Qt's offscreen platform stacks nothing.
        if (!OnOffscreen())
            modal->raise();
        modal->activateWindow();
    });
}

void DesktopWindow::WatchNativeWindow()
{
    QWindow *window = m_window.windowHandle();
    if (!window)
        return;
    if (OnX11())
        m_x11->Watch(*window);
    if (window == m_watched)
        return;
    if (m_watched)
        m_watched->removeEventFilter(this);
    m_watched = window;
    window->installEventFilter(this);
}

bool DesktopWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Every word of the desktop on the window's state reaches the native
    // window, also one that leaves the state as the window last asked for
    // it, which the window itself would not hear of.
    // The X11 window manager's word is read from the window's properties
    // themselves (X11WindowWatch), which Qt reports only in part.
    if (watched == m_watched && event->type() == QEvent::WindowStateChange && event->spontaneous() && !OnX11())
        DesktopSetState(m_watched->windowStates());
    return QObject::eventFilter(watched, event);
}

void DesktopWindow::DesktopSetState(Qt::WindowStates state)
{
    // The windows have a fixed size: a maximised or full-screen state they
    // do not offer is asked back, and so is the minimised state of a modal
    // window without a minimise button, while it blocks the others.
    Qt::WindowStates unwanted = Qt::WindowFullScreen;
    if (!m_client.OffersMaximize())
        unwanted |= Qt::WindowMaximized;
    if (m_window.isModal() && !m_client.OffersMinimize())
        unwanted |= Qt::WindowMinimized;
    const Qt::WindowStates imposed = state & unwanted;
    if (!imposed) {
        // The desktop has agreed: a later imposition is asked back again.
        m_askedBack = {};
        m_withdrawn = false;
        m_answerWait->stop();
        return;
    }
    // Asked once already and answered with the same: the desktop insists,
    // and the window lives with it rather than trade requests with it. A
    // state it imposes besides is asked back in its turn.
    if (!(imposed & ~m_askedBack))
        return;
    m_askedBack |= imposed;
    QTimer::singleShot(0, this, [this, imposed] { AskBack(imposed); });
}

void DesktopWindow::AskBack(Qt::WindowStates imposed)
{
    if (!m_window.isVisible() || !m_watched)
        return;
    if (!OnX11()) {
        if (m_window.windowState() & imposed)
            m_window.setWindowState(m_window.windowState() & ~imposed);
        return;
    }
    // Asked in EWMH's own terms rather than through Qt, whose idea of the
    // window's state may be behind the window manager's (see x11state.h).
    AskToLeaveStates(*m_watched, imposed);
    // A modal window back from minimised takes the keyboard again: KWin
    // leaves it on none of the program's windows, and the blocked window
    // could not take it.
    if (imposed & Qt::WindowMinimized)
        m_window.activateWindow();
    m_answerWait->disconnect();
    connect(m_answerWait, &QTimer::timeout, this, [this, imposed] { AnswerAwaited(imposed); });
    m_answerWait->start(kStateAnswerWait);
}

void DesktopWindow::AnswerAwaited(Qt::WindowStates imposed)
{
    if (!m_watched || !m_window.isVisible() || !(X11WindowStates(*m_watched) & imposed))
        return;
    // Once for each imposition: a window manager that imposes the state
    // again on the window mapped anew is left to it.
    if (std::exchange(m_withdrawn, true))
        return;
    m_settling = m_client.CentredAtStart();
    m_moveAwaited = false;
    m_checking = false;
    WithdrawAndMapAgain(*m_watched);
}

void DesktopWindow::Resized()
{
    const QSize room = m_window.size();
    const QSize design = m_surface.size();
    m_surface.move(std::max(0, (room.width() - design.width()) / 2),
                   std::max(0, (room.height() - design.height()) / 2));
    if (!OnX11() || !m_watched || !m_window.isVisible())
        return;
    if (room != design) {
        // A size of the window manager's own, with no maximised or
        // full-screen state behind it: the window is laid out (tiled).
        const Qt::WindowStates large = Qt::WindowMaximized | Qt::WindowFullScreen;
        if (!((X11WindowStates(*m_watched) | m_askedBack) & large))
            m_laidOut = true;
        return;
    }
    // Given its own size back (floated again), the window stands in the
    // middle of the work area again, as at its first show: the window
    // manager puts it back where it stood before, or where the window
    // first asked to stand, framed otherwise than then.
    if (!std::exchange(m_laidOut, false) || !m_client.CentredAtStart())
        return;
    m_settling = true;
    m_moveAwaited = false;
    QTimer::singleShot(0, this, &DesktopWindow::Settle);
}

DesktopWindow::ModalScope::ModalScope(DesktopWindow &desktop)
    : m_desktop(desktop)
{
    m_desktop.StartKeyRelay();
}

DesktopWindow::ModalScope::~ModalScope()
{
    m_desktop.StopKeyRelay();
}

void DesktopWindow::StartKeyRelay()
{
    // Shortcuts of the whole program reach this window whichever window
    // has the keyboard, a window this one blocks included, which takes no
    // key at all.
    const struct
    {
        QKeySequence keys;
        bool enter;
    } relayed[] = {{QKeySequence(Qt::Key_Escape), false},
                   {QKeySequence(Qt::Key_Return), true},
                   {QKeySequence(Qt::Key_Enter), true},
                   {QKeySequence(Qt::KeypadModifier | Qt::Key_Enter), true}};
    for (const auto &key : relayed) {
        auto *shortcut = new QShortcut(key.keys, &m_window);
        shortcut->setContext(Qt::ApplicationShortcut);
        shortcut->setEnabled(false);
        connect(shortcut, &QShortcut::activated, this, [this, enter = key.enter] { m_client.ClickForKey(enter); });
        m_keyRelay.append(shortcut);
    }
    m_focusWatch = connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &DesktopWindow::UpdateKeyRelay);
    UpdateKeyRelay();
}

void DesktopWindow::StopKeyRelay()
{
    disconnect(m_focusWatch);
    qDeleteAll(m_keyRelay);
    m_keyRelay.clear();
}

void DesktopWindow::UpdateKeyRelay()
{
    // On for as long as this window is the modal one, whichever window
    // the toolkit thinks has the keyboard: given the keyboard by the
    // desktop, a blocked window is refused it by the toolkit, which keeps
    // this one as its focus window while the keys still go to the blocked
    // one, where they would be dropped. A key that does reach this window
    // is handled by the relay as the window itself would handle it.
    const bool relay = QApplication::activeModalWidget() == &m_window;
    for (QShortcut *shortcut : std::as_const(m_keyRelay))
        shortcut->setEnabled(relay);
    // The title bars show which window the keys go to.
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows)
        if (auto *client = dynamic_cast<DesktopClient *>(window))
            client->RefreshTitleBar();
}

} // namespace runtime
