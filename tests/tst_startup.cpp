// What the program leaves out of its start because no window needs it,
// checked where a change to the windows would need it back:
// - no window takes typed text, so the program starts the toolkit without
//   an input method (main.cpp, runtime/forms/toolkitstart.h); a text box
//   left unlocked, or a dialog with a text field, fails here;
// - no window shows a picture in a format of Qt's image-format plugins, so
//   painting the main window loads none of them, and the frames' border
//   image the runtime reads in Qt's place is the one Qt reads itself.

#include "form1.h"
#include "frmabout.h"
#include "messagebox.h"
#include "whileaboutopen.h"

#include <QApplication>
#include <QFile>
#include <QPixmapCache>
#include <QTest>
#include <QTimer>

using namespace runtime;

namespace {

// The widgets of a window that would take typed text from an input method:
// Qt asks only those that enable input methods, and then whether they take
// text now.
QStringList TypedTextTakers(QWidget &window)
{
    QList<QWidget *> widgets = window.findChildren<QWidget *>();
    widgets.prepend(&window);
    QStringList takers;
    for (QWidget *widget : std::as_const(widgets))
        if (widget->testAttribute(Qt::WA_InputMethodEnabled) && widget->inputMethodQuery(Qt::ImEnabled).toBool())
            takers << QStringLiteral("%1 (%2)").arg(widget->objectName(), QString::fromLatin1(widget->metaObject()->className()));
    return takers;
}

// The image-format plugins mapped into this process.
QStringList LoadedImageFormatPlugins()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {QStringLiteral("(no /proc/self/maps)")};
    QStringList plugins;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const QString file = QString::fromLocal8Bit(line.mid(line.lastIndexOf(' ') + 1));
        if (file.contains(QLatin1String("/imageformats/")) && !plugins.contains(file))
            plugins << file;
    }
    return plugins;
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void paintingLoadsNoImageFormatPlugin();
    void noWindowTakesTypedText();
};

void TestStartup::paintingLoadsNoImageFormatPlugin()
{
    // Declared first: nothing before it in this process has painted.
    QCOMPARE(LoadedImageFormatPlugins(), QStringList());
    Form1 form;
    form.Show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QImage painted = form.grab().toImage();
    QCOMPARE(LoadedImageFormatPlugins(), QStringList());

    // With the cache emptied Qt reads the border image itself, by file
    // name, through its plugins: the window looks the same.
    QPixmapCache::clear();
    const QImage byQt = form.grab().toImage();
    QCOMPARE(painted, byQt);
}

void TestStartup::noWindowTakesTypedText()
{
    Form1 form;
    form.Show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(TypedTextTakers(form), QStringList());

    QStringList aboutTakers{QStringLiteral("(the About window did not open)")};
    WhileAboutOpen(form, [&](frmAbout &about) { aboutTakers = TypedTextTakers(about); });
    QCOMPARE(aboutTakers, QStringList());
    // The About window, unloaded, goes before the message box would pick it
    // as its owner.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The message box, as the System Information button and the runtime's
    // error message show it.
    QStringList messageTakers{QStringLiteral("(no message box opened)")};
    QTimer::singleShot(0, &form, [&] {
        if (QWidget *box = QApplication::activeModalWidget()) {
            messageTakers = TypedTextTakers(*box);
            box->close();
        }
    });
    MsgBox(QStringLiteral("System Information Is Unavailable At This Time"));
    QCOMPARE(messageTakers, QStringList());
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
