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
// Where the font configuration is read, once the environment is the
// user's again.
ToolkitStart *g_start = nullptr;

// Runs inside the QApplication's constructor, as its first start-up
// routine: after the platform has chosen its input method, before the
// accessibility bus's thread, which reads the environment, is started.
// The environment is changed only while no other thread may read it: the
// font configuration's thread, which reads it too (the user's font files
// are found through it), starts only afterwards.
void GiveBackInputMethod()
{
    if (!std::exchange(g_inputMethodHeld, false))
        return;
    if (g_userInputMethod)
        qputenv(kInputMethodVariable, *g_userInputMethod);
    else
        qunsetenv(kInputMethodVariable);
    if (g_start)
        g_start->ReadFontConfiguration();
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
    g_start = this;
    qAddPreRoutine(GiveBackInputMethod);
}

ToolkitStart::~ToolkitStart()
{
    Started();
    g_start = nullptr;
}

void ToolkitStart::ReadFontConfiguration()
{
    // Where no thread can be started, the toolkit reads the configuration
    // itself.
    try {
        m_fontConfiguration = std::thread([] { FcInit(); });
    } catch (const std::system_error &) {
    }
}

void ToolkitStart::Started()
{
    // Given back already, unless the QApplication ran no start-up routine.
    GiveBackInputMethod();
    if (m_fontConfiguration.joinable())
        m_fontConfiguration.join();
}

} // namespace runtime
