// A long sitting in one window: 100,000 Play clicks with a Reset after
// every tenth, the repaints delivered along the way. Once the first clicks
// have filled the caches, the resident memory must stay flat: a block
// lost per click would add up to megabytes. In the sanitizer build,
// LeakSanitizer also reports any block left unreachable at the end.

#include "form1.h"

#include <QApplication>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

using namespace runtime;

namespace {

constexpr int kPlays = 100'000;
constexpr int kWarmUpPlays = 10'000;
constexpr int kPlaysPerReset = 10;
constexpr int kPlaysPerRepaint = 50;
constexpr int kPlaysPerSample = 10'000;
// Far below what a lost text a click would cost (90,000 clicks of 30
// bytes and more each), far above what the allocator's own tides move.
constexpr long kMostGrowthBytes = 1024 * 1024;

long ResidentBytes()
{
    long pages = 0;
    long resident = -1;
    if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = -1;
        std::fclose(statm);
    }
    return resident < 0 ? -1 : resident * sysconf(_SC_PAGESIZE);
}

} // namespace

class TestSoak : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void memoryStaysFlat();
};

void TestSoak::memoryStaysFlat()
{
    Form1 window;
    window.Show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    long baseline = -1;
    long highest = 0;
    QList<long> samples;
    int sinceReset = 0;
    for (int play = 1; play <= kPlays; ++play) {
        window.Command1->click();
        ++sinceReset;
        if (play % kPlaysPerReset == 0) {
            QCOMPARE(window.Text3->Text(), QString::number(sinceReset));
            window.Command4->click();
            sinceReset = 0;
        }
        if (play % kPlaysPerRepaint == 0)
            QApplication::processEvents();
        if (play == kWarmUpPlays)
            baseline = ResidentBytes();
        if (play > kWarmUpPlays && play % kPlaysPerSample == 0) {
            samples << ResidentBytes();
            highest = std::max(highest, samples.last());
        }
    }

    // The window still works as on the first click.
    window.Command1->click();
    QCOMPARE(window.Text3->Text(), QStringLiteral("1"));

    QVERIFY(baseline > 0);
    QStringList figures;
    for (long sample : std::as_const(samples))
        figures << QString::number((sample - baseline) / 1024);
    qInfo("resident after warm-up: %ld KiB; growth at each further 10,000 plays (KiB): %s", baseline / 1024,
          qPrintable(figures.join(QStringLiteral(", "))));
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("AddressSanitizer holds freed blocks in quarantine, so resident memory is no measure here; "
          "LeakSanitizer checks for leaks at exit instead");
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    QSKIP("AddressSanitizer holds freed blocks in quarantine, so resident memory is no measure here; "
          "LeakSanitizer checks for leaks at exit instead");
#endif
#endif
    QVERIFY2(highest - baseline <= kMostGrowthBytes,
             qPrintable(QStringLiteral("grew by %1 KiB after warm-up").arg((highest - baseline) / 1024)));
}

QTEST_MAIN(TestSoak)
#include "tst_soak.moc"
