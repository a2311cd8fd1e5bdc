#pragma once

#include <thread>

namespace runtime {

// What the program arranges around the toolkit's own start (the
// QApplication), so that the first window shows sooner and holds less:
//
// - The font configuration (fontconfig's files and caches) is read on
//   another core while the toolkit finishes its start. The window's
//   first caption needs it, and reading it is most of what text costs at
//   start; the toolkit finds it read instead of reading it itself.
// - The toolkit starts without an input method. No window of the program
//   takes typed text (every text box is locked; the About window and the
//   message boxes have none; tst_startup checks them), and the input
//   method's plugin would be loaded, and on an input-method desktop
//   connected to its daemon, at every start. The toolkit reads its choice
//   from QT_IM_MODULE once, as its platform starts; the variable is the
//   user's own again before the toolkit connects to D-Bus, whose library
//   reads the environment from a thread of its own, and before the first
//   window, so the programs Velmora starts (the browser, the system
//   information tool) inherit what the user set.
// - Every thread allocates from one heap (below).
//
// It is not responsible for the toolkit's start itself: main() makes one
// before the QApplication and calls Started() once the QApplication
// stands, before the first window.
class ToolkitStart
{
public:
    ToolkitStart();
    ~ToolkitStart();
    ToolkitStart(const ToolkitStart &) = delete;
    ToolkitStart &operator=(const ToolkitStart &) = delete;

    // Waits until the font configuration has been read: asked for a font
    // before then, the toolkit would read the whole configuration again
    // beside it.
    void Started();
    // Starts reading the font configuration on another core; from the
    // toolkit's first start-up routine, once the environment is final.
    void ReadFontConfiguration();

private:
    std::thread m_fontConfiguration;
};

} // namespace runtime
