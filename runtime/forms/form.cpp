#include "form.h"

#include "accessibility.h"
#include "announcer.h"
#include "application.h"
#include "commandbutton.h"
#include "label.h"
#include "titlebar.h"
#include "turkishtranslator.h"

#include <QAccessible>
#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <memory>

namespace runtime {

namespace {

// How long after the first show a window manager may take to frame the
// window before the runtime stops waiting to centre it with its frame.
constexpr int kFrameWait = 3000;
// How often the runtime looks for the frame meanwhile: the window manager
// tells of it in a property, which reaches the window with no event.
constexpr int kFramePoll = 50;

// The border of a window that draws its own title bar.
constexpr int kBorder = 1;

} // namespace

Form::Form(const Design &design)
    : QWidget(nullptr)
    , m_design(design)
    , m_systemMenu(*this)
{
    InstallAccessibility();
    TurkishTranslator::Install();
    setWindowTitle(design.caption);
    setFont(DefaultFont());
    setWindowIcon(ProgramIcon());
    const QSize client(ControlSupport::TwipsToPixels(design.clientWidthTwips),
                       ControlSupport::TwipsToPixels(design.clientHeightTwips));
    m_designSize = client;
    if (DrawsOwnTitleBar()) {
        // A one-pixel border around the bar and the client area.
        m_titleBar = new TitleBar(this);
        m_titleBar->setGeometry(kBorder, kBorder, client.width(), TitleBar::BarHeight());
        m_client = new QWidget(this);
        m_client->setObjectName(QStringLiteral("ClientArea"));
        m_client->setGeometry(kBorder, kBorder + TitleBar::BarHeight(), client.width(), client.height());
        m_designSize = client + QSize(2 * kBorder, 2 * kBorder + TitleBar::BarHeight());
    }
    setFixedSize(m_designSize);
    ApplyWindowButtons();
}

bool Form::DrawsOwnTitleBar()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void Form::AllowCompositorSizes()
{
    if (!m_titleBar || !windowHandle())
        return;
    windowHandle()->setMaximumSize(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
}

void Form::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (!m_titleBar)
        return;
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

Form::~Form() = default;

void Form::ApplyWindowButtons()
{
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (m_design.borderStyle == BorderStyle::FixedDialog)
        flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (!m_design.showInTaskbar)
        flags |= Qt::Tool;
    if (!m_systemMenu.Items().isEmpty())
        flags |= Qt::WindowSystemMenuHint;
    if (m_design.minButton && m_systemMenu.Contains(SystemMenu::Item::Minimize))
        flags |= Qt::WindowMinimizeButtonHint;
    if (m_design.maxButton && m_systemMenu.Contains(SystemMenu::Item::Maximize))
        flags |= Qt::WindowMaximizeButtonHint;
    if (m_systemMenu.Contains(SystemMenu::Item::Close))
        flags |= Qt::WindowCloseButtonHint;
    if (m_titleBar) {
        // The window's own bar shows the buttons; Qt would drop the
        // frameless hint for a window that asks it for any.
        const Qt::WindowFlags buttons =
            Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint;
        m_titleBar->SetButtons(flags & Qt::WindowMinimizeButtonHint, flags & Qt::WindowMaximizeButtonHint,
                               flags & Qt::WindowCloseButtonHint);
        flags = (flags & ~buttons) | Qt::FramelessWindowHint;
    }
    if (flags == windowFlags())
        return;
    const bool wasVisible = isVisible();
    setWindowFlags(flags);
    if (wasVisible) {
        show();
        AllowCompositorSizes();
    }
}

void Form::Load()
{
    if (m_loaded)
        return;
    m_loaded = true;
    CreateControls();
    RunHandler([this] { Form_Load(); });
}

void Form::Show(Integer style)
{
    Load();
    // The window that had the input owns a modal window: the desktop keeps
    // the dialog above it and gives the input back to it once the dialog is
    // unloaded, which it would not do by itself for a window with no owner.
    const QPointer<QWidget> previouslyActive = style == vbModal ? OwnerForModal() : nullptr;
    winId();
    AllowCompositorSizes();
    // Only a desktop stacks windows by their owners; Qt's offscreen
    // platform, which has none, would leave an owned window inactive.
    if (previouslyActive && QGuiApplication::platformName() != QLatin1String("offscreen"))
        windowHandle()->setTransientParent(previouslyActive->windowHandle());
    if (!m_shownBefore) {
        PlaceOnScreen();
        m_shownBefore = true;
        AwaitFrame();
        if (!m_tabOrder.isEmpty())
            m_tabOrder.first()->setFocus(Qt::OtherFocusReason);
    }
    if (style != vbModal) {
        show();
        return;
    }
    setWindowModality(Qt::ApplicationModal);
    show();
    QEventLoop loop;
    m_modalLoop = &loop;
    loop.exec(QEventLoop::DialogExec);
    if (previouslyActive && previouslyActive->isVisible())
        previouslyActive->activateWindow();
}

void Form::Unload()
{
    if (!m_loaded)
        return;
    hide();
    if (m_modalLoop)
        m_modalLoop->quit();
    m_loaded = false;
    if (m_ownedByRuntime)
        deleteLater();
}

QWidget *Form::OwnerForModal() const
{
    if (QWidget *active = QApplication::activeWindow(); active && active != this)
        return active;
    // No window has the input (another program has it, or the desktop has
    // not yet told): the program's first visible window owns the dialog.
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows)
        if (window != this && window->isVisible() && qobject_cast<Form *>(window))
            return window;
    return nullptr;
}

bool Form::BlockedByModal() const
{
    const QWidget *modal = QApplication::activeModalWidget();
    return modal && modal != window();
}

void Form::AwaitFrame()
{
    auto *poll = new QTimer(this);
    poll->setInterval(kFramePoll);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    connect(poll, &QTimer::timeout, this, [this, poll, clock] {
        const bool framed = isVisible() && frameGeometry().size() != size();
        if (framed)
            PlaceOnScreen();
        // Without a window manager no frame ever comes.
        if (framed || clock->elapsed() > kFrameWait) {
            poll->stop();
            poll->deleteLater();
        }
    });
    poll->start();
}

void Form::PlaceOnScreen()
{
    // The main window has no owner and the dialog centres on the screen,
    // so both start-up positions come to the centre of the screen.
    if (m_design.startUpPosition == StartUpPosition::Manual)
        return;
    const QScreen *target = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!target)
        return;
    // The native window knows its frame once it exists, so the whole
    // window, title bar included, is centred rather than its client area.
    winId();
    const QRect available = target->availableGeometry();
    const QSize whole = frameGeometry().size();
    move(available.center() - QPoint(whole.width() / 2, whole.height() / 2));
}

void Form::Announce(const std::function<QString()> &message)
{
    // Nobody to tell while no assistive technology listens; the message is
    // not even put together then.
    if (!QAccessible::isActive())
        return;
    // A fresh notification for every message: a screen reader keeps what
    // it learnt of an object, and would repeat an old message renamed.
    delete m_announcer;
    m_announcer = new Announcer(this);
    m_announcer->Announce(message());
}

void Form::SetTabOrder(const QList<QWidget *> &order)
{
    m_tabOrder = order;
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order.at(i - 1), order.at(i));
}

void Form::ConnectClick(CommandButton *button, std::function<void()> handler)
{
    connect(button, &QAbstractButton::clicked, this, [handler = std::move(handler)] { handler(); });
}

void Form::ConnectClick(Label *label, std::function<void()> handler)
{
    connect(label, &Label::clicked, this, [handler = std::move(handler)] { handler(); });
}

bool Form::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate) {
        // A modal window that the desktop let the user minimise comes back
        // as soon as the window it blocks is activated: otherwise the
        // program would wait for a dialog nobody can see.
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal != this && modal->isMinimized()) {
            modal->showNormal();
            modal->raise();
            modal->activateWindow();
        }
    }
    return QWidget::event(event);
}

void Form::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (m_titleBar && (event->type() == QEvent::ActivationChange || event->type() == QEvent::WindowTitleChange
                       || event->type() == QEvent::WindowIconChange))
        m_titleBar->update();
    if (event->type() != QEvent::WindowStateChange)
        return;
    // The windows have a fixed size. A window manager or compositor that
    // maximises one anyway (a button or key binding of its own, a
    // double-click on the title) gets the window back in its normal state;
    // a minimised window without a minimise button of its own is shown
    // again while it blocks the others.
    Qt::WindowStates unwanted = Qt::WindowFullScreen;
    if (!m_design.maxButton || !m_systemMenu.Contains(SystemMenu::Item::Maximize))
        unwanted |= Qt::WindowMaximized;
    if (isModal() && (!m_design.minButton || !m_systemMenu.Contains(SystemMenu::Item::Minimize)))
        unwanted |= Qt::WindowMinimized;
    if (windowState() & unwanted) {
        QTimer::singleShot(0, this, [this, unwanted] {
            if (isVisible() && (windowState() & unwanted))
                setWindowState(windowState() & ~unwanted);
        });
    }
}

void Form::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A compositor may size the native window otherwise (a maximise it
    // forced, a resize binding of its own); back in the normal state the
    // window returns to its design size.
    const auto offDesign = [this] {
        return size() != m_designSize && !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
    };
    if (m_titleBar && offDesign())
        QTimer::singleShot(0, this, [this, offDesign] {
            if (offDesign())
                resize(m_designSize);
        });
}

void Form::keyPressEvent(QKeyEvent *event)
{
    const bool isEnter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const bool isEscape = event->key() == Qt::Key_Escape;
    // Enter on the keypad comes with the keypad modifier.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if ((isEnter || isEscape) && modifiers == Qt::NoModifier) {
        // Enter clicks the button that has the focus, else the Default
        // button; Esc clicks the Cancel button.
        CommandButton *target = nullptr;
        if (isEnter)
            target = qobject_cast<CommandButton *>(focusWidget());
        for (QWidget *control : std::as_const(m_controls)) {
            if (target)
                break;
            if (auto *button = qobject_cast<CommandButton *>(control))
                if (isEnter ? button->Default() : button->Cancel())
                    target = button;
        }
        if (target && target->isEnabled()) {
            target->click();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

void Form::closeEvent(QCloseEvent *event)
{
    // Without its Close item the window refuses the desktop's close (a
    // close button that a window manager draws anyway, Alt+F4, a task
    // bar's Close), as a system menu without Close would; the program's own
    // Exit and Unload do not pass here. Only the end of the session closes
    // it regardless.
    if (!m_systemMenu.Contains(SystemMenu::Item::Close) && !SessionEnding()) {
        event->ignore();
        return;
    }
    // Otherwise it unloads the window like the program's own Unload
    // would; the last window gone, the program ends.
    if (m_modalLoop) {
        event->ignore();
        Unload();
        return;
    }
    QWidget::closeEvent(event);
}

} // namespace runtime
