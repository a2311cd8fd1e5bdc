// The About window as a user meets it: opened from the main window with
// its texts, closed by OK, Enter and Esc, centred on the screen; its link
// to the author's web page; and its system information button, against a
// registry held in memory and against this desktop's own registry.

#include "application.h"
#include "controlsupport.h"
#include "desktopregistry.h"
#include "form1.h"
#include "frmabout.h"
#include "memoryregistry.h"
#include "registry.h"
#include "runtimeerror.h"
#include "shell.h"
#include "urlrecorder.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>

using namespace runtime;

namespace {

const QByteArray kToolKey = QByteArrayLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO");
const QByteArray kToolValue = QByteArrayLiteral("PATH");
const QByteArray kFolderKey = QByteArrayLiteral("SOFTWARE\\Microsoft\\Shared Tools Location");
const QByteArray kFolderValue = QByteArrayLiteral("MSINFO");
const QString kUnavailable = QStringLiteral("System Information Is Unavailable At This Time");

// What GetKeyValue makes of a place.
enum Read { NotRead, IsRead, Raises };

// A registry place as a test row sets it up.
struct Place
{
    enum class Key { Missing, Readable, Unreadable };
    Key key = Key::Missing;
    Long type = REG_NONE;
    QByteArray data;
};

Place Missing()
{
    return {};
}

Place Value(Long type, const QByteArray &data)
{
    return {Place::Key::Readable, type, data};
}

Place Unreadable(const QByteArray &data)
{
    return {Place::Key::Unreadable, REG_SZ, data};
}

void SetUp(MemoryRegistry &registry, const QByteArray &key, const QByteArray &value, const Place &place)
{
    if (place.key == Place::Key::Missing)
        return;
    registry.SetValue(HKEY_LOCAL_MACHINE, key, value, place.type, place.data);
    // An ordinary user reads HKEY_LOCAL_MACHINE and may do nothing more;
    // a key that refuses even reading grants nothing.
    registry.AddKey(HKEY_LOCAL_MACHINE, key, place.key == Place::Key::Readable ? KEY_READ : 0);
}

bool WriteProgram(const QString &path, const QByteArray &body)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("#!/bin/sh\n" + body);
    file.close();
    return file.setPermissions(file.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeGroup
                               | QFileDevice::ExeOther);
}

// The path of a program stretched with "./" (and one extra "/" where the
// count is odd) to exactly the given length; it still names the program.
QString Stretched(const QString &program, int length)
{
    const QFileInfo info(program);
    const QString folder = info.absolutePath();
    const QString name = info.fileName();
    QString padding;
    int missing = length - static_cast<int>(folder.size() + 1 + name.size());
    if (missing % 2 != 0) {
        padding += QLatin1Char('/');
        --missing;
    }
    padding += QStringLiteral("./").repeated(missing / 2);
    return folder + QLatin1Char('/') + padding + name;
}

// Records the programs the launcher would start, starting none. Like the
// system it starts only an executable file; a bare name is looked for on
// PATH.
class LaunchRecorder
{
public:
    LaunchRecorder()
        : m_guard([this](const QString &program, qint64 *processId) {
            attempted << program;
            const QString found = program.contains(QLatin1Char('/')) ? program
                                                                     : QStandardPaths::findExecutable(program);
            const QFileInfo file(found);
            if (found.isEmpty() || !file.isFile() || !file.isExecutable())
                return false;
            started << program;
            *processId = 4242;
            return true;
        })
    {
    }
    LaunchRecorder(const LaunchRecorder &) = delete;
    LaunchRecorder &operator=(const LaunchRecorder &) = delete;

    QStringList attempted;
    QStringList started;

private:
    ScopedProgramStarter m_guard;
};

} // namespace

Q_DECLARE_METATYPE(Place)

// Watches for the runtime's message boxes while armed and closes each one
// with its OK button, as the user would, noting what it showed.
class MessageBoxWatcher : public QObject
{
    Q_OBJECT

public:
    struct Shown
    {
        QString title;
        QString text;
        QMessageBox::Icon icon;
        QList<QAbstractButton *> buttons;
        QAbstractButton *ok;
    };

    void Arm()
    {
        m_armed = true;
        QTimer::singleShot(0, this, &MessageBoxWatcher::Look);
    }
    void Disarm() { m_armed = false; }

    QList<Shown> shown;

private:
    void Look()
    {
        if (!m_armed)
            return;
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            shown.append({box->windowTitle(), box->text(), box->icon(), box->buttons(), box->button(QMessageBox::Ok)});
            if (QAbstractButton *ok = box->button(QMessageBox::Ok))
                QTest::mouseClick(ok, Qt::LeftButton);
            else
                box->reject();
        }
        // A second box would be caught as well.
        QTimer::singleShot(0, this, &MessageBoxWatcher::Look);
    }

    bool m_armed = false;
};

class TestAbout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void opensModalWithFreshTexts();
    void controls_data();
    void controls();
    void etchedSeparatorAndIcon();
    void closesThroughOk_data();
    void closesThroughOk();
    void opensCentred_data();
    void opensCentred();
    void clicksAfterUnloadAreDropped_data();
    void clicksAfterUnloadAreDropped();
    void linkOpensTheWebPage();
    void linkOpensOncePerDoubleClick_data();
    void linkOpensOncePerDoubleClick();

    void sysInfo_data();
    void sysInfo();
    void sysInfoOnThisDesktop();

private:
    // Opens the dialog from the main window's About button and runs the
    // action while it is open. The action is to close it; where it does
    // not, the dialog is closed with OK afterwards so the test goes on,
    // and the result says so.
    bool WhileOpen(const std::function<void(frmAbout &)> &action);
    QString Counter() const { return m_form->Text3->Text(); }
    // A click and Alt+O on the main window as the desktop delivers them,
    // through the window, where a modal dialog holds them back.
    void PlayThroughTheDesktop();

    std::unique_ptr<Form1> m_form;
    QTemporaryDir m_dir;
    QString m_tool;
    QString m_toolFolder;
    QString m_emptyFolder;
    qsizetype m_openKeys = 0;
};

void TestAbout::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_tool = m_dir.filePath(QStringLiteral("sysinfo-tool"));
    QVERIFY(WriteProgram(m_tool, "exit 0\n"));
    m_toolFolder = m_dir.filePath(QStringLiteral("Shared Tools"));
    m_emptyFolder = m_dir.filePath(QStringLiteral("Elsewhere"));
    QVERIFY(QDir().mkpath(m_toolFolder));
    QVERIFY(QDir().mkpath(m_emptyFolder));
    QVERIFY(WriteProgram(m_toolFolder + QStringLiteral("/MSINFO32.EXE"), "exit 0\n"));
}

void TestAbout::init()
{
    m_openKeys = OpenRegistryKeys();
    m_form = std::make_unique<Form1>();
    m_form->Show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
}

void TestAbout::cleanup()
{
    m_form.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Whatever a test opened in the registry is closed again.
    QCOMPARE(OpenRegistryKeys(), m_openKeys);
}

bool TestAbout::WhileOpen(const std::function<void(frmAbout &)> &action)
{
    bool found = false;
    bool closedByAction = false;
    QTimer::singleShot(0, this, [&] {
        auto *about = qobject_cast<frmAbout *>(QApplication::activeModalWidget());
        if (!about)
            return;
        found = true;
        QPointer<frmAbout> guard(about);
        // The user meets the dialog once the desktop has made it active.
        if (!QTest::qWaitForWindowActive(about))
            return;
        action(*about);
        closedByAction = !guard || !guard->isVisible();
        if (!closedByAction)
            QTest::mouseClick(guard->cmdOK, Qt::LeftButton);
    });
    QTest::mouseClick(m_form->Command2, Qt::LeftButton);
    return found && closedByAction;
}

void TestAbout::PlayThroughTheDesktop()
{
    QWindow *window = m_form->windowHandle();
    const QPoint play = m_form->Command1->mapTo(m_form.get(), m_form->Command1->rect().center());
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, play);
    QTest::keyClick(window, Qt::Key_O, Qt::AltModifier);
}

void TestAbout::opensModalWithFreshTexts()
{
    struct Seen
    {
        QString title;
        QString version;
        QString windowTitle;
        bool modal = false;
        bool okHasFocus = false;
        QString counterAfterPlay;
        Qt::WindowFlags flags;
        QSize size;
        QSize minimum;
        QSize maximum;
    };

    for (int opening = 1; opening <= 3; ++opening) {
        Seen seen;
        QPointer<frmAbout> dialog;
        QVERIFY(WhileOpen([&](frmAbout &about) {
            dialog = &about;
            seen.title = about.lblTitle->Caption();
            seen.version = about.lblVersion->Caption();
            seen.windowTitle = about.windowTitle();
            seen.modal = QApplication::activeModalWidget() == &about
                         && about.windowModality() == Qt::ApplicationModal;
            seen.okHasFocus = QApplication::focusWidget() == about.cmdOK;
            seen.flags = about.windowFlags();
            seen.size = about.size();
            seen.minimum = about.minimumSize();
            seen.maximum = about.maximumSize();
            PlayThroughTheDesktop();
            seen.counterAfterPlay = Counter();
            // What this opening changes must not outlive it.
            about.lblTitle->SetCaption(QStringLiteral("changed"));
            about.lblVersion->SetCaption(QStringLiteral("changed"));
            QTest::mouseClick(about.cmdOK, Qt::LeftButton);
        }));

        QCOMPARE(seen.title, QStringLiteral("Velmora"));
        QCOMPARE(seen.version, QStringLiteral("Version 2.0.0"));
        QCOMPARE(seen.version.size(), 13);
        QCOMPARE(seen.windowTitle, QStringLiteral("Hakkında..."));
        QVERIFY(seen.modal);
        QVERIFY(seen.okHasFocus);
        // The main window took neither the click nor the access key.
        QCOMPARE(seen.counterAfterPlay, QStringLiteral("0"));

        QVERIFY(!(seen.flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(seen.flags & Qt::WindowMaximizeButtonHint));
        // Its load deletes nothing from a dialog's menu (Move, Close): the
        // window keeps its Close.
        QVERIFY(seen.flags & Qt::WindowCloseButtonHint);
        // A dialog, which stands over its owner, also to an X11 window
        // manager (tst_x11_session); it keeps out of the task bar by its
        // state, not as a tool window.
        QCOMPARE(seen.flags & Qt::WindowType_Mask, Qt::WindowFlags(Qt::Dialog));
        QCOMPARE(seen.size, QSize(382, 237));
        QCOMPARE(seen.minimum, seen.size);
        QCOMPARE(seen.maximum, seen.size);

        // Closed means unloaded: the window is gone, and the main window
        // takes input again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!dialog);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        PlayThroughTheDesktop();
        QCOMPARE(Counter(), QStringLiteral("2"));
        m_form->Command4_Click();
    }
}

void TestAbout::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QColor>("color");

    // Twips / 15, rounded. A label without a colour of its own shows the
    // scheme's text colour.
    const QColor scheme = QApplication::palette().color(QPalette::WindowText);
    const QColor black(Qt::black);
    QTest::addRow("lblTitle") << "lblTitle" << "Velmora" << QRect(70, 16, 259, 32) << black;
    QTest::addRow("lblVersion") << "lblVersion" << "Version 2.0.0" << QRect(70, 52, 259, 15) << scheme;
    QTest::addRow("lblDescription") << "lblDescription" << "Orvandel tarafından programlanmıştır."
                                    << QRect(70, 77, 203, 15) << black;
    QTest::addRow("Label1") << "Label1" << "E-mail: orvandel@example.org" << QRect(70, 98, 169, 15) << scheme;
    QTest::addRow("Label2") << "Label2" << "Web Adres:" << QRect(70, 119, 57, 15) << scheme;
    QTest::addRow("Label3") << "Label3" << "https://www.example.org/orvandel/" << QRect(133, 119, 190, 15)
                            << QColor(Qt::blue);
    QTest::addRow("lblDisclaimer") << "lblDisclaimer" << "Dikkat: Bu programın dağıtılması tamamen serbesttir..."
                                   << QRect(17, 175, 244, 34) << black;
    QTest::addRow("cmdOK") << "cmdOK" << "&Tamam" << QRect(276, 175, 91, 23) << QColor();
    QTest::addRow("cmdSysInfo") << "cmdSysInfo" << "&Sistem Bilgisi" << QRect(277, 205, 90, 23) << QColor();
}

void TestAbout::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QRect, geometry);
    QFETCH(QColor, color);

    frmAbout about;
    about.Show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    QWidget *widget = about.findChild<QWidget *>(name);
    QVERIFY(widget);
    QCOMPARE(widget->parentWidget(), about.ClientArea());
    QCOMPARE(Control(widget).Get("Caption").toString(), caption);
    QCOMPARE(widget->geometry(), geometry);
    if (color.isValid())
        QCOMPARE(widget->palette().color(QPalette::WindowText), color);
    // No font of its own: the runtime's default, as every control has.
    QCOMPARE(widget->font(), DefaultFont());
    QCOMPARE(widget->testAttribute(Qt::WA_SetCursor), name == QLatin1String("Label3"));
    if (name == QLatin1String("Label3"))
        QCOMPARE(widget->cursor().shape(), Qt::UpArrowCursor);
    // Only the buttons take the focus.
    QCOMPARE(widget->focusPolicy() != Qt::NoFocus, qobject_cast<CommandButton *>(widget) != nullptr);
}

void TestAbout::etchedSeparatorAndIcon()
{
    frmAbout about;
    about.Show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));

    // Line1(1) grey at row 163 from x 6, Line1(0) white and two pixels
    // wide below it from x 7; both end before x 377.
    const QImage shown = about.grab().toImage();
    const QColor background = about.palette().color(QPalette::Window);
    const QColor grey(0x80, 0x80, 0x80);
    const QColor white(Qt::white);
    QCOMPARE(QColor(shown.pixel(200, 162)), background);
    QCOMPARE(QColor(shown.pixel(200, 163)), grey);
    QCOMPARE(QColor(shown.pixel(200, 164)), white);
    QCOMPARE(QColor(shown.pixel(200, 165)), white);
    QCOMPARE(QColor(shown.pixel(200, 166)), background);
    QCOMPARE(QColor(shown.pixel(6, 163)), grey);
    QCOMPARE(QColor(shown.pixel(6, 164)), background);
    QCOMPARE(QColor(shown.pixel(7, 164)), white);
    QCOMPARE(QColor(shown.pixel(376, 163)), grey);
    QCOMPARE(QColor(shown.pixel(377, 163)), background);
    QCOMPARE(about.Line1(0).BorderColor(), 0x00FFFFFF);
    QCOMPARE(about.Line1(1).BorderColor(), 0x00808080);
    QCOMPARE(about.Line1.LBound(), Integer(0));
    QCOMPARE(about.Line1.UBound(), Integer(1));
    // The lines let clicks through to the window.
    QVERIFY(about.Line1(0).testAttribute(Qt::WA_TransparentForMouseEvents));

    // The picture box fits the 32 x 32 icon inside its border and shows
    // the icon's own pixels.
    QCOMPARE(about.picIcon->geometry(), QRect(16, 16, 36, 36));
    const QImage icon = ProgramIcon().pixmap(32, 32).toImage();
    const QImage box = about.picIcon->grab().toImage();
    const QPoint inside = about.picIcon->contentsRect().topLeft();
    QCOMPARE(inside, QPoint(2, 2));
    int compared = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            if (qAlpha(icon.pixel(x, y)) != 255)
                continue;
            QCOMPARE(QColor(box.pixel(inside + QPoint(x, y))), QColor(icon.pixel(x, y)));
            ++compared;
        }
    }
    QVERIFY(compared > 500);
    QCOMPARE(about.windowIcon().availableSizes(), (QList<QSize>{QSize(32, 32), QSize(16, 16)}));
}

void TestAbout::closesThroughOk_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<int>("okClicks");
    QTest::addColumn<int>("sysInfoClicks");

    // One letter a key, sent to the control that has the focus: c a mouse
    // click on OK, e Esc, r Return, n Enter on the keypad, t Alt+T, b Tab.
    QTest::addRow("click") << "c" << true << 1 << 0;
    QTest::addRow("Esc") << "e" << true << 1 << 0;
    QTest::addRow("Return") << "r" << true << 1 << 0;
    QTest::addRow("Enter") << "n" << true << 1 << 0;
    QTest::addRow("Alt+T") << "t" << true << 1 << 0;
    // With the focus on the other button Enter presses that one, and Esc
    // still closes.
    QTest::addRow("Tab Return") << "br" << false << 0 << 1;
    QTest::addRow("Tab Esc") << "be" << true << 1 << 0;
}

void TestAbout::closesThroughOk()
{
    QFETCH(QString, keys);
    QFETCH(bool, closed);
    QFETCH(int, okClicks);
    QFETCH(int, sysInfoClicks);

    // The system information button finds a tool, so nothing else opens.
    MemoryRegistry registry;
    registry.SetValue(HKEY_LOCAL_MACHINE, kToolKey, kToolValue, REG_SZ, m_tool.toLatin1() + '\0');
    ScopedRegistryBackend scope(registry);
    LaunchRecorder launches;

    int ok = -1;
    int sysInfo = -1;
    MessageBoxWatcher watcher;
    const bool closedByKeys = WhileOpen([&](frmAbout &about) {
        QSignalSpy okSpy(about.cmdOK, &QAbstractButton::clicked);
        QSignalSpy sysInfoSpy(about.cmdSysInfo, &QAbstractButton::clicked);
        watcher.Arm();
        for (QChar key : keys) {
            QWidget *focus = QApplication::focusWidget();
            switch (key.toLatin1()) {
            case 'c':
                QTest::mouseClick(about.cmdOK, Qt::LeftButton);
                break;
            case 'e':
                QTest::keyClick(focus, Qt::Key_Escape);
                break;
            case 'r':
                QTest::keyClick(focus, Qt::Key_Return);
                break;
            case 'n':
                QTest::keyClick(focus, Qt::Key_Enter, Qt::KeypadModifier);
                break;
            case 't':
                QTest::keyClick(focus, Qt::Key_T, Qt::AltModifier);
                break;
            case 'b':
                QTest::keyClick(focus, Qt::Key_Tab);
                break;
            }
        }
        watcher.Disarm();
        ok = okSpy.count();
        sysInfo = sysInfoSpy.count();
    });

    QCOMPARE(closedByKeys, closed);
    QCOMPARE(ok, okClicks);
    QCOMPARE(sysInfo, sysInfoClicks);
    QCOMPARE(launches.started, QStringList(sysInfoClicks, m_tool));
    QCOMPARE(watcher.shown.size(), 0);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

void TestAbout::opensCentred_data()
{
    QTest::addColumn<QString>("corner");
    QTest::addRow("top left") << "top left";
    QTest::addRow("bottom right") << "bottom right";
    QTest::addRow("partly off screen") << "off";
}

void TestAbout::opensCentred()
{
    QFETCH(QString, corner);

    const QRect available = m_form->screen()->availableGeometry();
    const QSize mainSize = m_form->frameGeometry().size();
    if (corner == QLatin1String("top left"))
        m_form->move(available.topLeft());
    else if (corner == QLatin1String("bottom right"))
        m_form->move(available.bottomRight() - QPoint(mainSize.width(), mainSize.height()));
    else
        m_form->move(available.left() - mainSize.width() / 2, available.top() + 40);
    const QPoint mainCentre = m_form->frameGeometry().center();

    QPoint centre;
    QVERIFY(WhileOpen([&](frmAbout &about) {
        centre = about.frameGeometry().center();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    }));
    QVERIFY2(std::abs(centre.x() - available.center().x()) <= 1, qPrintable(QString::number(centre.x())));
    QVERIFY2(std::abs(centre.y() - available.center().y()) <= 1, qPrintable(QString::number(centre.y())));
    QVERIFY(mainCentre != available.center());
}

void TestAbout::clicksAfterUnloadAreDropped_data()
{
    QTest::addColumn<QString>("control");

    QTest::addRow("Sistem Bilgisi") << "cmdSysInfo";
    QTest::addRow("web link") << "Label3";
}

void TestAbout::clicksAfterUnloadAreDropped()
{
    QFETCH(QString, control);

    // Nothing to start and no page to open: a click that ran would show
    // the message or hand the desktop the address.
    MemoryRegistry registry;
    ScopedRegistryBackend scope(registry);
    LaunchRecorder launches;
    UrlRecorder recorder;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "Open");
    const auto unset = qScopeGuard([] { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); });
    MessageBoxWatcher watcher;

    // A click on OK and one on another control in the same pass, before
    // the unloaded window is gone (a quick second click, an assistive
    // technology's press): the second reaches a window the user no longer
    // sees, and does nothing.
    bool unloaded = false;
    QVERIFY(WhileOpen([&](frmAbout &about) {
        QTest::mouseClick(about.cmdOK, Qt::LeftButton);
        unloaded = !about.IsLoaded() && !about.isVisible();
        watcher.Arm();
        if (control == QLatin1String("cmdSysInfo"))
            about.cmdSysInfo->click();
        else
            about.Label3->Click();
        QCoreApplication::processEvents();
        watcher.Disarm();
    }));
    QVERIFY(unloaded);
    QCOMPARE(watcher.shown.size(), 0);
    QCOMPARE(launches.attempted, QStringList());
    QCOMPARE(recorder.opened, QList<QUrl>());

    // Opened again, the window takes the same click.
    QVERIFY(!WhileOpen([&](frmAbout &about) {
        watcher.Arm();
        if (control == QLatin1String("cmdSysInfo"))
            QTest::mouseClick(about.cmdSysInfo, Qt::LeftButton);
        else
            QTest::mouseClick(about.Label3, Qt::LeftButton);
        QCoreApplication::processEvents();
        watcher.Disarm();
    }));
    QCOMPARE(watcher.shown.size() + recorder.opened.size(), 1);
}

void TestAbout::linkOpensTheWebPage()
{
    UrlRecorder recorder;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "Open");
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &recorder, "Open");
    const auto unset = qScopeGuard([] {
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    });

    QList<QUrl> afterFirst;
    bool openAfterFirst = false;
    bool openAfterSecond = false;
    QString link;
    QString email;
    QVERIFY(!WhileOpen([&](frmAbout &about) {
        link = about.Label3->Caption();
        email = about.Label1->Caption();
        // Only the link opens anything.
        QTest::mouseClick(about.Label2, Qt::LeftButton);
        QTest::mouseClick(about.lblTitle, Qt::LeftButton);
        QTest::mouseClick(about.Label3, Qt::LeftButton);
        afterFirst = recorder.opened;
        openAfterFirst = about.isVisible();
        QTest::mouseClick(about.Label3, Qt::LeftButton);
        openAfterSecond = about.isVisible();
    }));

    const QUrl address(link);
    QVERIFY(address.isValid());
    QCOMPARE(address.host(), QStringLiteral("www.example.org"));
    QVERIFY(email.endsWith(QStringLiteral("@example.org")));
    QCOMPARE(afterFirst, QList<QUrl>{address});
    QCOMPARE(recorder.opened, (QList<QUrl>{address, address}));
    QVERIFY(openAfterFirst);
    QVERIFY(openAfterSecond);
}

void TestAbout::linkOpensOncePerDoubleClick_data()
{
    QTest::addColumn<QString>("gestures");
    QTest::addColumn<int>("opened");

    // One letter a mouse event or gesture on the link: c a click, d a
    // double-click as the desktop delivers it (press, release, press,
    // release in quick succession), and the events Qt makes of a
    // double-click one by one: p press, r release, b the double-click.
    QTest::addRow("double-click") << "d" << 1;
    QTest::addRow("its events one by one") << "prbr" << 1;
    QTest::addRow("two double-clicks") << "dd" << 2;
    QTest::addRow("click, double-click") << "cd" << 2;
    QTest::addRow("double-click, click") << "dc" << 2;
    QTest::addRow("two clicks") << "cc" << 2;
}

void TestAbout::linkOpensOncePerDoubleClick()
{
    QFETCH(QString, gestures);
    QFETCH(int, opened);

    UrlRecorder recorder;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "Open");
    const auto unset = qScopeGuard([] { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); });

    frmAbout about;
    about.Show();
    QVERIFY(QTest::qWaitForWindowActive(&about));
    QSignalSpy doubleClicks(about.Label3, &Label::doubleClicked);
    const QPoint onLink = about.Label3->rect().center();
    const QPoint inWindow = about.Label3->mapTo(&about, onLink);
    for (QChar gesture : gestures) {
        switch (gesture.toLatin1()) {
        case 'c':
            QTest::mouseClick(about.windowHandle(), Qt::LeftButton, {}, inWindow);
            break;
        case 'd':
            QTest::mouseDClick(about.windowHandle(), Qt::LeftButton, {}, inWindow);
            break;
        case 'p':
            QTest::mousePress(about.Label3, Qt::LeftButton, {}, onLink);
            break;
        case 'r':
            QTest::mouseRelease(about.Label3, Qt::LeftButton, {}, onLink);
            break;
        case 'b':
            QTest::mouseDClick(about.Label3, Qt::LeftButton, {}, onLink);
            break;
        }
    }
    const QUrl page(about.Label3->Caption());
    QCOMPARE(recorder.opened, QList<QUrl>(opened, page));
    QCOMPARE(doubleClicks.count(), int(gestures.count(QLatin1Char('d')) + gestures.count(QLatin1Char('b'))));
    QVERIFY(about.isVisible());
}

void TestAbout::sysInfo_data()
{
    QTest::addColumn<Place>("first");
    QTest::addColumn<Place>("second");
    QTest::addColumn<int>("read");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("started");
    QTest::addColumn<QStringList>("attempted");
    QTest::addColumn<QList<QByteArray>>("asked");

    const QByteArray tool = m_tool.toLatin1();
    const QByteArray folder = m_toolFolder.toLatin1();
    const QString inFolder = m_toolFolder + QStringLiteral("/MSINFO32.EXE");
    const Place withFile = Value(REG_SZ, folder + '\0');
    const QList<QByteArray> firstOnly = {kToolKey};
    const QList<QByteArray> both = {kToolKey, kFolderKey};
    // The 1024-byte buffer: a path of 1023 characters and its zero fit, a
    // path one longer does not.
    const QString longest = Stretched(m_tool, 1023);
    const QString tooLong = Stretched(m_tool, 1024);

    // The launches tried: the one started, or one that failed and led to
    // the message.
    QTest::addRow("sz with zero") << Value(REG_SZ, tool + '\0') << withFile << int(IsRead) << m_tool
                                  << QStringList{m_tool} << QStringList{m_tool} << firstOnly;
    QTest::addRow("sz without zero") << Value(REG_SZ, tool) << withFile << int(IsRead) << m_tool
                                     << QStringList{m_tool} << QStringList{m_tool} << firstOnly;
    QTest::addRow("1024 bytes") << Value(REG_SZ, longest.toLatin1() + '\0') << withFile << int(IsRead) << longest
                                << QStringList{longest} << QStringList{longest} << firstOnly;
    QTest::addRow("1025 bytes") << Value(REG_SZ, tooLong.toLatin1() + '\0') << withFile << int(NotRead)
                                << QString() << QStringList{inFolder} << QStringList{inFolder} << both;
    QTest::addRow("empty value") << Value(REG_SZ, {}) << withFile << int(Raises) << QString() << QStringList{}
                                 << QStringList{} << firstOnly;
    QTest::addRow("dword") << Value(REG_DWORD, QByteArray("\x01\x04\x00\x00", 4)) << withFile << int(IsRead)
                           << "&h041" << QStringList{} << QStringList{"&h041"} << firstOnly;
    // The empty path is refused before any launch is tried.
    QTest::addRow("binary") << Value(REG_BINARY, tool + '\0') << withFile << int(IsRead) << QString()
                            << QStringList{} << QStringList{} << firstOnly;
    QTest::addRow("no program") << Value(REG_SZ, m_dir.filePath(QStringLiteral("absent")).toLatin1() + '\0')
                                << withFile << int(IsRead) << m_dir.filePath(QStringLiteral("absent"))
                                << QStringList{} << QStringList{m_dir.filePath(QStringLiteral("absent"))} << firstOnly;
    QTest::addRow("folder with file") << Missing() << withFile << int(NotRead) << QString()
                                      << QStringList{inFolder} << QStringList{inFolder} << both;
    // The file is looked for first: nothing is even tried.
    QTest::addRow("folder without file") << Missing() << Value(REG_SZ, m_emptyFolder.toLatin1() + '\0')
                                         << int(NotRead) << QString() << QStringList{} << QStringList{} << both;
    QTest::addRow("neither") << Missing() << Missing() << int(NotRead) << QString() << QStringList{}
                             << QStringList{} << both;
    QTest::addRow("unreadable first") << Unreadable(tool + '\0') << withFile << int(NotRead) << QString()
                                      << QStringList{inFolder} << QStringList{inFolder} << both;
    QTest::addRow("unreadable both") << Unreadable(tool + '\0') << Unreadable(folder + '\0') << int(NotRead)
                                     << QString() << QStringList{} << QStringList{} << both;
}

void TestAbout::sysInfo()
{
    QFETCH(Place, first);
    QFETCH(Place, second);
    QFETCH(int, read);
    QFETCH(QString, value);
    QFETCH(QStringList, started);
    QFETCH(QStringList, attempted);
    QFETCH(QList<QByteArray>, asked);

    MemoryRegistry registry;
    SetUp(registry, kToolKey, kToolValue, first);
    SetUp(registry, kFolderKey, kFolderValue, second);
    ScopedRegistryBackend scope(registry);
    LaunchRecorder launches;

    frmAbout about;
    about.Show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));

    // The first place read on its own: what GetKeyValue makes of it.
    QString keyVal;
    int outcome = NotRead;
    try {
        outcome = about.GetKeyValue(HKEY_LOCAL_MACHINE, QString::fromLatin1(kToolKey), QString::fromLatin1(kToolValue),
                                    keyVal)
                      ? IsRead
                      : NotRead;
    } catch (const RuntimeError &error) {
        QCOMPARE(error.Number(), ErrorNumber::InvalidArgument);
        outcome = Raises;
    }
    QCOMPARE(outcome, read);
    QCOMPARE(keyVal, value);
    QCOMPARE(OpenRegistryKeys(), m_openKeys);

    // The click: what started, or the one message.
    const qsizetype askedBefore = registry.KeysAsked().size();
    MessageBoxWatcher watcher;
    watcher.Arm();
    QTest::mouseClick(about.cmdSysInfo, Qt::LeftButton);
    watcher.Disarm();

    QCOMPARE(launches.started, started);
    QCOMPARE(launches.attempted, attempted);
    QCOMPARE(registry.KeysAsked().mid(askedBefore), asked);
    QCOMPARE(watcher.shown.size(), started.isEmpty() ? 1 : 0);
    for (const MessageBoxWatcher::Shown &box : std::as_const(watcher.shown)) {
        QCOMPARE(box.title, QStringLiteral("Velmora"));
        QCOMPARE(box.text, kUnavailable);
        QCOMPARE(box.icon, QMessageBox::NoIcon);
        QCOMPARE(box.buttons.size(), 1);
        QVERIFY(box.ok);
    }
    QVERIFY(about.isVisible());
    QCOMPARE(OpenRegistryKeys(), m_openKeys);
}

void TestAbout::sysInfoOnThisDesktop()
{
    // Two folders on PATH: the first holds a tool the list prefers less
    // than the one in the second. Each writes its marker when started. The
    // second one's name holds a blank and quotes, which a launcher that
    // read the path as a command line would split or strip.
    QTemporaryDir earlier;
    QTemporaryDir laterParent;
    QVERIFY(earlier.isValid() && laterParent.isValid());
    const QDir later(laterParent.filePath(QStringLiteral("Tool's \"info\" folder")));
    QVERIFY(QDir().mkpath(later.path()));
    const QStringList &tools = DesktopRegistry::SystemInformationTools();
    QVERIFY(tools.size() >= 2);
    const QString lessPreferred = earlier.filePath(tools.last());
    const QString preferred = later.filePath(tools.at(1));
    const QString lessMarker = m_dir.filePath(QStringLiteral("less-preferred-ran"));
    const QString marker = m_dir.filePath(QStringLiteral("preferred-ran"));
    QVERIFY(WriteProgram(lessPreferred, "echo \"$0\" > '" + lessMarker.toLocal8Bit() + "'\n"));
    QVERIFY(WriteProgram(preferred, "echo \"$0 $#\" > '" + marker.toLocal8Bit() + "'\n"));

    const QByteArray originalPath = qgetenv("PATH");
    const auto restore = qScopeGuard([&] { qputenv("PATH", originalPath); });
    qputenv("PATH", (earlier.path() + QLatin1Char(':') + later.path()).toLocal8Bit());

    // The desktop grants read rights alone.
    Long key = 0;
    QCOMPARE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, QString::fromLatin1(kToolKey), 0, 0x2003F, key), ERROR_ACCESS_DENIED);
    QCOMPARE(key, 0);

    frmAbout about;
    about.Show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    MessageBoxWatcher watcher;
    watcher.Arm();
    QTest::mouseClick(about.cmdSysInfo, Qt::LeftButton);
    watcher.Disarm();
    QVERIFY(watcher.shown.isEmpty());
    QVERIFY(about.isVisible());
    // Started by its full path, without arguments.
    QTRY_VERIFY(QFile::exists(marker));
    QTRY_VERIFY(QFileInfo(marker).size() > 0);
    QFile written(marker);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll().trimmed(), (preferred + QStringLiteral(" 0")).toLocal8Bit());
    QVERIFY(!QFile::exists(lessMarker));
    QVERIFY(QFile::remove(marker));

    // Without those folders, and without any folder that holds a listed
    // tool on this machine, nothing is found.
    QStringList kept;
    for (const QString &folder : QString::fromLocal8Bit(originalPath).split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        bool holdsTool = false;
        for (const QString &tool : tools)
            holdsTool = holdsTool || QFileInfo::exists(folder + QLatin1Char('/') + tool);
        if (!holdsTool)
            kept << folder;
    }
    qputenv("PATH", kept.join(QLatin1Char(':')).toLocal8Bit());
    watcher.Arm();
    QTest::mouseClick(about.cmdSysInfo, Qt::LeftButton);
    watcher.Disarm();
    QCOMPARE(watcher.shown.size(), 1);
    QCOMPARE(watcher.shown.first().text, kUnavailable);
    QVERIFY(about.isVisible());
    QVERIFY(!QFile::exists(marker));
}

QTEST_MAIN(TestAbout)
#include "tst_about.moc"
