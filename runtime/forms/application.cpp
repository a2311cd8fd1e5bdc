#include "application.h"

#include "errormode.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QFile>
#include <QFont>
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <utility>

// The resources live in this static library; the linker keeps them only
// when something refers to them.
static void InitResources()
{
    Q_INIT_RESOURCE(velmora);
}

namespace runtime {

namespace {

const QString kTitle = QStringLiteral("Velmora");

// The windows' font where they set none: a small dialog font, sized so
// that the captions fit the controls the windows were laid out for.
constexpr double kDefaultFontSize = 7.5;

// The windows ask for Tahoma. Where it is not installed, these fonts cover
// the Turkish letters of the captions (ı, İ, ş, ğ, ç, ö, ü and capitals).
// Liberation Sans comes closest to Tahoma's width, so the captions fit
// the controls the design sized for it.
const QStringList kTahomaStandIns = {QStringLiteral("Liberation Sans"),
                                     QStringLiteral("DejaVu Sans Condensed"),
                                     QStringLiteral("DejaVu Sans")};

// The icon's images are XPM files among the resources, of the plainest
// kind: one character a pixel, each colour "c #RRGGBB" or "c None". They
// are read here, as every start needs them: read by file name, Qt would
// first look through every image-format plugin installed for a reader,
// and even Qt's own XPM reader brings its code and the C library's scanf
// into the program's memory for the two small pictures. A file of another
// kind reads as no picture; tst_startup compares both with Qt's reading.
QImage ReadXpm(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The quoted strings, in order: the size, the colours, the rows.
    QList<QByteArray> strings;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const qsizetype first = line.indexOf('"');
        const qsizetype last = line.lastIndexOf('"');
        if (first >= 0 && last > first)
            strings.append(line.mid(first + 1, last - first - 1));
    }
    if (strings.isEmpty())
        return {};
    const QList<QByteArray> size = strings.first().simplified().split(' ');
    if (size.size() < 4)
        return {};
    bool valid[4];
    const int width = size.at(0).toInt(&valid[0]);
    const int height = size.at(1).toInt(&valid[1]);
    const int colourCount = size.at(2).toInt(&valid[2]);
    const int charactersPerPixel = size.at(3).toInt(&valid[3]);
    if (!(valid[0] && valid[1] && valid[2] && valid[3]) || width <= 0 || height <= 0 || colourCount <= 0
        || charactersPerPixel != 1 || strings.size() < 1 + colourCount + height)
        return {};

    QHash<char, QRgb> colours;
    for (int i = 1; i <= colourCount; ++i) {
        const QByteArray &entry = strings.at(i);
        const QList<QByteArray> words = entry.mid(1).simplified().split(' ');
        if (entry.isEmpty() || words.size() != 2 || words.at(0) != "c")
            return {};
        if (words.at(1).compare("None", Qt::CaseInsensitive) == 0) {
            colours.insert(entry.at(0), qRgba(0, 0, 0, 0));
            continue;
        }
        bool isHex = false;
        const uint rgb = words.at(1).mid(1).toUInt(&isHex, 16);
        if (!words.at(1).startsWith('#') || words.at(1).size() != 7 || !isHex)
            return {};
        colours.insert(entry.at(0), 0xFF000000u | rgb);
    }

    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        const QByteArray &row = strings.at(1 + colourCount + y);
        if (row.size() < width)
            return {};
        auto *pixels = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const auto colour = colours.constFind(row.at(x));
            if (colour == colours.constEnd())
                return {};
            pixels[x] = *colour;
        }
    }
    return image;
}

bool g_sessionEnding = false;

// The end of the session reaches the program as the system's own request
// to quit (the session manager's "die"), upon which Qt closes every
// window; while that request is handled, the windows let themselves be
// closed. A request to save (a checkpoint, a logout the user may still
// cancel) comes before it and changes nothing, so a close from the desktop
// after it is still refused.
class SessionEndWatch : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == qApp && event->type() == QEvent::Quit && event->spontaneous() && !g_sessionEnding) {
            g_sessionEnding = true;
            // Over once the request has been handled: the program has ended
            // by then, unless something refused to close.
            QTimer::singleShot(0, qApp, [] { g_sessionEnding = false; });
        }
        return false;
    }
};

EndHandler &CurrentEndHandler()
{
    static EndHandler handler;
    return handler;
}

void EndProcess(int status)
{
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows)
        window->hide();
    // Inside the event loop the loop is left before any further event is
    // delivered; before it has started (an error while the first window
    // loads) there is no loop to leave.
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(status);
    else
        std::exit(status);
}

} // namespace

namespace App {

QString Title()
{
    return kTitle;
}

Integer Major()
{
    return VELMORA_VERSION_MAJOR;
}

Integer Minor()
{
    return VELMORA_VERSION_MINOR;
}

Integer Revision()
{
    return VELMORA_VERSION_PATCH;
}

} // namespace App

QFont DefaultFont()
{
    static const bool substituted = (QFont::insertSubstitutions(QStringLiteral("Tahoma"), kTahomaStandIns), true);
    Q_UNUSED(substituted)
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(kDefaultFontSize);
    return font;
}

void InitializeRuntime()
{
    // The display name is left unset (it reads as the application name):
    // set, the desktop would add " — Velmora" to every window caption that
    // does not end with it, the About window's "Hakkında..." among them.
    QApplication::setApplicationName(kTitle);
    QApplication::setApplicationVersion(
        QStringLiteral("%1.%2.%3").arg(App::Major()).arg(App::Minor()).arg(App::Revision()));
    QApplication::setWindowIcon(ProgramIcon());
    WatchSessionEnd();
    ReportUnrecoverableErrors();
}

void WatchSessionEnd()
{
    static SessionEndWatch *watch = nullptr;
    if (watch || !qApp)
        return;
    watch = new SessionEndWatch(qApp);
    qApp->installEventFilter(watch);
}

bool SessionEnding()
{
    return g_sessionEnding;
}

QIcon ProgramIcon()
{
    // Read and decoded once: the program object, every window and the
    // About picture share these images instead of decoding both files
    // again at each use. They go with the application object, while the
    // toolkit can still release them.
    static QIcon *icon = nullptr;
    if (!icon) {
        InitResources();
        icon = new QIcon;
        icon->addPixmap(QPixmap::fromImage(ReadXpm(QStringLiteral(":/velmora/icon-32.xpm"))));
        icon->addPixmap(QPixmap::fromImage(ReadXpm(QStringLiteral(":/velmora/icon-16.xpm"))));
        qAddPostRoutine([] {
            delete icon;
            icon = nullptr;
        });
    }
    return *icon;
}

void End(int status)
{
    if (const EndHandler &handler = CurrentEndHandler())
        handler(status);
    else
        EndProcess(status);
}

ScopedEndHandler::ScopedEndHandler(EndHandler replacement)
    : m_previous(std::exchange(CurrentEndHandler(), std::move(replacement)))
{
}

ScopedEndHandler::~ScopedEndHandler()
{
    CurrentEndHandler() = std::move(m_previous);
}

} // namespace runtime
