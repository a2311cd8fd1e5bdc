#include "toolkitstart.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QtGlobal>

#include <fontconfig/fontconfig.h>
#include <malloc.h>

#include <optional>
#include <system_error>
#include <utility>

namespace runtime {

namespace {

// Where the toolkit looks for the input method to load, once, while its
// platform starts; "none" loads none.
constexpr char kInputMethodVariable[] = "QT_IM_MODULE";
const QByteArray kNoInputMethod = QByteArrayLiteral("none");

// The user's own value (none at all, where the variable was not set), and
// whether the start's value still stands in its place.
std::optional<QByteArray> g_userInputMethod;
bool g_inputMethodHeld = false;

// Runs inside the QApplication's constructor, as its first start-up
// routine: after the platform has chosen its input method, before the
// accessibility bus's thread, which reads the environment, is started.
// The value goes back in its place, or off the end of the environment
// where the start added it, so the font configuration's thread, which may
// still be reading other variables, never sees them move.
void GiveBackInputMethod()
{
    if (!std::exchange(g_inputMethodHeld, false))
        return;
    if (g_userInputMethod)
        qputenv(kInputMethodVariable, *g_userInputMethod);
    else
        qunsetenv(kInputMethodVariable);
}

} // namespace

ToolkitStart::ToolkitStart()
{
    // One heap for every thread: besides the user-interface thread, the
    // program's threads (this one, the toolkit's X event reader, its D-Bus
    // connection, its painting helpers) allocate little, and each would
    // otherwise keep a heap of its own, with what the font configuration
    // leaves free after reading unusable by the rest. Set before the first
    // thread starts.
    mallopt(M_ARENA_MAX, 1);

    if (qEnvironmentVariableIsSet(kInputMethodVariable))
        g_userInputMethod = qgetenv(kInputMethodVariable);
    qputenv(kInputMethodVariable, kNoInputMethod);
    g_inputMethodHeld = true;
    qAddPreRoutine(GiveBackInputMethod);

    // Started after the environment is set, which the thread reads (the
    // user's font configuration files are found through it). Where no
    // thread can be started, the toolkit reads the configuration itself.
    try {
        m_fontConfiguration = std::thread([] { FcInit(); });
    } catch (const std::system_error &) {
    }
}

ToolkitStart::~ToolkitStart()
{
    Started();
}

void ToolkitStart::Started()
{
    if (m_fontConfiguration.joinable())
        m_fontConfiguration.join();
    // Given back already, unless the QApplication ran no start-up routine.
    GiveBackInputMethod();
}

} // namespace runtime
