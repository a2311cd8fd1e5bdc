#include "displaycheck.h"

#include <QByteArray>
#include <QMessageLogContext>
#include <QStringList>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>

namespace runtime {

namespace {

constexpr int kNoDisplayStatus = 1;

// A message of the toolkit's, held with copies of where it came from: the
// context's texts live only as long as the call.
struct HeldMessage
{
    QtMsgType type;
    QByteArray file;
    int line;
    QByteArray function;
    QByteArray category;
    QString text;
};

// The toolkit may speak from threads of its own while it starts.
std::mutex g_lock;
std::vector<HeldMessage> g_held;
QtMessageHandler g_previous = nullptr;
bool g_checking = false;

void HoldOrEnd(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    // The toolkit's fatal message at its start: it found no display it
    // could use (or no platform to show windows with at all).
    if (type == QtFatalMsg) {
        std::fputs(qPrintable(DisplayCheck::NoDisplayLine() + QLatin1Char('\n')), stderr);
        std::fflush(stderr);
        std::_Exit(kNoDisplayStatus);
    }
    const std::lock_guard<std::mutex> guard(g_lock);
    g_held.push_back({type, QByteArray(context.file), context.line, QByteArray(context.function),
                      QByteArray(context.category), text});
}

} // namespace

DisplayCheck::DisplayCheck()
{
    g_checking = true;
    g_previous = qInstallMessageHandler(HoldOrEnd);
}

DisplayCheck::~DisplayCheck()
{
    Reached();
}

void DisplayCheck::Reached()
{
    if (!std::exchange(g_checking, false))
        return;
    qInstallMessageHandler(g_previous);
    std::vector<HeldMessage> held;
    {
        const std::lock_guard<std::mutex> guard(g_lock);
        held.swap(g_held);
    }
    for (const HeldMessage &message : held) {
        const QMessageLogContext context(message.file.isNull() ? nullptr : message.file.constData(), message.line,
                                         message.function.isNull() ? nullptr : message.function.constData(),
                                         message.category.isNull() ? nullptr : message.category.constData());
        qt_message_output(message.type, context, message.text);
    }
}

QString DisplayCheck::NoDisplayLine()
{
    // The displays the toolkit was told of, as the user would look them up.
    QStringList named;
    for (const char *variable : {"WAYLAND_DISPLAY", "DISPLAY"})
        if (const QString value = qEnvironmentVariable(variable); !value.isEmpty())
            named.append(QStringLiteral("%1=%2").arg(QLatin1String(variable), value));
    const QString which = named.isEmpty() ? QStringLiteral("DISPLAY is not set")
                                          : named.join(QStringLiteral(", ")) + QStringLiteral(" cannot be reached");
    return QStringLiteral("velmora: no graphical display to open the window on (%1); start Velmora from a desktop "
                          "session.")
        .arg(which);
}

} // namespace runtime
