// What the desktop asks of the windows, as the windows answer it: a close
// request while the Close item is removed, a maximise or full screen for a
// window of fixed size, a modal window minimised; Qt's own words in
// Turkish; and the title bar a window draws itself where the desktop
// leaves that to the program.

#include "form1.h"
#include "frmabout.h"
#include "messagebox.h"
#include "titlebar.h"
#include "whileaboutopen.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace runtime;

class TestDesktop : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void closeRequestsAreRefused();
    void fixedSizeWindowsStayNormal_data();
    void fixedSizeWindowsStayNormal();
    void modalWindowComesBackFromMinimised();
    void contextMenuSpeaksTurkish();
    void messageBoxSpeaksTurkish();
    void titleBarOffersOnlyTheWindowsButtons_data();
    void titleBarOffersOnlyTheWindowsButtons();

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
    // anyway) reaches the window as a close request.
    QVERIFY(!m_form->close());
    QVERIFY(m_form->isVisible());

    bool closed = true;
    bool stillModal = false;
    WhileAboutOpen([&](frmAbout &about) {
        closed = about.close();
        QApplication::processEvents();
        stillModal = about.isVisible() && QApplication::activeModalWidget() == &about;
    });
    QVERIFY(!closed);
    QVERIFY(stillModal);

    // With its Close item back, the window lets the desktop close it.
    GetSystemMenu(m_form->hWnd(), True);
    QVERIFY(m_form->close());
}

void TestDesktop::fixedSizeWindowsStayNormal_data()
{
    QTest::addColumn<int>("state");

    QTest::addRow("maximised") << int(Qt::WindowMaximized);
    QTest::addRow("full screen") << int(Qt::WindowFullScreen);
    QTest::addRow("both") << int(Qt::WindowMaximized | Qt::WindowFullScreen);
}

void TestDesktop::fixedSizeWindowsStayNormal()
{
    QFETCH(int, state);

    const QSize design = m_form->size();
    m_form->setWindowState(Qt::WindowStates(state));
    QTRY_COMPARE(m_form->windowState(), Qt::WindowStates(Qt::WindowNoState));
    QCOMPARE(m_form->size(), design);

    // The program goes on as before.
    QTest::mouseClick(m_form->Command1, Qt::LeftButton);
    QCOMPARE(m_form->Text3->Text(), QStringLiteral("1"));
}

void TestDesktop::modalWindowComesBackFromMinimised()
{
    bool restored = false;
    WhileAboutOpen([&](frmAbout &about) {
        about.showMinimized();
        QTRY_VERIFY(!about.isMinimized());
        restored = about.isVisible();
    });
    QVERIFY(restored);
    // The main window, which offers a minimise button, may stay minimised.
    m_form->showMinimized();
    QTest::qWait(50);
    QVERIFY(m_form->isMinimized());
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
    QTest::addRow("About window") << false << false << false;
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

QTEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
