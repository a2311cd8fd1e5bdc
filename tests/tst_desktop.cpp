// What the desktop asks of the windows, as the windows answer it: a close
// request while the Close item is removed, and at the end of the session;
// a maximise, full screen or size imposed on a window of fixed size, a
// modal window minimised, the window behind a modal one activated; Qt's
// own words in Turkish; and the title bar a window draws itself where the
// desktop leaves that to the program. The desktop speaks through Qt's
// window-system interface, as the platform plugins do.

#include "form1.h"
#include "frmabout.h"
#include "kdetitlebarstyle.h"
#include "memoryregistry.h"
#include "messagebox.h"
#include "registrybackend.h"
#include "titlebar.h"
#include "whileaboutopen.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QFontMetrics>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qwindowsysteminterface.h>

#include <functional>
#include <memory>

using namespace runtime;

namespace {

using Desktop = QWindowSystemInterface;
using Now = QWindowSystemInterface::SynchronousDelivery;

// What the desktop says of a window's state.
void DesktopSetsState(QWidget &window, Qt::WindowStates state)
{
    Desktop::handleWindowStateChanged<Now>(window.windowHandle(), state);
}

// Lets a request the window makes in answer go out.
void Settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

} // namespace

class TestDesktop : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void closeRequestsAreRefused();
    void desktopCloseUnloadsAbout_data();
    void desktopCloseUnloadsAbout();
    void desktopStatesAreAskedBack_data();
    void desktopStatesAreAskedBack();
    void imposedSizeKeepsTheDesign();
    void modalWindowComesBackFromMinimised();
    void modalWindowTakesTheKeyboard();
    void keysReachTheModalWindow_data();
    void keysReachTheModalWindow();
    void saveRequestKeepsTheRefusal();
    void systemInformationMessageBelongsToAbout();
    void contextMenuSpeaksTurkish();
    void messageBoxSpeaksTurkish();
    void titleBarOffersOnlyTheWindowsButtons_data();
    void titleBarOffersOnlyTheWindowsButtons();
    void kdeTitleBarFollowsKdeglobals_data();
    void kdeTitleBarFollowsKdeglobals();
    // Last: the program's windows are gone after it.
    void sessionEndClosesEveryWindow();

private:
    void WhileAboutOpen(const std::function<void(frmAbout &)> &action) { ::WhileAboutOpen(*m_form, action); }

    std::unique_ptr<Form1> m_form;
};

void TestDesktop::init()
{
    m_form = std::make_unique<Form1>();
    m_form->Show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
}

void TestDesktop::cleanup()
{
    m_form.reset();
}

void TestDesktop::closeRequestsAreRefused()
{
    // The desktop's close (Alt+F4, a close button a window manager draws
    // anyway) reaches the window as a close request; the main window has
    // given up its Close item.
    QVERIFY(!Desktop::handleCloseEvent<Now>(m_form->windowHandle()));
    QVERIFY(m_form->isVisible());
    QVERIFY(!m_form->close());
    QVERIFY(m_form->isVisible());

    // With its Close item back, the window lets the desktop close it.
    GetSystemMenu(m_form->hWnd(), True);
    QVERIFY(m_form->close());
}

void TestDesktop::desktopCloseUnloadsAbout_data()
{
    QTest::addColumn<bool>("fromDesktop");

    // The window manager's close (WM_DELETE_WINDOW: its Close button,
    // Alt+F4, a task bar's Close) comes through the platform; a close the
    // window's own title bar asks for comes from the window itself.
    QTest::addRow("window manager's close") << true;
    QTest::addRow("close asked by the window") << false;
}

void TestDesktop::desktopCloseUnloadsAbout()
{
    QFETCH(bool, fromDesktop);

    // The About window's menu, of a fixed dialog frame, has no item at
    // the position its load deletes: it keeps its Close, and the desktop's
    // close unloads it as OK does.
    bool offered = false, closed = false, visibleAfter = true;
    QPointer<frmAbout> dialog;
    WhileAboutOpen([&](frmAbout &about) {
        dialog = &about;
        offered = about.OffersClose() && (about.windowFlags() & Qt::WindowCloseButtonHint);
        closed = fromDesktop ? Desktop::handleCloseEvent<Now>(about.windowHandle()) : about.close();
        visibleAfter = about.isVisible();
    });
    QVERIFY(offered);
    QVERIFY(closed);
    QVERIFY(!visibleAfter);
    // Command2_Click has returned: the main window takes input, and the
    // dialog is unloaded, to be loaded afresh at the next opening.
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!dialog);
    QTest::mouseClick(m_form->Command1, Qt::LeftButton);
    QCOMPARE(m_form->Text3->Text(), QStringLiteral("1"));
    // The main window has not got its Close back with it.
    QVERIFY(!m_form->close());
    QVERIFY(m_form->isVisible());
}

void TestDesktop::desktopStatesAreAskedBack_data()
{
    QTest::addColumn<bool>("about");
    QTest::addColumn<int>("state");

    QTest::addRow("maximised") << false << int(Qt::WindowMaximized);
    QTest::addRow("full screen") << false << int(Qt::WindowFullScreen);
    QTest::addRow("both") << false << int(Qt::WindowMaximized | Qt::WindowFullScreen);
    QTest::addRow("About maximised") << true << int(Qt::WindowMaximized);
    QTest::addRow("About minimised") << true << int(Qt::WindowMinimized);
}

void TestDesktop::desktopStatesAreAskedBack()
{
    QFETCH(bool, about);
    QFETCH(int, state);
    const Qt::WindowStates imposed(state);

    bool askedBack = false, askedAgain = false, sizeKept = false;
    const auto check = [&](QWidget &window) {
        const QSize design = window.size();
        DesktopSetsState(window, imposed);
        QTRY_VERIFY(!(window.windowState() & imposed));
        askedBack = true;
        // Once the desktop has given the normal state back, a later
        // imposition is asked back again.
        DesktopSetsState(window, Qt::WindowNoState);
        DesktopSetsState(window, imposed);
        QTRY_VERIFY(!(window.windowState() & imposed));
        askedAgain = true;
        sizeKept = window.size() == design;
    };
    if (about)
        WhileAboutOpen([&](frmAbout &dialog) { check(dialog); });
    else
        check(*m_form);
    QVERIFY(askedBack);
    QVERIFY(askedAgain);
    QVERIFY(sizeKept);

    // The program goes on as before.
    QTest::mouseClick(m_form->Command1, Qt::LeftButton);
    QCOMPARE(m_form->Text3->Text(), QStringLiteral("1"));
}

void TestDesktop::imposedSizeKeepsTheDesign()
{
    // A kiosk compositor gives the window the whole screen: the controls
    // keep their size and places, in the middle of it, and work as before.
    const QSize design = m_form->size();
    const QRect play = m_form->Command1->geometry();
    const QSize screen(1024, 768);
    Desktop::handleGeometryChange<Now>(m_form->windowHandle(), QRect(QPoint(0, 0), screen));
    QTRY_COMPARE(m_form->size(), screen);
    const QPoint corner((screen.width() - design.width()) / 2, (screen.height() - design.height()) / 2);
    QCOMPARE(m_form->ClientArea()->mapTo(m_form.get(), QPoint(0, 0)), corner);
    QCOMPARE(m_form->ClientArea()->size(), design);
    QCOMPARE(m_form->Command1->geometry(), play);
    QTest::mouseClick(m_form->Command1, Qt::LeftButton);
    QCOMPARE(m_form->Text3->Text(), QStringLiteral("1"));

    // Given its own size back, the window stands as designed.
    Desktop::handleGeometryChange<Now>(m_form->windowHandle(), QRect(QPoint(0, 0), design));
    QTRY_COMPARE(m_form->size(), design);
    QCOMPARE(m_form->ClientArea()->mapTo(m_form.get(), QPoint(0, 0)), QPoint(0, 0));
}

void TestDesktop::modalWindowComesBackFromMinimised()
{
    // Minimised by the desktop, the About window asks to be shown again,
    // and comes back as soon as the main window it blocks is activated.
    bool restored = false;
    WhileAboutOpen([&](frmAbout &about) {
        DesktopSetsState(about, Qt::WindowMinimized);
        QTRY_VERIFY(!about.isMinimized());
        DesktopSetsState(about, Qt::WindowMinimized);
        Desktop::handleWindowActivated<Now>(m_form->windowHandle());
        QTRY_VERIFY(!about.isMinimized());
        restored = about.isVisible();
    });
    QVERIFY(restored);
    // The main window, which offers a minimise button, may stay minimised.
    DesktopSetsState(*m_form, Qt::WindowMinimized);
    Settle();
    QVERIFY(m_form->isMinimized());
}

void TestDesktop::modalWindowTakesTheKeyboard()
{
    // A click on the main window behind the About window activates it on
    // the desktop; the About window takes the keyboard back at once.
    bool taken = false;
    WhileAboutOpen([&](frmAbout &about) {
        QTRY_VERIFY(about.isActiveWindow());
        Desktop::handleWindowActivated<Now>(m_form->windowHandle());
        QTRY_VERIFY(about.isActiveWindow());
        taken = about.HoldsKeyboard() && !m_form->HoldsKeyboard();
    });
    QVERIFY(taken);
    QTRY_VERIFY(m_form->isActiveWindow());
    QVERIFY(m_form->HoldsKeyboard());
}

void TestDesktop::keysReachTheModalWindow_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");

    QTest::addRow("Esc") << int(Qt::Key_Escape) << int(Qt::NoModifier);
    QTest::addRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::addRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
}

void TestDesktop::keysReachTheModalWindow()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);

    // A compositor that keeps the keyboard on the main window (it marks the
    // About window urgent instead of activating it): Esc and Enter still
    // close the About window, and the main window's own keys do nothing.
    QPointer<frmAbout> shown;
    bool keptByMain = false, drawnActive = false;
    WhileAboutOpen([&](frmAbout &about) {
        shown = &about;
        QTRY_VERIFY(about.isActiveWindow());
        Desktop::handleWindowActivated<Now>(m_form->windowHandle());
        keptByMain = QGuiApplication::focusWindow() == m_form->windowHandle();
        drawnActive = about.HoldsKeyboard();
        QWindow *main = m_form->windowHandle();
        Desktop::handleKeyEvent<Now>(main, QEvent::KeyPress, Qt::Key_O, Qt::AltModifier);
        Desktop::handleKeyEvent<Now>(main, QEvent::KeyRelease, Qt::Key_O, Qt::AltModifier);
        Desktop::handleKeyEvent<Now>(main, QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers));
        Desktop::handleKeyEvent<Now>(main, QEvent::KeyRelease, key, Qt::KeyboardModifiers(modifiers));
    });
    QVERIFY(keptByMain);
    QVERIFY(drawnActive);
    QTRY_VERIFY(!shown || !shown->isVisible());
    QCOMPARE(m_form->Text3->Text(), QStringLiteral("0"));
}

void TestDesktop::saveRequestKeepsTheRefusal()
{
    // A session checkpoint, or a logout the user then cancels, asks the
    // program to save its data; the session goes on, and so does the
    // refusal of the desktop's close.
    for (int request = 0; request < 2; ++request) {
        QGuiApplicationPrivate::instance()->commitData();
        QVERIFY(!Desktop::handleCloseEvent<Now>(m_form->windowHandle()));
        QVERIFY(m_form->isVisible());
    }
}

void TestDesktop::systemInformationMessageBelongsToAbout()
{
    // The message that no system information tool can be started belongs
    // to the About window that shows it: the desktop keeps it above that
    // window, which waits for it.
    MemoryRegistry registry;
    ScopedRegistryBackend scope(registry);
    QPointer<QWidget> owner;
    bool modal = false, aboutWaits = false;
    WhileAboutOpen([&](frmAbout &about) {
        QTimer::singleShot(0, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            owner = box->parentWidget();
            modal = box->isModal();
            aboutWaits = Form::IsBlockedByModal(about);
            box->accept();
        });
        QTest::mouseClick(about.cmdSysInfo, Qt::LeftButton);
        QVERIFY(owner.data() == &about);
    });
    QVERIFY(owner);
    QVERIFY(modal);
    QVERIFY(aboutWaits);
}

void TestDesktop::contextMenuSpeaksTurkish()
{
    QWidget *box = &m_form->BoardBox(1);
    QContextMenuEvent event(QContextMenuEvent::Mouse, box->rect().center(), box->mapToGlobal(box->rect().center()));
    QApplication::sendEvent(box, &event);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY2(menu, "the box offers no context menu");
    QStringList entries;
    for (QAction *action : menu->actions())
        if (!action->isSeparator())
            entries << action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
    menu->close();

    QVERIFY(!entries.isEmpty());
    QVERIFY2(entries.contains(QStringLiteral("Kopyala")), qPrintable(entries.join(QLatin1Char(','))));
    QVERIFY2(entries.contains(QStringLiteral("Tümünü Seç")), qPrintable(entries.join(QLatin1Char(','))));
    for (const QString &english : {QStringLiteral("Copy"), QStringLiteral("Select All"), QStringLiteral("Paste")})
        QVERIFY2(!entries.contains(english), qPrintable(english));
}

void TestDesktop::messageBoxSpeaksTurkish()
{
    QString button;
    QTimer::singleShot(0, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        if (QAbstractButton *ok = box->button(QMessageBox::Ok))
            button = ok->text().remove(QLatin1Char('&'));
        box->accept();
    });
    MsgBox(QStringLiteral("Bir ileti"));
    QCOMPARE(button, QStringLiteral("Tamam"));
}

void TestDesktop::titleBarOffersOnlyTheWindowsButtons_data()
{
    QTest::addColumn<bool>("minimize");
    QTest::addColumn<bool>("maximize");
    QTest::addColumn<bool>("close");

    QTest::addRow("main window") << true << false << false;
    QTest::addRow("About window") << false << false << true;
    QTest::addRow("all three") << true << true << true;
}

void TestDesktop::titleBarOffersOnlyTheWindowsButtons()
{
    QFETCH(bool, minimize);
    QFETCH(bool, maximize);
    QFETCH(bool, close);

    QWidget window;
    window.resize(300, 200);
    auto *bar = new TitleBar(&window);
    bar->setGeometry(0, 0, 300, TitleBar::BarHeight());
    bar->SetButtons(minimize, maximize, close);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QList<TitleBar::Button> expected;
    if (close)
        expected << TitleBar::Button::Close;
    if (maximize)
        expected << TitleBar::Button::Maximize;
    if (minimize)
        expected << TitleBar::Button::Minimize;
    QCOMPARE(bar->Buttons(), expected);
    for (TitleBar::Button button : {TitleBar::Button::Minimize, TitleBar::Button::Maximize, TitleBar::Button::Close})
        QCOMPARE(bar->ButtonRect(button).isValid(), expected.contains(button));

    // A double-click on the title maximises nothing; a click on a button
    // that is there does what it shows.
    QTest::mouseDClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(60, TitleBar::BarHeight() / 2));
    QCOMPARE(window.windowState(), Qt::WindowStates(Qt::WindowNoState));
    if (maximize) {
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->ButtonRect(TitleBar::Button::Maximize).center());
        QVERIFY(window.windowState() & Qt::WindowMaximized);
        window.showNormal();
    }
    if (minimize) {
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->ButtonRect(TitleBar::Button::Minimize).center());
        QVERIFY(window.isMinimized());
    }
}

void TestDesktop::sessionEndClosesEveryWindow()
{
    // The session ends: the session manager tells the program to go, and
    // Qt closes every window; the windows let it, even behind a modal one.
    bool accepted = false;
    QPointer<frmAbout> dialog;
    WhileAboutOpen([&](frmAbout &about) {
        dialog = &about;
        accepted = Desktop::handleApplicationTermination<Now>();
    });
    QVERIFY(accepted);
    QVERIFY(!dialog || !dialog->isVisible());
    QVERIFY(!m_form->isVisible());
}


void TestDesktop::kdeTitleBarFollowsKdeglobals_data()
{
    QTest::addColumn<QString>("kdeglobals");
    QTest::addColumn<QColor>("activeBackground");
    QTest::addColumn<QColor>("activeForeground");
    QTest::addColumn<QColor>("inactiveBackground");
    QTest::addColumn<QColor>("inactiveForeground");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pointSize");

    const QColor grey(239, 240, 241), ink(35, 38, 41);
    QTest::addRow("no kdeglobals: KDE's stock bar") << QString() << grey << ink << grey << ink << "Noto Sans" << 10;
    // KDE copies a chosen scheme in whole; its header colours are what
    // KWin's bars wear, before the window-manager colours.
    QTest::addRow("a scheme copied in, header first")
        << "[General]\nColorScheme=BreezeLight\n\n[Colors:Header]\nBackgroundNormal=222,224,226\n"
           "ForegroundNormal=35,38,41\n\n[Colors:Header][Inactive]\nBackgroundNormal=239,240,241\n"
           "ForegroundNormal=112,125,138\n\n[WM]\nactiveBackground=227,229,231\nactiveForeground=1,2,3\n"
        << QColor(222, 224, 226) << ink << grey << QColor(112, 125, 138) << "Noto Sans" << 10;
    QTest::addRow("a header without its inactive half")
        << "[Colors:Header]\nBackgroundNormal=71,80,87\nForegroundNormal=252,252,252\n"
        << QColor(71, 80, 87) << QColor(252, 252, 252) << QColor(71, 80, 87) << QColor(252, 252, 252)
        << "Noto Sans" << 10;
    QTest::addRow("window-manager colours and font")
        << "# a comment\n[WM]\nactiveBackground=71,80,87\nactiveForeground=252,252,252\n"
           "inactiveBackground=239,240,241\ninactiveForeground=189,195,199\n"
           "activeFont=DejaVu Serif,12,-1,5,50,0,0,0,0,0\n[General]\nfont=DejaVu Sans,9,-1,5,50,0,0,0,0,0\n"
        << QColor(71, 80, 87) << QColor(252, 252, 252) << grey << QColor(189, 195, 199) << "DejaVu Serif" << 12;
    QTest::addRow("the general font where the window manager's is unset")
        << "[General]\nfont[$e]=DejaVu Sans Mono,11,-1,5,50,0,0,0,0,0\n" << grey << ink << grey << ink
        << "DejaVu Sans Mono" << 11;
    // KWin reads no scheme that kdeglobals merely names.
    QTest::addRow("a scheme named, not copied in")
        << "[General]\nColorScheme=BreezeDark\n" << grey << ink << grey << ink << "Noto Sans" << 10;
    QTest::addRow("unreadable values left out")
        << "[WM]\nactiveBackground=300,1,2\nactiveForeground=12,13\ninactiveBackground=x,y,z\n"
           "activeFont=\n[Colors:Header]\nBackgroundNormal\n"
        << grey << ink << grey << ink << "Noto Sans" << 10;
}

void TestDesktop::kdeTitleBarFollowsKdeglobals()
{
    QFETCH(QString, kdeglobals);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("kdeglobals"));
    if (!kdeglobals.isNull()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kdeglobals.toUtf8());
    }
    const KdeTitleBarStyle style(path);
    QTEST(style.Background(true), "activeBackground");
    QTEST(style.Foreground(true), "activeForeground");
    QTEST(style.Background(false), "inactiveBackground");
    QTEST(style.Foreground(false), "inactiveForeground");
    QTEST(style.Font().family(), "family");
    QTEST(style.Font().pointSize(), "pointSize");
    // The bar holds the title's line with room to spare, in any font.
    QVERIFY2(style.Height() > QFontMetrics(style.Font()).height() + 8, qPrintable(QString::number(style.Height())));
}

QTEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
