// The built program started with words on its command line, as a user or
// a desktop file might start it: it reads none of them, so the toolkit's
// own options change nothing either. An option that would change the
// program shows: an unknown platform would make the toolkit abort at once,
// an unknown style would have it say so.

#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

class TestCommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void argumentsAreIgnored_data();
    void argumentsAreIgnored();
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

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
