// What the program leaves out of its start because no window needs it,
// checked where a change to the windows would need it back:
// - no window shows a picture in a format of Qt's image-format plugins, so
//   painting the main window loads none of them, and the frames' border
//   image the runtime reads in Qt's place is the one Qt reads itself.

#include "form1.h"

#include <QApplication>
#include <QFile>
#include <QPixmapCache>
#include <QTest>

using namespace runtime;

namespace {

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

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
