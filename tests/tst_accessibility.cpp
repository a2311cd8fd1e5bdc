// What a screen reader learns of the main window through Qt's
// accessibility interfaces: a Turkish name for every control, the role that
// fits it, the highlight of the latest column, announced as it changes, and
// the text of the boxes, read piece by piece.

#include "accessibility.h"
#include "form1.h"
#include "frmabout.h"
#include "hangguard.h"
#include "urlrecorder.h"
#include "whileaboutopen.h"

#include <QAccessible>
#include <QApplication>
#include <QDesktopServices>
#include <QPointer>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <set>

using namespace runtime;

namespace {

// Drives the main window and its About dialog through QAccessible interfaces the way a screen
// reader would, and checks what comes back. Qt Test calls init before each test function and each
// of its data rows. init builds a fresh Form1 and points the two global recorders at the fixture's
// own members, so every description change or shown notification lands in m_changes or
// m_notifications. cleanup then uninstalls the handler and nulls those pointers before the form is
// destroyed. Data functions supply texts, offsets and boundaries; BoxShowing maps each text to a
// box that shows it, and PieceOfText turns a row's side into the matching text query. Checks made
// behind the modal About dialog run inside lambdas handed to WhileAboutOpen, and calls that might
// not return are first named to a HangGuard.
QAccessibleInterface *Interface(QWidget *widget)
{
    return QAccessible::queryAccessibleInterface(widget);
}

// Collects the description changes assistive technology is told of, and
// the notifications it sees appear (what a screen reader speaks unasked).
std::set<QObject *> *g_descriptionChanges = nullptr;
// RecordUpdate writes into these only while they are non-null; init sets them to the fixture's
// members and cleanup sets them back to null.
QStringList *g_notifications = nullptr;

// A set keeps one entry per object, so a box whose description changes twice still counts once;
// tests use count() only as a membership check.
void RecordUpdate(QAccessibleEvent *event)
{
    if (g_descriptionChanges && event->type() == QAccessible::DescriptionChanged)
        g_descriptionChanges->insert(event->object());
    // Only notifications that appear are recorded, by their Name text, in arrival order, so tests
    // can compare both the count and the last one spoken.
    if (g_notifications && event->type() == QAccessible::ObjectShow) {
        QAccessibleInterface *shown = event->accessibleInterface();
        if (shown && shown->role() == QAccessible::Notification)
            g_notifications->append(shown->text(QAccessible::Name));
    }
}

// QVERIFY in this helper returns from Act, not from the calling test, so a caller that goes on
// after a failed Act runs the rest of its body; the failure message lists every action name
// offered, joined by commas.
void Act(QWidget *widget, const QString &action)
{
    QAccessibleActionInterface *actions = Interface(widget)->actionInterface();
    QVERIFY(actions);
    QVERIFY2(actions->actionNames().contains(action), qPrintable(actions->actionNames().join(u',')));
    actions->doAction(action);
}

// Uses Qt's own press action name, which namesAndRoles requires to be each button's first action.
void Press(QWidget *widget)
{
    Act(widget, QAccessibleActionInterface::pressAction());
}

// The pieces a screen reader asks for, by the names the rows use.
const QList<QPair<QAccessible::TextBoundaryType, QString>> kBoundaries{
    {QAccessible::CharBoundary, QStringLiteral("char")},
    {QAccessible::WordBoundary, QStringLiteral("word")},
    {QAccessible::SentenceBoundary, QStringLiteral("sentence")},
    {QAccessible::ParagraphBoundary, QStringLiteral("paragraph")},
    {QAccessible::LineBoundary, QStringLiteral("line")},
    {QAccessible::NoBoundary, QStringLiteral("whole")},
};

// Selects which of the three text queries PieceOfText makes; the values also travel through data
// rows as plain ints and are cast back.
enum Side { Before, At, After };
// Indexed by Side, so its order must match the enum: kSides.at(At) is "at".
const QStringList kSides{QStringLiteral("before"), QStringLiteral("at"), QStringLiteral("after")};

// Any side other than Before or At falls through to textAfterOffset; start and end are passed
// straight through for the interface to fill.
QString PieceOfText(QAccessibleTextInterface &text, Side side, int offset, QAccessible::TextBoundaryType boundary,
                    int *start, int *end)
{
    if (side == Before)
        return text.textBeforeOffset(offset, boundary, start, end);
    if (side == At)
        return text.textAtOffset(offset, boundary, start, end);
    return text.textAfterOffset(offset, boundary, start, end);
}

} // namespace

// Qt Test runs each private slot in declaration order, and a slot ending in _data supplies the
// rows for the slot of the same name without that suffix.
class TestAccessibility : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void namesAndRoles_data();
    void namesAndRoles();
    void everyControlIsNamed();
    void highlightFollowsPlayAndReset();
    void aboutLinkSaysWhereItLeads();
    void windowsAndPictureRoles();
    void counterIsLabelled();
    void playAndResetAreAnnounced();
    void windowKeepsNoOldAnnouncement_data();
    void windowKeepsNoOldAnnouncement();
    void aboutTellsItsTextInReadingOrder_data();
    void aboutTellsItsTextInReadingOrder();
    void lockedBoxRefusesAssistiveEdits_data();
    void lockedBoxRefusesAssistiveEdits();
    void modalWindowBlocksAssistiveActions();
    void linkFollowsThroughItsAction_data();
    void linkFollowsThroughItsAction();
    void everyQuestionOnTextIsAnswered_data();
    void everyQuestionOnTextIsAnswered();
    void piecesOfTheText_data();
    void piecesOfTheText();
    void boxIsReadWholeAtItsCaret_data();
    void boxIsReadWholeAtItsCaret();
    void characterRectsAreOnTheScreen_data();
    void characterRectsAreOnTheScreen();
    void offsetAtPointNamesTheCharacter_data();
    void offsetAtPointNamesTheCharacter();
    void selectionInsideANumber_data();
    void selectionInsideANumber();
    void modalWindowKeepsTheCaret();
    void unlockedBoxTakesEditsWithinItsText_data();
    void unlockedBoxTakesEditsWithinItsText();

private:
    QSet<int> Highlighted() const;
    TextBox &BoxShowing(const QString &shown) const;

    // Owned by the fixture so cleanup can destroy the window before the next init builds another.
    std::unique_ptr<Form1> m_form;
    // Objects whose accessible Description changed, filled through g_descriptionChanges while a
    // test runs.
    std::set<QObject *> m_changes;
    // Names of notifications shown, filled through g_notifications in the order they appeared.
    QStringList m_notifications;
};

// Runs once before the first test, unlike init, so the program's accessibility setup is in place
// for the whole run.
void TestAccessibility::initTestCase()
{
    // As the program does at its start.
    runtime::InstallAccessibility();
}

// Runs before every test function and data row, so each starts from a newly built window with
// nothing recorded.
void TestAccessibility::init()
{
    m_form = std::make_unique<Form1>();
    m_form->Show();
    // Waits until the window is exposed, so tests that read on-screen rectangles see it mapped; a
    // failed QVERIFY here fails the test that follows.
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    // The recorders are emptied and connected before the handler is installed, and all of this
    // happens after Show, so nothing raised while the form is built or shown is recorded.
    m_changes.clear();
    g_descriptionChanges = &m_changes;
    m_notifications.clear();
    g_notifications = &m_notifications;
    QAccessible::installUpdateHandler(RecordUpdate);
    // Qt tells assistive technology of changes only while some is
    // listening; the test listens as a screen reader would.
    QPlatformAccessibility *platform = QGuiApplicationPrivate::platformIntegration()->accessibility();
    // QSKIP inside init skips the current test rather than failing it.
    if (!platform)
        QSKIP("this Qt platform offers no accessibility");
    platform->setActive(true);
}

// Order matters: the handler and the pointers go before the form, so events raised while the form
// is destroyed reach no recorder.
void TestAccessibility::cleanup()
{
    QAccessible::installUpdateHandler(nullptr);
    g_descriptionChanges = nullptr;
    g_notifications = nullptr;
    m_form.reset();
}

// A board box counts as highlighted when its accessible Description is non-empty; each of boxes 1
// to 49 is asked, so the result is the set of highlighted numbers, empty before any Play.
QSet<int> TestAccessibility::Highlighted() const
{
    QSet<int> highlighted;
    for (Integer n = 1; n <= 49; ++n)
        if (!Interface(&m_form->BoardBox(n))->text(QAccessible::Description).isEmpty())
            highlighted << n;
    return highlighted;
}

TextBox &TestAccessibility::BoxShowing(const QString &shown) const
{
    // The result boxes are empty until the first Play and a board box shows
    // its number; the counter is given any other text, as the program sets
    // it.
    if (shown.isEmpty())
        return m_form->Text(1);
    // Worked: "16" parses to 16 and returns board box 16 untouched; "7" gives box 7; "123" is
    // above 49 and "12 345" fails toInt, so both go to the counter, which is given that text.
    bool number = false;
    const int n = shown.toInt(&number);
    if (number && n >= 1 && n <= 49)
        return m_form->BoardBox(static_cast<Integer>(n));
    // The counter is the only box BoxShowing writes to, and it writes to it on every call that
    // reaches this branch.
    m_form->Text3->SetText(shown);
    return *m_form->Text3;
}

// Each row names a control by its object name; the value column is checked only for editable text,
// where it is the text read back, and the role is stored and compared as an int.
void TestAccessibility::namesAndRoles_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("value");

    QTest::addRow("first board box") << "T1" << "Sayı 1" << int(QAccessible::EditableText) << "1";
    QTest::addRow("last board box") << "T49" << "Sayı 49" << int(QAccessible::EditableText) << "49";
    // The result boxes are found by object names of the form "Text(1)", which findChild matches
    // exactly.
    QTest::addRow("first result") << "Text(1)" << "Sıralı kolonun 1. sayısı" << int(QAccessible::EditableText) << "";
    QTest::addRow("sixth result") << "Text(6)" << "Sıralı kolonun 6. sayısı" << int(QAccessible::EditableText) << "";
    QTest::addRow("counter") << "Text3" << "Oynanan kolon sayısı" << int(QAccessible::EditableText) << "0";
    QTest::addRow("Play") << "Command1" << "Oyna" << int(QAccessible::Button) << "";
    QTest::addRow("Reset") << "Command4" << "Sıfırla" << int(QAccessible::Button) << "";
    QTest::addRow("About") << "Command2" << "Hakkında..." << int(QAccessible::Button) << "";
    QTest::addRow("Exit") << "Command3" << "Çıkış" << int(QAccessible::Button) << "";
    QTest::addRow("board frame") << "Frame1" << "Velmora" << int(QAccessible::Grouping) << "";
    QTest::addRow("result frame") << "Frame3" << "Sayıların Dizilmiş Hali" << int(QAccessible::Grouping) << "";
    QTest::addRow("rule") << "Frame2" << "Ayırıcı çizgi" << int(QAccessible::Separator) << "";
    QTest::addRow("counter label") << "Label4" << "Oynanan Kolon Sayısı:" << int(QAccessible::StaticText) << "";
}

void TestAccessibility::namesAndRoles()
{
    QFETCH(QString, control);
    QFETCH(QString, name);
    QFETCH(int, role);
    QFETCH(QString, value);

    // findChild searches by object name, so a row naming a control that does not exist fails here
    // rather than crashing on a null interface.
    QWidget *widget = m_form->findChild<QWidget *>(control);
    QVERIFY(widget);
    QAccessibleInterface *iface = Interface(widget);
    QVERIFY(iface);
    QCOMPARE(iface->text(QAccessible::Name), name);
    QCOMPARE(int(iface->role()), role);
    if (iface->role() == QAccessible::EditableText) {
        // A locked box is read, not edited: read-only, not editable, and
        // offering no way to edit it.
        QCOMPARE(iface->text(QAccessible::Value), value);
        QVERIFY(iface->state().readOnly);
        QVERIFY(!iface->state().editable);
        QVERIFY(!iface->editableTextInterface());
        QVERIFY(iface->textInterface());
        // Reading from 0 to characterCount through the text interface must give the same string as
        // Value, so the two ways of reading the box agree.
        QCOMPARE(iface->textInterface()->text(0, iface->textInterface()->characterCount()), value);
    }
    if (iface->role() == QAccessible::Button) {
        QVERIFY(iface->actionInterface());
        // Press must be the first action listed, and its first key binding must start with Alt+;
        // only the prefix is checked, since the letter differs by button (Alt+O is sent for Play
        // elsewhere).
        QCOMPARE(iface->actionInterface()->actionNames().value(0), QAccessibleActionInterface::pressAction());
        const QString keys = iface->actionInterface()->keyBindingsForAction(QAccessibleActionInterface::pressAction())
                                 .value(0);
        QVERIFY2(keys.startsWith(QStringLiteral("Alt+")), qPrintable(keys));
    }
    // Only the Reset button is held to a description, and only to the word it begins with.
    if (control == QLatin1String("Command4"))
        QVERIFY(iface->text(QAccessible::Description).startsWith(QStringLiteral("Ödenecek")));
    // Decoration is passed by: a screen reader reviewing the window skips
    // what is not shown. Everything else is shown.
    QCOMPARE(bool(iface->state().invisible), iface->role() == QAccessible::Separator);
}

// Walks the form's own Controls collection by zero-based index, so every control in it is checked,
// not only the ones namesAndRoles lists; the name is trimmed so a name of blanks fails, and the
// failure names the widget.
void TestAccessibility::everyControlIsNamed()
{
    const ControlsCollection controls = m_form->Controls();
    for (Integer i = 0; i < controls.Count(); ++i) {
        QWidget *widget = controls.Item(i).Widget();
        QVERIFY2(!Interface(widget)->text(QAccessible::Name).trimmed().isEmpty(), qPrintable(widget->objectName()));
    }
    QCOMPARE(Interface(m_form.get())->text(QAccessible::Name), QStringLiteral("Velmora"));
}

void TestAccessibility::highlightFollowsPlayAndReset()
{
    // Before any Play, no board box carries a description.
    QVERIFY(Highlighted().isEmpty());

    QTest::mouseClick(m_form->Command1, Qt::LeftButton);
    // The drawn numbers are read back from the six result boxes, so the test needs no knowledge of
    // how the draw is made.
    QSet<int> drawn;
    for (Integer i = 1; i <= 6; ++i)
        drawn << m_form->Text(i).Text().toInt();
    QCOMPARE(Highlighted(), drawn);
    // A result box's accessible Value is exactly the text it shows.
    QCOMPARE(Interface(&m_form->Text(1))->text(QAccessible::Value), m_form->Text(1).Text());
    // Each newly highlighted box was announced.
    for (int n : std::as_const(drawn))
        QVERIFY(m_changes.count(&m_form->BoardBox(static_cast<Integer>(n))));

    // The next column announces the boxes that lose their highlight too.
    m_changes.clear();
    // Boxes drawn again in the second column may or may not be announced; only those losing their
    // highlight are required to be.
    const QSet<int> previous = drawn;
    QTest::mouseClick(m_form->Command1, Qt::LeftButton);
    drawn.clear();
    for (Integer i = 1; i <= 6; ++i)
        drawn << m_form->Text(i).Text().toInt();
    QCOMPARE(Highlighted(), drawn);
    for (int n : previous)
        if (!drawn.contains(n))
            QVERIFY(m_changes.count(&m_form->BoardBox(static_cast<Integer>(n))));

    m_changes.clear();
    // Reset must clear every highlight, announce each box of the last column, and bring the
    // counter back to "0".
    QTest::mouseClick(m_form->Command4, Qt::LeftButton);
    QVERIFY(Highlighted().isEmpty());
    for (int n : std::as_const(drawn))
        QVERIFY(m_changes.count(&m_form->BoardBox(static_cast<Integer>(n))));
    QCOMPARE(Interface(m_form->Text3)->text(QAccessible::Value), QStringLiteral("0"));
}

// Built on the stack and loaded rather than opened, then destroyed at the end of the test.
void TestAccessibility::aboutLinkSaysWhereItLeads()
{
    frmAbout about;
    about.Load();
    QAccessibleInterface *link = Interface(about.Label3);
    // The link's accessible name is its caption itself, and what it leads to is carried in the
    // description.
    QCOMPARE(link->text(QAccessible::Name), about.Label3->Caption());
    QVERIFY(link->text(QAccessible::Description).contains(QStringLiteral("web sayfasını")));
    QCOMPARE(Interface(about.picIcon)->text(QAccessible::Name), QStringLiteral("Velmora simgesi"));
    QCOMPARE(Interface(about.cmdOK)->text(QAccessible::Name), QStringLiteral("Tamam"));
    QCOMPARE(Interface(about.cmdSysInfo)->text(QAccessible::Name), QStringLiteral("Sistem Bilgisi"));
    QCOMPARE(Interface(about.lblVersion)->text(QAccessible::Name), QStringLiteral("Version 2.0.0"));
}

// The main window must be a plain, non-modal Window.
void TestAccessibility::windowsAndPictureRoles()
{
    QCOMPARE(Interface(m_form.get())->role(), QAccessible::Window);
    QVERIFY(!Interface(m_form.get())->state().modal);

    QAccessible::Role role = QAccessible::NoRole;
    bool modal = false;
    QAccessible::Role picture = QAccessible::NoRole;
    // Values are copied out of the lambda and compared after it returns, because a QCOMPARE inside
    // would return only from the lambda.
    WhileAboutOpen(*m_form, [&](frmAbout &about) {
        role = Interface(&about)->role();
        modal = Interface(&about)->state().modal;
        picture = Interface(about.picIcon)->role();
    });
    QCOMPARE(role, QAccessible::Dialog);
    QVERIFY(modal);
    QCOMPARE(picture, QAccessible::Graphic);
}

void TestAccessibility::counterIsLabelled()
{
    // The relation must run both ways, with exactly one partner each: the label labels only the
    // counter, and the counter is labelled only by it.
    const auto relations = Interface(m_form->Label4)->relations(QAccessible::Labelled);
    QCOMPARE(relations.size(), 1);
    QCOMPARE(relations.first().first->object(), m_form->Text3);
    const auto labels = Interface(m_form->Text3)->relations(QAccessible::Label);
    QCOMPARE(labels.size(), 1);
    QCOMPARE(labels.first().first->object(), m_form->Label4);
}

void TestAccessibility::playAndResetAreAnnounced()
{
    // The focus stays on the button; the column is spoken all the same,
    // once, as the sorted row shows it, with the counter as it now reads.
    QTest::keyClick(m_form.get(), Qt::Key_O, Qt::AltModifier);
    QStringList row;
    for (Integer i = 1; i <= 6; ++i)
        row << m_form->Text(i).Text();
    // Exactly one notification is expected, for example "3, 17, 22, 30, 41, 49. Oynanan kolon
    // sayısı: 1", built from the sorted row as the result boxes show it.
    QCOMPARE(m_notifications,
             QStringList{row.join(QStringLiteral(", ")) + QStringLiteral(". Oynanan kolon sayısı: 1")});
    QCOMPARE(QApplication::focusWidget(), m_form->Command1);

    QTest::mouseClick(m_form->Command1, Qt::LeftButton);
    QCOMPARE(m_notifications.size(), 2);
    // The second announcement always differs from the first, if only in the counter reading 2
    // instead of 1.
    QVERIFY(m_notifications.last() != m_notifications.first());
    QVERIFY2(m_notifications.last().endsWith(QStringLiteral(". Oynanan kolon sayısı: 2")),
             qPrintable(m_notifications.last()));

    QTest::mouseClick(m_form->Command4, Qt::LeftButton);
    QCOMPARE(m_notifications.size(), 3);
    QVERIFY(m_notifications.last().contains(QStringLiteral("sıfırlandı")));
    // Nothing of the notifications shows on the screen or joins the
    // window's controls.
    QCOMPARE(m_form->Controls().Count(), 64);
}

void TestAccessibility::windowKeepsNoOldAnnouncement_data()
{
    // The clicks, "P" for Play and "R" for Reset, and whether the board
    // then tells a column.
    QTest::addColumn<QString>("clicks");
    // Whether the frame's description should name a column after the clicks; a Reset as the last
    // click leaves none.
    QTest::addColumn<bool>("column");
    QTest::addRow("Play") << "P" << true;
    QTest::addRow("Play, Play") << "PP" << true;
    QTest::addRow("Play, Reset") << "PR" << false;
    QTest::addRow("Reset") << "R" << false;
    QTest::addRow("Reset, Play") << "RP" << true;
}

void TestAccessibility::windowKeepsNoOldAnnouncement()
{
    QFETCH(QString, clicks);
    QFETCH(bool, column);

    // "P" clicks Play and any other character clicks Reset.
    for (QChar click : clicks)
        QTest::mouseClick(click == QLatin1Char('P') ? m_form->Command1 : m_form->Command4, Qt::LeftButton);
    // One notification per click, whether it was Play or Reset.
    QCOMPARE(m_notifications.size(), clicks.size());

    // Each announcement was heard as it appeared; once the window has
    // handled its events, none stands in the window for a review of it to
    // read as if the window showed it.
    QAccessibleInterface *window = Interface(m_form.get());
    // Held in a std::function because the lambda calls itself to descend the accessibility tree;
    // child interfaces that come back null are skipped.
    std::function<QStringList(QAccessibleInterface *)> shownNotifications = [&](QAccessibleInterface *node) {
        QStringList found;
        for (int i = 0; i < node->childCount(); ++i) {
            QAccessibleInterface *child = node->child(i);
            if (!child)
                continue;
            // A notification that is present but invisible is not counted, since a review of the
            // window skips it.
            if (child->role() == QAccessible::Notification && !child->state().invisible)
                found << child->text(QAccessible::Name);
            found << shownNotifications(child);
        }
        return found;
    };
    // QTRY_COMPARE re-evaluates the walk while processing events, until the list is empty or the
    // default timeout passes.
    QTRY_COMPARE(shownNotifications(window), QStringList());

    // The board tells which numbers it highlights, to a screen reader that
    // asks about it.
    QStringList row;
    for (Integer i = 1; i <= 6; ++i)
        row << m_form->Text(i).Text();
    // Worked: after "RP" the result is "Son kolonda çıkanlar: " followed by the six numbers joined
    // by ", "; after "PR" or "R" the frame's description must be empty, whatever the result boxes
    // still show.
    const QString expected = column ? QStringLiteral("Son kolonda çıkanlar: ") + row.join(QStringLiteral(", "))
                                    : QString();
    QCOMPARE(Interface(m_form->Frame1)->text(QAccessible::Description), expected);
}

// Each row is a pair of texts that must both occur in the dialog's description, the first one
// earlier.
void TestAccessibility::aboutTellsItsTextInReadingOrder_data()
{
    // Two texts of the dialog; the first stands before the second as a
    // sighted reader reads.
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addRow("title, version") << "Velmora" << "Version 2.0.0";
    QTest::addRow("version, credits") << "Version 2.0.0" << "Orvandel tarafından";
    QTest::addRow("credits, e-mail") << "Orvandel tarafından" << "E-mail: ";
    QTest::addRow("e-mail, web address") << "E-mail: " << "Web Adres: https://";
    QTest::addRow("web address, note") << "Web Adres: https://" << "Dikkat:";
    // The link is told with what it does, where it stands.
    QTest::addRow("web address, its description") << "Web Adres: https://" << "web sayfasını";
    QTest::addRow("its description, note") << "web sayfasını" << "Dikkat:";
}

void TestAccessibility::aboutTellsItsTextInReadingOrder()
{
    QFETCH(QString, before);
    QFETCH(QString, after);

    // Opened as the user opens it; the dialog's description is what a
    // screen reader says of it as it opens.
    QString description;
    QList<QAccessible::Role> labelRoles;
    QList<bool> linesShown;
    WhileAboutOpen(*m_form, [&](frmAbout &about) {
        description = Interface(&about)->text(QAccessible::Description);
        // These four labels must all report Paragraph, not a label role.
        for (QWidget *label : {static_cast<QWidget *>(about.lblTitle), static_cast<QWidget *>(about.lblVersion),
                               static_cast<QWidget *>(about.Label1), static_cast<QWidget *>(about.lblDisclaimer)})
            labelRoles << Interface(label)->role();
        // Both etched lines, Line1(0) and Line1(1), must report themselves invisible.
        for (Integer i = 0; i <= 1; ++i)
            linesShown << !Interface(&about.Line1(i))->state().invisible;
    });
    // indexOf gives the first occurrence, or -1 when the text is absent, so one check covers both
    // presence and order; it is case-sensitive, so "Web Adres" is never taken for "web sayfasını".
    const qsizetype first = description.indexOf(before);
    const qsizetype second = description.indexOf(after);
    QVERIFY2(first >= 0 && second > first, qPrintable(description));
    // Its texts name no control: text of the dialog, not labels a screen
    // reader would pick among; the etched lines are decoration.
    for (QAccessible::Role role : std::as_const(labelRoles))
        QCOMPARE(role, QAccessible::Paragraph);
    QCOMPARE(linesShown, (QList<bool>{false, false}));
}

// Each row gives the text the box must still hold after every attempted edit.
void TestAccessibility::lockedBoxRefusesAssistiveEdits_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("text");

    QTest::addRow("board box") << "T1" << "1";
    QTest::addRow("counter") << "Text3" << "0";
    QTest::addRow("empty result") << "Text(2)" << "";
}

void TestAccessibility::lockedBoxRefusesAssistiveEdits()
{
    QFETCH(QString, control);
    QFETCH(QString, text);

    auto *box = m_form->findChild<TextBox *>(control);
    QVERIFY(box);
    QAccessibleEditableTextInterface *editable = Interface(box)->editableTextInterface();
    // The editable interface may be absent, and namesAndRoles expects it to be, so edits are tried
    // through it only when it is offered; setting the Value is tried in every case.
    if (editable) {
        editable->insertText(0, QStringLiteral("7"));
        editable->replaceText(0, 1, QStringLiteral("X"));
        editable->deleteText(0, 1);
    }
    Interface(box)->setText(QAccessible::Value, QStringLiteral("99"));
    // Both the box's own text and its accessible Value must be unchanged.
    QCOMPARE(box->Text(), text);
    QCOMPARE(Interface(box)->text(QAccessible::Value), text);
}

void TestAccessibility::modalWindowBlocksAssistiveActions()
{
    // Behind the About window the main window's controls say they cannot
    // be used and offer nothing to press, though they look as before; a
    // press sent all the same does nothing.
    QList<QWidget *> offered, usable, disabledOnScreen;
    // Four buttons, a board box, the counter and its label, all checked in this order.
    const QList<QWidget *> controls{m_form->Command1, m_form->Command4, m_form->Command2, m_form->Command3,
                                    &m_form->BoardBox(1), m_form->Text3, m_form->Label4};
    int dialogs = 0;
    QString counter;
    WhileAboutOpen(*m_form, [&](frmAbout &about) {
        for (QWidget *control : controls) {
            if (!Interface(control)->state().disabled)
                usable.append(control);
            if (QAccessibleActionInterface *actions = Interface(control)->actionInterface();
                actions && !actions->actionNames().isEmpty())
                offered.append(control);
            // Collected separately so the test can tell reporting disabled to assistive technology
            // apart from being disabled on screen.
            if (!control->isEnabled())
                disabledOnScreen.append(control);
        }
        // The dialog's own button must stay usable while the main window's controls are not.
        QVERIFY(!Interface(about.cmdOK)->state().disabled);
        // Play, Reset and About are pressed through their action interfaces even though none
        // should be offered.
        for (QWidget *button : {m_form->Command1, m_form->Command4, m_form->Command2})
            Interface(button)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // The wait lets any queued effect of those presses run before the counter and the open
        // windows are read.
        QTest::qWait(400);
        counter = m_form->Text3->Text();
        const auto windows = QApplication::topLevelWidgets();
        // Counts visible About windows among the top-level widgets; exactly one means pressing
        // About opened no second dialog.
        dialogs = static_cast<int>(std::count_if(windows.begin(), windows.end(), [](QWidget *window) {
            return qobject_cast<frmAbout *>(window) && window->isVisible();
        }));
    });
    QCOMPARE(usable, QList<QWidget *>{});
    QCOMPARE(offered, QList<QWidget *>{});
    QCOMPARE(disabledOnScreen, QList<QWidget *>{});
    QCOMPARE(counter, QStringLiteral("0"));
    QCOMPARE(dialogs, 1);
    // The first result box stays empty, so Play drew no column.
    QCOMPARE(m_form->Text(1).Text(), QString());

    // Once the dialog is closed, the controls are usable again and the
    // same action plays.
    for (QWidget *control : controls)
        QVERIFY2(!Interface(control)->state().disabled, qPrintable(control->objectName()));
    // The press goes through Act, so the press action must be offered again; the counter is polled
    // because the effect need not be immediate.
    Press(m_form->Command1);
    QTRY_COMPARE(m_form->Text3->Text(), QStringLiteral("1"));
}

// Each row is an action name the link must offer.
void TestAccessibility::linkFollowsThroughItsAction_data()
{
    QTest::addColumn<QString>("action");

    // Qt's name for it, and the one AT-SPI clients look for (Orca's review
    // clicks through it).
    QTest::addRow("press") << QAccessibleActionInterface::pressAction();
    QTest::addRow("click") << QStringLiteral("click");
}

void TestAccessibility::linkFollowsThroughItsAction()
{
    QFETCH(QString, action);

    UrlRecorder recorder;
    // While this handler is set, QDesktopServices passes https URLs to the recorder's Open slot
    // instead of opening them, and the scope guard unsets it however the test ends.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "Open");
    const auto restore = qScopeGuard([] { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); });

    QAccessible::Role role = QAccessible::NoRole;
    QString name;
    WhileAboutOpen(*m_form, [&](frmAbout &about) {
        role = Interface(about.Label3)->role();
        name = Interface(about.Label3)->text(QAccessible::Name);
        // Acted on twice, so each action must open the link again; the recorder must then hold two
        // URLs.
        Act(about.Label3, action);
        Act(about.Label3, action);
    });
    QCOMPARE(role, QAccessible::Link);
    QVERIFY(name.startsWith(QStringLiteral("https://")));
    QCOMPARE(recorder.opened.size(), 2);
    // The first URL opened must equal the link's accessible name read as a URL.
    QCOMPARE(recorder.opened.first(), QUrl(name));
}

// Builds 36 rows, nine offsets for each of four texts, named like "16 len+1" or "empty caret".
void TestAccessibility::everyQuestionOnTextIsAnswered_data()
{
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("offset");

    // Worked: for "16" the offsets len-1, len and len+1 are 1, 2 and 3; for the empty text len-1
    // is -1, the same offset as the "-1" row.
    for (const QString &shown : {QString(), QStringLiteral("7"), QStringLiteral("16"), QStringLiteral("123")}) {
        const int length = static_cast<int>(shown.size());
        // -2 stands for the caret, -1 for the end of the text.
        const QList<QPair<const char *, int>> offsets{
            {"caret", -2},   {"-1", -1},             {"0", 0},         {"1", 1},        {"len-1", length - 1},
            {"len", length}, {"len+1", length + 1}, {"max", INT_MAX}, {"min", INT_MIN},
        };
        for (const auto &[name, offset] : offsets)
            QTest::addRow("%s %s", shown.isEmpty() ? "empty" : qPrintable(shown), name) << shown << offset;
    }
}

void TestAccessibility::everyQuestionOnTextIsAnswered()
{
    QFETCH(QString, shown);
    QFETCH(int, offset);

    TextBox &box = BoxShowing(shown);
    QCOMPARE(box.Text(), shown);
    QAccessibleInterface *iface = Interface(&box);
    QAccessibleTextInterface *text = iface->textInterface();
    QVERIFY(text);
    const int length = static_cast<int>(shown.size());
    // A range counts as valid when 0 <= start <= end <= length; for "16" that means both ends are
    // between 0 and 2.
    const auto within = [length](int start, int end) { return 0 <= start && start <= end && end <= length; };
    // Each call returns at once; one that loops fails the test here.
    HangGuard guard(std::chrono::seconds(30));

    // Every piece before, at and after the offset lies within the text and
    // is the text between its ends; out of the text it is empty.
    for (const auto &[boundary, boundaryName] : kBoundaries) {
        // Six boundaries times three sides gives 18 queries per row.
        for (const Side side : {Before, At, After}) {
            const QString call = QStringLiteral("text %1 %2 of %3").arg(kSides.at(side), boundaryName).arg(offset);
            guard.Calling(call);
            // The ends start at INT_MIN, so an implementation that never writes them fails the
            // range check.
            int start = INT_MIN;
            int end = INT_MIN;
            const QString piece = PieceOfText(*text, side, offset, boundary, &start, &end);
            const QString said = QStringLiteral("%1: \"%2\" %3..%4").arg(call, piece).arg(start).arg(end);
            QVERIFY2(within(start, end), qPrintable(said));
            // Worked: a reported range 1..2 on "16" must come with the piece "6".
            QVERIFY2(piece == shown.mid(start, end - start), qPrintable(said));
            // Only -2 and -1 are special; any offset below -2 or past the length, such as 3 or
            // INT_MIN on "16", must give an empty piece.
            if (offset < -2 || offset > length)
                QVERIFY2(piece.isEmpty(), qPrintable(said));
        }
    }

    guard.Calling(QStringLiteral("characterRect(%1)").arg(offset));
    const QRect rect = text->characterRect(offset);
    // Only real character offsets count here, so -2 and -1 take the else branch and must give an
    // empty rectangle.
    if (offset >= 0 && offset < length) {
        QVERIFY(iface->rect().contains(rect));
        guard.Calling(QStringLiteral("offsetAtPoint of character %1").arg(offset));
        // The centre of a character's rectangle must map back to that character's offset.
        QCOMPARE(text->offsetAtPoint(rect.center()), offset);
    } else {
        QVERIFY(rect.isEmpty());
    }
    guard.Calling(QStringLiteral("offsetAtPoint far off"));
    // A point far outside any box must map to -1.
    QCOMPARE(text->offsetAtPoint(QPoint(INT_MAX, INT_MIN)), -1);

    guard.Calling(QStringLiteral("attributes(%1)").arg(offset));
    int start = INT_MIN;
    int end = INT_MIN;
    // The attributes text is not examined; only the run's ends are.
    text->attributes(offset, &start, &end);
    const QString run = QStringLiteral("attributes run %1..%2").arg(start).arg(end);
    QVERIFY2(within(start, end), qPrintable(run));
    // When the offset lies within 0..length, the run reported must contain it.
    if (within(0, offset))
        QVERIFY2(start <= offset && offset <= end, qPrintable(run));

    // Ranges from the offset to each of the others, backwards too.
    for (const int other : {-2, -1, 0, 1, length - 1, length, length + 1, INT_MAX, INT_MIN}) {
        const QString range = QStringLiteral("%1..%2").arg(offset).arg(other);
        guard.Calling(QStringLiteral("text ") + range);
        const QString part = text->text(offset, other);
        // Worked: on "16", 0..2 must give exactly "16", while 0..INT_MAX or 2..0 may give any part
        // of it, the empty string included.
        if (within(offset, other))
            QVERIFY2(part == shown.mid(offset, other - offset), qPrintable(range + QStringLiteral(": ") + part));
        else
            QVERIFY2(shown.contains(part), qPrintable(range + QStringLiteral(": ") + part));

        guard.Calling(QStringLiteral("setSelection ") + range);
        // Sets selection number 0, which must then report a valid range and be the only selection.
        text->setSelection(0, offset, other);
        text->selection(0, &start, &end);
        QVERIFY2(within(start, end), qPrintable(range + QStringLiteral(": %1..%2").arg(start).arg(end)));
        QVERIFY(text->selectionCount() <= 1);

        guard.Calling(QStringLiteral("scrollToSubstring ") + range);
        text->scrollToSubstring(offset, other);
        // Whatever scrolling does, the caret must stay inside the text.
        QVERIFY(within(0, text->cursorPosition()));
    }
    guard.Calling(QStringLiteral("selection(%1)").arg(offset));
    text->selection(offset, &start, &end);
    QVERIFY(within(start, end));
    // The offset is used here as a selection index, so out-of-range indexes are exercised too.
    text->removeSelection(offset);

    guard.Calling(QStringLiteral("setCursorPosition(%1)").arg(offset));
    // Starting from 0 means an offset the box ignores leaves the caret at 0, which still passes
    // the range check.
    text->setCursorPosition(0);
    text->setCursorPosition(offset);
    if (within(0, offset))
        QCOMPARE(text->cursorPosition(), offset);
    QVERIFY(within(0, text->cursorPosition()));
    // None of the queries, selections or caret moves above may change the text.
    QCOMPARE(box.Text(), shown);
}

// Each row gives the exact piece and range one query must return.
void TestAccessibility::piecesOfTheText_data()
{
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("boundary");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("piece");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");

    const QString sixteen = QStringLiteral("16");
    QTest::addRow("char at 0") << sixteen << int(At) << int(QAccessible::CharBoundary) << 0 << "1" << 0 << 1;
    QTest::addRow("char at end") << sixteen << int(At) << int(QAccessible::CharBoundary) << 2 << "" << 2 << 2;
    // -1 stands for the end, so on "16" this is the character at 2, which is empty with both ends
    // at 2.
    QTest::addRow("char at -1") << sixteen << int(At) << int(QAccessible::CharBoundary) << -1 << "" << 2 << 2;
    QTest::addRow("char before end") << sixteen << int(Before) << int(QAccessible::CharBoundary) << 2 << "6" << 1 << 2;
    QTest::addRow("char before 0") << sixteen << int(Before) << int(QAccessible::CharBoundary) << 0 << "" << 0 << 0;
    QTest::addRow("char after 0") << sixteen << int(After) << int(QAccessible::CharBoundary) << 0 << "6" << 1 << 2;
    QTest::addRow("char after last") << sixteen << int(After) << int(QAccessible::CharBoundary) << 1 << "" << 2 << 2;
    // -3 is neither the caret nor the end, so the piece is empty at 0..0.
    QTest::addRow("char before -3") << sixteen << int(Before) << int(QAccessible::CharBoundary) << -3 << "" << 0 << 0;
    QTest::addRow("char after max") << sixteen << int(After) << int(QAccessible::CharBoundary) << INT_MAX << "" << 2
                                    << 2;
    // A caret just after the number stands at it.
    QTest::addRow("word at 0") << sixteen << int(At) << int(QAccessible::WordBoundary) << 0 << "16" << 0 << 2;
    QTest::addRow("word at 1") << sixteen << int(At) << int(QAccessible::WordBoundary) << 1 << "16" << 0 << 2;
    QTest::addRow("word at end") << sixteen << int(At) << int(QAccessible::WordBoundary) << 2 << "16" << 0 << 2;
    // -1 is the end, and a caret at the end stands at the number, so the word is "16".
    QTest::addRow("word at -1") << sixteen << int(At) << int(QAccessible::WordBoundary) << -1 << "16" << 0 << 2;
    QTest::addRow("word past end") << sixteen << int(At) << int(QAccessible::WordBoundary) << 3 << "" << 2 << 2;
    // Nothing precedes the only word, so the piece is empty at 0..0.
    QTest::addRow("word before end") << sixteen << int(Before) << int(QAccessible::WordBoundary) << 2 << "" << 0 << 0;
    QTest::addRow("word after 0") << sixteen << int(After) << int(QAccessible::WordBoundary) << 0 << "" << 2 << 2;
    QTest::addRow("one digit word") << QStringLiteral("7") << int(At) << int(QAccessible::WordBoundary) << 1 << "7"
                                    << 0 << 1;
    QTest::addRow("empty word") << QString() << int(At) << int(QAccessible::WordBoundary) << 0 << "" << 0 << 0;
    // Texts of two words, which the boxes may be given.
    const QString two = QStringLiteral("12 345");
    // Offset 2 in "12 345" is just after "12", so the word at it is "12", not the space.
    QTest::addRow("first word's end") << two << int(At) << int(QAccessible::WordBoundary) << 2 << "12" << 0 << 2;
    QTest::addRow("second word") << two << int(At) << int(QAccessible::WordBoundary) << 3 << "345" << 3 << 6;
    QTest::addRow("word after first") << two << int(After) << int(QAccessible::WordBoundary) << 0 << "345" << 3 << 6;
    // The word at offset 2 is "12", so the word after it is "345" at 3..6.
    QTest::addRow("word after space") << two << int(After) << int(QAccessible::WordBoundary) << 2 << "345" << 3
                                      << 6;
    // Offset 4 is inside "345", the last word, so nothing follows and the piece is empty at 6..6.
    QTest::addRow("word after last") << two << int(After) << int(QAccessible::WordBoundary) << 4 << "" << 6 << 6;
    QTest::addRow("word before last") << two << int(Before) << int(QAccessible::WordBoundary) << 6 << "12" << 0
                                      << 2;
    // The word at offset 2 is the first one, so nothing comes before it.
    QTest::addRow("word before first") << two << int(Before) << int(QAccessible::WordBoundary) << 2 << "" << 0 << 0;
    QTest::addRow("char of the space") << two << int(At) << int(QAccessible::CharBoundary) << 2 << " " << 2 << 3;
    // The single line is the box's only sentence and paragraph too.
    QTest::addRow("line at 1") << sixteen << int(At) << int(QAccessible::LineBoundary) << 1 << "16" << 0 << 2;
    QTest::addRow("line at end") << sixteen << int(At) << int(QAccessible::LineBoundary) << 2 << "16" << 0 << 2;
    QTest::addRow("line before") << sixteen << int(Before) << int(QAccessible::LineBoundary) << 2 << "" << 0 << 0;
    QTest::addRow("line after") << sixteen << int(After) << int(QAccessible::LineBoundary) << 0 << "" << 2 << 2;
    QTest::addRow("line past end") << sixteen << int(At) << int(QAccessible::LineBoundary) << 3 << "" << 2 << 2;
    QTest::addRow("two words' line") << two << int(At) << int(QAccessible::LineBoundary) << 4 << "12 345" << 0 << 6;
    QTest::addRow("sentence at end") << sixteen << int(At) << int(QAccessible::SentenceBoundary) << 2 << "16" << 0
                                     << 2;
    QTest::addRow("paragraph at 0") << QStringLiteral("123") << int(At) << int(QAccessible::ParagraphBoundary) << 0
                                    << "123" << 0 << 3;
    QTest::addRow("whole at 1") << sixteen << int(At) << int(QAccessible::NoBoundary) << 1 << "16" << 0 << 2;
    QTest::addRow("empty line") << QString() << int(At) << int(QAccessible::LineBoundary) << 0 << "" << 0 << 0;
}

void TestAccessibility::piecesOfTheText()
{
    QFETCH(QString, shown);
    QFETCH(int, side);
    QFETCH(int, boundary);
    QFETCH(int, offset);
    QFETCH(QString, piece);
    QFETCH(int, start);
    QFETCH(int, end);

    // BoxShowing puts the row's text into a box before the query is made.
    QAccessibleTextInterface *text = Interface(&BoxShowing(shown))->textInterface();
    int startSaid = INT_MIN;
    int endSaid = INT_MIN;
    HangGuard guard(std::chrono::seconds(30));
    guard.Calling(QStringLiteral("the text %1 %2").arg(kSides.at(side)).arg(offset));
    // Side and boundary arrive as ints and are cast back before the call.
    QCOMPARE(PieceOfText(*text, Side(side), offset, QAccessible::TextBoundaryType(boundary), &startSaid, &endSaid),
             piece);
    QCOMPARE(startSaid, start);
    QCOMPARE(endSaid, end);
}

// Each row gives a text and how many Right presses move the caret from the start.
void TestAccessibility::boxIsReadWholeAtItsCaret_data()
{
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("caret");

    QTest::addRow("16 first digit") << "16" << 0;
    QTest::addRow("16 last digit") << "16" << 1;
    QTest::addRow("16 end") << "16" << 2;
    QTest::addRow("7 end") << "7" << 1;
    QTest::addRow("counter middle") << "123" << 1;
}

void TestAccessibility::boxIsReadWholeAtItsCaret()
{
    QFETCH(QString, shown);
    QFETCH(int, caret);

    // The user clicks the box and moves its caret with the arrow keys.
    TextBox &box = BoxShowing(shown);
    // Clicks one pixel in from the left edge at mid-height to focus the box, then Home puts the
    // caret at 0, so the caret ends up at exactly the number of Right presses.
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(1, box.height() / 2));
    QTest::keyClick(&box, Qt::Key_Home);
    for (int i = 0; i < caret; ++i)
        QTest::keyClick(&box, Qt::Key_Right);
    QAccessibleTextInterface *text = Interface(&box)->textInterface();
    QCOMPARE(text->cursorPosition(), caret);

    int start = INT_MIN;
    int end = INT_MIN;
    HangGuard guard(std::chrono::seconds(30));
    guard.Calling(QStringLiteral("the word and the line at the caret"));
    // -2 asks at the caret; for these single-number texts the word and the line at any caret must
    // be the whole text.
    QCOMPARE(text->textAtOffset(-2, QAccessible::WordBoundary, &start, &end), shown);
    QCOMPARE(text->textAtOffset(-2, QAccessible::LineBoundary, &start, &end), shown);
    // The ends checked are those of the line query, the last one made.
    QCOMPARE(start, 0);
    QCOMPARE(end, int(shown.size()));
    // Orca speaks the line at the caret run by run of text attributes, as
    // far as the runs reach from the line's start.
    int runStart = INT_MIN;
    int runEnd = INT_MIN;
    // The run found at the line's start must reach at least to the line's end.
    text->attributes(start, &runStart, &runEnd);
    QVERIFY2(runStart <= start && runEnd >= end, qPrintable(QStringLiteral("%1..%2").arg(runStart).arg(runEnd)));
}

// Rows name only real characters, so every rectangle must be non-empty.
void TestAccessibility::characterRectsAreOnTheScreen_data()
{
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("offset");

    QTest::addRow("16 first digit") << "16" << 0;
    QTest::addRow("16 last digit") << "16" << 1;
    QTest::addRow("counter last digit") << "123" << 2;
}

void TestAccessibility::characterRectsAreOnTheScreen()
{
    QFETCH(QString, shown);
    QFETCH(int, offset);

    QAccessibleInterface *iface = Interface(&BoxShowing(shown));
    QAccessibleTextInterface *text = iface->textInterface();
    const QRect rect = text->characterRect(offset);
    QVERIFY(!rect.isEmpty());
    // The box's rectangle is in screen coordinates, the character's too.
    QVERIFY2(iface->rect().contains(rect), qPrintable(QStringLiteral("%1,%2").arg(rect.x()).arg(rect.y())));
    // The characters stand side by side, neither overlapping nor apart.
    if (offset > 0)
        QCOMPARE(text->characterRect(offset - 1).right() + 1, rect.left());

    // It follows the window across the screen.
    const QPoint shift(37, 23);
    m_form->move(m_form->pos() + shift);
    // Polled because a move of the top-level window may not have taken effect when move returns.
    QTRY_COMPARE(text->characterRect(offset), rect.translated(shift));
}

// Each row names a point in or beside a character's rectangle and the offset it must map to.
void TestAccessibility::offsetAtPointNamesTheCharacter_data()
{
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("where");
    QTest::addColumn<int>("expected");

    QTest::addRow("16 first, left") << "16" << 0 << "left" << 0;
    QTest::addRow("16 first, right") << "16" << 0 << "right" << 0;
    QTest::addRow("16 last, centre") << "16" << 1 << "centre" << 1;
    QTest::addRow("16 last, right") << "16" << 1 << "right" << 1;
    QTest::addRow("counter middle, right") << "123" << 1 << "right" << 1;
    QTest::addRow("beyond the text") << "16" << 1 << "beyond" << -1;
}

void TestAccessibility::offsetAtPointNamesTheCharacter()
{
    QFETCH(QString, shown);
    QFETCH(int, offset);
    QFETCH(QString, where);
    QFETCH(int, expected);

    QAccessibleTextInterface *text = Interface(&BoxShowing(shown))->textInterface();
    const QRect rect = text->characterRect(offset);
    QVERIFY(!rect.isEmpty());
    // The centre is used for "centre" and for any name not matched below.
    QPoint point = rect.center();
    if (where == QLatin1String("left"))
        point.setX(rect.left());
    else if (where == QLatin1String("right"))
        point.setX(rect.right());
    else if (where == QLatin1String("beyond"))
        point.setX(rect.right() + 3);
    QCOMPARE(text->offsetAtPoint(point), expected);
}

// Each row gives the range requested and the range the box must report.
void TestAccessibility::selectionInsideANumber_data()
{
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<int>("selectedStart");
    QTest::addColumn<int>("selectedEnd");

    QTest::addRow("second digit") << "16" << 1 << 2 << 1 << 2;
    QTest::addRow("middle digit") << "123" << 1 << 2 << 1 << 2;
    QTest::addRow("to the end") << "123" << 1 << 3 << 1 << 3;
    // A backwards request of 2..1 is reported in order as 1..2.
    QTest::addRow("backwards") << "123" << 2 << 1 << 1 << 2;
    // -1 stands for the end, so 1..-1 on "123" becomes 1..3; INT_MAX is held to the same end
    // below.
    QTest::addRow("to -1") << "123" << 1 << -1 << 1 << 3;
    QTest::addRow("past the end") << "123" << 1 << INT_MAX << 1 << 3;
}

void TestAccessibility::selectionInsideANumber()
{
    QFETCH(QString, shown);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(int, selectedStart);
    QFETCH(int, selectedEnd);

    TextBox &box = BoxShowing(shown);
    QAccessibleTextInterface *text = Interface(&box)->textInterface();
    text->setSelection(0, start, end);
    // Exactly one selection must exist after setting selection 0.
    QCOMPARE(text->selectionCount(), 1);
    int startSaid = INT_MIN;
    int endSaid = INT_MIN;
    text->selection(0, &startSaid, &endSaid);
    QCOMPARE(startSaid, selectedStart);
    QCOMPARE(endSaid, selectedEnd);
    // The box shows the same digits selected.
    QCOMPARE(box.selectedText(), shown.mid(selectedStart, selectedEnd - selectedStart));
}

void TestAccessibility::modalWindowKeepsTheCaret()
{
    TextBox &box = BoxShowing(QStringLiteral("16"));
    QAccessibleTextInterface *text = Interface(&box)->textInterface();
    // The caret is placed at 0 before the dialog opens, and the box must report it there.
    text->setCursorPosition(0);
    QCOMPARE(box.cursorPosition(), 0);

    // Behind the About window the caret and the selection stay as they
    // are, as they do for the keys and the mouse.
    int caret = -1;
    int selections = -1;
    // The lambda only records; the caret and selection count are compared after the dialog is
    // gone.
    WhileAboutOpen(*m_form, [&](frmAbout &) {
        text->setCursorPosition(1);
        text->setSelection(0, 0, 2);
        caret = box.cursorPosition();
        selections = text->selectionCount();
    });
    QCOMPARE(caret, 0);
    QCOMPARE(selections, 0);

    // Once the dialog is closed, the same caret move takes effect.
    text->setCursorPosition(1);
    QCOMPARE(box.cursorPosition(), 1);
}

// Each row gives an edit, its range, and the text "16" must become; insert uses only the start.
void TestAccessibility::unlockedBoxTakesEditsWithinItsText_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("expected");

    // An insert position past the end is held to the end, so "16" becomes "16x"; -1 means the end
    // too.
    QTest::addRow("insert past the end") << "insert" << INT_MAX << 0 << "16x";
    QTest::addRow("insert at -1") << "insert" << -1 << 0 << "16x";
    // A position before the start is held to 0, giving "x16".
    QTest::addRow("insert before the start") << "insert" << INT_MIN << 0 << "x16";
    QTest::addRow("delete past the end") << "delete" << 1 << INT_MAX << "1";
    // A backwards range 2..0 deletes nothing, leaving "16".
    QTest::addRow("delete backwards") << "delete" << 2 << 0 << "16";
    // A range from INT_MIN to INT_MAX covers the whole text, so the replacement leaves "x".
    QTest::addRow("replace all") << "replace" << INT_MIN << INT_MAX << "x";
    // -1 as the end replaces from 1 to the end, so "16" becomes "1x".
    QTest::addRow("replace to -1") << "replace" << 1 << -1 << "1x";
}

void TestAccessibility::unlockedBoxTakesEditsWithinItsText()
{
    QFETCH(QString, edit);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QString, expected);

    TextBox &box = BoxShowing(QStringLiteral("16"));
    // The box is unlocked first; once it is unlocked an editable interface must be offered.
    box.SetLocked(false);
    QAccessibleEditableTextInterface *editable = Interface(&box)->editableTextInterface();
    QVERIFY(editable);
    const QString x = QStringLiteral("x");
    if (edit == QLatin1String("insert"))
        editable->insertText(start, x);
    else if (edit == QLatin1String("delete"))
        editable->deleteText(start, end);
    else
        editable->replaceText(start, end, x);
    QCOMPARE(box.Text(), expected);
}

// Creates the application object, runs the slots of TestAccessibility, and returns the failure
// count; the moc include is needed because a Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
