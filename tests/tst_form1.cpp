// The main window as a user meets it: its look right after start, the
// Play, Reset and Exit commands driven through the real buttons and keys,
// and how Play carries on when one of its statements fails.

#include "application.h"
#include "controlsupport.h"
#include "form1.h"
#include "randomgenerator.h"
#include "runtimeerror.h"

#include <QClipboard>
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <optional>
#include <set>

using namespace runtime;

namespace {

constexpr Long kWindowBackground = static_cast<Long>(0x80000005u);
constexpr Long kCyan = 0x00FFFF00;
constexpr Long kLightRed = 0x008080FF;
constexpr Long kWhite = 0x00FFFFFF;

// Hands out the Singles a test scripts and counts the reseeds; past the
// script it keeps drawing from a real generator, so a wrong retry path
// shows as a wrong column rather than a hang.
class ScriptedRandom : public RandomGenerator
{
public:
    explicit ScriptedRandom(std::deque<Single> script = {})
        : m_script(std::move(script))
    {
    }
    void Randomize() override
    {
        ++reseeds;
        if (failReseedsLeft > 0) {
            --failReseedsLeft;
            throw RuntimeError::InvalidArgument();
        }
    }
    Single Rnd() override
    {
        ++draws;
        if (failDrawsLeft > 0) {
            --failDrawsLeft;
            throw RuntimeError::Overflow();
        }
        if (m_script.empty())
            return m_fallback.Rnd();
        const Single r = m_script.front();
        m_script.pop_front();
        return r;
    }
    void Push(std::initializer_list<Single> values) { m_script.insert(m_script.end(), values); }

    int reseeds = 0;
    int draws = 0;
    int failReseedsLeft = 0;
    int failDrawsLeft = 0;

private:
    std::deque<Single> m_script;
    TimerRandom m_fallback{[] { return 0.0; }, TimerRandom::Key{99}};
};

// The runtime's own generator with its reseeding left out: a draw takes
// the stream's words in order, from a key the test chose.
class UnseededRandom : public RandomGenerator
{
public:
    explicit UnseededRandom(const TimerRandom::Key &key)
        : m_engine([] { return 0.0; }, key)
    {
    }
    void Randomize() override {}
    Single Rnd() override { return m_engine.Rnd(); }

private:
    TimerRandom m_engine;
};

// The first word of this key's stream is 0xFFFFFFC0 (found by a search
// over keys that count up in their first four bytes; about one in 2^25
// will do). A word of 0xFFFFFF80 or more, scaled as a whole by 2^-32 into
// a Single, rounds up to 1 and would draw a 50.
const TimerRandom::Key kKeyOfATopWord{0xdd, 0x2d, 0xea, 0x04};

// The Single that makes the draw yield the number n.
Single ForNumber(int n)
{
    return static_cast<Single>((n - 1) / 49.0 + 0.5 / 49.0);
}

// Where a box shows its caret: the x of a column within the box's cursor
// rectangle that, over the whole text line, shows the inverse of what the
// box shows there without a caret (the caret inverts what it covers, as
// the line edit's own does), or -1.
int CaretColumn(TextBox &box, const QImage &withoutCaret)
{
    const QImage shot = box.grab().toImage();
    const qreal ratio = shot.devicePixelRatio();
    const QRect around = static_cast<QWidget &>(box).inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const QRect line = around.adjusted(0, 1, 0, -2) & box.contentsRect();
    for (int x = std::max(around.left(), 0); x <= around.right() && x < box.width(); ++x) {
        bool inverted = !line.isEmpty();
        for (int y = line.top(); inverted && y <= line.bottom(); ++y) {
            const QPoint at(qRound(x * ratio), qRound(y * ratio));
            inverted = (shot.pixel(at) & 0xFFFFFF) == (~withoutCaret.pixel(at) & 0xFFFFFF);
        }
        if (inverted)
            return x;
    }
    return -1;
}

// Makes one chosen property access of one chosen control fail.
class FailingAccess
{
public:
    FailingAccess(QString control, const char *property, bool write, int times = 1)
        : m_guard([control, property = QByteArray(property), write, times](const QObject *object, const char *name,
                                                                          bool isWrite) mutable {
            if (times > 0 && isWrite == write && property == name && object->objectName() == control) {
                --times;
                throw RuntimeError::InvalidArgument();
            }
        })
    {
    }

private:
    ControlSupport::ScopedPropertyAccessHook m_guard;
};

class ThrowingSortProbe : public Module1::SortProbe
{
public:
    void Exchanged(double, double) override { throw RuntimeError::SubscriptOutOfRange(); }
};

} // namespace

class TestForm1 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void windowAtStart();
    void controlsAtStart();
    void boardRule_data();
    void boardRule();
    void captions_data();
    void captions();
    void boxesAreReadOnly();
    void caretInLockedBoxes_data();
    void caretInLockedBoxes();
    void caretBlinks();
    void tabCyclesTheButtonsOnly();
    void accessKeys_data();
    void accessKeys();
    void mousePointers();
    void closeItemRemovedByPosition();

    void manyColumnsKeepTheRules();
    void scriptedDraws_data();
    void scriptedDraws();
    void topWordDrawsFortyNine();

    void resumeNext_data();
    void resumeNext();
    void errorWithoutErrorModeEndsTheProgram();

    void reset_data();
    void reset();
    void everyPaletteGroupFollows_data();
    void everyPaletteGroupFollows();
    void exitEndsAtOnce_data();
    void exitEndsAtOnce();

private:
    // What the user sees of one column.
    QStringList ResultTexts() const;
    QList<int> CyanBoxes() const;
    QList<int> DrawOrder() const;
    void Play() { QTest::mouseClick(m_form->Command1, Qt::LeftButton); }
    void Reset() { QTest::mouseClick(m_form->Command4, Qt::LeftButton); }

    std::unique_ptr<Form1> m_form;
    QList<int> m_endStatuses;
    std::optional<ScopedEndHandler> m_end;
};

void TestForm1::init()
{
    m_endStatuses.clear();
    m_end.emplace([this](int status) { m_endStatuses.append(status); });
    m_form = std::make_unique<Form1>();
    m_form->Show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
}

void TestForm1::cleanup()
{
    m_form.reset();
    m_end.reset();
}

QStringList TestForm1::ResultTexts() const
{
    QStringList texts;
    for (Integer i = 1; i <= 6; ++i)
        texts << m_form->Text(i).Text();
    return texts;
}

QList<int> TestForm1::CyanBoxes() const
{
    QList<int> cyan;
    for (Integer n = 1; n <= 49; ++n)
        if (m_form->BoardBox(n).BackColor() == kCyan)
            cyan << n;
    return cyan;
}

QList<int> TestForm1::DrawOrder() const
{
    QList<int> order;
    for (Long i = 1; i <= 6; ++i)
        order << m_form->DrawnNumbers(i);
    return order;
}

void TestForm1::windowAtStart()
{
    QCOMPARE(m_form->windowTitle(), QStringLiteral("Velmora"));
    QCOMPARE(m_form->size(), QSize(302, 365));
    QCOMPARE(m_form->minimumSize(), m_form->maximumSize());

    const Qt::WindowFlags flags = m_form->windowFlags();
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(!(flags & Qt::WindowCloseButtonHint));

    const QRect screen = m_form->screen()->availableGeometry();
    // The whole window, title bar and frame included, stands in the middle.
    const QPoint centre = m_form->frameGeometry().center();
    QVERIFY(std::abs(centre.x() - screen.center().x()) <= 1);
    QVERIFY(std::abs(centre.y() - screen.center().y()) <= 1);

    const QIcon icon = m_form->windowIcon();
    QCOMPARE(icon.availableSizes(), (QList<QSize>{QSize(32, 32), QSize(16, 16)}));
    QCOMPARE(icon.pixmap(32, 32).toImage().pixelColor(16, 5).alpha(), 255); // the face
    QCOMPARE(icon.pixmap(32, 32).toImage().pixelColor(0, 0).alpha(), 0);    // a transparent corner
    QCOMPARE(QApplication::focusWidget(), m_form->Command1);
}

void TestForm1::controlsAtStart()
{
    const ControlsCollection controls = m_form->Controls();
    QCOMPARE(controls.Count(), 64);
    int textBoxes = 0, buttons = 0, frames = 0, labels = 0;
    for (Integer i = 0; i < controls.Count(); ++i) {
        QWidget *widget = controls.Item(i).Widget();
        QCOMPARE(widget->parentWidget(), m_form->ClientArea());
        textBoxes += qobject_cast<TextBox *>(widget) != nullptr;
        buttons += qobject_cast<CommandButton *>(widget) != nullptr;
        frames += qobject_cast<Frame *>(widget) != nullptr;
        labels += qobject_cast<Label *>(widget) != nullptr;
    }
    QCOMPARE(textBoxes, 56);
    QCOMPARE(buttons, 4);
    QCOMPARE(frames, 3);
    QCOMPARE(labels, 1);

    for (Integer i = 1; i <= 6; ++i) {
        TextBox &box = m_form->Text(i);
        QCOMPARE(box.Text(), QString());
        QCOMPARE(box.BackColor(), kLightRed);
        QCOMPARE(box.palette().color(QPalette::Base), QColor(0xFF, 0x80, 0x80));
    }
    QCOMPARE(m_form->Text3->Text(), QStringLiteral("0"));
    QCOMPARE(m_form->Text3->BackColor(), kWindowBackground);

    // Text boxes ask for Tahoma 9 pt; the buttons for Tahoma 9.75 pt.
    for (auto *box : m_form->findChildren<TextBox *>()) {
        QCOMPARE(box->FontName(), QStringLiteral("Tahoma"));
        QCOMPARE(box->FontSize(), 9.0);
    }
    for (auto *button : m_form->findChildren<CommandButton *>())
        QCOMPARE(button->FontSize(), 9.75);
}

void TestForm1::boardRule_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<bool>("white");

    // Pixels: Left = 28 + 28 c, Top = 35 + 28 r, 22 x 19.
    QTest::addRow("T1") << 1 << QRect(28, 35, 22, 19) << true;
    QTest::addRow("T2") << 2 << QRect(56, 35, 22, 19) << false;
    QTest::addRow("T7") << 7 << QRect(196, 35, 22, 19) << true;
    QTest::addRow("T9") << 9 << QRect(252, 35, 22, 19) << false;
    QTest::addRow("T10") << 10 << QRect(28, 63, 22, 19) << false;
    QTest::addRow("T16") << 16 << QRect(196, 63, 22, 19) << true;
    QTest::addRow("T34") << 34 << QRect(196, 119, 22, 19) << true;
    QTest::addRow("T45") << 45 << QRect(252, 147, 22, 19) << false;
    QTest::addRow("T46") << 46 << QRect(28, 175, 22, 19) << false;
    QTest::addRow("T49") << 49 << QRect(112, 175, 22, 19) << false;
}

void TestForm1::boardRule()
{
    QFETCH(int, number);
    QFETCH(QRect, geometry);
    QFETCH(bool, white);

    auto *box = m_form->findChild<TextBox *>(QStringLiteral("T%1").arg(number));
    QVERIFY(box);
    QCOMPARE(box, &m_form->BoardBox(static_cast<Integer>(number)));
    QCOMPARE(box->geometry(), geometry);
    QCOMPARE(box->Text(), QString::number(number));
    QCOMPARE(box->BackColor(), white ? kWhite : kWindowBackground);
    // A box on the scheme's background shows the window's own base colour;
    // a white one is white whatever the scheme.
    QCOMPARE(box->palette().color(QPalette::Base),
             white ? QColor(Qt::white) : m_form->palette().color(QPalette::Base));
}

void TestForm1::captions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QRect>("geometry");

    QTest::addRow("Frame1") << "Frame1" << "Velmora" << QRect(14, 14, 274, 190);
    QTest::addRow("Frame3") << "Frame3" << "Sayıların Dizilmiş Hali" << QRect(14, 217, 274, 50);
    QTest::addRow("Command1") << "Command1" << "&Oyna" << QRect(14, 280, 71, 29);
    QTest::addRow("Command4") << "Command4" << "&Sıfırla" << QRect(84, 280, 64, 29);
    QTest::addRow("Command2") << "Command2" << "&Hakkında..." << QRect(154, 280, 78, 29);
    QTest::addRow("Command3") << "Command3" << "Çı&kış" << QRect(231, 280, 57, 29);
    QTest::addRow("Frame2") << "Frame2" << "" << QRect(-21, 315, 393, 8);
    QTest::addRow("Label4") << "Label4" << "Oynanan Kolon Sayısı:" << QRect(14, 343, 106, 15);
    QTest::addRow("Text3") << "Text3" << "0" << QRect(126, 336, 99, 19);
}

void TestForm1::captions()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QRect, geometry);

    QWidget *widget = m_form->findChild<QWidget *>(name);
    QVERIFY(widget);
    const QVariant shown = Control(widget).Get(qobject_cast<TextBox *>(widget) ? "Text" : "Caption");
    QCOMPARE(shown.toString(), caption);
    QCOMPARE(widget->geometry(), geometry);
    QCOMPARE(widget->toolTip().isEmpty(), name != QLatin1String("Command4"));
    if (name == QLatin1String("Command4"))
        QCOMPARE(widget->toolTip(), QStringLiteral("Ödenecek ücreti, kolon sayısını ve o an çıkan sayıları sıfırlar."));
}

void TestForm1::boxesAreReadOnly()
{
    // Typing, deleting and pasting into a box change nothing.
    QApplication::clipboard()->setText(QStringLiteral("13"));
    for (QWidget *target : {static_cast<QWidget *>(&m_form->BoardBox(5)), static_cast<QWidget *>(&m_form->Text(1)),
                            static_cast<QWidget *>(m_form->Text3)}) {
        auto *box = qobject_cast<TextBox *>(target);
        const QString before = box->Text();
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClicks(box, QStringLiteral("99"));
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(box->Text(), before);
        QVERIFY(box->Locked());
    }
}

void TestForm1::caretInLockedBoxes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addRow("board box on the scheme") << "T5";
    QTest::addRow("white board box") << "T34";
    QTest::addRow("highlighted board box") << "T23";
    QTest::addRow("result box") << "Text(4)";
    QTest::addRow("counter") << "Text3";
}

void TestForm1::caretInLockedBoxes()
{
    QFETCH(QString, name);
    // A caret that stays on, so what a grab shows does not hang on the
    // moment it is taken.
    const int flashTime = QApplication::cursorFlashTime();
    QApplication::setCursorFlashTime(0);
    const auto restore = qScopeGuard([flashTime] { QApplication::setCursorFlashTime(flashTime); });

    ScriptedRandom random({ForNumber(23), ForNumber(7), ForNumber(41), ForNumber(15), ForNumber(2), ForNumber(36)});
    ScopedRandomGenerator scope(random);
    Play();
    auto *box = m_form->findChild<TextBox *>(name);
    QVERIFY(box);
    const QString text = box->Text();
    QVERIFY(text.size() >= 1);
    QVERIFY(box->Locked());
    const QImage unfocused = box->grab().toImage();

    // A click gives the box the focus and puts the caret where it lands:
    // here, after the last digit.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 3, box->height() / 2));
    QCOMPARE(QApplication::focusWidget(), box);
    QCOMPARE(box->cursorPosition(), int(text.size()));
    const int atEnd = CaretColumn(*box, unfocused);
    QVERIFY2(atEnd >= 0, "no caret after a click");
    // Just where the line edit draws its own caret in a box that is not
    // locked.
    box->SetLocked(false);
    QCOMPARE(CaretColumn(*box, unfocused), atEnd);
    box->SetLocked(true);

    // The arrow keys move it; the caret is drawn where it went.
    QTest::keyClick(box, Qt::Key_Home);
    QCOMPARE(box->cursorPosition(), 0);
    const int atStart = CaretColumn(*box, unfocused);
    QVERIFY2(atStart >= 0, "no caret after Home");
    QVERIFY(atStart < atEnd);
    QTest::keyClick(box, Qt::Key_Right);
    QCOMPARE(box->cursorPosition(), 1);
    const int afterOne = CaretColumn(*box, unfocused);
    QVERIFY(afterOne > atStart);
    QTest::keyClick(box, Qt::Key_End);
    QTest::keyClick(box, Qt::Key_Left);
    QCOMPARE(box->cursorPosition(), int(text.size()) - 1);
    QVERIFY(CaretColumn(*box, unfocused) < atEnd);

    // Selecting and copying still work, and change nothing.
    QTest::keyClick(box, Qt::Key_Home);
    QTest::keyClick(box, Qt::Key_End, Qt::ShiftModifier);
    QCOMPARE(box->selectedText(), text);
    QApplication::clipboard()->clear();
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), text);
    QTest::keyClick(box, Qt::Key_Left);
    QTest::keyClicks(box, QStringLiteral("8"));
    QTest::keyClick(box, Qt::Key_Delete);
    QCOMPARE(box->Text(), text);

    // Once another box has the focus, this one shows no caret.
    QTest::mouseClick(&m_form->BoardBox(1), Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), &m_form->BoardBox(1));
    QCOMPARE(CaretColumn(*box, unfocused), -1);
}

void TestForm1::caretBlinks()
{
    const int flashTime = QApplication::cursorFlashTime();
    QApplication::setCursorFlashTime(200);
    const auto restore = qScopeGuard([flashTime] { QApplication::setCursorFlashTime(flashTime); });

    TextBox &box = m_form->BoardBox(42);
    const QImage unfocused = box.grab().toImage();
    QTest::mouseClick(&box, Qt::LeftButton);
    QVERIFY(CaretColumn(box, unfocused) >= 0);
    QTRY_COMPARE_WITH_TIMEOUT(CaretColumn(box, unfocused), -1, 2000);
    QTRY_VERIFY_WITH_TIMEOUT(CaretColumn(box, unfocused) >= 0, 2000);
    // A move shows it at once.
    QTRY_COMPARE_WITH_TIMEOUT(CaretColumn(box, unfocused), -1, 2000);
    QTest::keyClick(&box, Qt::Key_Home);
    QVERIFY(CaretColumn(box, unfocused) >= 0);
}

void TestForm1::tabCyclesTheButtonsOnly()
{
    const QList<QWidget *> forward = {m_form->Command4, m_form->Command2, m_form->Command3, m_form->Command1};
    QCOMPARE(QApplication::focusWidget(), m_form->Command1);
    for (QWidget *expected : forward) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), expected);
    }
    const QList<QWidget *> backward = {m_form->Command3, m_form->Command2, m_form->Command4, m_form->Command1};
    for (QWidget *expected : backward) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), expected);
    }
}

void TestForm1::accessKeys_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("counter");
    QTest::addColumn<int>("cyan");
    QTest::addColumn<QList<int>>("ends");

    QTest::addRow("Alt+O plays") << "o" << "1" << 6 << QList<int>{};
    QTest::addRow("Alt+O twice") << "oo" << "2" << 6 << QList<int>{};
    QTest::addRow("Alt+S resets") << "os" << "0" << 0 << QList<int>{};
    QTest::addRow("Alt+H opens About") << "ohh" << "1" << 6 << QList<int>{};
    QTest::addRow("Alt+K ends") << "k" << "0" << 0 << QList<int>{0};
}

void TestForm1::accessKeys()
{
    QFETCH(QString, keys);
    QFETCH(QString, counter);
    QFETCH(int, cyan);
    QFETCH(QList<int>, ends);

    int aboutOpenings = 0;
    for (QChar key : keys) {
        // The main window has the input again once About has closed.
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
        if (key == QLatin1Char('h')) {
            // About opens modally and returns once Esc has closed it.
            QTimer::singleShot(0, this, [&aboutOpenings] {
                QWidget *about = QApplication::activeModalWidget();
                if (!about || !QTest::qWaitForWindowActive(about))
                    return;
                ++aboutOpenings;
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            });
        }
        QTest::keyClick(m_form.get(), key.toLatin1(), Qt::AltModifier);
    }
    QCOMPARE(aboutOpenings, int(keys.count(QLatin1Char('h'))));
    QCOMPARE(m_form->Text3->Text(), counter);
    QCOMPARE(CyanBoxes().size(), cyan);
    QCOMPARE(m_endStatuses, ends);
}

void TestForm1::mousePointers()
{
    for (auto *box : m_form->findChildren<TextBox *>()) {
        QVERIFY(box->testAttribute(Qt::WA_SetCursor));
        QCOMPARE(box->cursor().shape(), Qt::ForbiddenCursor);
    }
    QCOMPARE(m_form->Frame1->cursor().shape(), Qt::ForbiddenCursor);
    for (QWidget *plain : std::initializer_list<QWidget *>{m_form->Command1, m_form->Command4, m_form->Command2,
                                                          m_form->Command3, m_form->Frame3, m_form->Frame2,
                                                          m_form->Label4, m_form.get()})
        QVERIFY2(!plain->testAttribute(Qt::WA_SetCursor), qPrintable(plain->objectName()));
}

void TestForm1::closeItemRemovedByPosition()
{
    using Item = SystemMenu::Item;
    const QList<Item> expected = {Item::Restore, Item::Move, Item::Size, Item::Minimize, Item::Maximize,
                                  Item::Separator};
    QCOMPARE(m_form->SystemMenuOf().Items(), expected);

    // Deletion goes by position alone: whatever stands there goes.
    MenuHandle menu = GetSystemMenu(m_form->hWnd(), True);
    QCOMPARE(menu, nullptr);
    QVERIFY(m_form->windowFlags() & Qt::WindowCloseButtonHint);
    menu = GetSystemMenu(m_form->hWnd(), False);
    QCOMPARE(DeleteMenu(menu, 3, MF_BYPOSITION), 1);
    QVERIFY(!(m_form->windowFlags() & Qt::WindowMinimizeButtonHint));
    QCOMPARE(DeleteMenu(menu, 5, MF_BYPOSITION), 1);
    QVERIFY(!(m_form->windowFlags() & Qt::WindowCloseButtonHint));
    QCOMPARE(DeleteMenu(menu, 9, MF_BYPOSITION), 0);
}

void TestForm1::manyColumnsKeepTheRules()
{
    static const QRegularExpression plainDigits(QStringLiteral("^[1-9][0-9]?$"));
    QList<int> previous = DrawOrder();
    QCOMPARE(previous, QList<int>(6, 0));
    int expectedCounter = 0;

    for (int click = 1; click <= 3000; ++click) {
        if (click % 97 == 0) {
            Reset();
            expectedCounter = 0;
            QVERIFY(CyanBoxes().isEmpty());
        }
        Play();
        ++expectedCounter;

        const QList<int> drawn = DrawOrder();
        const std::set<int> distinct(drawn.begin(), drawn.end());
        QCOMPARE(distinct.size(), std::size_t(6));
        QVERIFY(*distinct.begin() >= 1 && *distinct.rbegin() <= 49);
        // The previous column's j-th number is not among the first j.
        for (int j = 0; j < 6; ++j)
            for (int i = 0; i <= j; ++i)
                QVERIFY2(drawn.at(i) != previous.at(j),
                         qPrintable(QStringLiteral("click %1: %2 drawn again at %3").arg(click).arg(previous.at(j)).arg(i + 1)));

        const QStringList texts = ResultTexts();
        QList<int> shown;
        for (const QString &text : texts) {
            QVERIFY2(plainDigits.match(text).hasMatch(), qPrintable(text));
            shown << text.toInt();
        }
        QVERIFY(std::is_sorted(shown.begin(), shown.end()));
        QCOMPARE(std::set<int>(shown.begin(), shown.end()), distinct);
        QCOMPARE(CyanBoxes(), shown);
        for (Integer i = 1; i <= 6; ++i)
            QCOMPARE(m_form->Text(i).BackColor(), kLightRed);
        QCOMPARE(m_form->Text3->Text(), QString::number(expectedCounter));
        previous = drawn;
    }
    // The white boxes of the design lost their white with the first click.
    QCOMPARE(m_form->BoardBox(7).BackColor() == kWhite, false);
}

void TestForm1::scriptedDraws_data()
{
    QTest::addColumn<QList<int>>("firstColumn");
    QTest::addColumn<QList<int>>("candidates");
    QTest::addColumn<QList<int>>("expected");
    QTest::addColumn<int>("reseeds");

    QTest::addRow("first column, no retry")
        << QList<int>{} << QList<int>{23, 7, 41, 15, 2, 36} << QList<int>{23, 7, 41, 15, 2, 36} << 6;
    QTest::addRow("repeat within a column")
        << QList<int>{} << QList<int>{5, 5, 5, 6, 7, 8, 9, 10} << QList<int>{5, 6, 7, 8, 9, 10} << 8;
    QTest::addRow("previous sixth never returns")
        << QList<int>{1, 2, 3, 4, 5, 6} << QList<int>{6, 10, 11, 12, 13, 14, 6, 15}
        << QList<int>{10, 11, 12, 13, 14, 15} << 8;
    QTest::addRow("previous third waits for position four")
        << QList<int>{1, 2, 3, 4, 5, 6} << QList<int>{3, 10, 3, 11, 3, 12, 3, 30, 31}
        << QList<int>{10, 11, 12, 3, 30, 31} << 9;
    QTest::addRow("previous first may return at two")
        << QList<int>{1, 2, 3, 4, 5, 6} << QList<int>{1, 20, 1, 21, 22, 23, 24}
        << QList<int>{20, 1, 21, 22, 23, 24} << 7;
}

void TestForm1::scriptedDraws()
{
    QFETCH(QList<int>, firstColumn);
    QFETCH(QList<int>, candidates);
    QFETCH(QList<int>, expected);
    QFETCH(int, reseeds);

    if (!firstColumn.isEmpty()) {
        ScriptedRandom setUp;
        for (int n : firstColumn)
            setUp.Push({ForNumber(n)});
        ScopedRandomGenerator scope(setUp);
        Play();
        QCOMPARE(DrawOrder(), firstColumn);
    }

    ScriptedRandom random;
    for (int n : candidates)
        random.Push({ForNumber(n)});
    ScopedRandomGenerator scope(random);
    Play();
    QCOMPARE(DrawOrder(), expected);
    QCOMPARE(random.reseeds, reseeds);
    QCOMPARE(random.draws, reseeds);
}

void TestForm1::topWordDrawsFortyNine()
{
    TimerRandom words([] { return 0.0; }, kKeyOfATopWord);
    QVERIFY(words.NextWord() >= 0xFFFFFF80u);

    // The next value stays below 1, and maps to 49.
    TimerRandom random([] { return 0.0; }, kKeyOfATopWord);
    const Single r = random.Rnd();
    QVERIFY2(r < 1.0f, qPrintable(QString::number(r, 'g', 10)));
    QCOMPARE(std::floor(static_cast<double>(r) * 49.0 + 1.0), 49.0);

    // A Play whose first candidate comes from that word draws 49 first.
    UnseededRandom unseeded(kKeyOfATopWord);
    ScopedRandomGenerator scope(unseeded);
    Play();
    QCOMPARE(DrawOrder().first(), 49);
    QCOMPARE(ResultTexts().last(), QStringLiteral("49"));
    QVERIFY(CyanBoxes().contains(49));
    QCOMPARE(CyanBoxes().size(), 6);
}

void TestForm1::resumeNext_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QStringList>("row");
    QTest::addColumn<QString>("counter");

    // The scripted column is 23, 7, 41, 15, 2, 36 in draw order.
    const QStringList sorted = {"2", "7", "15", "23", "36", "41"};
    QTest::addRow("reseed fails") << "reseed" << sorted << "1";
    QTest::addRow("draw fails") << "draw" << sorted << "1";
    QTest::addRow("colour of one box fails") << "background" << sorted << "1";
    QTest::addRow("highlight fails") << "highlight" << sorted << "1";
    QTest::addRow("writing a result fails") << "write result" << QStringList{"0", "2", "15", "23", "36", "41"} << "1";
    QTest::addRow("reading a result fails") << "read result" << QStringList{"0", "2", "7", "23", "36", "41"} << "1";
    // The sort stops at its first exchange, which brought the 2 to the front.
    QTest::addRow("sort fails") << "sort" << QStringList{"2", "7", "41", "15", "23", "36"} << "1";
    QTest::addRow("counter not a number") << "counter text" << sorted << "abc";
    QTest::addRow("counter cannot be set") << "counter write" << sorted << "0";
}

void TestForm1::resumeNext()
{
    QFETCH(QString, fault);
    QFETCH(QStringList, row);
    QFETCH(QString, counter);

    ScriptedRandom random({ForNumber(23), ForNumber(7), ForNumber(41), ForNumber(15), ForNumber(2), ForNumber(36)});
    ScopedRandomGenerator scope(random);
    std::unique_ptr<FailingAccess> failing;
    ThrowingSortProbe throwingProbe;
    std::optional<Form1::ScopedSortProbe> sortProbe;

    if (fault == QLatin1String("reseed"))
        random.failReseedsLeft = 3;
    else if (fault == QLatin1String("draw"))
        // A failed draw leaves the candidate as it was (0 at start); every
        // slot holds 0 before the first column, so the draw is retried.
        random.failDrawsLeft = 1;
    else if (fault == QLatin1String("background"))
        failing = std::make_unique<FailingAccess>(QStringLiteral("T7"), "BackColor", true);
    else if (fault == QLatin1String("highlight"))
        // The first write is the colour reset, the second the highlight.
        failing = std::make_unique<FailingAccess>(QStringLiteral("T41"), "BackColor", true, 2);
    else if (fault == QLatin1String("write result"))
        failing = std::make_unique<FailingAccess>(QStringLiteral("Text(2)"), "Text", true);
    else if (fault == QLatin1String("read result"))
        failing = std::make_unique<FailingAccess>(QStringLiteral("Text(4)"), "Text", false);
    else if (fault == QLatin1String("sort"))
        sortProbe.emplace(*m_form, throwingProbe);
    else if (fault == QLatin1String("counter text"))
        m_form->Text3->SetText(QStringLiteral("abc"));
    else if (fault == QLatin1String("counter write"))
        failing = std::make_unique<FailingAccess>(QStringLiteral("Text3"), "Text", true);

    Play();

    QCOMPARE(ResultTexts(), row);
    QCOMPARE(m_form->Text3->Text(), counter);
    for (Integer i = 1; i <= 6; ++i)
        QCOMPARE(m_form->Text(i).BackColor(), kLightRed);

    const QList<int> cyan = CyanBoxes();
    if (fault == QLatin1String("highlight"))
        QCOMPARE(cyan, (QList<int>{2, 7, 15, 23, 36}));
    else
        QCOMPARE(cyan, (QList<int>{2, 7, 15, 23, 36, 41}));
    if (fault == QLatin1String("background")) {
        // T7 could not be given the window background: it stayed white,
        // then the highlight made it cyan like every drawn box.
        QCOMPARE(m_form->BoardBox(16).BackColor(), kWindowBackground);
    }
    if (fault == QLatin1String("draw"))
        QCOMPARE(random.draws, 7);
    if (fault == QLatin1String("reseed"))
        QCOMPARE(random.reseeds, 6);
}

void TestForm1::errorWithoutErrorModeEndsTheProgram()
{
    // Reset sets no error mode: a failure in it shows the runtime's message
    // and ends the program.
    FailingAccess failing(QStringLiteral("Text3"), "Text", true);
    QString title;
    QString message;
    QTimer::singleShot(0, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        title = box->windowTitle();
        message = box->text();
        box->accept();
    });
    Reset();
    QCOMPARE(title, QStringLiteral("Velmora"));
    QCOMPARE(message, QStringLiteral("Run-time error '5':\n\nInvalid procedure call or argument"));
    QCOMPARE(m_endStatuses.size(), 1);
    QVERIFY(m_endStatuses.first() != 0);
}

void TestForm1::reset_data()
{
    QTest::addColumn<int>("plays");
    QTest::addColumn<int>("resets");

    QTest::addRow("straight after start") << 0 << 1;
    QTest::addRow("after one play") << 1 << 1;
    QTest::addRow("after three plays") << 3 << 1;
    QTest::addRow("twice in a row") << 2 << 2;
}

void TestForm1::reset()
{
    QFETCH(int, plays);
    QFETCH(int, resets);

    for (int i = 0; i < plays; ++i)
        Play();
    const QList<int> lastColumn = DrawOrder();
    for (int i = 0; i < resets; ++i)
        Reset();

    QCOMPARE(m_form->Text3->Text(), QStringLiteral("0"));
    for (Integer n = 1; n <= 49; ++n)
        QCOMPARE(m_form->BoardBox(n).BackColor(), kWindowBackground);
    QCOMPARE(ResultTexts(), QStringList(6, QString()));
    for (Integer i = 1; i <= 6; ++i)
        QCOMPARE(m_form->Text(i).BackColor(), kLightRed);
    QCOMPARE(m_form->Text3->BackColor(), kWindowBackground);
    QCOMPARE(DrawOrder(), lastColumn);

    // The next column still answers to the last one drawn before Reset:
    // its sixth number is scripted first and must be refused.
    ScriptedRandom random;
    if (plays > 0)
        random.Push({ForNumber(lastColumn.at(5))});
    ScopedRandomGenerator scope(random);
    Play();
    QCOMPARE(m_form->Text3->Text(), QStringLiteral("1"));
    if (plays > 0) {
        QVERIFY(!DrawOrder().contains(lastColumn.at(5)));
        QVERIFY(random.reseeds >= 7);
    }
}

void TestForm1::everyPaletteGroupFollows_data()
{
    QTest::addColumn<QString>("clicks");
    QTest::addColumn<QColor>("schemeBase");

    // A scheme whose window background is not white shows whether the
    // design's white boxes truly went back to it.
    const QColor asIs;
    const QColor tinted(0xf4, 0xee, 0xd8);
    QTest::addRow("Play") << "O" << asIs;
    QTest::addRow("Play twice") << "OO" << asIs;
    QTest::addRow("Play, Reset") << "OS" << asIs;
    QTest::addRow("Play, tinted scheme") << "O" << tinted;
    QTest::addRow("Play twice, tinted scheme") << "OO" << tinted;
    QTest::addRow("Play, Reset, tinted scheme") << "OS" << tinted;
}

// What a box shows while the window is inactive (About open, another
// program in front) or disabled comes from the palette's other groups:
// they must follow every colour change as the active group does.
void TestForm1::everyPaletteGroupFollows()
{
    QFETCH(QString, clicks);
    QFETCH(QColor, schemeBase);

    const QPalette original = QApplication::palette();
    const auto restore = qScopeGuard([original] { QApplication::setPalette(original); });
    if (schemeBase.isValid()) {
        QPalette scheme = original;
        scheme.setColor(QPalette::Base, schemeBase);
        QApplication::setPalette(scheme);
        QCoreApplication::processEvents();
    }

    // Two columns without a number in common, so the second click takes
    // every highlight of the first away.
    ScriptedRandom random({ForNumber(23), ForNumber(7), ForNumber(41), ForNumber(15), ForNumber(2), ForNumber(36),
                           ForNumber(1), ForNumber(16), ForNumber(34), ForNumber(8), ForNumber(47), ForNumber(29)});
    ScopedRandomGenerator scope(random);
    for (QChar click : clicks)
        click == QLatin1Char('O') ? Play() : Reset();
    QCoreApplication::processEvents();

    const QPalette window = m_form->palette();
    for (TextBox *box : m_form->findChildren<TextBox *>()) {
        const QPalette shown = box->palette();
        const bool scheme = box->BackColor() == kWindowBackground;
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            const QString where = QStringLiteral("%1, group %2").arg(box->objectName()).arg(int(group));
            for (QPalette::ColorRole role : {QPalette::Base, QPalette::Text}) {
                // A box on the scheme's background shows the window's own
                // colours; a box of its own colour shows it in every group.
                const QColor expected = scheme ? window.color(group, role) : shown.color(QPalette::Active, role);
                QVERIFY2(shown.color(group, role) == expected,
                         qPrintable(QStringLiteral("%1, role %2: %3 instead of %4")
                                        .arg(where).arg(int(role)).arg(shown.color(group, role).name(), expected.name())));
            }
        }
        if (!scheme) {
            const QColor own(QRgb(((box->BackColor() & 0xFF) << 16) | (box->BackColor() & 0xFF00)
                                  | ((box->BackColor() >> 16) & 0xFF)));
            QCOMPARE(shown.color(QPalette::Inactive, QPalette::Base), own);
        }
    }
    // The design's white boxes not drawn last went back to the scheme.
    if (schemeBase.isValid())
        for (Integer n : {1, 7, 16, 34})
            if (m_form->BoardBox(n).BackColor() == kWindowBackground)
                QCOMPARE(m_form->BoardBox(n).palette().color(QPalette::Inactive, QPalette::Base), schemeBase);
}

void TestForm1::exitEndsAtOnce_data()
{
    QTest::addColumn<int>("plays");
    QTest::addRow("straight after start") << 0;
    QTest::addRow("after plays and a reset") << 5;
}

void TestForm1::exitEndsAtOnce()
{
    QFETCH(int, plays);
    for (int i = 0; i < plays; ++i)
        Play();
    if (plays)
        Reset();
    QTest::mouseClick(m_form->Command3, Qt::LeftButton);
    QCOMPARE(m_endStatuses, QList<int>{0});
}

QTEST_MAIN(TestForm1)
#include "tst_form1.moc"
