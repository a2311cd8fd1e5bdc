// What the program leaves out of its start because no window needs it,
// checked where a change to the windows would need it back:
// - no window takes typed text, so the program starts the toolkit without
//   an input method (main.cpp, runtime/forms/toolkitstart.h); a text box
//   left unlocked, or a dialog with a text field, fails here;
// - no window shows a picture in a format of Qt's image-format plugins, so
//   painting the main window loads none of them, and the frames' border
//   image the runtime reads in Qt's place is the one Qt reads itself;
// - the program's icon is read without Qt's XPM reader, and shows the
//   pixels Qt's reader reads from the same files.

#include "application.h"
#include "form1.h"
#include "frmabout.h"
#include "messagebox.h"
#include "whileaboutopen.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QImageReader>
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
    void iconReadsAsQtReadsIt_data();
    void iconReadsAsQtReadsIt();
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

void TestStartup::iconReadsAsQtReadsIt_data()
{
    QTest::addColumn<int>("size");
    QTest::addRow("32 x 32") << 32;
    QTest::addRow("16 x 16") << 16;
}

void TestStartup::iconReadsAsQtReadsIt()
{
    QFETCH(int, size);
    QImageReader reader(QStringLiteral(":/velmora/icon-%1.xpm").arg(size), "xpm");
    const QImage byQt = reader.read();
    QVERIFY2(!byQt.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(byQt.size(), QSize(size, size));
    const QImage shown = ProgramIcon().pixmap(QSize(size, size), 1.0).toImage();
    QCOMPARE(shown.size(), byQt.size());
    QCOMPARE(shown.convertToFormat(QImage::Format_ARGB32), byQt.convertToFormat(QImage::Format_ARGB32));
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
