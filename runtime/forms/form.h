#pragma once

#include "control.h"
#include "controlsupport.h"
#include "desktopclient.h"
#include "errormode.h"
#include "systemmenu.h"
#include "types.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QEventLoop;

namespace runtime {

class CommandButton;
class DesktopWindow;
class Label;
class TitleBar;
class Announcer;

// A window of the program: its design (the controls, created in the order
// the window lists them), its load event and its life cycle: Load raises
// Form_Load before the window is first shown; Show with style 1 is modal
// and returns only after the window is unloaded; Unload closes it, and a
// later Show loads it afresh.
//
// The Form is responsible for mapping the window's own properties (border,
// buttons, size in twips) onto Qt; the windows themselves stay in the
// program's terms. How the window stands with the window manager or the
// compositor (its fixed size, its states, where it first appears, which
// window keeps the keyboard) is its DesktopWindow's business; the Form
// answers it as its DesktopClient and decides which close requests pass.
class Form : public QWidget, public DesktopClient
{
    Q_OBJECT

public:
    enum class BorderStyle { FixedSingle = 1, FixedDialog = 3 };
    enum class StartUpPosition { Manual = 0, CenterOwner = 1, CenterScreen = 2 };
    static constexpr Integer vbModal = 1;

    // The window's own properties, as its design gives them.
    struct Design
    {
        QString caption;
        int clientWidthTwips;
        int clientHeightTwips;
        BorderStyle borderStyle = BorderStyle::FixedSingle;
        bool minButton = true;
        bool maxButton = true;
        bool showInTaskbar = true;
        StartUpPosition startUpPosition = StartUpPosition::CenterOwner;
    };

    ~Form() override;

    void Load();
    bool IsLoaded() const { return m_loaded; }
    void Show(Integer style = 0);
    void Unload();
    // A window the runtime created as the global instance of its class is
    // discarded on Unload; the next use creates it afresh.
    void MarkOwnedByRuntime() { m_ownedByRuntime = true; }
    bool WasUnloaded() const { return m_shownBefore && !m_loaded; }

    bool IsDialog() const override { return m_design.borderStyle == BorderStyle::FixedDialog; }
    StartUpPosition StartUp() const { return m_design.startUpPosition; }
    bool CentredAtStart() const override { return StartUp() != StartUpPosition::Manual; }
    bool ShowsInTaskbar() const override { return m_design.showInTaskbar; }

    // What the window offers the desktop: a button of its design, as long
    // as the system menu still holds the item.
    bool OffersMinimize() const override;
    bool OffersMaximize() const override;
    bool OffersClose() const override;

    // Whether a modal window other than this one has the input: a window it
    // blocks runs no click handler and its controls tell assistive
    // technology they cannot be used.
    static bool IsBlockedByModal(const QWidget &widget);
    bool HoldsKeyboard() const override;
    // Enter clicks the button that has the focus, else the Default button;
    // Esc clicks the Cancel button.
    bool ClickForKey(bool enter) override;

    ControlsCollection Controls() const { return ControlsCollection(*this); }
    // Where the controls stand: the area of the design's client size.
    QWidget *ClientArea() const { return m_client; }
    const QList<QWidget *> &ControlList() const { return m_controls; }
    WindowHandle hWnd() { return this; }
    SystemMenu &SystemMenuOf() { return m_systemMenu; }
    // Shows on the title bar what the system menu still offers.
    void ApplyWindowButtons();
    void RefreshTitleBar() override;
    // A window destroyed by another program: a modal one is unloaded, as
    // its close would, and the window that opened it goes on; any other
    // ends the program as Exit does, since it cannot come back and nothing
    // is left to use without it.
    void LostToDesktop() override;

protected:
    explicit Form(const Design &design);

    // Creates the window's controls; Load runs it once, before Form_Load.
    virtual void CreateControls() = 0;
    virtual void Form_Load() {}

    template<typename C>
    C *Add(const char *name, int left, int top, int width, int height)
    {
        auto *control = new C(m_client);
        control->setObjectName(QString::fromLatin1(name));
        ControlSupport::PlaceInTwips(control, left, top, width, height);
        m_controls.append(control);
        return control;
    }

    // Routes a button's clicks to a handler. The handler runs with no
    // error mode of its own unless it sets one.
    template<typename Handler>
    void OnClick(CommandButton *button, Handler handler)
    {
        ConnectClick(button, UnlessBlocked(handler));
    }
    // The same for a label that acts as a link.
    template<typename Handler>
    void OnClick(Label *label, Handler handler)
    {
        ConnectClick(label, UnlessBlocked(handler));
    }

    // Tells a screen reader what changed, without moving the focus. The
    // message is made only while a screen reader listens.
    void Announce(const std::function<QString()> &message);
    void Announce(const QString &message)
    {
        Announce([&message] { return message; });
    }

    // The tab order of the controls that take the focus; the first of them
    // has the focus when the window opens.
    void SetTabOrder(const QList<QWidget *> &order);

    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // A window that a modal window blocks takes no clicks. The mouse and
    // the access keys never reach it, but an assistive technology's action
    // presses the control directly, so the window refuses it here. Nor
    // does an unloaded window: a click that was on its way when an earlier
    // one unloaded it (OK and another button in the same pass) acts on a
    // window the user no longer sees.
    template<typename Handler>
    std::function<void()> UnlessBlocked(Handler handler)
    {
        return [this, handler]() mutable {
            if (m_loaded && !BlockedByModal())
                RunHandler(handler);
        };
    }
    void ConnectClick(CommandButton *button, std::function<void()> handler);
    void ConnectClick(Label *label, std::function<void()> handler);
    // The window that owns this one while it is shown modal.
    QWidget *OwnerForModal() const;
    bool BlockedByModal() const { return IsBlockedByModal(*this); }
    // Tells assistive technology that the controls can or cannot be used,
    // as a modal window starts or stops blocking the window.
    void AnnounceBlocked();

    // Whether the window draws its own title bar: on a Wayland compositor
    // that leaves the decoration to the program (weston, GNOME's mutter,
    // cage) or whose title bars show every button (KWin), not on one that
    // draws title bars with only what the window offers (sway).
    static bool DrawsOwnTitleBar();

    Design m_design;
    // The window as designed, of the design's size: the title bar the
    // window draws of its own, if any, and the client area. Where the
    // desktop gives the window more room, it stands in the middle of it.
    QWidget *m_surface = nullptr;
    // Where the controls stand: the surface itself, or the part of it
    // below the window's own title bar.
    QWidget *m_client = nullptr;
    TitleBar *m_titleBar = nullptr;
    DesktopWindow *m_desktop = nullptr;
    Announcer *m_announcer = nullptr;
    QList<QWidget *> m_controls;
    QList<QWidget *> m_tabOrder;
    SystemMenu m_systemMenu;
    QPointer<QEventLoop> m_modalLoop;
    bool m_loaded = false;
    bool m_shownBefore = false;
    bool m_ownedByRuntime = false;
};

} // namespace runtime
