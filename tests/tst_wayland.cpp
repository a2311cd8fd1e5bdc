// The windows as they are made on a real Wayland compositor, where each
// draws its own title bar: the bar offers only the buttons the window
// has, the main window its minimise and nothing else, the About window
// its Close, which closes it. tests/on_weston.sh runs this against a
// headless weston.
#include "form1.h"
#include "frmabout.h"
#include "titlebar.h"
#include "whileaboutopen.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTest>

using namespace runtime;

class TestWayland : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void titleBarsOfferOnlyTheWindowsButtons_data();
    void titleBarsOfferOnlyTheWindowsButtons();
    void aboutClosesFromItsTitleBar();
};

void TestWayland::initTestCase()
{
    QVERIFY2(QGuiApplication::platformName().startsWith(QLatin1String("wayland")),
             qPrintable(QGuiApplication::platformName()));
}

void TestWayland::titleBarsOfferOnlyTheWindowsButtons_data()
{
    QTest::addColumn<bool>("about");
    QTest::addColumn<QList<TitleBar::Button>>("offered");

    QTest::addRow("main window") << false << QList<TitleBar::Button>{TitleBar::Button::Minimize};
    QTest::addRow("About window") << true << QList<TitleBar::Button>{TitleBar::Button::Close};
}

void TestWayland::titleBarsOfferOnlyTheWindowsButtons()
{
    QFETCH(bool, about);
    QFETCH(QList<TitleBar::Button>, offered);

    Form1 form;
    form.Show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    const auto barOf = [](QWidget &window) {
        const QList<TitleBar *> bars = window.findChildren<TitleBar *>();
        // The About window's bar is its own, not one of the main window's.
        return bars.size() == 1 && bars.first()->window() == &window ? bars.first() : nullptr;
    };
    std::optional<QList<TitleBar::Button>> buttons;
    if (about) {
        WhileAboutOpen(form, [&](frmAbout &dialog) {
            if (QTest::qWaitForWindowExposed(&dialog))
                if (TitleBar *bar = barOf(dialog))
                    buttons = bar->Buttons();
        });
    } else if (TitleBar *bar = barOf(form)) {
        buttons = bar->Buttons();
    }
    QVERIFY2(buttons, "the window draws no title bar of its own");
    QCOMPARE(*buttons, offered);
}

void TestWayland::aboutClosesFromItsTitleBar()
{
    Form1 form;
    form.Show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    // A click on the Close of the About window's bar unloads it, as OK
    // does: the main window's About returns, and the main window keeps
    // its own bar without a Close.
    bool clicked = false, closed = false;
    WhileAboutOpen(form, [&](frmAbout &dialog) {
        if (!QTest::qWaitForWindowExposed(&dialog))
            return;
        const QList<TitleBar *> bars = dialog.findChildren<TitleBar *>();
        if (bars.size() != 1 || !bars.first()->ButtonRect(TitleBar::Button::Close).isValid())
            return;
        TitleBar *bar = bars.first();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->ButtonRect(TitleBar::Button::Close).center());
        clicked = true;
        closed = !dialog.isVisible() && !dialog.IsLoaded();
    });
    QVERIFY2(clicked, "the About window's bar has no Close");
    QVERIFY(closed);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QVERIFY(form.isVisible());
}

QTEST_MAIN(TestWayland)
#include "tst_wayland.moc"
