#include "module1.h"

#include "runtimeerror.h"
#include "types.h"

#include <QList>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <random>
#include <utility>
#include <vector>

using runtime::Long;
using runtime::RuntimeError;
using runtime::VbArray;

namespace {

using Pairs = QList<std::pair<double, double>>;

// A stretch of consecutive comparisons that must all stay inside first..last:
// how the tests see which range the sort is working on, and in what order.
struct Span
{
    int comparisons;
    double first;
    double last;
};
using Spans = QList<Span>;

constexpr Long LongMax = std::numeric_limits<Long>::max();
constexpr Long LongMin = std::numeric_limits<Long>::min();

VbArray<double> MakeArray(Long lower, const QList<double> &contents)
{
    VbArray<double> values(lower, static_cast<Long>(lower + static_cast<long long>(contents.size()) - 1));
    for (qsizetype i = 0; i < contents.size(); ++i)
        values(static_cast<Long>(lower + static_cast<long long>(i))) = contents[i];
    return values;
}

QList<double> Contents(const VbArray<double> &values)
{
    QList<double> contents;
    // long long: an upper bound of the Long maximum must not wrap the loop.
    for (long long i = values.LBound(); i <= values.UBound(); ++i)
        contents.append(values(static_cast<Long>(i)));
    return contents;
}

QList<double> Sorted(QList<double> contents)
{
    std::sort(contents.begin(), contents.end());
    return contents;
}

struct Event
{
    bool exchange;
    double a;
    double b;
};

// Counts what the sort does. Past its limit of comparisons it fails the way an
// error inside the sort would, so that a sort that never finishes fails its
// test instead of hanging the run.
class Counter : public Module1::SortProbe
{
public:
    static constexpr int RunawayError = 4321;

    void Compared(double, double) override
    {
        if (++comparisons > limit)
            throw RuntimeError(RunawayError, QStringLiteral("more comparisons than allowed"));
    }
    void Exchanged(double, double) override { ++exchanges; }

    int limit = 4'000'000;
    int comparisons = 0;
    int exchanges = 0;
};

class Recorder : public Counter
{
public:
    void Compared(double first, double second) override
    {
        Counter::Compared(first, second);
        events.push_back({false, first, second});
    }
    void Exchanged(double a, double b) override
    {
        Counter::Exchanged(a, b);
        events.push_back({true, a, b});
    }

    Pairs ExchangedPairs() const
    {
        Pairs pairs;
        for (const Event &e : events)
            if (e.exchange)
                pairs.append({e.a, e.b});
        return pairs;
    }

    std::vector<Event> events;
};

// Records like Recorder, then fails on the nth event of one kind, the way a
// failing call inside the sort would.
class FailingProbe : public Recorder
{
public:
    FailingProbe(bool onExchange, int nth) : m_onExchange(onExchange), m_remaining(nth) {}

    void Compared(double first, double second) override
    {
        Recorder::Compared(first, second);
        if (!m_onExchange)
            Tick();
    }
    void Exchanged(double a, double b) override
    {
        Recorder::Exchanged(a, b);
        if (m_onExchange)
            Tick();
    }

    static constexpr int ErrorNumber = 1234;

private:
    void Tick()
    {
        if (--m_remaining == 0)
            throw RuntimeError(ErrorNumber, QStringLiteral("probe failure"));
    }

    bool m_onExchange;
    int m_remaining;
};

// Applies the exchanges among the first count events to values.
void Replay(VbArray<double> &values, const std::vector<Event> &events, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        if (!events[i].exchange)
            continue;
        const Long a = static_cast<Long>(events[i].a);
        const Long b = static_cast<Long>(events[i].b);
        std::swap(values(a), values(b));
    }
}

bool AllWithin(const std::vector<Event> &events, double lower, double upper)
{
    return std::all_of(events.begin(), events.end(), [&](const Event &e) {
        return e.a >= lower && e.a <= upper && e.b >= lower && e.b <= upper;
    });
}

bool SameBits(const QList<double> &a, const QList<double> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (!(a[i] == b[i] && std::signbit(a[i]) == std::signbit(b[i])))
            return false;
    return true;
}

const QList<double> Twelve{12, 3, 7, 1, 11, 5, 9, 2, 8, 4, 10, 6};
const QList<double> Ten{5, 8, 1, 9, 3, 7, 2, 10, 6, 4};
const QList<double> Six{23, 7, 41, 15, 2, 36};

} // namespace

Q_DECLARE_METATYPE(Span)

class TestSort : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tracesFollowPartitionAndSelection_data();
    void tracesFollowPartitionAndSelection();
    void comparisonCountsByShape_data();
    void comparisonCountsByShape();
    void shortRangesTakeOneSelectionPass_data();
    void shortRangesTakeOneSelectionPass();
    void unallocatedRaisesSubscriptOutOfRange();
    void equalSmallestTakesTheLastOne_data();
    void equalSmallestTakesTheLastOne();
    void agreesWithStdSort();
    void nanNeitherCrashesNorLosesElements();
    void failureKeepsExchangesMadeSoFar_data();
    void failureKeepsExchangesMadeSoFar();
};

// Positions in the rows are counted from 1; each row runs at its own lower
// bound, where the same comparisons and exchanges must come shifted by it.
void TestSort::tracesFollowPartitionAndSelection_data()
{
    QTest::addColumn<Long>("lower");
    QTest::addColumn<QList<double>>("input");
    QTest::addColumn<Spans>("spans");
    QTest::addColumn<int>("exchanges");
    QTest::addColumn<Pairs>("firstExchanges");

    // Pivot 6 meets at 6; both parts span 5, so 1..6 waits and 7..12 goes
    // first.
    const Spans twelveSpans{{11, 1, 12}, {15, 7, 12}, {15, 1, 6}};
    const Pairs twelvePairs{{1, 12}, {1, 10}, {3, 10}, {3, 8}, {5, 8}, {5, 6}};
    // Pivot 4 meets at 4; 5..10 is the larger part and waits.
    const Spans tenSpans{{9, 1, 10}, {6, 1, 4}, {15, 5, 10}};
    const Pairs tenPairs{{1, 10}, {1, 7}, {2, 7}, {2, 5}, {4, 5}};
    const Spans sixSpans{{15, 1, 6}};
    const Pairs sixPairs{{1, 5}, {3, 4}, {4, 5}, {5, 6}};

    // At the top of the Long range a pass steps one past the upper bound,
    // which must neither wrap nor be used as a subscript.
    for (Long lower : {Long(1), Long(-3), LongMax - 11, LongMin})
        QTest::addRow("twelve@%d", lower) << lower << Twelve << twelveSpans << 12 << twelvePairs;
    for (Long lower : {Long(1), Long(0), LongMax - 9})
        QTest::addRow("ten@%d", lower) << lower << Ten << tenSpans << 12 << tenPairs;
    for (Long lower : {Long(1), Long(0), LongMax - 5})
        QTest::addRow("six@%d", lower) << lower << Six << sixSpans << 4 << sixPairs;
}

void TestSort::tracesFollowPartitionAndSelection()
{
    QFETCH(Long, lower);
    QFETCH(QList<double>, input);
    QFETCH(Spans, spans);
    QFETCH(int, exchanges);
    QFETCH(Pairs, firstExchanges);

    const double shift = static_cast<double>(lower) - 1;
    VbArray<double> values = MakeArray(lower, input);
    Recorder recorder;
    Module1::SortAscending(values, &recorder);

    QCOMPARE(Contents(values), Sorted(input));

    int total = 0;
    for (const Span &span : spans)
        total += span.comparisons;
    QCOMPARE(recorder.comparisons, total);

    // Each event belongs to the stretch of the latest comparison; an exchange
    // always follows the comparison that called for it.
    qsizetype current = -1;
    int leftInSpan = 0;
    for (const Event &e : recorder.events) {
        if (!e.exchange) {
            if (leftInSpan == 0)
                leftInSpan = spans[++current].comparisons;
            --leftInSpan;
        }
        const Span &span = spans[current];
        QVERIFY2(AllWithin({e}, span.first + shift, span.last + shift),
                 qPrintable(QStringLiteral("%1 of %2 and %3 outside %4..%5")
                                .arg(e.exchange ? "exchange" : "comparison")
                                .arg(e.a - shift).arg(e.b - shift).arg(span.first).arg(span.last)));
    }

    QCOMPARE(recorder.exchanges, exchanges);
    Pairs shifted;
    for (const auto &[a, b] : firstExchanges)
        shifted.append({a + shift, b + shift});
    QCOMPARE(recorder.ExchangedPairs().mid(0, shifted.size()), shifted);
}

void TestSort::comparisonCountsByShape_data()
{
    QTest::addColumn<Long>("lower");
    QTest::addColumn<QList<double>>("input");
    QTest::addColumn<int>("comparisons");

    const auto ascending = [](int n) {
        QList<double> v(n);
        std::iota(v.begin(), v.end(), 1.0);
        return v;
    };
    const auto descending = [&](int n) {
        QList<double> v = ascending(n);
        std::reverse(v.begin(), v.end());
        return v;
    };

    QTest::addRow("empty") << Long(7) << QList<double>{} << 0;
    QTest::addRow("one") << Long(-2) << QList<double>{42} << 0;
    QTest::addRow("two") << Long(1) << QList<double>{2, 1} << 1;
    QTest::addRow("nine") << Long(1) << descending(9) << 36;
    // Every partition of a sorted or flat range ends at one end, so each
    // level costs the whole remaining span: quadratic by design.
    for (int n : {10, 11, 17, 40}) {
        QTest::addRow("asc%d", n) << Long(1) << ascending(n) << n * n - n - 36;
        QTest::addRow("flat%d", n) << Long(-5) << QList<double>(n, 3.5) << n * n - n - 36;
    }
    for (int n : {10, 12, 20, 64})
        QTest::addRow("desc%d", n) << Long(0) << descending(n) << 3 * n * n / 4 - n - 20;
}

void TestSort::comparisonCountsByShape()
{
    QFETCH(Long, lower);
    QFETCH(QList<double>, input);
    QFETCH(int, comparisons);

    VbArray<double> values = MakeArray(lower, input);
    Counter counter;
    counter.limit = comparisons;
    try {
        Module1::SortAscending(values, &counter);
    } catch (const RuntimeError &error) {
        QCOMPARE(error.Number(), Counter::RunawayError);
        QFAIL("more comparisons than expected");
    }

    QCOMPARE(counter.comparisons, comparisons);
    QCOMPARE(Contents(values), Sorted(input));
    QCOMPARE(values.LBound(), lower);
}

// Every order of 2..9 elements, distinct and with repeats: one selection pass,
// k(k-1)/2 comparisons whatever the order, fewer than k exchanges.
void TestSort::shortRangesTakeOneSelectionPass_data()
{
    QTest::addColumn<int>("k");
    for (int k = 2; k <= 9; ++k)
        QTest::addRow("k%d", k) << k;
}

void TestSort::shortRangesTakeOneSelectionPass()
{
    QFETCH(int, k);

    for (bool repeats : {false, true}) {
        QList<double> order(k);
        for (int i = 0; i < k; ++i)
            order[i] = repeats ? i / 2 : i;
        do {
            VbArray<double> values = MakeArray(1, order);
            Counter counter;
            Module1::SortAscending(values, &counter);
            QCOMPARE(counter.comparisons, k * (k - 1) / 2);
            QVERIFY(counter.exchanges <= k - 1);
            const QList<double> result = Contents(values);
            QVERIFY(std::is_sorted(result.begin(), result.end()));
        } while (std::next_permutation(order.begin(), order.end()));
    }
}

void TestSort::unallocatedRaisesSubscriptOutOfRange()
{
    VbArray<double> values;
    Recorder recorder;
    try {
        Module1::SortAscending(values, &recorder);
        QFAIL("sorting an unallocated array raised no error");
    } catch (const RuntimeError &error) {
        QCOMPARE(error.Number(), runtime::ErrorNumber::SubscriptOutOfRange);
    }
    QVERIFY(!values.IsAllocated());
    QVERIFY(recorder.events.empty());
}

// 0 and -0 are equal yet tell apart by their sign: the only way to see which
// of several equal smallest values the selection pass brings forward.
void TestSort::equalSmallestTakesTheLastOne_data()
{
    QTest::addColumn<QList<double>>("input");
    QTest::addColumn<QList<double>>("expected");

    QTest::addRow("pair+-") << QList<double>{0.0, -0.0} << QList<double>{-0.0, 0.0};
    QTest::addRow("pair-+") << QList<double>{-0.0, 0.0} << QList<double>{0.0, -0.0};
    QTest::addRow("after1") << QList<double>{1.0, 0.0, -0.0} << QList<double>{-0.0, 0.0, 1.0};
    QTest::addRow("triple") << QList<double>{-0.0, 0.0, 0.0} << QList<double>{0.0, -0.0, 0.0};
}

void TestSort::equalSmallestTakesTheLastOne()
{
    QFETCH(QList<double>, input);
    QFETCH(QList<double>, expected);

    VbArray<double> values = MakeArray(1, input);
    Module1::SortAscending(values);
    QVERIFY2(SameBits(Contents(values), expected), "signs of the zeros differ");
}

// Random sizes (many above ten), lower bounds and values, with and without
// many repeats; the plain call must do what the probed one does, and the
// recorded exchanges alone must turn the input into the result.
void TestSort::agreesWithStdSort()
{
    std::mt19937 gen(20240611);
    std::uniform_int_distribution<int> sizeDist(0, 300);
    std::uniform_int_distribution<Long> lowerDist(-100000, 100000);
    std::uniform_real_distribution<double> wide(-1e9, 1e9);

    for (int round = 0; round < 400; ++round) {
        // A few long arrays of distinct values reach deeper into the stack of
        // waiting ranges; long runs of repeats would only cost quadratic time.
        const bool large = round >= 392;
        const int n = large ? 20000 : sizeDist(gen);
        const Long lower = lowerDist(gen);
        const int distinct = large || round % 3 == 2 ? 0 : round % 3 == 0 ? 4 : n / 2 + 1;
        std::uniform_int_distribution<int> small(0, std::max(distinct - 1, 0));
        QList<double> input(n);
        // Zeros of both signs among the repeats make the order of equal
        // values visible to the bitwise comparisons below.
        for (double &v : input)
            v = distinct ? small(gen) * (gen() % 2 ? 1.0 : -1.0) : wide(gen);

        VbArray<double> plain = MakeArray(lower, input);
        VbArray<double> nullProbe = MakeArray(lower, input);
        VbArray<double> probed = MakeArray(lower, input);
        Recorder recorder;
        // The probed run first: its limit stops a sort that would not end.
        Module1::SortAscending(probed, &recorder);
        Module1::SortAscending(plain);
        Module1::SortAscending(nullProbe, nullptr);

        const QList<double> result = Contents(plain);
        QCOMPARE(result, Sorted(input));
        QVERIFY(SameBits(Contents(probed), result));
        QVERIFY(SameBits(Contents(nullProbe), result));
        QVERIFY(AllWithin(recorder.events, lower, lower + n - 1.0));

        VbArray<double> replayed = MakeArray(lower, input);
        Replay(replayed, recorder.events, recorder.events.size());
        QVERIFY(SameBits(Contents(replayed), result));
    }
}

void TestSort::nanNeitherCrashesNorLosesElements()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::mt19937 gen(7);
    std::uniform_int_distribution<int> digit(0, 9);

    for (int n : {2, 9, 10, 11, 25, 200}) {
        QList<double> input(n);
        for (double &v : input)
            v = digit(gen) < 3 ? nan : digit(gen);
        VbArray<double> values = MakeArray(-4, input);
        Recorder recorder;
        Module1::SortAscending(values, &recorder);

        const auto withoutNan = [](QList<double> v) {
            v.removeIf([](double x) { return std::isnan(x); });
            std::sort(v.begin(), v.end());
            return v;
        };
        const QList<double> result = Contents(values);
        QCOMPARE(std::count_if(result.begin(), result.end(), [](double x) { return std::isnan(x); }),
                 std::count_if(input.begin(), input.end(), [](double x) { return std::isnan(x); }));
        QCOMPARE(withoutNan(result), withoutNan(input));
        QVERIFY(AllWithin(recorder.events, -4, n - 5.0));
    }
}

void TestSort::failureKeepsExchangesMadeSoFar_data()
{
    QTest::addColumn<bool>("onExchange");
    QTest::addColumn<int>("nth");

    QTest::addRow("exchange1") << true << 1;
    QTest::addRow("exchange4") << true << 4;   // inside the partition
    QTest::addRow("exchange9") << true << 9;   // inside a selection pass
    QTest::addRow("exchange12") << true << 12; // the last one
    QTest::addRow("compare1") << false << 1;
    QTest::addRow("compare30") << false << 30;
}

void TestSort::failureKeepsExchangesMadeSoFar()
{
    QFETCH(bool, onExchange);
    QFETCH(int, nth);
    constexpr Long lower = -3;

    VbArray<double> full = MakeArray(lower, Twelve);
    Recorder complete;
    Module1::SortAscending(full, &complete);

    VbArray<double> values = MakeArray(lower, Twelve);
    FailingProbe failing(onExchange, nth);
    try {
        Module1::SortAscending(values, &failing);
        QFAIL("the probe's error did not come through");
    } catch (const RuntimeError &error) {
        QCOMPARE(error.Number(), FailingProbe::ErrorNumber);
    }

    // The failing run went exactly as the complete one up to the failure, and
    // an exchange reported is one already made.
    const std::size_t seen = failing.events.size();
    QVERIFY(seen <= complete.events.size());
    for (std::size_t i = 0; i < seen; ++i) {
        QCOMPARE(failing.events[i].exchange, complete.events[i].exchange);
        QCOMPARE(failing.events[i].a, complete.events[i].a);
        QCOMPARE(failing.events[i].b, complete.events[i].b);
    }
    VbArray<double> expected = MakeArray(lower, Twelve);
    Replay(expected, complete.events, seen);
    QCOMPARE(Contents(values), Contents(expected));
    if (onExchange)
        QVERIFY(Contents(values) != Twelve);
}

QTEST_GUILESS_MAIN(TestSort)
#include "tst_sort.moc"
