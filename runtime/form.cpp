#include "form.h"

#include "application.h"
#include "commandbutton.h"
#include "label.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

namespace runtime {

Form::Form(const Design &design)
    : QWidget(nullptr)
    , m_design(design)
    , m_systemMenu(*this)
{
    setWindowTitle(design.caption);
    setFont(DefaultFont());
    setWindowIcon(ProgramIcon());
    setFixedSize(ControlSupport::TwipsToPixels(design.clientWidthTwips),
                 ControlSupport::TwipsToPixels(design.clientHeightTwips));
    ApplyWindowButtons();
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
    if (flags == windowFlags())
        return;
    const bool wasVisible = isVisible();
    setWindowFlags(flags);
    if (wasVisible)
        show();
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
    if (!m_shownBefore) {
        PlaceOnScreen();
        m_shownBefore = true;
        if (!m_tabOrder.isEmpty())
            m_tabOrder.first()->setFocus(Qt::OtherFocusReason);
    }
    if (style != vbModal) {
        show();
        return;
    }
    // The window that had the input gets it back once this one is
    // unloaded, as the desktop would not do by itself for a window that
    // has no owner.
    const QPointer<QWidget> previouslyActive = QApplication::activeWindow();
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
    // A close the desktop asks for unloads the window like the program's
    // own Unload would; the last window gone, the program ends.
    if (m_modalLoop) {
        event->ignore();
        Unload();
        return;
    }
    QWidget::closeEvent(event);
}

} // namespace runtime
