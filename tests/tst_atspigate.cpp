// What the gate in front of Qt's AT-SPI bridge answers an assistive-
// technology client, asked without a bus: calls of the wrong kind refused
// with a D-Bus error before anything reads their arguments, properties
// answered whole, extents and ranges of text answered at once for any
// offsets and in every frame of reference, edits refused where nothing is
// edited.

#include "accessibility.h"
#include "atspigate.h"
#include "form1.h"
#include "hangguard.h"
#include "whileaboutopen.h"

#include <QAccessible>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QTest>

#include <climits>
#include <tuple>
#include <memory>

using namespace runtime;

namespace {

// Every call is addressed to this bus name, and the same name is handed to Answer as the service
// it answers for, so the two always match.
const QString kService = QStringLiteral(":1.7");
// The path asked when a row names no control; propertiesAnsweredWhole uses it to reach the
// Application interface, which the board's boxes refuse.
const QString kRoot = QStringLiteral("/org/a11y/atspi/accessible/root");

// The path is built from the unique id that Qt's accessibility gives the widget's interface, so
// the same widget yields the same path on each call within a test; the "$path" placeholder in
// aboutObjectsAnswerAsLinksAndImages relies on that.
QString PathOf(QWidget *widget)
{
    return QStringLiteral("/org/a11y/atspi/accessible/%1")
        .arg(QAccessible::uniqueId(QAccessible::queryAccessibleInterface(widget)));
}

// Only builds the message and never sends it, so no bus is needed. With arguments left out the
// message carries none, which is how the rows for a missing interface or index are made.
QDBusMessage Call(const QString &path, const QString &interface, const QString &method,
                  const QVariantList &arguments = {})
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, path, interface, method);
    call.setArguments(arguments);
    return call;
}

// Turns each reply argument into an int, in order, so a four-value reply of x, y, width and height
// compares directly with a QList<int>; an argument that is no number becomes 0.
QList<int> Ints(const QDBusMessage &reply)
{
    QList<int> ints;
    for (const QVariant &value : reply.arguments())
        ints << value.toInt();
    return ints;
}

} // namespace

// Each test builds its own Form1, hands hand-built messages to AtspiGate::Answer, and checks that
// a message came back and whether it is a reply or an error.
class TestAtspiGate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void refusesWhatNoObjectAnswers_data();
    void refusesWhatNoObjectAnswers();
    void propertiesAnsweredWhole_data();
    void propertiesAnsweredWhole();
    void rangeExtentsForAnyEnds_data();
    void rangeExtentsForAnyEnds();
    void boundedRangesHoldTheText_data();
    void boundedRangesHoldTheText();
    void extentsInEachFrame_data();
    void extentsInEachFrame();
    void characterExtentsOfTheTextOnly_data();
    void characterExtentsOfTheTextOnly();
    void editsRefusedWhereNothingIsEdited_data();
    void editsRefusedWhereNothingIsEdited();
    void caretStaysBehindAModalWindow_data();
    void caretStaysBehindAModalWindow();
    void aboutObjectsAnswerAsLinksAndImages_data();
    void aboutObjectsAnswerAsLinksAndImages();

private:
    // Resolves a row's control name to a widget of the current form.
    QWidget *Control(const QString &name) const;

    // Recreated by init for every test, so a caret or text changed by one row never reaches the
    // next.
    std::unique_ptr<Form1> m_form;
};

void TestAtspiGate::initTestCase()
{
    // Runs once, before any test, so that the accessible interfaces queried by PathOf and the
    // tests exist for every widget.
    InstallAccessibility();
}

void TestAtspiGate::init()
{
    m_form = std::make_unique<Form1>();
    m_form->Show();
    // Moving the window away from the screen's corner makes screen, window and parent coordinates
    // differ, so extentsInEachFrame can tell the frames apart.
    m_form->move(240, 130);
    // Waiting for exposure lets the move and the layout settle before any geometry is read.
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
}

void TestAtspiGate::cleanup()
{
    // Destroys the form after each test, before init builds the next one.
    m_form.reset();
}

QWidget *TestAtspiGate::Control(const QString &name) const
{
    // "Text(2)" is reached through the Text accessor rather than by object name; any other name
    // goes through findChild, which gives null when no child has that name.
    return name == QLatin1String("Text(2)") ? &m_form->Text(2) : m_form->findChild<QWidget *>(name);
}

// Each row pairs a call with the D-Bus error name it must draw; an empty control stands for a path
// that belongs to no widget.
void TestAtspiGate::refusesWhatNoObjectAnswers_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("interface");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QVariantList>("arguments");
    QTest::addColumn<QString>("error");

    const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");
    const QString accessible = QStringLiteral("org.a11y.atspi.Accessible");
    const QString text = QStringLiteral("org.a11y.atspi.Text");
    const QString component = QStringLiteral("org.a11y.atspi.Component");
    const QString action = QStringLiteral("org.a11y.atspi.Action");
    // errorString gives the standard D-Bus error names, such as
    // org.freedesktop.DBus.Error.InvalidArgs, that answer->errorName() is compared against.
    const QString invalidArgs = QDBusError::errorString(QDBusError::InvalidArgs);
    const QString unknownInterface = QDBusError::errorString(QDBusError::UnknownInterface);

    // Wrong counts or types of arguments draw InvalidArgs, while a name the object does not have
    // draws UnknownInterface, UnknownProperty or UnknownMethod.
    QTest::addRow("GetAll without its interface") << "T1" << properties << "GetAll" << QVariantList{} << invalidArgs;
    QTest::addRow("Get with one argument") << "T1" << properties << "Get" << QVariantList{accessible} << invalidArgs;
    // An empty interface name is refused as unknown rather than answered with every property.
    QTest::addRow("GetAll of no interface")
        << "T1" << properties << "GetAll" << QVariantList{QString()} << unknownInterface;
    QTest::addRow("GetAll of text on a button")
        << "Command1" << properties << "GetAll" << QVariantList{text} << unknownInterface;
    QTest::addRow("Get of no property") << "T1" << properties << "Get" << QVariantList{accessible, "Nothing"}
                                        << QDBusError::errorString(QDBusError::UnknownProperty);
    // Set takes its value wrapped in a QDBusVariant; the refusal must come as PropertyReadOnly,
    // not as a wrong-argument error.
    QTest::addRow("Set of the name")
        << "T1" << properties << "Set" << QVariantList{accessible, "Name", QVariant::fromValue(QDBusVariant("X"))}
        << QDBusError::errorString(QDBusError::PropertyReadOnly);
    QTest::addRow("text of a button") << "Command1" << text << "GetText" << QVariantList{0, -1} << unknownInterface;
    // Offsets sent as strings instead of ints are refused as InvalidArgs.
    QTest::addRow("text asked in words") << "T1" << text << "GetText" << QVariantList{"0", "-1"} << invalidArgs;
    QTest::addRow("child without its index")
        << "T1" << accessible << "GetChildAtIndex" << QVariantList{} << invalidArgs;
    QTest::addRow("no such method") << "T1" << accessible << "GetNothing" << QVariantList{}
                                    << QDBusError::errorString(QDBusError::UnknownMethod);
    QTest::addRow("no such interface")
        << "T1" << "org.a11y.atspi.Nothing" << "GetText" << QVariantList{0, 1} << unknownInterface;
    // Application is answered only at the root path, as the "application" row of
    // propertiesAnsweredWhole shows, so asking it of a box is refused.
    QTest::addRow("application of a box")
        << "T1" << "org.a11y.atspi.Application" << "GetLocale" << QVariantList{0u} << unknownInterface;
    // Frames 0, 1 and 2 are the ones used elsewhere in this file; 3 is refused.
    QTest::addRow("extents in no frame") << "T1" << component << "GetExtents" << QVariantList{3u} << invalidArgs;
    QTest::addRow("text boundary past line end")
        << "T1" << text << "GetTextAtOffset" << QVariantList{0, 7u} << invalidArgs;
    // The arguments are x, y, width, height, coordinate type, horizontal clip type and vertical
    // clip type; the horizontal clip type of 4 is the value refused.
    QTest::addRow("ranges clipped no way")
        << "T1" << text << "GetBoundedRanges" << QVariantList{0, 0, 10, 10, 0u, 4u, 0u} << invalidArgs;
    // Play answers NActions as 2 (see propertiesAnsweredWhole), so an index is valid only from 0
    // to 1; -1 and INT_MAX fall on either side.
    QTest::addRow("action before the first") << "Command1" << action << "DoAction" << QVariantList{-1} << invalidArgs;
    QTest::addRow("action past the last")
        << "Command1" << action << "GetName" << QVariantList{INT_MAX} << invalidArgs;
    // A path written by hand rather than built from a widget, which this row expects to name no
    // object.
    QTest::addRow("no such object") << "" << accessible << "GetRole" << QVariantList{}
                                    << QDBusError::errorString(QDBusError::UnknownObject);
}

void TestAtspiGate::refusesWhatNoObjectAnswers()
{
    QFETCH(QString, control);
    QFETCH(QString, interface);
    QFETCH(QString, method);
    QFETCH(QVariantList, arguments);
    QFETCH(QString, error);

    // Every row must draw an error message; a missing answer or a plain reply fails here.
    const QString path = control.isEmpty() ? QStringLiteral("/org/a11y/atspi/accessible/12") : PathOf(Control(control));
    // Answer returns an optional, and every row here must draw an answer.
    const std::optional<QDBusMessage> answer = AtspiGate::Answer(Call(path, interface, method, arguments), kService);
    QVERIFY(answer);
    QCOMPARE(answer->type(), QDBusMessage::ErrorMessage);
    QCOMPARE(answer->errorName(), error);
}

void TestAtspiGate::propertiesAnsweredWhole_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("interface");
    QTest::addColumn<QVariantMap>("expected");

    const QString accessible = QStringLiteral("org.a11y.atspi.Accessible");
    QTest::addRow("board box")
        << "T7" << accessible
        << QVariantMap{{"Name", "Sayı 7"}, {"Description", QString()}, {"ChildCount", 0}};
    QTest::addRow("board box's text") << "T7" << "org.a11y.atspi.Text"
                                      << QVariantMap{{"CharacterCount", 1}, {"CaretOffset", 1}};
    QTest::addRow("Play") << "Command1" << accessible
                          << QVariantMap{{"Name", "Oyna"}, {"Description", QString()}, {"ChildCount", 0}};
    QTest::addRow("Play's actions") << "Command1" << "org.a11y.atspi.Action" << QVariantMap{{"NActions", 2}};
    // The Version must equal the running Qt's version string.
    QTest::addRow("application") << "" << "org.a11y.atspi.Application"
                                 << QVariantMap{{"ToolkitName", "Qt"}, {"Version", qVersion()}, {"Id", 0}};
}

void TestAtspiGate::propertiesAnsweredWhole()
{
    QFETCH(QString, control);
    QFETCH(QString, interface);
    QFETCH(QVariantMap, expected);

    const QString path = control.isEmpty() ? kRoot : PathOf(Control(control));
    const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");
    const std::optional<QDBusMessage> all =
        AtspiGate::Answer(Call(path, properties, QStringLiteral("GetAll"), {interface}), kService);
    QVERIFY(all);
    QCOMPARE(all->type(), QDBusMessage::ReplyMessage);
    // GetAll's reply carries one argument, the map of property names to values.
    const QVariantMap answered = all->arguments().value(0).toMap();
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QCOMPARE(answered.value(it.key()).toString(), it.value().toString());
    // Each property answers alone what it answers among all.
    for (auto it = answered.cbegin(); it != answered.cend(); ++it) {
        const std::optional<QDBusMessage> one =
            AtspiGate::Answer(Call(path, properties, QStringLiteral("Get"), {interface, it.key()}), kService);
        QVERIFY(one);
        QCOMPARE(one->type(), QDBusMessage::ReplyMessage);
        // Get wraps its value in a QDBusVariant; once unwrapped it must equal GetAll's value
        // exactly, type included.
        QCOMPARE(one->arguments().value(0).value<QDBusVariant>().variant(), it.value());
    }
}

// T49 holds two characters, so these ends cover both extremes, a reversed range, -1 as "to the
// end" and ends outside the text.
void TestAtspiGate::rangeExtentsForAnyEnds_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");

    QTest::addRow("the whole range of numbers") << INT_MIN << INT_MAX;
    QTest::addRow("backwards") << INT_MAX << INT_MIN;
    QTest::addRow("to the end") << 0 << -1;
    QTest::addRow("from before the text") << -1 << 2;
    QTest::addRow("past the end") << 0 << 3;
    QTest::addRow("the text") << 0 << 2;
}

void TestAtspiGate::rangeExtentsForAnyEnds()
{
    QFETCH(int, start);
    QFETCH(int, end);

    // The box showing 49: two characters.
    QWidget *box = Control(QStringLiteral("T49"));
    QAccessibleTextInterface *text = QAccessible::queryAccessibleInterface(box)->textInterface();
    // The union of the two characters' rectangles is the extent of the whole text.
    const QRect characters = text->characterRect(0) | text->characterRect(1);
    QVERIFY(!characters.isEmpty());
    // A range counts as the whole text when its start, raised to 0, is 0 and its end is -1 or at
    // least 2. (INT_MIN, INT_MAX) gives 0 and 2 or more, so whole; (INT_MAX, INT_MIN) starts at
    // INT_MAX, so all zeros; (-1, 2) and (0, 3) are whole.
    const bool whole = qMax(start, 0) == 0 && (end == -1 || end >= 2);
    const QList<int> expected = whole ? QList<int>{characters.x(), characters.y(), characters.width(),
                                                   characters.height()}
                                      : QList<int>{0, 0, 0, 0};

    // Set up just before the call, with the offsets in the text passed to Calling, so each row's
    // call to Answer is covered by the guard.
    HangGuard guard(std::chrono::seconds(30));
    guard.Calling(QStringLiteral("GetRangeExtents(%1, %2)").arg(start).arg(end));
    const std::optional<QDBusMessage> answer = AtspiGate::Answer(
        Call(PathOf(box), QStringLiteral("org.a11y.atspi.Text"), QStringLiteral("GetRangeExtents"), {start, end, 0u}),
        kService);
    QVERIFY(answer);
    QCOMPARE(answer->type(), QDBusMessage::ReplyMessage);
    QCOMPARE(Ints(*answer), expected);
}

void TestAtspiGate::boundedRangesHoldTheText_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("shown");

    QTest::addRow("one digit") << "T7" << "7";
    QTest::addRow("two digits") << "T49" << "49";
    // The empty result box Text(2) checks that no range is answered at all.
    QTest::addRow("empty result") << "Text(2)" << "";
}

void TestAtspiGate::boundedRangesHoldTheText()
{
    QFETCH(QString, control);
    QFETCH(QString, shown);

    QWidget *box = Control(control);
    // A rectangle exactly covering the box in screen coordinates, asked in frame 0 with no
    // clipping on either axis.
    const QRect onScreen(box->mapToGlobal(QPoint()), box->size());
    HangGuard guard(std::chrono::seconds(30));
    guard.Calling(QStringLiteral("GetBoundedRanges"));
    const std::optional<QDBusMessage> answer = AtspiGate::Answer(
        Call(PathOf(box), QStringLiteral("org.a11y.atspi.Text"), QStringLiteral("GetBoundedRanges"),
             {onScreen.x(), onScreen.y(), onScreen.width(), onScreen.height(), 0u, 0u, 0u}),
        kService);
    QVERIFY(answer);
    QCOMPARE(answer->type(), QDBusMessage::ReplyMessage);
    // A rectangle holding the box holds every character of its text, in
    // one run from its start to its end; an empty text has none.
    const auto ranges = answer->arguments().value(0).value<QList<atspi::TextRange>>();
    // Tuples let QCOMPARE check start, end, content and the order of runs together.
    QList<std::tuple<int, int, QString>> seen;
    for (const atspi::TextRange &range : ranges)
        seen.append({range.start, range.end, range.content});
    const QList<std::tuple<int, int, QString>> expected =
        shown.isEmpty() ? QList<std::tuple<int, int, QString>>{}
                        : QList<std::tuple<int, int, QString>>{{0, int(shown.size()), shown}};
    QCOMPARE(seen, expected);
}

void TestAtspiGate::extentsInEachFrame_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<uint>("coordType");

    // Four controls in three frames make twelve rows: 0 is the screen, 1 the window and 2 the
    // parent widget.
    for (const char *control : {"T1", "T49", "Text3", "Command1"}) {
        QTest::addRow("%s on the screen", control) << control << 0u;
        QTest::addRow("%s in the window", control) << control << 1u;
        QTest::addRow("%s from its parent", control) << control << 2u;
    }
}

void TestAtspiGate::extentsInEachFrame()
{
    QFETCH(QString, control);
    QFETCH(uint, coordType);

    QWidget *widget = Control(control);
    // The corner the answer must give in the frame asked for.
    const QPoint corner = coordType == 0 ? widget->mapToGlobal(QPoint())
                          : coordType == 1 ? widget->mapTo(widget->window(), QPoint())
                                           : widget->mapTo(widget->parentWidget(), QPoint());
    const std::optional<QDBusMessage> answer = AtspiGate::Answer(
        Call(PathOf(widget), QStringLiteral("org.a11y.atspi.Component"), QStringLiteral("GetExtents"), {coordType}),
        kService);
    QVERIFY(answer);
    QCOMPARE(answer->type(), QDBusMessage::ReplyMessage);
    const auto rect = answer->arguments().value(0).value<atspi::Rect>();
    // Width and height are the same in every frame; only the corner moves.
    QCOMPARE((QList<int>{rect.x, rect.y, rect.width, rect.height}),
             (QList<int>{corner.x(), corner.y(), widget->width(), widget->height()}));
}

void TestAtspiGate::characterExtentsOfTheTextOnly_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("offset");
    QTest::addColumn<uint>("coordType");

    // T49 shows "49"; the result box Text(2) is empty.
    const QList<QPair<const char *, int>> offsets{{"first digit", 0}, {"last digit", 1}, {"end", 2},
                                                  {"past the end", 3}, {"far past the end", INT_MAX},
                                                  {"before the start", -1}, {"far before", INT_MIN}};
    for (const uint coordType : {0u, 1u, 2u}) {
        for (const auto &[name, offset] : offsets)
            QTest::addRow("T49 %s, frame %u", name, coordType) << "T49" << offset << coordType;
        QTest::addRow("empty box, frame %u", coordType) << "Text(2)" << 0 << coordType;
    }
}

void TestAtspiGate::characterExtentsOfTheTextOnly()
{
    QFETCH(QString, control);
    QFETCH(int, offset);
    QFETCH(uint, coordType);

    // A character of the text has its rectangle, in the frame asked for;
    // an offset outside the text names no character and has an empty
    // rectangle at no place, in every frame.
    QWidget *box = Control(control);
    QAccessibleTextInterface *text = QAccessible::queryAccessibleInterface(box)->textInterface();
    // For T49 with two characters only offsets 0 and 1 are inside; 2, the end, is already outside.
    const bool inText = offset >= 0 && offset < text->characterCount();
    // characterRect is in screen coordinates, so frames 1 and 2 subtract the global origin of the
    // window or the parent. If the window's contents start at screen x 250, a digit at screen x
    // 300 must be answered as x 50 in frame 1.
    const QPoint origin = coordType == 0   ? QPoint()
                          : coordType == 1 ? box->window()->mapToGlobal(QPoint())
                                           : box->parentWidget()->mapToGlobal(QPoint());
    // An offset outside the text expects four zeros in every frame, not zeros shifted by the
    // origin.
    QList<int> expected{0, 0, 0, 0};
    if (inText) {
        const QRect character = text->characterRect(offset);
        QVERIFY(!character.isEmpty());
        expected = {character.x() - origin.x(), character.y() - origin.y(), character.width(), character.height()};
    }

    HangGuard guard(std::chrono::seconds(30));
    guard.Calling(QStringLiteral("GetCharacterExtents(%1, %2)").arg(offset).arg(coordType));
    const std::optional<QDBusMessage> answer =
        AtspiGate::Answer(Call(PathOf(box), QStringLiteral("org.a11y.atspi.Text"),
                               QStringLiteral("GetCharacterExtents"), {offset, coordType}),
                          kService);
    QVERIFY(answer);
    QCOMPARE(answer->type(), QDBusMessage::ReplyMessage);
    QCOMPARE(Ints(*answer), expected);
}

void TestAtspiGate::editsRefusedWhereNothingIsEdited_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QVariantList>("arguments");

    // Five controls and five edits make 25 rows; CutText spans INT_MIN to INT_MAX.
    for (const char *control : {"T1", "Text3", "Text(2)", "Command1", "Label4"}) {
        QTest::addRow("set the text of %s", control) << control << "SetTextContents" << QVariantList{"X"};
        QTest::addRow("insert into %s", control) << control << "InsertText" << QVariantList{0, "7", 1};
        QTest::addRow("delete from %s", control) << control << "DeleteText" << QVariantList{0, 1};
        QTest::addRow("cut from %s", control) << control << "CutText" << QVariantList{INT_MIN, INT_MAX};
        QTest::addRow("paste into %s", control) << control << "PasteText" << QVariantList{0};
    }
}

void TestAtspiGate::editsRefusedWhereNothingIsEdited()
{
    QFETCH(QString, control);
    QFETCH(QString, method);
    QFETCH(QVariantList, arguments);

    QWidget *widget = Control(control);
    QAccessibleInterface *object = QAccessible::queryAccessibleInterface(widget);
    // The value is read before the call so the check after it shows the edit left the text as it
    // was.
    const QString before = object->text(QAccessible::Value);
    const std::optional<QDBusMessage> answer = AtspiGate::Answer(
        Call(PathOf(widget), QStringLiteral("org.a11y.atspi.EditableText"), method, arguments), kService);
    QVERIFY(answer);
    QCOMPARE(answer->type(), QDBusMessage::ReplyMessage);
    // A refused edit is answered as a plain reply holding one false, not as a D-Bus error.
    QCOMPARE(answer->arguments(), QVariantList{false});
    QCOMPARE(object->text(QAccessible::Value), before);
}

void TestAtspiGate::caretStaysBehindAModalWindow_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QVariantList>("arguments");

    QTest::addRow("caret") << "SetCaretOffset" << QVariantList{0};
    QTest::addRow("selection") << "SetSelection" << QVariantList{0, 0, 1};
    QTest::addRow("another selection") << "AddSelection" << QVariantList{0, 1};
    QTest::addRow("no selection") << "RemoveSelection" << QVariantList{0};
}

void TestAtspiGate::caretStaysBehindAModalWindow()
{
    QFETCH(QString, method);
    QFETCH(QVariantList, arguments);

    // The box showing 16, its caret at its end and nothing selected; behind
    // the About window it is not moved, and says so.
    TextBox &box = m_form->BoardBox(16);
    // Placing the caret explicitly makes any move to offset 0 or 1 show up as a change.
    box.setCursorPosition(2);
    std::optional<QDBusMessage> answer;
    // The start values -1 and true fail the checks below if the callback never runs.
    int caret = -1;
    bool selected = true;
    // Answer and the box's caret and selection are all read inside the callback, while the About
    // window is open in front of the form.
    WhileAboutOpen(*m_form, [&](frmAbout &) {
        answer = AtspiGate::Answer(Call(PathOf(&box), QStringLiteral("org.a11y.atspi.Text"), method, arguments),
                                   kService);
        caret = box.cursorPosition();
        selected = box.hasSelectedText();
    });
    QVERIFY(answer);
    QCOMPARE(answer->type(), QDBusMessage::ReplyMessage);
    QCOMPARE(answer->arguments(), QVariantList{false});
    // The caret is still at the end and no selection was made, though SetSelection and
    // AddSelection asked for 0 to 1.
    QCOMPARE(caret, 2);
    QVERIFY(!selected);
}

void TestAtspiGate::aboutObjectsAnswerAsLinksAndImages_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("interface");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QVariantList>("arguments");
    // The answer as text, its values joined by commas ("$caption",
    // "$length" and "$path" stand for the link's caption, its length and
    // its own path), or the D-Bus error's name.
    QTest::addColumn<QString>("expected");

    // The About window's link, title, button and icon; each row's expected text is built as the
    // loop further down joins the reply.
    const QString hyperlink = QStringLiteral("org.a11y.atspi.Hyperlink");
    const QString accessible = QStringLiteral("org.a11y.atspi.Accessible");
    const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");
    const QString invalidArgs = QDBusError::errorString(QDBusError::InvalidArgs);
    const QString unknownInterface = QDBusError::errorString(QDBusError::UnknownInterface);

    QTest::addRow("the address") << "Label3" << hyperlink << "GetURI" << QVariantList{0} << "$caption";
    QTest::addRow("the anchor's object") << "Label3" << hyperlink << "GetObject" << QVariantList{0} << "$path";
    QTest::addRow("valid") << "Label3" << hyperlink << "IsValid" << QVariantList{} << "true";
    // The link's range runs from its first character to one past its last, so its end equals the
    // caption's length.
    QTest::addRow("its range") << "Label3" << hyperlink << "GetIndexRange" << QVariantList{} << "0,$length";
    QTest::addRow("one anchor") << "Label3" << properties << "Get" << QVariantList{hyperlink, "NAnchors"} << "1";
    QTest::addRow("from its first character")
        << "Label3" << properties << "Get" << QVariantList{hyperlink, "StartIndex"} << "0";
    QTest::addRow("to past its last") << "Label3" << properties << "Get" << QVariantList{hyperlink, "EndIndex"}
                                      << "$length";
    QTest::addRow("an address past the only anchor")
        << "Label3" << hyperlink << "GetURI" << QVariantList{1} << invalidArgs;
    QTest::addRow("an object before the first anchor")
        << "Label3" << hyperlink << "GetObject" << QVariantList{INT_MIN} << invalidArgs;
    QTest::addRow("an address asked in words")
        << "Label3" << hyperlink << "GetURI" << QVariantList{"0"} << invalidArgs;
    // The interface lists are compared joined by commas, so their order counts.
    QTest::addRow("the link's interfaces")
        << "Label3" << accessible << "GetInterfaces" << QVariantList{}
        << "org.a11y.atspi.Accessible,org.a11y.atspi.Component,org.a11y.atspi.Action,org.a11y.atspi.Hyperlink";
    QTest::addRow("a plain label's interfaces")
        << "lblTitle" << accessible << "GetInterfaces" << QVariantList{}
        << "org.a11y.atspi.Accessible,org.a11y.atspi.Component,org.a11y.atspi.Action";
    QTest::addRow("the address of a plain label")
        << "lblTitle" << hyperlink << "GetURI" << QVariantList{0} << unknownInterface;
    QTest::addRow("the anchors of a button")
        << "cmdOK" << properties << "Get" << QVariantList{hyperlink, "NAnchors"} << unknownInterface;
    QTest::addRow("the icon's role") << "picIcon" << accessible << "GetRoleName" << QVariantList{} << "image";
}

void TestAtspiGate::aboutObjectsAnswerAsLinksAndImages()
{
    QFETCH(QString, control);
    QFETCH(QString, interface);
    QFETCH(QString, method);
    QFETCH(QVariantList, arguments);
    QFETCH(QString, expected);

    // These are filled inside the callback, where the About window and its widgets are reached.
    std::optional<QDBusMessage> answer;
    QString caption;
    QString path;
    WhileAboutOpen(*m_form, [&](frmAbout &about) {
        caption = about.Label3->Caption();
        path = PathOf(about.Label3);
        answer = AtspiGate::Answer(Call(PathOf(about.findChild<QWidget *>(control)), interface, method, arguments),
                                   kService);
    });
    QVERIFY(answer);
    // Error rows compare only the error's name and stop there.
    if (answer->type() == QDBusMessage::ErrorMessage) {
        QCOMPARE(answer->errorName(), expected);
        return;
    }
    QCOMPARE(answer->type(), QDBusMessage::ReplyMessage);
    QStringList said;
    // Each argument becomes text: a Get reply's QDBusVariant is unwrapped first, an object
    // reference gives its path, a string list gives each string, and anything else goes through
    // toString, so a bool true becomes "true" and an int 1 becomes "1".
    for (QVariant value : answer->arguments()) {
        if (value.metaType() == QMetaType::fromType<QDBusVariant>())
            value = value.value<QDBusVariant>().variant();
        if (value.metaType() == QMetaType::fromType<atspi::ObjectReference>())
            said << value.value<atspi::ObjectReference>().path.path();
        else if (value.metaType() == QMetaType::fromType<QStringList>())
            said << value.toStringList();
        else
            said << value.toString();
    }
    // The placeholders are filled from the live dialog: a caption of 20 characters turns
    // "0,$length" into "0,20".
    QCOMPARE(said.join(u','), QString(expected)
                                  .replace(QStringLiteral("$caption"), caption)
                                  .replace(QStringLiteral("$path"), path)
                                  .replace(QStringLiteral("$length"), QString::number(caption.size())));
}

// QTEST_MAIN creates the application and runs each private slot of the class; the moc include is
// needed because the Q_OBJECT class is declared in this file.
QTEST_MAIN(TestAtspiGate)
#include "tst_atspigate.moc"
