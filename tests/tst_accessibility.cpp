// What a screen reader learns of the main window through Qt's
// accessibility interfaces: a Turkish name for every control, the role that
// fits it, and the highlight of the latest column, announced as it
// changes.

#include "accessibility.h"
#include "form1.h"
#include "frmabout.h"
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
#include <functional>
#include <memory>
#include <set>

using namespace runtime;

namespace {

QAccessibleInterface *Interface(QWidget *widget)
{
    return QAccessible::queryAccessibleInterface(widget);
}

// Collects the description changes assistive technology is told of, and
// the notifications it sees appear (what a screen reader speaks unasked).
std::set<QObject *> *g_descriptionChanges = nullptr;
QStringList *g_notifications = nullptr;

void RecordUpdate(QAccessibleEvent *event)
{
    if (g_descriptionChanges && event->type() == QAccessible::DescriptionChanged)
        g_descriptionChanges->insert(event->object());
    if (g_notifications && event->type() == QAccessible::ObjectShow) {
        QAccessibleInterface *shown = event->accessibleInterface();
        if (shown && shown->role() == QAccessible::Notification)
            g_notifications->append(shown->text(QAccessible::Name));
    }
}

void Press(QWidget *widget)
{
    QAccessibleActionInterface *actions = Interface(widget)->actionInterface();
    QVERIFY(actions);
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    actions->doAction(QAccessibleActionInterface::pressAction());
}

} // namespace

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
    void lockedBoxRefusesAssistiveEdits_data();
    void lockedBoxRefusesAssistiveEdits();
    void modalWindowBlocksAssistiveActions();
    void linkFollowsThroughItsAction();
    void characterRectsAreOnTheScreen_data();
    void characterRectsAreOnTheScreen();
    void offsetAtPointNamesTheCharacter_data();
    void offsetAtPointNamesTheCharacter();

private:
    QSet<int> Highlighted() const;
    TextBox &BoxShowing(const QString &shown) const;

    std::unique_ptr<Form1> m_form;
    std::set<QObject *> m_changes;
    QStringList m_notifications;
};

void TestAccessibility::initTestCase()
{
    // As the program does at its start.
    runtime::InstallAccessibility();
}

void TestAccessibility::init()
{
    m_form = std::make_unique<Form1>();
    m_form->Show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    m_changes.clear();
    g_descriptionChanges = &m_changes;
    m_notifications.clear();
    g_notifications = &m_notifications;
    QAccessible::installUpdateHandler(RecordUpdate);
    // Qt tells assistive technology of changes only while some is
    // listening; the test listens as a screen reader would.
    QPlatformAccessibility *platform = QGuiApplicationPrivate::platformIntegration()->accessibility();
    if (!platform)
        QSKIP("this Qt platform offers no accessibility");
    platform->setActive(true);
}

void TestAccessibility::cleanup()
{
    QAccessible::installUpdateHandler(nullptr);
    g_descriptionChanges = nullptr;
    g_notifications = nullptr;
    m_form.reset();
}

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
    bool number = false;
    const int n = shown.toInt(&number);
    if (number && n >= 1 && n <= 49)
        return m_form->BoardBox(static_cast<Integer>(n));
    m_form->Text3->SetText(shown);
    return *m_form->Text3;
}

void TestAccessibility::namesAndRoles_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("value");

    QTest::addRow("first board box") << "T1" << "Sayı 1" << int(QAccessible::EditableText) << "1";
    QTest::addRow("last board box") << "T49" << "Sayı 49" << int(QAccessible::EditableText) << "49";
    QTest::addRow("first result") << "Text(1)" << "Sıralı kolonun 1. sayısı" << int(QAccessible::EditableText) << "";
    QTest::addRow("sixth result") << "Text(6)" << "Sıralı kolonun 6. sayısı" << int(QAccessible::EditableText) << "";
    QTest::addRow("counter") << "Text3" << "Oynanan kolon sayısı" << int(QAccessible::EditableText) << "0";
    QTest::addRow("Play") << "Command1" << "Oyna" << int(QAccessible::Button) << "";
    QTest::addRow("Reset") << "Command4" << "Sıfırla" << int(QAccessible::Button) << "";
    QTest::addRow("About") << "Command2" << "Hakkında..." << int(QAccessible::Button) << "";
    QTest::addRow("Exit") << "Command3" << "Çıkış" << int(QAccessible::Button) << "";
    QTest::addRow("board frame") << "Frame1" << "Velmora" << int(QAccessible::Grouping) << "";
    QTest::addRow("result frame") << "Frame3" << "Sayıların Dizilmiş Hali" << int(QAccessible::Grouping) << "";
    QTest::addRow("rule") << "Frame2" << "Ayırıcı çizgi" << int(QAccessible::Grouping) << "";
    QTest::addRow("counter label") << "Label4" << "Oynanan Kolon Sayısı:" << int(QAccessible::StaticText) << "";
}

void TestAccessibility::namesAndRoles()
{
    QFETCH(QString, control);
    QFETCH(QString, name);
    QFETCH(int, role);
    QFETCH(QString, value);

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
        QCOMPARE(iface->textInterface()->text(0, iface->textInterface()->characterCount()), value);
    }
    if (iface->role() == QAccessible::Button) {
        QVERIFY(iface->actionInterface());
        QCOMPARE(iface->actionInterface()->actionNames().value(0), QAccessibleActionInterface::pressAction());
        const QString keys = iface->actionInterface()->keyBindingsForAction(QAccessibleActionInterface::pressAction())
                                 .value(0);
        QVERIFY2(keys.startsWith(QStringLiteral("Alt+")), qPrintable(keys));
    }
    if (control == QLatin1String("Command4"))
        QVERIFY(iface->text(QAccessible::Description).startsWith(QStringLiteral("Ödenecek")));
}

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
    QVERIFY(Highlighted().isEmpty());

    QTest::mouseClick(m_form->Command1, Qt::LeftButton);
    QSet<int> drawn;
    for (Integer i = 1; i <= 6; ++i)
        drawn << m_form->Text(i).Text().toInt();
    QCOMPARE(Highlighted(), drawn);
    QCOMPARE(Interface(&m_form->Text(1))->text(QAccessible::Value), m_form->Text(1).Text());
    // Each newly highlighted box was announced.
    for (int n : std::as_const(drawn))
        QVERIFY(m_changes.count(&m_form->BoardBox(static_cast<Integer>(n))));

    // The next column announces the boxes that lose their highlight too.
    m_changes.clear();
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
    QTest::mouseClick(m_form->Command4, Qt::LeftButton);
    QVERIFY(Highlighted().isEmpty());
    for (int n : std::as_const(drawn))
        QVERIFY(m_changes.count(&m_form->BoardBox(static_cast<Integer>(n))));
    QCOMPARE(Interface(m_form->Text3)->text(QAccessible::Value), QStringLiteral("0"));
}

void TestAccessibility::aboutLinkSaysWhereItLeads()
{
    frmAbout about;
    about.Load();
    QAccessibleInterface *link = Interface(about.Label3);
    QCOMPARE(link->text(QAccessible::Name), about.Label3->Caption());
    QVERIFY(link->text(QAccessible::Description).contains(QStringLiteral("web sayfasını")));
    QCOMPARE(Interface(about.picIcon)->text(QAccessible::Name), QStringLiteral("Velmora simgesi"));
    QCOMPARE(Interface(about.cmdOK)->text(QAccessible::Name), QStringLiteral("Tamam"));
    QCOMPARE(Interface(about.cmdSysInfo)->text(QAccessible::Name), QStringLiteral("Sistem Bilgisi"));
    QCOMPARE(Interface(about.lblVersion)->text(QAccessible::Name), QStringLiteral("Version 2.0.0"));
}

void TestAccessibility::windowsAndPictureRoles()
{
    QCOMPARE(Interface(m_form.get())->role(), QAccessible::Window);
    QVERIFY(!Interface(m_form.get())->state().modal);

    QAccessible::Role role = QAccessible::NoRole;
    bool modal = false;
    QAccessible::Role picture = QAccessible::NoRole;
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
    // once, as the sorted row shows it.
    QTest::keyClick(m_form.get(), Qt::Key_O, Qt::AltModifier);
    QStringList row;
    for (Integer i = 1; i <= 6; ++i)
        row << m_form->Text(i).Text();
    QCOMPARE(m_notifications, QStringList{row.join(QStringLiteral(", "))});
    QCOMPARE(QApplication::focusWidget(), m_form->Command1);

    QTest::mouseClick(m_form->Command1, Qt::LeftButton);
    QCOMPARE(m_notifications.size(), 2);
    QVERIFY(m_notifications.last() != m_notifications.first());

    QTest::mouseClick(m_form->Command4, Qt::LeftButton);
    QCOMPARE(m_notifications.size(), 3);
    QVERIFY(m_notifications.last().contains(QStringLiteral("sıfırlandı")));
    // Nothing of the notifications shows on the screen or joins the
    // window's controls.
    QCOMPARE(m_form->Controls().Count(), 64);
}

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
    if (editable) {
        editable->insertText(0, QStringLiteral("7"));
        editable->replaceText(0, 1, QStringLiteral("X"));
        editable->deleteText(0, 1);
    }
    Interface(box)->setText(QAccessible::Value, QStringLiteral("99"));
    QCOMPARE(box->Text(), text);
    QCOMPARE(Interface(box)->text(QAccessible::Value), text);
}

void TestAccessibility::modalWindowBlocksAssistiveActions()
{
    // Behind the About window the main window's controls say they cannot
    // be used and offer nothing to press, though they look as before; a
    // press sent all the same does nothing.
    QList<QWidget *> offered, usable, disabledOnScreen;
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
            if (!control->isEnabled())
                disabledOnScreen.append(control);
        }
        QVERIFY(!Interface(about.cmdOK)->state().disabled);
        for (QWidget *button : {m_form->Command1, m_form->Command4, m_form->Command2})
            Interface(button)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTest::qWait(400);
        counter = m_form->Text3->Text();
        const auto windows = QApplication::topLevelWidgets();
        dialogs = static_cast<int>(std::count_if(windows.begin(), windows.end(), [](QWidget *window) {
            return qobject_cast<frmAbout *>(window) && window->isVisible();
        }));
    });
    QCOMPARE(usable, QList<QWidget *>{});
    QCOMPARE(offered, QList<QWidget *>{});
    QCOMPARE(disabledOnScreen, QList<QWidget *>{});
    QCOMPARE(counter, QStringLiteral("0"));
    QCOMPARE(dialogs, 1);
    QCOMPARE(m_form->Text(1).Text(), QString());

    // Once the dialog is closed, the controls are usable again and the
    // same action plays.
    for (QWidget *control : controls)
        QVERIFY2(!Interface(control)->state().disabled, qPrintable(control->objectName()));
    Press(m_form->Command1);
    QTRY_COMPARE(m_form->Text3->Text(), QStringLiteral("1"));
}

void TestAccessibility::linkFollowsThroughItsAction()
{
    UrlRecorder recorder;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "Open");
    const auto restore = qScopeGuard([] { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); });

    QAccessible::Role role = QAccessible::NoRole;
    QString name;
    WhileAboutOpen(*m_form, [&](frmAbout &about) {
        role = Interface(about.Label3)->role();
        name = Interface(about.Label3)->text(QAccessible::Name);
        Press(about.Label3);
        Press(about.Label3);
    });
    QCOMPARE(role, QAccessible::Link);
    QVERIFY(name.startsWith(QStringLiteral("https://")));
    QCOMPARE(recorder.opened.size(), 2);
    QCOMPARE(recorder.opened.first(), QUrl(name));
}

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
    QTRY_COMPARE(text->characterRect(offset), rect.translated(shift));
}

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
    QPoint point = rect.center();
    if (where == QLatin1String("left"))
        point.setX(rect.left());
    else if (where == QLatin1String("right"))
        point.setX(rect.right());
    else if (where == QLatin1String("beyond"))
        point.setX(rect.right() + 3);
    QCOMPARE(text->offsetAtPoint(point), expected);
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
