// The draw's randomness with the runtime's real generator and its real
// reseeding from the timer: a million columns against the column rules,
// the chi-square of their numbers, of their pairs and of each draw
// position, and what one column tells of the next; the first column after
// start spread evenly over 1 to 49; a timer that stands still; other keys,
// other columns. The keys and the timer readings are fixed here, except
// where a row takes its keys from the operating system, so every run sees
// the same numbers: a pass is a pass every time, and a skewed draw fails
// every time.

#include "application.h"
#include "chisquare.h"
#include "conversions.h"
#include "form1.h"
#include "randomgenerator.h"

#include <QTest>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <span>

using namespace runtime;

namespace {

constexpr int kNumbers = 49;
constexpr int kColumnSize = 6;
constexpr int kPairs = kNumbers * (kNumbers - 1) / 2;
constexpr long long kMillion = 1'000'000;
// The chi-squares of the million columns are read at the 1% level. A
// change to the generator gives another stream, and about one stream in
// thirteen fails one of these eight tests by chance alone: a failure after
// such a change calls for a look at other keys, not for a key that passes.
constexpr double kLevel = 0.01;

// Draw positions 1 to 6 of a column, in the order drawn; index 0 unused,
// as in the window's DrawnNumbers.
using Column = std::array<int, kColumnSize + 1>;

std::size_t At(int index)
{
    return static_cast<std::size_t>(index);
}

// A timer that moves on by a fixed step at each reading, as the system
// timer does between reseeds, and counts its readings (one per reseed).
struct SteppingTimer
{
    double start;
    double step;
    long long readings = 0;

    double Read() { return start + step * static_cast<double>(readings++); }
};

TimerRandom MakeRandom(SteppingTimer &timer, const TimerRandom::Key &key)
{
    return TimerRandom([&timer] { return timer.Read(); }, key);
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
                taken = taken || drawn[At(slot)] == candidate;
        }
        drawn[At(position)] = candidate;
    }
}

// Empty when the column keeps every rule against the one before it, else
// what it broke.
QString BrokenRule(const Column &previous, const Column &drawn)
{
    std::set<int> distinct;
    for (int i = 1; i <= kColumnSize; ++i) {
        const int n = drawn[At(i)];
        if (n < 1 || n > kNumbers)
            return QStringLiteral("%1 is off the board").arg(n);
        if (!distinct.insert(n).second)
            return QStringLiteral("%1 drawn twice").arg(n);
    }
    // The previous column's j-th number is not among the first j drawn;
    // for j = 6 that keeps it out of the column altogether.
    for (int j = 1; j <= kColumnSize; ++j)
        for (int i = 1; i <= j; ++i)
            if (drawn[At(i)] == previous[At(j)])
                return QStringLiteral("the previous column's number %1 (drawn %2th) came back at %3")
                    .arg(previous[At(j)])
                    .arg(j)
                    .arg(i);
    return {};
}

// Pearson's statistic of counts that should all be equal.
double ChiSquare(std::span<const long long> counts)
{
    long long total = 0;
    for (long long count : counts)
        total += count;
    const double expected = static_cast<double>(total) / static_cast<double>(counts.size());
    double sum = 0;
    for (long long count : counts) {
        const double deviation = static_cast<double>(count) - expected;
        sum += deviation * deviation / expected;
    }
    return sum;
}

// How a number's draw position moves from one column to the next (0 where
// it is not drawn): under the rule it is a chain. From position j, or 0,
// the number is open from position j + 1 on; while a position is drawn,
// exactly six numbers are refused (this column's earlier ones and the
// previous column's from this position on never coincide), so each
// position takes one of the 43 others evenly. The number comes next at
// k > j with 42^(k - j - 1) / 43^(k - j) and stays out with
// (42/43)^(6 - j).
using PositionChain = std::array<std::array<double, kColumnSize + 1>, kColumnSize + 1>;

PositionChain NumberPositionChain()
{
    constexpr double kMissed = 42.0 / 43.0;
    PositionChain chain{};
    for (int from = 0; from <= kColumnSize; ++from) {
        for (int to = from + 1; to <= kColumnSize; ++to)
            chain[At(from)][At(to)] = std::pow(kMissed, to - from - 1) / 43.0;
        chain[At(from)][0] = std::pow(kMissed, kColumnSize - from);
    }
    return chain;
}

// The chance that the previous column's j-th number comes up again.
double ReturnChance(int j)
{
    return 1.0 - NumberPositionChain()[At(j)][0];
}

// How much the rule changes the spread of a count over many columns, the
// count of the columns in which a given number stands at one of these
// positions, against columns drawn independently: 1 + 2 * the sum over
// the lags of the correlation between two columns that far apart. A
// number just drawn is refused for a while, so the counts run more even:
// 6/7 for a number anywhere in the column, 0.959 at one position. Each
// number is at a position 1/49 of the time, out of the column 43/49.
double RuleSpread(std::initializer_list<int> positions)
{
    const PositionChain chain = NumberPositionChain();
    std::array<double, kColumnSize + 1> joint{};
    double chance = 0;
    for (int k : positions) {
        joint[At(k)] = 1.0 / kNumbers;
        chance += 1.0 / kNumbers;
    }
    double correlations = 0;
    for (int lag = 1; lag <= 400; ++lag) {
        std::array<double, kColumnSize + 1> next{};
        for (int from = 0; from <= kColumnSize; ++from)
            for (int to = 0; to <= kColumnSize; ++to)
                next[At(to)] += joint[At(from)] * chain[At(from)][At(to)];
        joint = next;
        double both = 0;
        for (int k : positions)
            both += joint[At(k)];
        correlations += (both - chance * chance) / (chance * (1 - chance));
    }
    return 1 + 2 * correlations;
}

const double kAnywhereSpread = RuleSpread({1, 2, 3, 4, 5, 6});

// Six different numbers a column: a number's count over many columns
// varies less than if the six were drawn freely, by (49 - 6) / (49 - 1),
// and, from column to column, by the rule's spread. Pearson's statistic of
// the 49 counts is divided by both before it is read as a chi-square with
// 48 degrees of freedom (read as it stands, it let a number drawn 1.3%
// too seldom in a million columns pass).
constexpr double kSixDifferent = static_cast<double>(kNumbers - kColumnSize) / (kNumbers - 1);

double NumbersChiSquare(std::span<const long long> counts, double ruleSpread)
{
    return ChiSquare(counts) / kSixDifferent / ruleSpread;
}

// The chi-square, with 1,175 degrees of freedom, of how often each of the
// 1,176 pairs stood together in a column. A column's 15 pairs share its six
// numbers, so they are not 15 free draws of a pair: the pair counts spread
// along the numbers' own counts (48 of the 1,175 directions) 5 * 43 / 47 =
// 4.57 times as much as free draws would, and across the rest 0.835 times
// as much (for six different numbers drawn evenly from 49). Each part of
// Pearson's statistic is divided by its factor, so the sum is a chi-square
// again; the part along the numbers also by the rule's spread. (Across
// them the rule raises the spread by about 1%, measured over 400 streams
// of 50,000 columns; that is left in, and makes the test that much
// stricter.)
double PairsChiSquare(const std::array<std::array<long long, kNumbers + 1>, kNumbers + 1> &together)
{
    constexpr double v = kNumbers;
    constexpr double k = kColumnSize;
    constexpr double alongNumbers = (k - 1) * (v - k) / (v - 2);
    constexpr double acrossNumbers = 1 - 2 * (k - 2) / (v - 2) + (k - 2) * (k - 3) / ((v - 2) * (v - 3));

    long long total = 0;
    for (int a = 1; a <= kNumbers; ++a)
        for (int b = a + 1; b <= kNumbers; ++b)
            total += together[At(a)][At(b)];
    const double expected = static_cast<double>(total) / kPairs;
    double whole = 0;
    // Each number's deviation summed over its 48 pairs: the projection on
    // the numbers' directions is their sum of squares over (49 - 2).
    std::array<double, kNumbers + 1> byNumber{};
    for (int a = 1; a <= kNumbers; ++a)
        for (int b = a + 1; b <= kNumbers; ++b) {
            const double deviation = static_cast<double>(together[At(a)][At(b)]) - expected;
            whole += deviation * deviation;
            byNumber[At(a)] += deviation;
            byNumber[At(b)] += deviation;
        }
    double along = 0;
    for (int a = 1; a <= kNumbers; ++a)
        along += byNumber[At(a)] * byNumber[At(a)];
    along /= v - 2;
    return along / expected / alongNumbers / kAnywhereSpread + (whole - along) / expected / acrossNumbers;
}

// What a stream of columns saw.
struct ColumnsSeen
{
    long long columns = 0;
    long long candidates = 0;
    QString firstBroken;
    // [j][k]: the previous column's j-th number drawn at position k.
    std::array<std::array<long long, kColumnSize + 1>, kColumnSize + 1> returned{};
    // [position][n]
    std::array<std::array<long long, kNumbers + 1>, kColumnSize + 1> atPosition{};
    // [a][b], a < b: the columns that held both.
    std::array<std::array<long long, kNumbers + 1>, kNumbers + 1> together{};

    std::array<long long, kNumbers> Numbers() const
    {
        std::array<long long, kNumbers> counts{};
        for (int k = 1; k <= kColumnSize; ++k)
            for (int n = 1; n <= kNumbers; ++n)
                counts[At(n - 1)] += atPosition[At(k)][At(n)];
        return counts;
    }
};

void SimulateColumns(long long count, const TimerRandom::Key &key, ColumnsSeen &seen)
{
    SteppingTimer timer{30000.0, 1e-6};
    TimerRandom random = MakeRandom(timer, key);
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
            const int n = drawn[At(k)];
            ++seen.atPosition[At(k)][At(n)];
            for (int j = 1; j <= kColumnSize; ++j)
                if (previous[At(j)] == n)
                    ++seen.returned[At(j)][At(k)];
            for (int other = k + 1; other <= kColumnSize; ++other)
                ++seen.together[At(std::min(n, drawn[At(other)]))][At(std::max(n, drawn[At(other)]))];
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
        drawn[At(i)] = window.DrawnNumbers(i);
    return drawn;
}

// 1st to 6th, for the rows of a draw position.
QByteArray Ordinal(int position)
{
    const char *suffix = position == 1 ? "st" : position == 2 ? "nd" : position == 3 ? "rd" : "th";
    return QByteArray::number(position) + suffix;
}

QByteArray Verdict(double chiSquare, double freedom)
{
    return QStringLiteral("chi-square %1 with %2 degrees of freedom, p = %3")
        .arg(chiSquare, 0, 'f', 2)
        .arg(freedom)
        .arg(ChiSquarePValue(chiSquare, freedom), 0, 'f', 4)
        .toUtf8();
}

} // namespace

class TestRandomness : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void simulationIsTheHandlersDraw();
    void millionColumnsKeepTheRules();
    void numbersAreEven();
    void pairsAreEven();
    void drawPositionsAreEven_data();
    void drawPositionsAreEven();
    void whatAColumnTellsOfTheNext_data();
    void whatAColumnTellsOfTheNext();
    void firstColumnAfterStartIsUniform_data();
    void firstColumnAfterStartIsUniform();
    void frozenTimerStillDraws_data();
    void frozenTimerStillDraws();
    void otherKeysOtherColumns_data();
    void otherKeysOtherColumns();

private:
    // One stream of a million columns, drawn once for the tests that read it.
    ColumnsSeen m_million;
};

void TestRandomness::initTestCase()
{
    SimulateColumns(kMillion, TimerRandom::Key{14}, m_million);
}

// The million columns are drawn by DrawColumn rather than by clicks, for
// speed; this shows it is the handler's draw: the same key and timer give
// the same columns, candidate for candidate, through the real Play button.
void TestRandomness::simulationIsTheHandlersDraw()
{
    SteppingTimer handlerTimer{36000.0, 1e-6};
    SteppingTimer simulationTimer{36000.0, 1e-6};
    TimerRandom handlerRandom = MakeRandom(handlerTimer, TimerRandom::Key{20, 24});
    TimerRandom simulationRandom = MakeRandom(simulationTimer, TimerRandom::Key{20, 24});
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
    const ColumnsSeen &seen = m_million;
    QVERIFY2(seen.firstBroken.isEmpty(), qPrintable(seen.firstBroken));
    QCOMPARE(seen.columns, kMillion);
    // Excluded candidates were drawn and refused: the rule was at work.
    QVERIFY(seen.candidates > 6 * seen.columns);
    for (int j = 1; j <= kColumnSize; ++j)
        for (int k = 1; k <= j; ++k)
            QCOMPARE(seen.returned[At(j)][At(k)], 0ll);
}

void TestRandomness::numbersAreEven()
{
    const std::array<long long, kNumbers> counts = m_million.Numbers();
    const double chiSquare = NumbersChiSquare(counts, kAnywhereSpread);
    const auto [least, most] = std::minmax_element(counts.begin(), counts.end());
    qInfo("%lld numbers, %lld to %lld of each: %s", 6 * m_million.columns, *least, *most,
          Verdict(chiSquare, kNumbers - 1).constData());
    QVERIFY2(ChiSquarePValue(chiSquare, kNumbers - 1) >= kLevel, Verdict(chiSquare, kNumbers - 1).constData());
}

void TestRandomness::pairsAreEven()
{
    const double chiSquare = PairsChiSquare(m_million.together);
    long long least = m_million.columns;
    long long most = 0;
    for (int a = 1; a <= kNumbers; ++a)
        for (int b = a + 1; b <= kNumbers; ++b) {
            least = std::min(least, m_million.together[At(a)][At(b)]);
            most = std::max(most, m_million.together[At(a)][At(b)]);
        }
    qInfo("%d pairs, %lld to %lld columns each: %s", kPairs, least, most, Verdict(chiSquare, kPairs - 1).constData());
    QVERIFY2(ChiSquarePValue(chiSquare, kPairs - 1) >= kLevel, Verdict(chiSquare, kPairs - 1).constData());
}

void TestRandomness::drawPositionsAreEven_data()
{
    QTest::addColumn<int>("position");
    for (int k = 1; k <= kColumnSize; ++k)
        QTest::addRow("drawn %s", Ordinal(k).constData()) << k;
}

// One number a column at each position: the 49 counts of a position are
// free draws, apart from the previous column's numbers that the position
// refuses, which the rule's spread accounts for.
void TestRandomness::drawPositionsAreEven()
{
    QFETCH(int, position);
    const auto &counts = m_million.atPosition[At(position)];
    const double chiSquare = ChiSquare(std::span(counts).subspan(1)) / RuleSpread({position});
    qInfo("%s", Verdict(chiSquare, kNumbers - 1).constData());
    QVERIFY2(ChiSquarePValue(chiSquare, kNumbers - 1) >= kLevel, Verdict(chiSquare, kNumbers - 1).constData());
}

void TestRandomness::whatAColumnTellsOfTheNext_data()
{
    QTest::addColumn<int>("previous");
    for (int j = 1; j <= kColumnSize; ++j)
        QTest::addRow("previous column's %s", Ordinal(j).constData()) << j;
}

// The rule's dependence between consecutive columns, measured against what
// the rule must give (NumberPositionChain). The tolerances are about five
// standard deviations of a million columns.
void TestRandomness::whatAColumnTellsOfTheNext()
{
    QFETCH(int, previous);
    const PositionChain chain = NumberPositionChain();
    const double pairsOfColumns = static_cast<double>(m_million.columns - 1);
    long long back = 0;
    for (int k = previous + 1; k <= kColumnSize; ++k) {
        const long long times = m_million.returned[At(previous)][At(k)];
        back += times;
        const double expected = chain[At(previous)][At(k)];
        QVERIFY2(std::fabs(static_cast<double>(times) / pairsOfColumns - expected) < 0.001,
                 qPrintable(QStringLiteral("back at %1: %2 times, %3 expected").arg(k).arg(times).arg(expected * pairsOfColumns)));
    }
    const double chance = static_cast<double>(back) / pairsOfColumns;
    qInfo("comes up again with chance %.4f (the rule gives %.4f)", chance, ReturnChance(previous));
    QVERIFY2(std::fabs(chance - ReturnChance(previous)) < 0.0015, qPrintable(QString::number(chance)));

    if (previous == kColumnSize) {
        // Over all six: the figure the README gives.
        long long all = 0;
        double rule = 0;
        for (int j = 1; j <= kColumnSize; ++j) {
            for (int k = 1; k <= kColumnSize; ++k)
                all += m_million.returned[At(j)][At(k)];
            rule += ReturnChance(j) / kColumnSize;
        }
        const double anyChance = static_cast<double>(all) / (kColumnSize * pairsOfColumns);
        qInfo("a number of one column comes up in the next with chance %.4f (the rule gives %.4f; "
              "6/49 = %.4f for columns drawn independently); %.3f numbers in common on average",
              anyChance, rule, 6.0 / 49.0, anyChance * kColumnSize);
        QVERIFY2(std::fabs(anyChance - rule) < 0.001, qPrintable(QString::number(anyChance)));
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

// Each start is a fresh generator with the same key, so whatever spreads
// the first columns comes from the timer's reading alone.
void TestRandomness::firstColumnAfterStartIsUniform()
{
    QFETCH(double, firstStart);
    QFETCH(double, startsApart);
    constexpr int kStarts = 49 * 800;
    // A few hundred columns are few: this reads the chi-squares at the
    // 0.1% level.
    constexpr double kStartsLevel = 0.001;

    std::array<long long, kNumbers> anywhere{};
    std::array<long long, kNumbers> drawnFirst{};
    for (int start = 0; start < kStarts; ++start) {
        SteppingTimer timer{firstStart + startsApart * start, 1e-6};
        TimerRandom random = MakeRandom(timer, TimerRandom::Key{54, 89});
        Column drawn{};
        DrawColumn(random, drawn);
        ++drawnFirst[At(drawn[1] - 1)];
        for (int i = 1; i <= kColumnSize; ++i)
            ++anywhere[At(drawn[At(i)] - 1)];
    }

    const double firstX2 = ChiSquare(drawnFirst);
    // No column comes before a start's first, so the rule plays no part.
    const double anywhereX2 = NumbersChiSquare(anywhere, 1.0);
    qInfo("first number: %s; all six: %s", Verdict(firstX2, 48).constData(), Verdict(anywhereX2, 48).constData());
    QVERIFY2(ChiSquarePValue(firstX2, 48) >= kStartsLevel, Verdict(firstX2, 48).constData());
    QVERIFY2(ChiSquarePValue(anywhereX2, 48) >= kStartsLevel, Verdict(anywhereX2, 48).constData());
    for (long long count : drawnFirst)
        QVERIFY(count > 0);
}

void TestRandomness::frozenTimerStillDraws_data()
{
    QTest::addColumn<double>("reading");

    QTest::newRow("midnight") << 0.0;
    QTest::newRow("noon") << 43200.0;
    QTest::newRow("last tick of the day") << 86399.99;
}

// Many reseeds fall within one tick of a coarse timer. Each must still move
// the generator on, or a click would draw the same refused candidate
// forever.
void TestRandomness::frozenTimerStillDraws()
{
    QFETCH(double, reading);
    constexpr int kClicks = 4000;
    SteppingTimer timer{reading, 0.0};
    TimerRandom random = MakeRandom(timer, TimerRandom::Key{54, 89});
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

void TestRandomness::otherKeysOtherColumns_data()
{
    QTest::addColumn<bool>("fromTheSystem");

    QTest::addRow("keys one bit apart") << false;
    QTest::addRow("keys from the operating system") << true;
}

// Someone who knows when every reseed happened, to the microsecond, and
// everything but the key still cannot tell the columns: two generators
// given the same timer readings and different keys draw unrelated columns.
void TestRandomness::otherKeysOtherColumns()
{
    QFETCH(bool, fromTheSystem);
    constexpr int kColumns = 1000;

    SteppingTimer timer{45000.0, 1e-6};
    SteppingTimer otherTimer{45000.0, 1e-6};
    TimerRandom::Key key{7};
    TimerRandom::Key otherKey = key;
    otherKey.back() ^= 0x80;
    TimerRandom random = fromTheSystem ? TimerRandom([&timer] { return timer.Read(); }) : MakeRandom(timer, key);
    TimerRandom other = fromTheSystem ? TimerRandom([&otherTimer] { return otherTimer.Read(); })
                                      : MakeRandom(otherTimer, otherKey);

    Column drawn{};
    Column otherDrawn{};
    int sameColumns = 0;
    int samePlaces = 0;
    for (int c = 0; c < kColumns; ++c) {
        DrawColumn(random, drawn);
        DrawColumn(other, otherDrawn);
        sameColumns += drawn == otherDrawn ? 1 : 0;
        for (int i = 1; i <= kColumnSize; ++i)
            samePlaces += drawn[At(i)] == otherDrawn[At(i)] ? 1 : 0;
    }
    QCOMPARE(sameColumns, 0);
    // Unrelated draws agree at a position about once in 49 (122 of 6,000);
    // related ones would agree far more often.
    QVERIFY2(samePlaces < 200, qPrintable(QString::number(samePlaces)));
    QVERIFY(timer.readings >= kColumns * kColumnSize);
}

QTEST_MAIN(TestRandomness)
#include "tst_randomness.moc"
