// What a screen reader learns of the main window through Qt's
// accessibility interfaces: a Turkish name for every control, the role that
// fits it, and the highlight of the latest column, announced as it
// changes.

#include "form1.h"
#include "frmabout.h"

#include <QAccessible>
#include <QTest>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <memory>
#include <set>

using namespace runtime;

namespace {

QAccessibleInterface *Interface(QWidget *widget)
{
    return QAccessible::queryAccessibleInterface(widget);
}

// Collects the description changes assistive technology is told of.
std::set<QObject *> *g_descriptionChanges = nullptr;

void RecordUpdate(QAccessibleEvent *event)
{
    if (g_descriptionChanges && event->type() == QAccessible::DescriptionChanged)
        g_descriptionChanges->insert(event->object());
}

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void namesAndRoles_data();
    void namesAndRoles();
    void everyControlIsNamed();
    void highlightFollowsPlayAndReset();
    void aboutLinkSaysWhereItLeads();

private:
    QSet<int> Highlighted() const;

    std::unique_ptr<Form1> m_form;
    std::set<QObject *> m_changes;
};

void TestAccessibility::init()
{
    m_form = std::make_unique<Form1>();
    m_form->Show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    m_changes.clear();
    g_descriptionChanges = &m_changes;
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
        QCOMPARE(iface->text(QAccessible::Value), value);
        QVERIFY(iface->state().readOnly);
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

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
