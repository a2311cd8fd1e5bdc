// Velmora in a real X server, driven as a user would: the built program is
// started under its own Xvfb, keys travel through the server (XTest), and
// what the window shows is read back from the server's pixels. The end of
// the session comes from a session manager speaking the X session
// management protocol, as the desktop's does.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>

#include <poll.h>

#ifdef VELMORA_SESSION_MANAGER
#include "sessionmanager.h"
#endif
#include "standinwindowmanager.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>

namespace {

// How long the program may take to do what a test waits for: the
// sanitizer build beside the rest of the suite on a busy machine takes
// seconds for what a user sees at once. Speed is measured in the
// benchmarks, not here.
constexpr int kDeadline = 20000;

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
const QString kMainTitle = QStringLiteral("Velmora");
const QString kAboutTitle = QStringLiteral("Hakkında...");

// Where the board box of number n shows its fill, in window pixels: inside
// its border, left of and above the digits.
QPoint FillPoint(int n)
{
    const int row = (n - 1) / 9;
    const int column = (n - 1) % 9;
    return {28 + 28 * column + 3, 35 + 28 * row + 3};
}

// The window's title as the desktop shows it: _NET_WM_NAME, in UTF-8, since
// the Turkish titles do not fit the Latin-1 of the old WM_NAME.
QString WindowName(Display *display, Window window)
{
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count, &remaining, &data)
            != Success
        || !data)
        return {};
    const QString result = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(count));
    XFree(data);
    return result;
}

// How long the window may take to place itself once its window manager
// tells it the frame after the window is on the screen: well inside the
// three seconds it waits for that word before it places itself without
// it, so a window that only places itself at the end of its wait misses it.
constexpr int kFrameHeardWithin = 2000;

// Where the client area of a window that size stands when the frame
// around it is in the middle of the screen.
QPoint CentredInFrame(QSize client, const QMargins &frame)
{
    const QSize whole = client.grownBy(frame);
    return {(kScreenWidth - whole.width()) / 2 + frame.left(), (kScreenHeight - whole.height()) / 2 + frame.top()};
}

// Places that differ by no more than a window manager's rounding.
bool Near(QPoint a, QPoint b)
{
    return std::abs(a.x() - b.x()) <= 2 && std::abs(a.y() - b.y()) <= 2;
}

} // namespace

class TestX11Session : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void aUserSession();
    void windowManagerIsToldWhatEachWindowOffers_data();
    void windowManagerIsToldWhatEachWindowOffers();
    void framesLearntAfterTheyAppear();
    void frameAskedOnlyWhereListed_data();
    void frameAskedOnlyWhereListed();
    void frameToldAfterTheMapHeardAtOnce();
    void secondStateImposedAskedBackToo_data();
    void secondStateImposedAskedBackToo();
    void borderOfAFrameWindowCounted();
    void frameAnsweredLateUsedByTheNextWindow();
    void silentWindowManagerNotAskedAgain();
    void keyboardComesBackAfterAbout();
    void windowDestroyedFromOutside();
    void drawWithoutItsLibrary();
    void aboutClosedFromOutside_data();
    void aboutClosedFromOutside();
    void aboutOpenedWhileNoWindowIsActive();
    void sessionEnd();
    void loadsNoPluginItDoesNotUse();
    void drawLibraryLoadedByTheFirstDraw();
    void programsItStartsHaveTheUsersEnvironment_data();
    void programsItStartsHaveTheUsersEnvironment();

private:
    // Waits for a top-level window of that name to map; 0 on time-out.
    Window WaitForMap(const QString &name, int milliseconds);
    bool WaitForUnmap(Window window, int milliseconds);
    void PressWithAlt(KeySym key);
    void Press(KeySym key);
    int CountCyanBoxes(Window window);
    // The colour of one pixel of a window, 0xRRGGBB.
    unsigned long PixelOf(Window window, QPoint at);
    // What a window manager sends for its close button or Alt+F4.
    void CloseFromDesktop(Window window);
    // Starts the built program on the test's X server, whatever platform
    // the caller's session has, with the extra variables given and without
    // those named to unset.
    void StartOnDisplay(QProcess &velmora, const QList<std::pair<QString, QString>> &extra = {},
                        const QStringList &unset = {});
    // Starts it under the test's stand-in window manager and waits for its
    // main window to map; 0 if it did not within 20 s.
    Window StartUnder(StandInWindowManager &wm, QProcess &velmora);
    // Starts it and waits for its main window to map; 0 if it did not
    // within 20 s.
    Window StartShown(QProcess &velmora);
    // Alt+K with the keyboard on the main window; the program ends with
    // status 0.
    void EndWithAltK(QProcess &velmora, Window main);
    // Alt+H with the keyboard on the main window; the About window, or 0
    // if none mapped in time.
    Window OpenAboutWithAltH(Window main);
    // Esc with the keyboard on the About window; whether it closed.
    bool CloseAboutWithEsc(Window about);
    // What a window manager says of itself on the root window: what it
    // supports and where the work area is. The test's own server has no
    // window manager; these stand in for the word of one.
    void SetRootAtoms(const char *property, const QList<const char *> &atoms);
    void SetCardinals(Window window, const char *property, const QList<long> &values);
    // The window's place on the screen.
    QPoint PlaceOf(Window window);
    // Whether the window is mapped and shown.
    bool Viewable(Window window);
    // The window's Motif hints: flags, functions, decorations.
    QList<unsigned long> MotifHints(Window window);
    // The names of the atoms a window's property lists.
    QStringList AtomNames(Window window, const char *property);

    QProcess m_xvfb;
    QString m_displayName;
    Display *m_display = nullptr;
};

void TestX11Session::initTestCase()
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        QSKIP("Xvfb is not installed; apt-get install xvfb to run this test");

    // The first display number nobody uses.
    int number = 90;
    while (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number))
           || QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
        ++number;
    m_displayName = QStringLiteral(":%1").arg(number);
    m_xvfb.start(xvfb, {m_displayName, QStringLiteral("-screen"), QStringLiteral("0"),
                        QStringLiteral("%1x%2x24").arg(kScreenWidth).arg(kScreenHeight),
                        QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    QVERIFY(m_xvfb.waitForStarted());
    // The server takes a moment to listen; the display is opened once.
    QTRY_VERIFY_WITH_TIMEOUT(m_display || (m_display = XOpenDisplay(m_displayName.toLatin1().constData())), kDeadline);
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    QVERIFY2(XTestQueryExtension(m_display, &eventBase, &errorBase, &major, &minor), "the X server lacks XTest");
    XSelectInput(m_display, DefaultRootWindow(m_display), SubstructureNotifyMask);
    XSync(m_display, False);
    // The windows the test reads come and go with the program: a request
    // on one that has gone fails and is answered with nothing, rather than
    // ending the test as Xlib's default handler would.
    XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
}

void TestX11Session::cleanup()
{
    // Whatever a test said in a window manager's name is taken back.
    for (const char *property : {"_NET_SUPPORTED", "_NET_WORKAREA"})
        XDeleteProperty(m_display, DefaultRootWindow(m_display), XInternAtom(m_display, property, False));
    // The windows of this test's program are no news to the next test.
    XSync(m_display, True);
}

void TestX11Session::cleanupTestCase()
{
    if (m_display)
        XCloseDisplay(m_display);
    if (m_xvfb.state() != QProcess::NotRunning) {
        m_xvfb.terminate();
        m_xvfb.waitForFinished(kDeadline);
    }
}

Window TestX11Session::WaitForMap(const QString &name, int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds) {
        while (XPending(m_display)) {
            XEvent event;
            XNextEvent(m_display, &event);
            if (event.type == MapNotify && WindowName(m_display, event.xmap.window) == name)
                return event.xmap.window;
        }
        pollfd connection{ConnectionNumber(m_display), POLLIN, 0};
        poll(&connection, 1, 50);
    }
    return 0;
}

bool TestX11Session::WaitForUnmap(Window window, int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds) {
        while (XPending(m_display)) {
            XEvent event;
            XNextEvent(m_display, &event);
            if ((event.type == UnmapNotify && event.xunmap.window == window)
                || (event.type == DestroyNotify && event.xdestroywindow.window == window))
                return true;
        }
        pollfd connection{ConnectionNumber(m_display), POLLIN, 0};
        poll(&connection, 1, 50);
    }
    return false;
}

void TestX11Session::Press(KeySym key)
{
    XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, key), True, CurrentTime);
    XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, key), False, CurrentTime);
    XSync(m_display, False);
}

void TestX11Session::PressWithAlt(KeySym key)
{
    const KeyCode alt = XKeysymToKeycode(m_display, XK_Alt_L);
    XTestFakeKeyEvent(m_display, alt, True, CurrentTime);
    Press(key);
    XTestFakeKeyEvent(m_display, alt, False, CurrentTime);
    XSync(m_display, False);
}

int TestX11Session::CountCyanBoxes(Window window)
{
    XImage *image = XGetImage(m_display, window, 0, 0, 302, 365, AllPlanes, ZPixmap);
    if (!image)
        return -1;
    int cyan = 0;
    for (int n = 1; n <= 49; ++n) {
        const QPoint at = FillPoint(n);
        const unsigned long pixel = XGetPixel(image, at.x(), at.y());
        cyan += (pixel & 0xFFFFFF) == 0x00FFFF;
    }
    XDestroyImage(image);
    return cyan;
}

unsigned long TestX11Session::PixelOf(Window window, QPoint at)
{
    XImage *image = XGetImage(m_display, window, at.x(), at.y(), 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return 0;
    const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel;
}

void TestX11Session::CloseFromDesktop(Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(m_display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(m_display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(m_display, window, False, NoEventMask, &event);
    XSync(m_display, False);
}

Window TestX11Session::StartUnder(StandInWindowManager &wm, QProcess &velmora)
{
    StartOnDisplay(velmora);
    if (!velmora.waitForStarted()
        || !wm.PumpUntil([&] { return wm.LastMapOf(kMainTitle).has_value(); }, kDeadline))
        return 0;
    return wm.LastMapOf(kMainTitle)->window;
}

void TestX11Session::StartOnDisplay(QProcess &velmora, const QList<std::pair<QString, QString>> &extra,
                                    const QStringList &unset)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_displayName);
    for (const auto &[name, value] : extra)
        environment.insert(name, value);
    for (const QString &name : unset)
        environment.remove(name);
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    velmora.setProcessEnvironment(environment);
    velmora.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    velmora.start(QStringLiteral(VELMORA_BINARY), {});
}

Window TestX11Session::StartShown(QProcess &velmora)
{
    StartOnDisplay(velmora);
    if (!velmora.waitForStarted())
        return 0;
    return WaitForMap(kMainTitle, kDeadline);
}

void TestX11Session::EndWithAltK(QProcess &velmora, Window main)
{
    XSetInputFocus(m_display, main, RevertToParent, CurrentTime);
    XSync(m_display, False);
    PressWithAlt(XK_k);
    QVERIFY2(velmora.waitForFinished(kDeadline), "Alt+K did not end the program within 20 s");
    QCOMPARE(velmora.exitStatus(), QProcess::NormalExit);
    QCOMPARE(velmora.exitCode(), 0);
}

Window TestX11Session::OpenAboutWithAltH(Window main)
{
    XSetInputFocus(m_display, main, RevertToParent, CurrentTime);
    XSync(m_display, False);
    PressWithAlt(XK_h);
    return WaitForMap(kAboutTitle, kDeadline);
}

bool TestX11Session::CloseAboutWithEsc(Window about)
{
    XSetInputFocus(m_display, about, RevertToParent, CurrentTime);
    XSync(m_display, False);
    Press(XK_Escape);
    return WaitForUnmap(about, kDeadline);
}

void TestX11Session::SetRootAtoms(const char *property, const QList<const char *> &atoms)
{
    QList<Atom> values;
    for (const char *name : atoms)
        values.append(XInternAtom(m_display, name, False));
    XChangeProperty(m_display, DefaultRootWindow(m_display), XInternAtom(m_display, property, False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char *>(values.constData()),
                    static_cast<int>(values.size()));
    XSync(m_display, False);
}

void TestX11Session::SetCardinals(Window window, const char *property, const QList<long> &values)
{
    XChangeProperty(m_display, window, XInternAtom(m_display, property, False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(values.constData()), static_cast<int>(values.size()));
    XSync(m_display, False);
}

QPoint TestX11Session::PlaceOf(Window window)
{
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(m_display, window, DefaultRootWindow(m_display), 0, 0, &x, &y, &child);
    return {x, y};
}

bool TestX11Session::Viewable(Window window)
{
    XWindowAttributes attributes{};
    return XGetWindowAttributes(m_display, window, &attributes) && attributes.map_state == IsViewable;
}

QList<unsigned long> TestX11Session::MotifHints(Window window)
{
    const Atom motifHints = XInternAtom(m_display, "_MOTIF_WM_HINTS", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char *data = nullptr;
    QList<unsigned long> hints;
    if (XGetWindowProperty(m_display, window, motifHints, 0, 5, False, AnyPropertyType, &type, &format, &count,
                           &remaining, &data)
            == Success
        && data && format == 32 && count >= 3) {
        const auto *values = reinterpret_cast<const unsigned long *>(data);
        hints = {values[0], values[1], values[2]};
    }
    if (data)
        XFree(data);
    return hints;
}

QStringList TestX11Session::AtomNames(Window window, const char *property)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char *data = nullptr;
    QStringList names;
    if (XGetWindowProperty(m_display, window, XInternAtom(m_display, property, False), 0, 1024, False, XA_ATOM, &type,
                           &format, &count, &remaining, &data)
            == Success
        && data && format == 32) {
        const auto *atoms = reinterpret_cast<const Atom *>(data);
        for (unsigned long i = 0; i < count; ++i) {
            char *name = XGetAtomName(m_display, atoms[i]);
            names.append(QString::fromLatin1(name));
            XFree(name);
        }
    }
    if (data)
        XFree(data);
    return names;
}

void TestX11Session::aUserSession()
{
    // The window maps, 302 x 365, in the middle of
    // the screen.
    QProcess velmora;
    const Window main = StartShown(velmora);
    QVERIFY2(main, "the Velmora window did not map within 20 s");
    XWindowAttributes attributes;
    QVERIFY(XGetWindowAttributes(m_display, main, &attributes));
    QCOMPARE(attributes.width, 302);
    QCOMPARE(attributes.height, 365);
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(m_display, main, DefaultRootWindow(m_display), 0, 0, &x, &y, &child);
    QVERIFY(std::abs(x - (kScreenWidth - 302) / 2) <= 1);
    QVERIFY(std::abs(y - (kScreenHeight - 365) / 2) <= 1);

    // The window manager is told: no close, no maximise.
    const Atom motifHints = XInternAtom(m_display, "_MOTIF_WM_HINTS", True);
    QVERIFY(motifHints != None);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char *data = nullptr;
    QCOMPARE(XGetWindowProperty(m_display, main, motifHints, 0, 5, False, AnyPropertyType, &type, &format, &count,
                                &remaining, &data),
             Success);
    QVERIFY(data && count >= 3);
    const auto *hints = reinterpret_cast<const unsigned long *>(data);
    constexpr unsigned long kFunctionsGiven = 1, kFunctionAll = 1, kFunctionMaximize = 16, kFunctionClose = 32;
    QVERIFY(hints[0] & kFunctionsGiven);
    QVERIFY(!(hints[1] & (kFunctionAll | kFunctionClose | kFunctionMaximize)));
    XFree(data);

    XSetInputFocus(m_display, main, RevertToParent, CurrentTime);
    XSync(m_display, False);
    QTRY_COMPARE_WITH_TIMEOUT(CountCyanBoxes(main), 0, kDeadline);

    PressWithAlt(XK_o);
    QTRY_COMPARE_WITH_TIMEOUT(CountCyanBoxes(main), 6, kDeadline);
    PressWithAlt(XK_s);
    QTRY_COMPARE_WITH_TIMEOUT(CountCyanBoxes(main), 0, kDeadline);

    const Window about = OpenAboutWithAltH(main);
    QVERIFY2(about, "Alt+H opened no About window");
    QVERIFY2(CloseAboutWithEsc(about), "Esc did not close the About window");

    EndWithAltK(velmora, main);
}

void TestX11Session::windowManagerIsToldWhatEachWindowOffers_data()
{
    QTest::addColumn<bool>("about");
    QTest::addColumn<unsigned long>("functions");
    QTest::addColumn<unsigned long>("buttons");
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("inTaskbar");

    // Motif: functions move 4, minimise 8, maximise 16, close 32, resize 2;
    // decorations minimise 32, maximise 64. Neither window can be resized
    // or maximised by the window manager; the main window, without its
    // Close item, cannot be closed. The About window keeps its Close, cannot
    // be minimised, and is a modal dialog out of the task bar.
    QTest::addRow("main window") << false << 4ul + 8 << 32ul << QStringLiteral("_NET_WM_WINDOW_TYPE_NORMAL") << true;
    QTest::addRow("About window") << true << 4ul + 32 << 0ul << QStringLiteral("_NET_WM_WINDOW_TYPE_DIALOG") << false;
}

void TestX11Session::windowManagerIsToldWhatEachWindowOffers()
{
    QFETCH(bool, about);
    QFETCH(unsigned long, functions);
    QFETCH(unsigned long, buttons);
    QFETCH(QString, type);
    QFETCH(bool, inTaskbar);

    QProcess velmora;
    const Window main = StartShown(velmora);
    QVERIFY2(main, "the Velmora window did not map within 20 s");
    Window window = main;
    if (about) {
        window = OpenAboutWithAltH(main);
        QVERIFY2(window, "Alt+H opened no About window");
    }

    const QList<unsigned long> hints = MotifHints(window);
    QCOMPARE(hints.size(), 3);
    constexpr unsigned long kFunctionsGiven = 1, kDecorationsGiven = 2;
    constexpr unsigned long kBorder = 2, kTitle = 8, kMenu = 16, kButtons = 32 + 64;
    QCOMPARE(hints[0] & (kFunctionsGiven | kDecorationsGiven), kFunctionsGiven | kDecorationsGiven);
    QCOMPARE(hints[1], functions);
    // A frame with a title and the window menu, whatever buttons the window
    // offers: the menu is where a keyboard user moves the window.
    QCOMPARE(hints[2] & (kBorder | kTitle | kMenu), kBorder | kTitle | kMenu);
    QCOMPARE(hints[2] & kButtons, buttons);
    QCOMPARE(AtomNames(window, "_NET_WM_WINDOW_TYPE").value(0), type);
    QCOMPARE(!AtomNames(window, "_NET_WM_STATE").contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR")), inTaskbar);
    QCOMPARE(AtomNames(window, "_NET_WM_STATE").contains(QStringLiteral("_NET_WM_STATE_MODAL")), about);

    if (about)
        QVERIFY2(CloseAboutWithEsc(window), "Esc did not close the About window");
    EndWithAltK(velmora, main);
}

void TestX11Session::framesLearntAfterTheyAppear()
{
    // A window manager as fluxbox is: it lists the request for the frame
    // in advance but never answers it, keeps a strip of the screen for its
    // toolbar out of the work area, and frames each window where it
    // stands, saying so only in the window's _NET_FRAME_EXTENTS.
    SetRootAtoms("_NET_SUPPORTED", {"_NET_REQUEST_FRAME_EXTENTS", "_NET_FRAME_EXTENTS", "_NET_WORKAREA"});
    const QRect workArea(0, 0, kScreenWidth, kScreenHeight - 20);
    SetCardinals(DefaultRootWindow(m_display), "_NET_WORKAREA",
                 {workArea.x(), workArea.y(), workArea.width(), workArea.height()});
    const QMargins frame(1, 20, 1, 1);
    const auto centred = [&](QSize client) {
        const QSize whole = client.grownBy(frame);
        return QPoint(workArea.x() + (workArea.width() - whole.width()) / 2 + frame.left(),
                      workArea.y() + (workArea.height() - whole.height()) / 2 + frame.top());
    };
    const auto near = [](QPoint a, QPoint b) { return std::abs(a.x() - b.x()) <= 2 && std::abs(a.y() - b.y()) <= 2; };
    const auto frameIt = [&](Window window) {
        SetCardinals(window, "_NET_FRAME_EXTENTS", {frame.left(), frame.right(), frame.top(), frame.bottom()});
    };
    const auto sizeOf = [&](Window window) {
        XWindowAttributes attributes{};
        XGetWindowAttributes(m_display, window, &attributes);
        return QSize(attributes.width, attributes.height);
    };

    QProcess velmora;
    const Window main = StartShown(velmora);
    QVERIFY2(main, "the Velmora window did not map within 20 s");
    frameIt(main);
    // The main window, framed after it mapped, stands with its frame in
    // the middle of the work area.
    const QPoint mainTarget = centred(sizeOf(main));
    QTRY_VERIFY2_WITH_TIMEOUT(near(PlaceOf(main), mainTarget),
                              qPrintable(QStringLiteral("the main window stands at %1,%2, not at %3,%4")
                                             .arg(PlaceOf(main).x())
                                             .arg(PlaceOf(main).y())
                                             .arg(mainTarget.x())
                                             .arg(mainTarget.y())),
                              kDeadline);

    // The About window is placed with the frame the window manager put
    // around the main window: in the middle from its first picture.
    const Window about = OpenAboutWithAltH(main);
    QVERIFY2(about, "Alt+H opened no About window");
    const QPoint aboutTarget = centred(sizeOf(about));
    const QPoint first = PlaceOf(about);
    QVERIFY2(near(first, aboutTarget), qPrintable(QStringLiteral("the About window maps at %1,%2, not at %3,%4")
                                                      .arg(first.x())
                                                      .arg(first.y())
                                                      .arg(aboutTarget.x())
                                                      .arg(aboutTarget.y())));
    frameIt(about);
    QVERIFY2(CloseAboutWithEsc(about), "Esc did not close the About window");
    EndWithAltK(velmora, main);
}

void TestX11Session::frameAskedOnlyWhereListed_data()
{
    QTest::addColumn<bool>("listed");

    QTest::addRow("request not listed") << false;
    QTest::addRow("request listed, never answered") << true;
}

void TestX11Session::frameAskedOnlyWhereListed()
{
    // The test is the window manager here: it takes the program's requests
    // (SubstructureRedirect on the root), maps what asks to be mapped,
    // carries out moves, and never answers a request for the frame.
    QFETCH(bool, listed);
    if (listed)
        SetRootAtoms("_NET_SUPPORTED", {"_NET_REQUEST_FRAME_EXTENTS", "_NET_FRAME_EXTENTS"});
    else
        SetRootAtoms("_NET_SUPPORTED", {"_NET_FRAME_EXTENTS"});
    Display *wm = XOpenDisplay(m_displayName.toLatin1().constData());
    QVERIFY(wm);
    const auto closeWm = qScopeGuard([wm] { XCloseDisplay(wm); });
    XSelectInput(wm, DefaultRootWindow(wm), SubstructureRedirectMask | SubstructureNotifyMask);
    XSync(wm, False);
    const Atom request = XInternAtom(wm, "_NET_REQUEST_FRAME_EXTENTS", False);

    QProcess velmora;
    StartOnDisplay(velmora);
    QVERIFY(velmora.waitForStarted());
    QElapsedTimer clock;
    clock.start();
    std::optional<qint64> askedAt, mappedAt;
    QHash<Window, qint64> createdAt;
    Window main = 0;
    while (!mappedAt && clock.elapsed() < kDeadline) {
        while (XPending(wm)) {
            XEvent event;
            XNextEvent(wm, &event);
            if (event.type == CreateNotify)
                createdAt.insert(event.xcreatewindow.window, clock.elapsed());
            else if (event.type == ClientMessage && event.xclient.message_type == request && !askedAt)
                askedAt = clock.elapsed();
            else if (event.type == ConfigureRequest) {
                XWindowChanges changes{};
                changes.x = event.xconfigurerequest.x;
                changes.y = event.xconfigurerequest.y;
                changes.width = event.xconfigurerequest.width;
                changes.height = event.xconfigurerequest.height;
                XConfigureWindow(wm, event.xconfigurerequest.window,
                                 event.xconfigurerequest.value_mask & (CWX | CWY | CWWidth | CWHeight), &changes);
            } else if (event.type == MapRequest && WindowName(wm, event.xmaprequest.window) == kMainTitle) {
                main = event.xmaprequest.window;
                mappedAt = clock.elapsed();
                XMapWindow(wm, main);
            }
        }
        XSync(wm, False);
        pollfd connection{ConnectionNumber(wm), POLLIN, 0};
        poll(&connection, 1, 20);
    }
    QVERIFY2(mappedAt, "the program asked for no map within 10 s");
    if (!listed) {
        QVERIFY2(!askedAt, "the program asked for its frame of a window manager that does not answer such a request");
    } else {
        QVERIFY2(askedAt, "the program did not ask for its frame");
        // From the moment its window exists to its map, the program waits
        // for nothing: held for the answer, it would wait a second or
        // more (half a second leaves room for a busy machine).
        QVERIFY(createdAt.contains(main));
        QVERIFY2(*mappedAt - createdAt.value(main) < 500,
                 qPrintable(QStringLiteral("the first show waited %1 ms for an answer that never came")
                                .arg(*mappedAt - createdAt.value(main))));
    }
    XSync(wm, False);
    QTRY_VERIFY_WITH_TIMEOUT(WindowName(m_display, main) == kMainTitle, kDeadline);
    EndWithAltK(velmora, main);
}

void TestX11Session::frameToldAfterTheMapHeardAtOnce()
{
    // A window manager that tells each window its frame, but only once the
    // window is on the screen: the window places itself again as soon as
    // it is told, not when it would have stopped waiting for the frame.
    StandInWindowManager wm(m_displayName);
    QVERIFY(wm.Connection());
    wm.Supports({"_NET_FRAME_EXTENTS"});
    QProcess velmora;
    const Window main = StartUnder(wm, velmora);
    QVERIFY2(main, "the Velmora window did not map within 20 s");
    // Painted: the program has seen its window on the screen, unframed.
    QVERIFY2(wm.PumpUntil([&] { return PixelOf(main, FillPoint(1)) == 0xFFFFFFul; }, kDeadline),
             "the Velmora window showed nothing within 20 s");
    const QMargins frame(4, 30, 4, 4);
    const QPoint target = CentredInFrame(QSize(302, 365), frame);
    QVERIFY2(PlaceOf(main) != target, "the window stood framed in the middle before it knew its frame");

    wm.TellFrame(main, frame);
    QVERIFY2(wm.PumpUntil([&] { return Near(PlaceOf(main), target); }, kFrameHeardWithin),
             qPrintable(QStringLiteral("%1 ms after its frame was told, the window stands at %2,%3, not at %4,%5")
                            .arg(kFrameHeardWithin)
                            .arg(PlaceOf(main).x())
                            .arg(PlaceOf(main).y())
                            .arg(target.x())
                            .arg(target.y())));
    EndWithAltK(velmora, main);
}

void TestX11Session::secondStateImposedAskedBackToo_data()
{
    QTest::addColumn<QStringList>("first");
    QTest::addColumn<QStringList>("second");

    const QStringList maximised{QStringLiteral("_NET_WM_STATE_MAXIMIZED_VERT"),
                                QStringLiteral("_NET_WM_STATE_MAXIMIZED_HORZ")};
    const QStringList fullScreen{QStringLiteral("_NET_WM_STATE_FULLSCREEN")};
    QTest::addRow("maximised, then full screen") << maximised << fullScreen;
    QTest::addRow("full screen, then maximised") << fullScreen << maximised;
}

void TestX11Session::secondStateImposedAskedBackToo()
{
    // A window manager that imposes a state the main window does not offer
    // and keeps it whatever the window asks, then imposes another one while
    // the first still stands: the window asks that one back too.
    QFETCH(QStringList, first);
    QFETCH(QStringList, second);
    StandInWindowManager wm(m_displayName);
    QVERIFY(wm.Connection());
    wm.Supports({"_NET_WM_STATE", "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ",
                 "_NET_WM_STATE_FULLSCREEN"});
    QProcess velmora;
    const Window main = StartUnder(wm, velmora);
    QVERIFY2(main, "the Velmora window did not map within 20 s");
    QVERIFY2(wm.PumpUntil([&] { return PixelOf(main, FillPoint(1)) == 0xFFFFFFul; }, kDeadline),
             "the Velmora window showed nothing within 20 s");

    Display *wmDisplay = wm.Connection();
    const auto impose = [&](const QStringList &states) {
        QList<Atom> atoms;
        for (const QString &state : states)
            atoms.append(XInternAtom(wmDisplay, qPrintable(state), False));
        XChangeProperty(wmDisplay, main, XInternAtom(wmDisplay, "_NET_WM_STATE", False), XA_ATOM, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char *>(atoms.constData()),
                        static_cast<int>(atoms.size()));
        XSync(wmDisplay, False);
    };
    // Whether the window has asked, since that many requests, to have the
    // states removed.
    const auto askedBack = [&](qsizetype since, const QStringList &states) {
        const auto &requests = wm.StateRequests();
        for (qsizetype i = since; i < requests.size(); ++i)
            if (requests.at(i).window == main && requests.at(i).action == 0
                && requests.at(i).states.contains(states.first()))
                return true;
        return false;
    };

    impose(first);
    QVERIFY2(wm.PumpUntil([&] { return askedBack(0, first); }, kDeadline),
             qPrintable(QStringLiteral("the window did not ask to leave %1").arg(first.join(QLatin1Char(' ')))));
    const qsizetype since = wm.StateRequests().size();
    impose(first + second);
    QVERIFY2(wm.PumpUntil([&] { return askedBack(since, second); }, kDeadline),
             qPrintable(QStringLiteral("imposed while %1 stood, %2 was not asked back")
                            .arg(first.join(QLatin1Char(' ')), second.join(QLatin1Char(' ')))));

    // The window manager gives in; the window is on the screen again if it
    // had withdrawn itself meanwhile.
    impose({});
    QVERIFY2(wm.PumpUntil([&] { return Viewable(main); }, kDeadline), "the window did not come back");
    EndWithAltK(velmora, main);
}

void TestX11Session::borderOfAFrameWindowCounted()
{
    // A window manager of the old kind, as twm is: no EWMH at all, and each
    // window put into a frame window of its own, with a title and a wide
    // border. The window reads its frame from the X server's tree, border
    // included, and stands with all of it in the middle of the screen.
    StandInWindowManager wm(m_displayName);
    QVERIFY(wm.Connection());
    constexpr int kBorder = 12;
    wm.FrameWindows(kBorder, QMargins(2, 24, 2, 2));
    QProcess velmora;
    const Window main = StartUnder(wm, velmora);
    QVERIFY2(main, "the Velmora window did not map within 20 s");
    const auto centred = [&] {
        const QRect outer = wm.OuterRect(main);
        return Near(outer.topLeft(), QPoint((kScreenWidth - outer.width()) / 2, (kScreenHeight - outer.height()) / 2));
    };
    QVERIFY2(wm.PumpUntil(centred, kDeadline),
             qPrintable(QStringLiteral("the frame, border included, stands at %1,%2, %3 x %4")
                            .arg(wm.OuterRect(main).x())
                            .arg(wm.OuterRect(main).y())
                            .arg(wm.OuterRect(main).width())
                            .arg(wm.OuterRect(main).height())));
    EndWithAltK(velmora, main);
}

void TestX11Session::frameAnsweredLateUsedByTheNextWindow()
{
    // A window manager that answers the request for the frame, about 10 ms
    // after it: once the program has had one answer, the About window waits
    // for its own and opens with its frame in the middle from its first
    // picture. Its frame is another than the main window's, so a window
    // placed with the main window's frame would stand elsewhere.
    StandInWindowManager wm(m_displayName);
    QVERIFY(wm.Connection());
    wm.Supports({"_NET_REQUEST_FRAME_EXTENTS", "_NET_FRAME_EXTENTS"});
    const QMargins mainFrame(6, 40, 6, 6);
    const QMargins dialogFrame(1, 10, 1, 1);
    Window main = 0;
    // The frames it will put around the windows: the main window's around
    // every window that asks before the main window is on the screen.
    wm.AnswerFrameRequests([&](Window) { return main ? dialogFrame : mainFrame; }, 10);
    QProcess velmora;
    main = StartUnder(wm, velmora);
    QVERIFY2(main, "the Velmora window did not map within 20 s");
    wm.TellFrame(main, mainFrame);
    QVERIFY2(wm.PumpUntil([&] { return Near(PlaceOf(main), CentredInFrame(QSize(302, 365), mainFrame)); }, kDeadline),
             "the main window did not stand framed in the middle");

    XSetInputFocus(m_display, main, RevertToParent, CurrentTime);
    XSync(m_display, False);
    PressWithAlt(XK_h);
    QVERIFY2(wm.PumpUntil([&] { return wm.LastMapOf(kAboutTitle).has_value(); }, kDeadline),
             "Alt+H opened no About window");
    const StandInWindowManager::Mapped about = *wm.LastMapOf(kAboutTitle);
    XWindowAttributes attributes{};
    QVERIFY(XGetWindowAttributes(m_display, about.window, &attributes));
    const QPoint target = CentredInFrame(QSize(attributes.width, attributes.height), dialogFrame);
    QVERIFY2(Near(about.place, target), qPrintable(QStringLiteral("the About window maps at %1,%2, not at %3,%4")
                                                       .arg(about.place.x())
                                                       .arg(about.place.y())
                                                       .arg(target.x())
                                                       .arg(target.y())));
    QVERIFY2(CloseAboutWithEsc(about.window), "Esc did not close the About window");
    EndWithAltK(velmora, main);
}

void TestX11Session::silentWindowManagerNotAskedAgain()
{
    // A window manager that answers the request for the frame at first and
    // then falls silent: the window that asked in vain waited for it once;
    // the next one does not ask at all.
    StandInWindowManager wm(m_displayName);
    QVERIFY(wm.Connection());
    wm.Supports({"_NET_REQUEST_FRAME_EXTENTS", "_NET_FRAME_EXTENTS"});
    const QMargins frame(4, 30, 4, 4);
    wm.AnswerFrameRequests([&](Window) { return frame; }, 0);
    QProcess velmora;
    const Window main = StartUnder(wm, velmora);
    QVERIFY2(main, "the Velmora window did not map within 20 s");
    wm.TellFrame(main, frame);
    QVERIFY2(wm.PumpUntil([&] { return Near(PlaceOf(main), CentredInFrame(QSize(302, 365), frame)); }, kDeadline),
             "the main window did not stand framed in the middle");
    QVERIFY2(!wm.FrameRequests().isEmpty(), "the program asked for no frame");
    wm.AnswerFrameRequests({}, 0);

    const auto openAbout = [&](qsizetype opened) -> Window {
        XSetInputFocus(m_display, main, RevertToParent, CurrentTime);
        XSync(m_display, False);
        PressWithAlt(XK_h);
        const auto abouts = [&] {
            return std::count_if(wm.Maps().cbegin(), wm.Maps().cend(),
                                 [](const StandInWindowManager::Mapped &map) { return map.name == kAboutTitle; });
        };
        return wm.PumpUntil([&] { return abouts() > opened; }, kDeadline) ? wm.LastMapOf(kAboutTitle)->window : 0;
    };
    const auto close = [&](Window about) {
        XSetInputFocus(m_display, about, RevertToParent, CurrentTime);
        XSync(m_display, False);
        Press(XK_Escape);
        return wm.PumpUntil([&] { return !Viewable(about); }, kDeadline);
    };
    const Window first = openAbout(0);
    QVERIFY2(first, "Alt+H opened no About window");
    QVERIFY2(wm.FrameRequests().contains(first), "the About window did not ask a window manager that had answered");
    QVERIFY2(close(first), "Esc did not close the About window");
    const Window second = openAbout(1);
    QVERIFY2(second, "Alt+H opened no second About window");
    QVERIFY2(!wm.FrameRequests().contains(second), "the window manager that fell silent was asked again");
    QVERIFY2(close(second), "Esc did not close the About window");
    EndWithAltK(velmora, main);
}

void TestX11Session::windowDestroyedFromOutside()
{
    // Another program destroys the main window (xdotool windowclose, a
    // window manager's kill): the program cannot go on without it and ends
    // as Exit ends it.
    QProcess velmora;
    const Window main = StartShown(velmora);
    QVERIFY2(main, "the Velmora window did not map within 20 s");
    XDestroyWindow(m_display, main);
    XSync(m_display, False);
    QVERIFY2(velmora.waitForFinished(kDeadline), "the program went on without its window");
    QCOMPARE(velmora.exitStatus(), QProcess::NormalExit);
    QCOMPARE(velmora.exitCode(), 0);
}

void TestX11Session::drawWithoutItsLibrary()
{
    // A broken installation: the cryptographic library the draw needs is
    // there under its name but cannot be loaded. The window still opens
    // (the library is loaded on the first draw); the first Play shows the
    // runtime's message for a fatal error, a window the user sees even
    // when started from the menu, and the program ends with status 1
    // once it is read, instead of aborting.
    QTemporaryDir libraries;
    QVERIFY(libraries.isValid());
    QFile broken(libraries.filePath(QStringLiteral(VELMORA_SODIUM_SONAME)));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("not a library\n");
    broken.close();

    QProcess velmora;
    StartOnDisplay(velmora, {{QStringLiteral("LD_LIBRARY_PATH"), libraries.path()}});
    QVERIFY(velmora.waitForStarted());
    const Window main = WaitForMap(kMainTitle, kDeadline);
    QVERIFY2(main, "the Velmora window did not map within 20 s");
    XSetInputFocus(m_display, main, RevertToParent, CurrentTime);
    XSync(m_display, False);
    PressWithAlt(XK_o);
    // The message box bears the program's title, as the main window does.
    const Window message = WaitForMap(kMainTitle, kDeadline);
    QVERIFY2(message, "the first Play showed no message");
    QVERIFY2(velmora.state() == QProcess::Running, "the program ended before the message was read");
    XSetInputFocus(m_display, message, RevertToParent, CurrentTime);
    XSync(m_display, False);
    Press(XK_Return);
    QVERIFY2(velmora.waitForFinished(kDeadline), "the program went on after the message");
    QCOMPARE(velmora.exitStatus(), QProcess::NormalExit);
    QCOMPARE(velmora.exitCode(), 1);
}

void TestX11Session::aboutClosedFromOutside_data()
{
    QTest::addColumn<bool>("destroyed");

    // A window manager's close (its Close button, Alt+F4), and another
    // program that destroys the window (xdotool windowclose).
    QTest::addRow("close request") << false;
    QTest::addRow("destroyed") << true;
}

void TestX11Session::aboutClosedFromOutside()
{
    QFETCH(bool, destroyed);

    // The About window closes, as OK closes it: the main window takes the
    // keys again, About opens afresh, and the program runs on.
    QProcess velmora;
    const Window main = StartShown(velmora);
    QVERIFY2(main, "the Velmora window did not map within 20 s");
    const Window about = OpenAboutWithAltH(main);
    QVERIFY2(about, "Alt+H opened no About window");
    if (destroyed) {
        XDestroyWindow(m_display, about);
        XSync(m_display, False);
    } else {
        CloseFromDesktop(about);
        QVERIFY2(WaitForUnmap(about, kDeadline), "the window manager's close left the About window open");
    }
    // The program hands the keyboard back to the main window once the
    // About window is unloaded.
    const auto focus = [&] {
        Window focused = 0;
        int revert = 0;
        XGetInputFocus(m_display, &focused, &revert);
        return focused;
    };
    QTRY_VERIFY2_WITH_TIMEOUT(focus() == main || velmora.state() == QProcess::NotRunning,
                              "the main window did not get the keyboard back", kDeadline);
    QVERIFY2(velmora.state() == QProcess::Running, "the program ended with its About window");
    // A key pressed while the program still takes in the change of focus
    // may go astray, as it would for a user who pressed at that moment;
    // the user presses again.
    QElapsedTimer clock;
    clock.start();
    while (CountCyanBoxes(main) != 6 && clock.elapsed() < kDeadline) {
        PressWithAlt(XK_o);
        QTest::qWait(250);
    }
    QCOMPARE(CountCyanBoxes(main), 6);
    const Window again = OpenAboutWithAltH(main);
    QVERIFY2(again, "Alt+H opened no About window after the last one went");
    QVERIFY2(CloseAboutWithEsc(again), "Esc did not close the About window");
    EndWithAltK(velmora, main);
}

void TestX11Session::aboutOpenedWhileNoWindowIsActive()
{
    // The keyboard is elsewhere (another program, the desktop) when the
    // user clicks Hakkında...: the About window still stands over the main
    // window, and once it closes the keys go to the main window.
    QProcess velmora;
    const Window main = StartShown(velmora);
    QVERIFY2(main, "the Velmora window did not map within 20 s");
    XSetInputFocus(m_display, PointerRoot, RevertToPointerRoot, CurrentTime);
    XSync(m_display, False);
    // Hakkında... stands at 154,280 in the window, 78 x 29 pixels.
    const QPoint button = PlaceOf(main) + QPoint(154 + 39, 280 + 14);
    XTestFakeMotionEvent(m_display, -1, button.x(), button.y(), CurrentTime);
    XTestFakeButtonEvent(m_display, 1, True, CurrentTime);
    XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
    XSync(m_display, False);
    const Window about = WaitForMap(kAboutTitle, kDeadline);
    QVERIFY2(about, "a click on Hakkında... opened no About window");
    Window owner = 0;
    QVERIFY(XGetTransientForHint(m_display, about, &owner));
    QCOMPARE(owner, main);

    QVERIFY2(CloseAboutWithEsc(about), "Esc did not close the About window");
    const auto focus = [&] {
        Window focused = 0;
        int revert = 0;
        XGetInputFocus(m_display, &focused, &revert);
        return focused;
    };
    QTRY_COMPARE_WITH_TIMEOUT(focus(), main, kDeadline);
    PressWithAlt(XK_o);
    QTRY_COMPARE_WITH_TIMEOUT(CountCyanBoxes(main), 6, kDeadline);
    EndWithAltK(velmora, main);
}

void TestX11Session::keyboardComesBackAfterAbout()
{
    // A desktop as sway is to a program under XWayland: it takes requests
    // to activate a window (_NET_ACTIVE_WINDOW) and does not carry them
    // out, and moves the keyboard only where the user clicks.
    SetRootAtoms("_NET_SUPPORTED", {"_NET_ACTIVE_WINDOW"});
    QProcess velmora;
    const Window main = StartShown(velmora);
    QVERIFY2(main, "the Velmora window did not map within 20 s");
    XSetInputFocus(m_display, main, RevertToParent, CurrentTime);
    XSync(m_display, False);
    PressWithAlt(XK_o);
    QTRY_COMPARE_WITH_TIMEOUT(CountCyanBoxes(main), 6, kDeadline);

    // Alt+H; the desktop gives the About window the keyboard. A click on
    // the main window moves it there, Esc closes the About window, and
    // the keys act on the main window again.
    const Window about = OpenAboutWithAltH(main);
    QVERIFY2(about, "Alt+H opened no About window");
    XSetInputFocus(m_display, about, RevertToParent, CurrentTime);
    XSync(m_display, False);
    // The focus the program hands back to the main window, as the X server
    // passes it on: seen from a connection of the test's own, in the
    // protocol's 32 bytes.
    xcb_connection_t *watcher = xcb_connect(m_displayName.toLatin1().constData(), nullptr);
    QVERIFY(watcher && !xcb_connection_has_error(watcher));
    const auto closeWatcher = qScopeGuard([watcher] { xcb_disconnect(watcher); });
    const uint32_t focusChanges = XCB_EVENT_MASK_FOCUS_CHANGE;
    xcb_change_window_attributes(watcher, static_cast<xcb_window_t>(main), XCB_CW_EVENT_MASK, &focusChanges);
    std::free(xcb_get_input_focus_reply(watcher, xcb_get_input_focus(watcher), nullptr));
    // The click, on the counter's label, and the focus the desktop moves.
    const QPoint label = PlaceOf(main) + QPoint(40, 350);
    XTestFakeMotionEvent(m_display, -1, label.x(), label.y(), CurrentTime);
    XTestFakeButtonEvent(m_display, 1, True, CurrentTime);
    XSetInputFocus(m_display, main, RevertToParent, CurrentTime);
    XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
    XSync(m_display, False);
    // Keys pressed while the program still takes in the change of focus
    // may go astray, as they would for a user who pressed at that very
    // moment; the user presses again.
    const auto pressUntil = [&](const std::function<void()> &press, const std::function<bool()> &done) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < kDeadline) {
            press();
            QElapsedTimer wait;
            wait.start();
            while (wait.elapsed() < 250)
                if (done())
                    return true;
                else
                    QTest::qWait(20);
        }
        return false;
    };
    QVERIFY2(pressUntil([&] { Press(XK_Escape); }, [&] { return WaitForUnmap(about, 20); }),
             "Esc did not close the About window");
    QVERIFY2(pressUntil([&] { PressWithAlt(XK_s); }, [&] { return CountCyanBoxes(main) == 0; }),
             "after the About window closed, Alt+S did not reach the main window");
    // The focus handed back is the program's own event: nothing follows it
    // in the 32 bytes but zeros, not whatever lay past it in the program.
    // It may reach this connection after the keys have been seen to act.
    int handedBack = 0;
    QString pastTheEnd;
    const auto readFocusEvents = [&] {
        while (xcb_generic_event_t *event = xcb_poll_for_event(watcher)) {
            const bool sent = event->response_type & 0x80;
            if ((event->response_type & 0x7f) == XCB_FOCUS_IN && sent) {
                ++handedBack;
                const auto *bytes = reinterpret_cast<const unsigned char *>(event);
                const QByteArray tail(reinterpret_cast<const char *>(bytes) + sizeof(xcb_focus_in_event_t),
                                      32 - static_cast<int>(sizeof(xcb_focus_in_event_t)));
                if (tail.count('\0') != tail.size())
                    pastTheEnd = QString::fromLatin1(tail.toHex(' '));
            }
            std::free(event);
        }
        return handedBack > 0;
    };
    QTRY_VERIFY2_WITH_TIMEOUT(readFocusEvents(), "the program handed the focus back with no event of its own", kDeadline);
    QVERIFY2(pastTheEnd.isEmpty(), qPrintable(QStringLiteral("the focus event carries bytes past its end: ") + pastTheEnd));
    PressWithAlt(XK_o);
    QTRY_COMPARE_WITH_TIMEOUT(CountCyanBoxes(main), 6, kDeadline);
    EndWithAltK(velmora, main);
}

void TestX11Session::sessionEnd()
{
#ifndef VELMORA_SESSION_MANAGER
    QSKIP("built without libSM and libICE headers (apt-get install libsm-dev libice-dev)");
#else
    SessionManager manager;
    QVERIFY2(manager.Listen(), qPrintable(manager.Error()));
    QProcess velmora;
    StartOnDisplay(velmora, {{QStringLiteral("SESSION_MANAGER"), manager.Address()}});
    QVERIFY(velmora.waitForStarted());
    // The program waits for the session manager's answer before its window
    // shows.
    QVERIFY2(manager.PumpUntil([&] { return manager.Registered(); }, kDeadline),
             "the program did not register with the session manager");
    const Window main = WaitForMap(kMainTitle, kDeadline);
    QVERIFY2(main, "the Velmora window did not map within 20 s");
    XSetInputFocus(m_display, main, RevertToParent, CurrentTime);
    XSync(m_display, False);

    // The desktop's close, then a key that changes the board: once the
    // board shows the change, the close has been dealt with too, and the
    // program and its window are still there.
    const auto closeRefused = [&](KeySym key, int cyanBoxes) {
        CloseFromDesktop(main);
        PressWithAlt(key);
        const bool handled = manager.PumpUntil([&] { return CountCyanBoxes(main) == cyanBoxes; }, kDeadline);
        XWindowAttributes attributes{};
        return handled && velmora.state() == QProcess::Running && XGetWindowAttributes(m_display, main, &attributes)
               && attributes.map_state == IsViewable;
    };
    const auto saved = [&](int saves) {
        return manager.PumpUntil([&] { return manager.SavesDone() == saves; }, kDeadline);
    };

    // A checkpoint: the program saves (it has nothing to keep) and the
    // session goes on; the desktop still cannot close the window.
    manager.Checkpoint();
    QVERIFY2(saved(1), "the program did not answer the checkpoint");
    manager.Complete();
    QVERIFY2(closeRefused(XK_o, 6), "after a checkpoint the desktop's close went through");

    // A logout the user cancels: the same.
    manager.Logout();
    QVERIFY2(saved(2), "the program did not answer the logout");
    manager.CancelLogout();
    QVERIFY2(closeRefused(XK_s, 0), "after a cancelled logout the desktop's close went through");

    // A logout that goes through: the program ends, with status 0.
    manager.Logout();
    QVERIFY2(saved(3), "the program did not answer the second logout");
    manager.Die();
    QVERIFY2(manager.PumpUntil([&] { return velmora.waitForFinished(10); }, kDeadline),
             "the end of the session did not end the program");
    QCOMPARE(velmora.exitStatus(), QProcess::NormalExit);
    QCOMPARE(velmora.exitCode(), 0);
#endif
}

void TestX11Session::loadsNoPluginItDoesNotUse()
{
    // No window takes typed text, so the program starts without an input
    // method; it shows no picture in the formats of Qt's image-format
    // plugins, so painting loads none. tst_startup checks the windows for
    // both.
    QProcess velmora;
    StartOnDisplay(velmora);
    QVERIFY(velmora.waitForStarted());
    const Window main = WaitForMap(kMainTitle, kDeadline);
    QVERIFY2(main, "the Velmora window did not map within 20 s");
    // Painted: the board box 1 shows its white.
    QTRY_COMPARE_WITH_TIMEOUT(PixelOf(main, FillPoint(1)), 0xFFFFFFul, kDeadline);

    QFile maps(QStringLiteral("/proc/%1/maps").arg(velmora.processId()));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    QVERIFY(mapped.contains("libQt6Gui"));
    for (const char *folder : {"/platforminputcontexts/", "/imageformats/"}) {
        const qsizetype at = mapped.indexOf(folder);
        QVERIFY2(at < 0, qPrintable(QStringLiteral("mapped: %1")
                                        .arg(QString::fromLocal8Bit(mapped.mid(at, mapped.indexOf('\n', at) - at)))));
    }
    EndWithAltK(velmora, main);
}

void TestX11Session::drawLibraryLoadedByTheFirstDraw()
{
    // The cryptographic library of the draw is loaded by the first Play,
    // not at the start: a broken one is found there, with the window open
    // to say so (drawWithoutItsLibrary).
    QProcess velmora;
    const Window main = StartShown(velmora);
    QVERIFY2(main, "the Velmora window did not map within 20 s");
    QTRY_COMPARE_WITH_TIMEOUT(PixelOf(main, FillPoint(1)), 0xFFFFFFul, kDeadline);
    const auto mapped = [&] {
        QFile maps(QStringLiteral("/proc/%1/maps").arg(velmora.processId()));
        return maps.open(QIODevice::ReadOnly) ? maps.readAll() : QByteArray();
    };
    QVERIFY(mapped().contains("libQt6Gui"));
    QVERIFY2(!mapped().contains(VELMORA_SODIUM_SONAME), "the draw's library was loaded before the first draw");

    XSetInputFocus(m_display, main, RevertToParent, CurrentTime);
    XSync(m_display, False);
    PressWithAlt(XK_o);
    QTRY_COMPARE_WITH_TIMEOUT(CountCyanBoxes(main), 6, kDeadline);
    QVERIFY2(mapped().contains(VELMORA_SODIUM_SONAME), "the first draw did not load the draw's library");
    EndWithAltK(velmora, main);
}

void TestX11Session::programsItStartsHaveTheUsersEnvironment_data()
{
    QTest::addColumn<QString>("inputMethod");
    QTest::addRow("input method set") << QStringLiteral("ibus");
    QTest::addRow("no input method set") << QString();
}

void TestX11Session::programsItStartsHaveTheUsersEnvironment()
{
    // The program starts the toolkit without an input method, through the
    // toolkit's variable; the programs it starts still get the user's.
    QFETCH(QString, inputMethod);
    QTemporaryDir tools;
    QVERIFY(tools.isValid());
    // The system information tool the About window starts, first on the
    // PATH: a stand-in that writes down the input method it was given.
    const QString seen = tools.filePath(QStringLiteral("seen"));
    QFile tool(tools.filePath(QStringLiteral("hardinfo2")));
    QVERIFY(tool.open(QIODevice::WriteOnly));
    tool.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"${QT_IM_MODULE-(not set)}\" > '%1.new' && mv '%1.new' '%1'\n")
                   .arg(seen)
                   .toLocal8Bit());
    tool.close();
    QVERIFY(tool.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));

    QList<std::pair<QString, QString>> extra{
        {QStringLiteral("PATH"), tools.path() + QLatin1Char(':') + qEnvironmentVariable("PATH")}};
    QStringList unset;
    if (inputMethod.isNull())
        unset << QStringLiteral("QT_IM_MODULE");
    else
        extra.append({QStringLiteral("QT_IM_MODULE"), inputMethod});
    QProcess velmora;
    StartOnDisplay(velmora, extra, unset);
    QVERIFY(velmora.waitForStarted());
    const Window main = WaitForMap(kMainTitle, kDeadline);
    QVERIFY2(main, "the Velmora window did not map within 20 s");
    const Window about = OpenAboutWithAltH(main);
    QVERIFY2(about, "Alt+H opened no About window");
    XSetInputFocus(m_display, about, RevertToParent, CurrentTime);
    XSync(m_display, False);
    PressWithAlt(XK_s);
    QTRY_VERIFY2_WITH_TIMEOUT(QFileInfo::exists(seen), "the system information tool did not start within 20 s", kDeadline);
    QFile written(seen);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromLocal8Bit(written.readAll()).trimmed(),
             inputMethod.isNull() ? QStringLiteral("(not set)") : inputMethod);

    QVERIFY2(CloseAboutWithEsc(about), "Esc did not close the About window");
    EndWithAltK(velmora, main);
}

QTEST_GUILESS_MAIN(TestX11Session)
#include "tst_x11_session.moc"
