// The built program started with words on its command line, as a user or
// a desktop file might start it: it reads none of them, so the toolkit's
// own options change nothing either. An option that would change the
// program shows: an unknown platform would make the toolkit abort at once,
// an unknown style would have it say so. And started where no display can
// be reached, the program says so in one line and ends with status 1.

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

class TestCommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void argumentsAreIgnored_data();
    void argumentsAreIgnored();
    void withoutADisplay_data();
    void withoutADisplay();
};

void TestCommandLine::argumentsAreIgnored_data()
{
    QTest::addColumn<QStringList>("arguments");

    const QString platform = QStringLiteral("velmora-no-such-platform");
    const QString style = QStringLiteral("velmora-no-such-style");
    QTest::addRow("platform") << QStringList{QStringLiteral("-platform"), platform};
    QTest::addRow("style") << QStringList{QStringLiteral("-style"), style};
    QTest::addRow("reverse and others")
        << QStringList{QStringLiteral("-reverse"), QStringLiteral("-qwindowtitle"), QStringLiteral("Başka"),
                       QStringLiteral("-style=") + style, QStringLiteral("-platform"), platform};
    QTest::addRow("a file name") << QStringList{QStringLiteral("sayilar.txt")};
}

void TestCommandLine::argumentsAreIgnored()
{
    QFETCH(QStringList, arguments);

    // The platform comes from the environment, which stays the user's.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(VELMORA_BINARY), arguments);
    QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));

    // Two seconds are long enough for the toolkit to take its options and
    // abort or complain; the program instead runs on with its window.
    const bool ended = program.waitForFinished(2000);
    const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
    if (!ended) {
        program.kill();
        program.waitForFinished();
    }
    QVERIFY2(!ended, qPrintable(QStringLiteral("ended with %1: %2").arg(program.exitCode()).arg(errors)));
    QVERIFY2(!errors.contains(QLatin1String("velmora-no-such")), qPrintable(errors));
}

void TestCommandLine::withoutADisplay_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("wayland");

    // A display number no X server of this machine uses.
    int unused = 200;
    while (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(unused)))
        ++unused;
    const QString gone = QStringLiteral("velmora-no-such-compositor");
    QTest::addRow("none named") << QString() << QString() << QString();
    QTest::addRow("local X display gone") << QString() << QStringLiteral(":%1").arg(unused) << QString();
    // Nothing listens on this machine's port of display 77.
    QTest::addRow("X display over the network") << QString() << QStringLiteral("localhost:77") << QString();
    QTest::addRow("Wayland compositor gone") << QString() << QString() << gone;
    QTest::addRow("Wayland chosen, compositor gone") << QStringLiteral("wayland") << QString() << gone;
}

void TestCommandLine::withoutADisplay()
{
    QFETCH(QString, platform);
    QFETCH(QString, display);
    QFETCH(QString, wayland);

    // A desktop session's runtime folder, where a compositor would listen.
    QTemporaryDir runtimeFolder;
    QVERIFY(runtimeFolder.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder.path());
    const std::pair<const char *, QString> variables[] = {
        {"QT_QPA_PLATFORM", platform}, {"DISPLAY", display}, {"WAYLAND_DISPLAY", wayland}};
    for (const auto &[name, value] : variables) {
        if (value.isEmpty())
            environment.remove(QLatin1String(name));
        else
            environment.insert(QLatin1String(name), value);
    }
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(VELMORA_BINARY), {});
    QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));
    if (!program.waitForFinished(30000)) {
        program.kill();
        program.waitForFinished();
        QFAIL("the program did not end within 30 s");
    }
    const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
    QVERIFY2(program.exitStatus() == QProcess::NormalExit,
             qPrintable(QStringLiteral("the program was killed by signal %1: %2").arg(program.exitCode()).arg(errors)));
    QVERIFY2(program.exitCode() == 1, qPrintable(QStringLiteral("status %1: %2").arg(program.exitCode()).arg(errors)));
    const QStringList lines = errors.trimmed().split(QLatin1Char('\n'));
    QVERIFY2(lines.size() == 1 && lines.first().startsWith(QLatin1String("velmora: no graphical display")),
             qPrintable(errors));
    // It names the display it could not reach, as the user would look it up.
    if (!display.isEmpty())
        QVERIFY2(errors.contains(display), qPrintable(errors));
    if (!wayland.isEmpty())
        QVERIFY2(errors.contains(wayland), qPrintable(errors));
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
