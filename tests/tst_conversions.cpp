// The runtime's numbers and texts: conversions, text operations, arrays
// and the random generator, as the windows rely on them.

#include "conversions.h"
#include "randomgenerator.h"
#include "runtimeerror.h"
#include "textops.h"
#include "vbarray.h"

#include <QTest>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>

using namespace runtime;

Q_DECLARE_METATYPE(std::function<void()>)

class TestConversions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roundingConversions_data();
    void roundingConversions();
    void numbersToText_data();
    void numbersToText();
    void textToNumber_data();
    void textToNumber();
    void errors_data();
    void errors();
    void textOperations();
    void arrays();
    void rndStaysBelowOne();
    void reseedingOnOneClockTickStillMoves();
    void streamIsChaCha20();
    void timerTakesPartInEveryReseed_data();
    void timerTakesPartInEveryReseed();
};

void TestConversions::roundingConversions_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("cint");
    QTest::addColumn<int>("floor");

    QTest::addRow("whole") << 7.0 << 7 << 7;
    QTest::addRow("half down to even") << 2.5 << 2 << 2;
    QTest::addRow("half up to even") << 3.5 << 4 << 3;
    QTest::addRow("negative half") << -2.5 << -2 << -3;
    // 0.9999999403953552 rounds up to 1 but floors to 0, so the two conversions must not share one
    // rounding step.
    QTest::addRow("below 1") << 0.9999999403953552 << 1 << 0;
    QTest::addRow("largest Integer") << 32767.0 << 32767 << 32767;
    QTest::addRow("smallest Integer") << -32768.0 << -32768 << -32768;
    QTest::addRow("negative zero") << -0.0 << 0 << 0;
    QTest::addRow("negative whole") << -7.0 << -7 << -7;
    // 6.499999999999999 lies just under 6.5, so it must round to 6 and not be nudged up to a tie
    // that then goes to the even 6 by luck.
    QTest::addRow("just below a half") << 6.499999999999999 << 6 << 6;
}

void TestConversions::roundingConversions()
{
    QFETCH(double, value);
    QFETCH(int, cint);
    QFETCH(int, floor);
    // CLng is held to the CInt column because every row lies inside the Integer range, where both
    // must agree.
    QCOMPARE(CInt(value), cint);
    QCOMPARE(CLng(value), cint);
    QCOMPARE(FloorToInteger(value), floor);
}

void TestConversions::numbersToText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    QTest::addRow("small whole") << 7.0 << "7";
    QTest::addRow("two digits") << 49.0 << "49";
    QTest::addRow("negative") << -12.0 << "-12";
    QTest::addRow("negative zero") << -0.0 << "0";
    QTest::addRow("large whole") << 123456789012.0 << "123456789012";
    QTest::addRow("fraction") << 2.5 << "2.5";
}

void TestConversions::numbersToText()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(CStr(value), text);
    // The text must read back as the same number; for the negative-zero row the expected value
    // becomes +0.0, since the text "0" has no sign.
    QCOMPARE(CDbl(CStr(value)), value == 0.0 ? 0.0 : value);
    // The Integer overload of CStr is checked only on whole values within ±32767, so the rows for
    // 123456789012 and 2.5 skip it.
    if (value == std::trunc(value) && std::fabs(value) <= 32767)
        QCOMPARE(CStr(static_cast<Integer>(value)), text);
}

void TestConversions::textToNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");

    QTest::addRow("digits") << "42" << 42.0;
    // CDbl ignores blanks on both sides, so "  7 " reads as 7.
    QTest::addRow("blanks around") << "  7 " << 7.0;
    QTest::addRow("fraction") << "0.5" << 0.5;
    QTest::addRow("negative") << "-3" << -3.0;
}

void TestConversions::textToNumber()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    QCOMPARE(CDbl(text), value);
}

void TestConversions::errors_data()
{
    // Each row holds a callable that must raise a RuntimeError, and the Number it must carry.
    QTest::addColumn<std::function<void()>>("operation");
    QTest::addColumn<int>("number");

    // 32767.5 is out of range although below 32768, because the tie rounds to the even 32768;
    // -32768.6 rounds to -32769 in the same way.
    QTest::addRow("CInt above range") << std::function<void()>([] { CInt(32767.5); }) << 6;
    QTest::addRow("CInt below range") << std::function<void()>([] { CInt(-32768.6); }) << 6;
    QTest::addRow("CInt NaN") << std::function<void()>([] { CInt(std::nan("")); }) << 6;
    QTest::addRow("CLng above range") << std::function<void()>([] { CLng(2147483647.5); }) << 6;
    QTest::addRow("CInt whole above range") << std::function<void()>([] { CInt(32768.0); }) << 6;
    QTest::addRow("CInt whole below range") << std::function<void()>([] { CInt(-32769.0); }) << 6;
    QTest::addRow("CLng whole above range") << std::function<void()>([] { CLng(2147483648.0); }) << 6;
    QTest::addRow("CInt infinite") << std::function<void()>([] { CInt(std::numeric_limits<double>::infinity()); }) << 6;
    QTest::addRow("floor above range") << std::function<void()>([] { FloorToInteger(32768.0); }) << 6;
    QTest::addRow("counter at the top") << std::function<void()>([] {
        Integer counter = 32767;
        Increment(counter);
    }) << 6;
    QTest::addRow("infinite result") << std::function<void()>([] {
        CheckFloat(std::numeric_limits<double>::max() * 2);
    }) << 6;
    QTest::addRow("empty text") << std::function<void()>([] { CDbl(QString()); }) << 13;
    QTest::addRow("letters") << std::function<void()>([] { CDbl(QStringLiteral("abc")); }) << 13;
    // Text spelling infinity must be refused like letters, not parsed into an infinite Double.
    QTest::addRow("inf text") << std::function<void()>([] { CDbl(QStringLiteral("inf")); }) << 13;
    // Mid counts from 1, so a start of 0 is an error, while a start one past the end is not (see
    // textOperations).
    QTest::addRow("character at 0") << std::function<void()>([] { Mid(QStringLiteral("abc"), 0); }) << 5;
    QTest::addRow("negative Left") << std::function<void()>([] { Left(QStringLiteral("abc"), -1); }) << 5;
    QTest::addRow("code of empty text") << std::function<void()>([] { Asc(QString()); }) << 5;
    QTest::addRow("unsized array bound") << std::function<void()>([] { VbArray<double>().LBound(); }) << 9;
    QTest::addRow("element below bounds") << std::function<void()>([] { VbArray<double>(1, 6)(0); }) << 9;
    QTest::addRow("element above bounds") << std::function<void()>([] { VbArray<double>(-3, 8)(9); }) << 9;
    QTest::addRow("fixed array outside") << std::function<void()>([] { FixedArray<Integer, 0, 6>()(7); }) << 9;
    // Bounds (5, 3) are refused, while (1, 0) is accepted as an empty array in arrays, so only an
    // upper bound below lower minus one fails.
    QTest::addRow("bounds reversed") << std::function<void()>([] { VbArray<double>(5, 3); }) << 9;
}

void TestConversions::errors()
{
    QFETCH(std::function<void()>, operation);
    QFETCH(int, number);
    // An operation that returns normally reaches QFAIL; an exception of any other type is not
    // caught and escapes the test function.
    try {
        operation();
        QFAIL("no run-time error was raised");
    } catch (const RuntimeError &error) {
        QCOMPARE(error.Number(), number);
        QVERIFY(!error.Description().isEmpty());
    }
}

void TestConversions::textOperations()
{
    // The four NUL characters must count toward the size, and Asc of the last one must give 0, so
    // NUL is held as a character and not as an end of text.
    const QString buffer = String(4, QChar(0));
    QCOMPARE(buffer.size(), 4);
    QCOMPARE(Asc(Mid(buffer, 4)), 0);
    QCOMPARE(Mid(QStringLiteral("abc"), 3), QStringLiteral("c"));
    // Starting one past the end gives empty text instead of an error.
    QCOMPARE(Mid(QStringLiteral("abc"), 4), QString());
    QCOMPARE(Left(QStringLiteral("abc"), 2), QStringLiteral("ab"));
    QCOMPARE(Left(QStringLiteral("abc"), 9), QStringLiteral("abc"));
    // Asc returns the UTF-16 code of the character, here 0x015F, and not a byte of an 8-bit code
    // page.
    QCOMPARE(Asc(QStringLiteral("ş")), 0x015F);
}

void TestConversions::arrays()
{
    // Both bounds are inclusive: -3 to 8 is twelve elements, and both ends are written and read.
    VbArray<double> values(-3, 8);
    QCOMPARE(values.LBound(), -3);
    QCOMPARE(values.UBound(), 8);
    values(-3) = 1.5;
    values(8) = 2.5;
    QCOMPARE(values(-3) + values(8), 4.0);

    // Sizing again without keeping the contents zero-fills.
    values.ReDim(1, 6);
    QCOMPARE(values(1), 0.0);
    QCOMPARE(values.UBound(), 6);

    // An upper bound one below the lower bound gives an empty array that still reports both
    // bounds.
    VbArray<double> empty(1, 0);
    QCOMPARE(empty.LBound(), 1);
    QCOMPARE(empty.UBound(), 0);

    // A FixedArray starts zero-filled and indexes 0 through 6 inclusive.
    FixedArray<Integer, 0, 6> fixed;
    QCOMPARE(fixed(0) + fixed(6), 0);
}

void TestConversions::rndStaysBelowOne()
{
    // A fixed clock and key make the 200000 draws the same on every run.
    TimerRandom random([] { return 1234.5; }, TimerRandom::Key{1});
    double smallest = 1.0;
    double largest = 0.0;
    for (int i = 0; i < 200000; ++i) {
        const Single r = random.Rnd();
        QVERIFY(r >= 0.0f && r < 1.0f);
        smallest = std::min<double>(smallest, r);
        largest = std::max<double>(largest, r);
    }
    // The whole range is reached, not only a corner of it.
    QVERIFY(smallest < 0.001);
    QVERIFY(largest > 0.999);
}

void TestConversions::reseedingOnOneClockTickStillMoves()
{
    // A clock frozen at one reading: every reseed sees the same time, yet
    // the values keep changing, because the reseed folds the old key and
    // the count of reseeds in.
    TimerRandom random([] { return 43200.0; }, TimerRandom::Key{7});
    // Distinct values are counted; more than 990 out of 1000 allows only a few chance collisions.
    std::set<Single> seen;
    for (int i = 0; i < 1000; ++i) {
        random.Randomize();
        seen.insert(random.Rnd());
    }
    QVERIFY2(seen.size() > 990, qPrintable(QString::number(seen.size())));

    // Two generators with the same key and at the same clock reading still
    // agree: the reseed is deterministic, not a hidden second source.
    TimerRandom first([] { return 10.0; }, TimerRandom::Key{3});
    TimerRandom second([] { return 10.0; }, TimerRandom::Key{3});
    for (int i = 0; i < 100; ++i) {
        first.Randomize();
        second.Randomize();
        QCOMPARE(first.Rnd(), second.Rnd());
    }
}

// The words are ChaCha20's key stream, read four bytes at a time, least
// significant first: with the key and nonce all zero, the first two blocks
// are the published test vectors (RFC 7539, appendix A.1, vectors 1 and 2).
// The Single takes a word's top 24 bits.
void TestConversions::streamIsChaCha20()
{
    const std::array<std::uint32_t, 32> published{
        0xade0b876, 0x903df1a0, 0xe56a5d40, 0x28bd8653, 0xb819d2bd, 0x1aed8da0, 0xccef36a8, 0xc70d778b,
        0x7c5941da, 0x8d485751, 0x3fe02477, 0x374ad8b8, 0xf4b8436a, 0x1ca11815, 0x69b687c3, 0x8665eeb2,
        0xbee7079f, 0x7a385155, 0x7c97ba98, 0x0d082d73, 0xa0290fcb, 0x6965e348, 0x3e53c612, 0xed7aee32,
        0x7621b729, 0x434ee69c, 0xb03371d5, 0xd539d874, 0x281fed31, 0x45fb0a51, 0x1f0ae1ac, 0x6f4d794b};
    // The key and the clock are both zero here. NextWord must reproduce the table's 32 words in
    // order, two blocks of 16.
    TimerRandom words([] { return 0.0; }, TimerRandom::Key{});
    for (std::size_t i = 0; i < published.size(); ++i)
        QCOMPARE(words.NextWord(), published[i]);

    // A fresh generator, so that Rnd starts again from the first word.
    TimerRandom values([] { return 0.0; }, TimerRandom::Key{});
    // Rnd keeps the top 24 bits and scales them by 2^-24. 0xade0b876 gives 0xade0b8 = 11395256,
    // divided by 16777216, about 0.679. The largest possible value, 0xffffff, stays below 1.
    QCOMPARE(values.Rnd(), static_cast<Single>(0xade0b8) * 0x1p-24f);
    QCOMPARE(values.Rnd(), static_cast<Single>(0x903df1) * 0x1p-24f);
}

void TestConversions::timerTakesPartInEveryReseed_data()
{
    // differentAt is the 1-based number of the reseed at which the two timers' readings part.
    QTest::addColumn<int>("differentAt");
    QTest::addColumn<double>("reading");
    QTest::addColumn<double>("otherReading");

    QTest::addRow("first reseed") << 1 << 30000.0 << 30001.0;
    QTest::addRow("thousandth reseed") << 1000 << 30000.0 << 30001.0;
    // Every bit of the reading counts, the last of a fraction too.
    QTest::addRow("last bit of the reading") << 7 << 30000.0 << std::nextafter(30000.0, 86400.0);
    QTest::addRow("midnight against noon") << 2 << 0.0 << 43200.0;
}

// Two generators with one key, given the same timer readings except one:
// they draw the same values up to that reseed and different ones from it
// on.
void TestConversions::timerTakesPartInEveryReseed()
{
    QFETCH(int, differentAt);
    QFETCH(double, reading);
    QFETCH(double, otherReading);
    // 1100 exceeds every row's differentAt, so each row also checks reseeds after the difference.
    constexpr int kReseeds = 1100;

    // A timer that moves on a millisecond a reading and gives the row's
    // reading at reseed number differentAt.
    const auto timer = [differentAt](int &readings, double atDifference) {
        return [&readings, differentAt, atDifference] {
            ++readings;
            return readings == differentAt ? atDifference : 1000.0 + readings * 1e-3;
        };
    };
    int readings = 0;
    int otherReadings = 0;
    TimerRandom first(timer(readings, reading), TimerRandom::Key{42});
    TimerRandom second(timer(otherReadings, otherReading), TimerRandom::Key{42});
    int differing = 0;
    for (int i = 1; i <= kReseeds; ++i) {
        first.Randomize();
        second.Randomize();
        // One word is drawn after each reseed, so a reseed that ignored the reading would show up
        // at once.
        const std::uint32_t word = first.NextWord();
        const std::uint32_t otherWord = second.NextWord();
        if (i < differentAt)
            QCOMPARE(word, otherWord);
        else
            differing += word != otherWord ? 1 : 0;
    }
    // The clock must be read exactly once per Randomize: not by construction, and not by NextWord.
    QCOMPARE(readings, kReseeds);
    // Every reseed from differentAt to the end must differ. For the thousandth row that is 1100 −
    // 1000 + 1 = 101, so the one different reading must change every word after it.
    QCOMPARE(differing, kReseeds - differentAt + 1);
}

// No QApplication is created, since these tests use no GUI.
QTEST_APPLESS_MAIN(TestConversions)
#include "tst_conversions.moc"
