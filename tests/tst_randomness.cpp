// The draw's randomness with the runtime's real engine and its real
// reseeding from the timer: the column rules over a million columns, the
// first column after start spread evenly over 1 to 49, and a timer that
// stands still. The timer readings and the engine's first seed are fixed
// here, so every run sees the same numbers.

#include "application.h"
#include "conversions.h"
#include "form1.h"
#include "randomgenerator.h"

#include <QTest>

#include <array>
#include <memory>
#include <set>
#include <thread>
#include <vector>

using namespace runtime;

namespace {

constexpr int kNumbers = 49;
constexpr int kColumnSize = 6;
// The chi-square of 49 counts has 48 degrees of freedom; 84.04 is its
// 99.9% point. The values are fixed, so the outcome is too: a pass here is
// a pass every time, and a skewed draw fails every time.
constexpr double kChiSquare48At999 = 84.037;

// Draw positions 1 to 6 of a column, in the order drawn; index 0 unused,
// as in the window's DrawnNumbers.
using Column = std::array<int, kColumnSize + 1>;

// A timer that moves on by a fixed step at each reading, as the system
// timer does between reseeds, and counts its readings (one per reseed).
struct SteppingTimer
{
    double start;
    double step;
    long long readings = 0;

    double Read() { return start + step * static_cast<double>(readings++); }
};

TimerRandom MakeRandom(SteppingTimer &timer, std::uint32_t initialSeed)
{
    return TimerRandom([&timer] { return timer.Read(); }, initialSeed);
}

// One Play click's draw, step for step as the handler does it: reseed,
// take a Single, map it to 1..49, and draw again while it equals any of
// the six slots, those not yet refilled still holding the previous column.
void DrawColumn(RandomGenerator &random, Column &drawn)
{
    for (int position = 1; position <= kColumnSize; ++position) {
        Integer candidate = 0;
        bool taken = true;
        while (taken) {
            random.Randomize();
            candidate = FloorToInteger(CheckFloat(static_cast<double>(random.Rnd()) * 49.0 + 1.0));
            taken = false;
            for (int slot = 1; slot <= kColumnSize; ++slot)
                taken = taken || drawn[static_cast<std::size_t>(slot)] == candidate;
        }
        drawn[static_cast<std::size_t>(position)] = candidate;
    }
}

// Empty when the column keeps every rule against the one before it, else
// what it broke.
QString BrokenRule(const Column &previous, const Column &drawn)
{
    std::set<int> distinct;
    for (int i = 1; i <= kColumnSize; ++i) {
        const int n = drawn[static_cast<std::size_t>(i)];
        if (n < 1 || n > kNumbers)
            return QStringLiteral("%1 is off the board").arg(n);
        if (!distinct.insert(n).second)
            return QStringLiteral("%1 drawn twice").arg(n);
    }
    // The previous column's j-th number is not among the first j drawn;
    // for j = 6 that keeps it out of the column altogether.
    for (int j = 1; j <= kColumnSize; ++j)
        for (int i = 1; i <= j; ++i)
            if (drawn[static_cast<std::size_t>(i)] == previous[static_cast<std::size_t>(j)])
                return QStringLiteral("the previous column's number %1 (drawn %2th) came back at %3")
                    .arg(previous[static_cast<std::size_t>(j)])
                    .arg(j)
                    .arg(i);
    return {};
}

double ChiSquare(const std::array<long long, kNumbers + 1> &counts)
{
    long long total = 0;
    for (int n = 1; n <= kNumbers; ++n)
        total += counts[static_cast<std::size_t>(n)];
    const double expected = static_cast<double>(total) / kNumbers;
    double sum = 0;
    for (int n = 1; n <= kNumbers; ++n) {
        const double deviation = static_cast<double>(counts[static_cast<std::size_t>(n)]) - expected;
        sum += deviation * deviation / expected;
    }
    return sum;
}

// What a run of simulated columns saw; merged across threads.
struct ColumnsSeen
{
    long long columns = 0;
    long long candidates = 0;
    QString firstBroken;
    // [j][k]: the previous column's j-th number drawn at position k.
    std::array<std::array<long long, kColumnSize + 1>, kColumnSize + 1> returned{};
    // [position][n]
    std::array<std::array<long long, kNumbers + 1>, kColumnSize + 1> atPosition{};
};

void SimulateColumns(long long count, double timerStart, std::uint32_t seed, ColumnsSeen &seen)
{
    SteppingTimer timer{timerStart, 1e-6};
    TimerRandom random = MakeRandom(timer, seed);
    Column previous{};
    for (long long c = 0; c < count; ++c) {
        Column drawn = previous;
        DrawColumn(random, drawn);
        if (seen.firstBroken.isEmpty()) {
            const QString broken = BrokenRule(previous, drawn);
            if (!broken.isEmpty())
                seen.firstBroken = QStringLiteral("column %1: %2").arg(c + 1).arg(broken);
        }
        for (int k = 1; k <= kColumnSize; ++k) {
            const int n = drawn[static_cast<std::size_t>(k)];
            ++seen.atPosition[static_cast<std::size_t>(k)][static_cast<std::size_t>(n)];
            for (int j = 1; j <= kColumnSize; ++j)
                if (previous[static_cast<std::size_t>(j)] == n)
                    ++seen.returned[static_cast<std::size_t>(j)][static_cast<std::size_t>(k)];
        }
        previous = drawn;
    }
    seen.columns += count;
    seen.candidates += timer.readings;
}

Column DrawnBy(const Form1 &window)
{
    Column drawn{};
    for (Long i = 1; i <= kColumnSize; ++i)
        drawn[static_cast<std::size_t>(i)] = window.DrawnNumbers(i);
    return drawn;
}

} // namespace

class TestRandomness : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void simulationIsTheHandlersDraw();
    void millionColumnsKeepTheRules();
    void firstColumnAfterStartIsUniform_data();
    void firstColumnAfterStartIsUniform();
    void frozenTimerStillDraws_data();
    void frozenTimerStillDraws();
};

// The million columns below are drawn by DrawColumn rather than by clicks,
// for speed; this shows it is the handler's draw: the same engine and
// timer give the same columns, candidate for candidate, through the real
// Play button.
void TestRandomness::simulationIsTheHandlersDraw()
{
    SteppingTimer handlerTimer{36000.0, 1e-6};
    SteppingTimer simulationTimer{36000.0, 1e-6};
    TimerRandom handlerRandom = MakeRandom(handlerTimer, 2024u);
    TimerRandom simulationRandom = MakeRandom(simulationTimer, 2024u);
    ScopedRandomGenerator installed(handlerRandom);

    Form1 window;
    window.Show();
    Column simulated{};
    for (int click = 1; click <= 2000; ++click) {
        window.Command1->click();
        DrawColumn(simulationRandom, simulated);
        QCOMPARE(DrawnBy(window), simulated);
        QCOMPARE(handlerTimer.readings, simulationTimer.readings);
    }
    QCOMPARE(window.Text3->Text(), QStringLiteral("2000"));
}

void TestRandomness::millionColumnsKeepTheRules()
{
    // Two independent streams of half a million columns, one per core.
    constexpr long long kColumnsPerStream = 500'000;
    ColumnsSeen first;
    ColumnsSeen second;
    std::thread other([&second] { SimulateColumns(kColumnsPerStream, 50000.0, 7u, second); });
    SimulateColumns(kColumnsPerStream, 30000.0, 5489u, first);
    other.join();

    for (const ColumnsSeen *seen : {&first, &second}) {
        QVERIFY2(seen->firstBroken.isEmpty(), qPrintable(seen->firstBroken));
        QCOMPARE(seen->columns, kColumnsPerStream);
        // Excluded candidates were drawn and refused: the rule was at work.
        QVERIFY(seen->candidates > 6 * seen->columns);
        for (int j = 1; j <= kColumnSize; ++j)
            for (int k = 1; k <= kColumnSize; ++k) {
                const long long times = seen->returned[static_cast<std::size_t>(j)][static_cast<std::size_t>(k)];
                // Refused up to its own position, and only there: after
                // it the previous number may come back.
                if (k <= j)
                    QCOMPARE(times, 0ll);
                else
                    QVERIFY2(times > 0, qPrintable(QStringLiteral("drawn %1th, never back at %2").arg(j).arg(k)));
            }
        for (int k = 1; k <= kColumnSize; ++k)
            for (int n = 1; n <= kNumbers; ++n)
                QVERIFY2(seen->atPosition[static_cast<std::size_t>(k)][static_cast<std::size_t>(n)] > 0,
                         qPrintable(QStringLiteral("%1 never drawn at position %2").arg(n).arg(k)));
    }
}

void TestRandomness::firstColumnAfterStartIsUniform_data()
{
    QTest::addColumn<double>("firstStart");
    QTest::addColumn<double>("startsApart");

    // Starts over a minute of the morning, and starts crowded into a few
    // hundredths of a second, where only the timer's last digits differ.
    QTest::newRow("a millisecond apart") << 28800.0 << 1e-3;
    QTest::newRow("a microsecond apart") << 61200.0 << 1e-6;
}

// Each start is a fresh engine with the same first seed, so whatever
// spreads the first columns comes from the timer's reading alone.
void TestRandomness::firstColumnAfterStartIsUniform()
{
    QFETCH(double, firstStart);
    QFETCH(double, startsApart);
    constexpr int kStarts = 49 * 800;

    std::array<long long, kNumbers + 1> anywhere{};
    std::array<long long, kNumbers + 1> drawnFirst{};
    for (int start = 0; start < kStarts; ++start) {
        SteppingTimer timer{firstStart + startsApart * start, 1e-6};
        TimerRandom random = MakeRandom(timer, 5489u);
        Column drawn{};
        DrawColumn(random, drawn);
        ++drawnFirst[static_cast<std::size_t>(drawn[1])];
        for (int i = 1; i <= kColumnSize; ++i)
            ++anywhere[static_cast<std::size_t>(drawn[static_cast<std::size_t>(i)])];
    }

    // Six different numbers a column make the counts of all six slightly
    // less spread than free draws would; the test only becomes stricter.
    const double firstX2 = ChiSquare(drawnFirst);
    const double anywhereX2 = ChiSquare(anywhere);
    qInfo("chi-square, first number: %.1f; all six: %.1f (48 degrees of freedom)", firstX2, anywhereX2);
    QVERIFY2(firstX2 < kChiSquare48At999, qPrintable(QString::number(firstX2)));
    QVERIFY2(anywhereX2 < kChiSquare48At999, qPrintable(QString::number(anywhereX2)));
    for (int n = 1; n <= kNumbers; ++n)
        QVERIFY(drawnFirst[static_cast<std::size_t>(n)] > 0);
}

void TestRandomness::frozenTimerStillDraws_data()
{
    QTest::addColumn<double>("reading");

    QTest::newRow("midnight") << 0.0;
    QTest::newRow("noon") << 43200.0;
    QTest::newRow("last tick of the day") << 86399.99;
}

// Many reseeds fall within one tick of a coarse timer. Each must still move
// the engine on, or a click would draw the same refused candidate forever.
void TestRandomness::frozenTimerStillDraws()
{
    QFETCH(double, reading);
    constexpr int kClicks = 4000;
    SteppingTimer timer{reading, 0.0};
    TimerRandom random = MakeRandom(timer, 5489u);
    ScopedRandomGenerator installed(random);

    Form1 window;
    window.Show();
    Column previous = DrawnBy(window);
    std::set<Column> columns;
    long long mostReseeds = 0;
    for (int click = 1; click <= kClicks; ++click) {
        const long long before = timer.readings;
        window.Command1->click();
        mostReseeds = std::max(mostReseeds, timer.readings - before);
        const Column drawn = DrawnBy(window);
        const QString broken = BrokenRule(previous, drawn);
        QVERIFY2(broken.isEmpty(), qPrintable(QStringLiteral("click %1: %2").arg(click).arg(broken)));
        QCOMPARE(window.Text3->Text(), QString::number(click));
        columns.insert(drawn);
        previous = drawn;
    }
    // 4000 columns among the ten thousand million orders a column can be
    // drawn in: a repeat is all but impossible unless the draw sticks.
    QVERIFY2(columns.size() >= kClicks - 5, qPrintable(QString::number(columns.size())));
    QVERIFY(mostReseeds >= 6);
    QVERIFY2(mostReseeds < 60, qPrintable(QString::number(mostReseeds)));
}

QTEST_MAIN(TestRandomness)
#include "tst_randomness.moc"
