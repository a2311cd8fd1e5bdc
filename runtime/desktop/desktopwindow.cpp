#include "desktopwindow.h"

#include "desktopclient.h"
#include "waylandsize.h"
#include "x11focus.h"
#include "x11frame.h"
#include "x11framewatch.h"
#include "x11functions.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <optional>
#include <utility>

namespace runtime {

namespace {

// How long a window manager that offers to tell the frame in advance may
// take to answer. It answers in one round trip; the wait only bounds a
// window manager that has stopped answering.
constexpr std::chrono::milliseconds kFrameAnswerWait(1000);
// How long after the first show a window manager that did not tell the
// frame in advance may take to frame the window before the runtime stops
// waiting to centre it with its frame.
constexpr std::chrono::milliseconds kFrameWait(3000);

bool OnWayland()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

bool OnOffscreen()
{
    return QGuiApplication::platformName() == QLatin1String("offscreen");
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
}

void DesktopWindow::BeforeShow(bool first, QWidget *owner)
{
    m_window.winId();
    WatchNativeWindow();
    DeclareFunctions();
    // Only a desktop stacks windows by their owners; Qt's offscreen
    // platform, which has none, would leave an owned window inactive.
    if (owner && !OnOffscreen())
        m_window.windowHandle()->setTransientParent(owner->windowHandle());
    // A Wayland compositor places windows itself.
    if (!first || OnWayland() || !m_client.CentredAtStart())
        return;
    // Learnt before the window maps, the frame lets the very first picture
    // of the window stand in the middle of the work area. A window manager
    // that does not tell it in advance gets the window placed with the
    // frame it last put around a window of the program, and placed again,
    // once, if the frame it then puts around this one differs.
    std::optional<QMargins> frame;
    if (!OnOffscreen())
        frame = AskFrameExtents(*m_window.windowHandle(), kFrameAnswerWait);
    m_placedWith = frame.value_or(LastFrameExtents().value_or(KnownFrame()));
    PlaceOnScreen(m_placedWith);
    m_awaitFrame = !frame && !OnOffscreen();
}

void DesktopWindow::AfterShow()
{
    WatchNativeWindow();
    // New window flags make a new native window, with Qt's hints on it.
    DeclareFunctions();
    if (OnWayland() && m_window.windowHandle()) {
        DeclareFixedSize(*m_window.windowHandle(), m_surface.size());
        // The compositor applies it with the next picture.
        m_window.update();
    }
    if (std::exchange(m_awaitFrame, false))
        AwaitFrame();
}

QMargins DesktopWindow::KnownFrame() const
{
    const QRect whole = m_window.frameGeometry();
    const QRect client = m_window.geometry();
    return {client.left() - whole.left(), client.top() - whole.top(), whole.right() - client.right(),
            whole.bottom() - client.bottom()};
}

void DesktopWindow::PlaceOnScreen(const QMargins &frame)
{
    const QScreen *target = m_window.screen() ? m_window.screen() : QGuiApplication::primaryScreen();
    if (!target)
        return;
    // The whole window, frame and title bar included, stands in the middle.
    const QRect available = target->availableGeometry();
    const QSize whole = m_window.size().grownBy(frame);
    const QPoint client = QPoint(available.x() + (available.width() - whole.width()) / 2,
                                 available.y() + (available.height() - whole.height()) / 2)
                          + QPoint(frame.left(), frame.top());
    // move() places the frame where Qt already knows it, else the client
    // area, which Qt then tells the window manager to keep where it is.
    m_window.move(client - (m_window.geometry().topLeft() - m_window.pos()));
}

void DesktopWindow::AwaitFrame()
{
    if (!m_window.windowHandle())
        return;
    X11FrameWatch::Await(*m_window.windowHandle(), kFrameWait, [this](QMargins frame) {
        if (m_window.isVisible() && frame != m_placedWith)
            PlaceOnScreen(frame);
    });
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
    owner.activateWindow();
    if (!OnOffscreen() && !OnWayland() && owner.windowHandle())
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
    if (!window || window == m_watched)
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
    if (watched == m_watched && event->type() == QEvent::WindowStateChange && event->spontaneous())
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
    if (!(state & unwanted)) {
        // The desktop has agreed: a later imposition is asked back again.
        m_askedBack = false;
        return;
    }
    // Asked once already and answered with the same: the desktop insists,
    // and the window lives with it rather than trade requests with it.
    if (std::exchange(m_askedBack, true))
        return;
    QTimer::singleShot(0, this, [this, unwanted] {
        if (m_window.isVisible() && (m_window.windowState() & unwanted))
            m_window.setWindowState(m_window.windowState() & ~unwanted);
    });
}

void DesktopWindow::Resized()
{
    const QSize room = m_window.size();
    const QSize design = m_surface.size();
    m_surface.move(std::max(0, (room.width() - design.width()) / 2),
                   std::max(0, (room.height() - design.height()) / 2));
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
    // has the keyboard; they are on only while that is a window this one
    // blocks, which takes no key at all.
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
    const QWindow *focus = QGuiApplication::focusWindow();
    const bool relay = focus && focus != m_window.windowHandle() && QApplication::activeModalWidget() == &m_window;
    for (QShortcut *shortcut : std::as_const(m_keyRelay))
        shortcut->setEnabled(relay);
    // The title bars show which window the keys go to.
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows)
        if (auto *client = dynamic_cast<DesktopClient *>(window))
            client->RefreshTitleBar();
}

} // namespace runtime
