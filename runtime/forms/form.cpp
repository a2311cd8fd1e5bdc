#include "form.h"

#include "announcer.h"
#include "application.h"
#include "commandbutton.h"
#include "desktopwindow.h"
#include "label.h"
#include "titlebar.h"
#include "turkishtranslator.h"
#include "waylanddecoration.h"

#include <QAccessible>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QWindow>

namespace runtime {

namespace {

// The border of a window that draws its own title bar.
constexpr int kBorder = 1;

} // namespace

Form::Form(const Design &design)
    : QWidget(nullptr)
    , m_design(design)
    , m_systemMenu(*this)
{
    TurkishTranslator::Install();
    WatchSessionEnd();
    setWindowTitle(design.caption);
    setFont(DefaultFont());
    setWindowIcon(ProgramIcon());
    const QSize client(ControlSupport::TwipsToPixels(design.clientWidthTwips),
                       ControlSupport::TwipsToPixels(design.clientHeightTwips));
    m_surface = new QWidget(this);
    m_surface->setObjectName(QStringLiteral("DesignSurface"));
    if (DrawsOwnTitleBar()) {
        // A one-pixel border around the bar and the client area.
        m_titleBar = new TitleBar(m_surface);
        m_titleBar->setGeometry(kBorder, kBorder, client.width(), TitleBar::BarHeight());
        m_client = new QWidget(m_surface);
        m_client->setGeometry(kBorder, kBorder + TitleBar::BarHeight(), client.width(), client.height());
        m_surface->setFixedSize(client + QSize(2 * kBorder, 2 * kBorder + TitleBar::BarHeight()));
    } else {
        m_client = m_surface;
        m_surface->setFixedSize(client);
    }
    m_client->setObjectName(QStringLiteral("ClientArea"));
    m_desktop = new DesktopWindow(*this, *this, *m_surface);
    ApplyWindowButtons();
}

bool Form::DrawsOwnTitleBar()
{
    // An X11 window manager always frames the window; a Wayland compositor
    // may leave that to the program, or draw buttons the window does not
    // offer, which only the window's own title bar can leave out.
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"))
           && (!CompositorDrawsTitleBars() || CompositorTitleBarsShowEveryButton());
}

void Form::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (!m_titleBar)
        return;
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(m_surface->geometry().adjusted(0, 0, -1, -1));
}

Form::~Form() = default;

bool Form::OffersMinimize() const
{
    return m_design.minButton && m_systemMenu.Contains(SystemMenu::Item::Minimize);
}

bool Form::OffersMaximize() const
{
    return m_design.maxButton && m_systemMenu.Contains(SystemMenu::Item::Maximize);
}

bool Form::OffersClose() const
{
    return m_systemMenu.Contains(SystemMenu::Item::Close);
}

void Form::ApplyWindowButtons()
{
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    // A dialog stands over the window that owns it (Qt tells the desktop
    // of the owner for dialogs alone) and is declared a dialog, which a
    // window manager neither maximises, minimises apart from its owner
    // nor gives the whole screen; DesktopWindow tells the desktop the
    // rest: kept out of the task bar.
    if (m_design.borderStyle == BorderStyle::FixedDialog)
        flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (!m_systemMenu.Items().isEmpty())
        flags |= Qt::WindowSystemMenuHint;
    if (OffersMinimize())
        flags |= Qt::WindowMinimizeButtonHint;
    if (OffersMaximize())
        flags |= Qt::WindowMaximizeButtonHint;
    if (OffersClose())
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
    // New flags make a new native window, which the desktop learns of anew.
    if (wasVisible) {
        show();
        m_desktop->AfterShow();
    }
}

void Form::RefreshTitleBar()
{
    if (m_titleBar)
        m_titleBar->update();
}

void Form::LostToDesktop()
{
    if (m_modalLoop) {
        Unload();
        return;
    }
    End(0);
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
    const bool first = !m_shownBefore;
    m_shownBefore = true;
    m_desktop->BeforeShow(first, previouslyActive);
    if (first && !m_tabOrder.isEmpty())
        m_tabOrder.first()->setFocus(Qt::OtherFocusReason);
    if (style != vbModal) {
        show();
        m_desktop->AfterShow();
        return;
    }
    setWindowModality(Qt::ApplicationModal);
    show();
    m_desktop->AfterShow();
    QEventLoop loop;
    m_modalLoop = &loop;
    {
        const DesktopWindow::ModalScope modal(*m_desktop);
        loop.exec(QEventLoop::DialogExec);
    }
    // The loop has ended: Unload and the desktop's close no longer end it.
    m_modalLoop = nullptr;
    if (previouslyActive)
        m_desktop->GiveKeyboardBack(*previouslyActive);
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

bool Form::IsBlockedByModal(const QWidget &widget)
{
    const QWidget *modal = QApplication::activeModalWidget();
    return modal && modal != widget.window();
}

bool Form::HoldsKeyboard() const
{
    if (isActiveWindow())
        return !BlockedByModal();
    const QWidget *active = QApplication::activeWindow();
    return QApplication::activeModalWidget() == this && active && IsBlockedByModal(*active);
}

bool Form::ClickForKey(bool enter)
{
    CommandButton *target = nullptr;
    if (enter)
        target = qobject_cast<CommandButton *>(focusWidget());
    for (QWidget *control : std::as_const(m_controls)) {
        if (target)
            break;
        if (auto *button = qobject_cast<CommandButton *>(control))
            if (enter ? button->Default() : button->Cancel())
                target = button;
    }
    if (!target || !target->isEnabled())
        return false;
    target->click();
    return true;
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

void Form::AnnounceBlocked()
{
    if (!QAccessible::isActive())
        return;
    QAccessible::State changed;
    changed.disabled = true;
    for (QWidget *control : std::as_const(m_controls)) {
        QAccessibleStateChangeEvent event(control, changed);
        QAccessible::updateAccessibility(&event);
    }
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
    switch (event->type()) {
    case QEvent::WindowActivate:
        m_desktop->Activated();
        break;
    case QEvent::WindowBlocked:
    case QEvent::WindowUnblocked:
        AnnounceBlocked();
        RefreshTitleBar();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void Form::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange || event->type() == QEvent::WindowTitleChange
        || event->type() == QEvent::WindowIconChange)
        RefreshTitleBar();
}

void Form::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_desktop->Resized();
}

void Form::keyPressEvent(QKeyEvent *event)
{
    const bool isEnter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const bool isEscape = event->key() == Qt::Key_Escape;
    // Enter on the keypad comes with the keypad modifier.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if ((isEnter || isEscape) && modifiers == Qt::NoModifier && ClickForKey(isEnter))
        return;
    QWidget::keyPressEvent(event);
}

void Form::closeEvent(QCloseEvent *event)
{
    // Without its Close item the window refuses the desktop's close (a
    // close button that a window manager draws anyway, Alt+F4, a task
    // bar's Close), as a system menu without Close would, until the
    // session ends; the program's own Exit and Unload do not pass here.
    if (!OffersClose() && !SessionEnding()) {
        event->ignore();
        return;
    }
    // Otherwise it unloads the window like the program's own Unload
    // would; the last window gone, the program ends.
    if (m_modalLoop) {
        Unload();
        event->accept();
        return;
    }
    QWidget::closeEvent(event);
}

} // namespace runtime
