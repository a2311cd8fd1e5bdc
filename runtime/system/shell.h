#pragma once

#include "types.h"

#include <QString>
#include <functional>

namespace runtime {

// Window styles of a started program. This desktop lets the program choose
// none of them: every program opens as the desktop places it.
constexpr Integer vbHide = 0;
constexpr Integer vbNormalFocus = 1;
constexpr Integer vbMinimizedFocus = 2;
constexpr Integer vbMaximizedFocus = 3;
constexpr Integer vbNormalNoFocus = 4;
constexpr Integer vbMinimizedNoFocus = 6;

// Starts the program a path names, as the program itself: no shell reads
// the path, no arguments are passed and nothing waits for the program.
// "\" in the path stands for "/". Returns the started program's task
// identifier; raises "File not found" where nothing could be started (no
// such file, not a program, the empty path) and "Invalid procedure call"
// for a window style outside the list.
double Shell(const QString &pathName, Integer windowStyle = vbMinimizedFocus);

// What actually starts a program: true and the process identifier when it
// started. A test puts its own in place with ScopedProgramStarter to see
// what would be started without starting it; the previous one returns
// when the guard goes.
using ProgramStarter = std::function<bool(const QString &program, qint64 *processId)>;

class ScopedProgramStarter
{
public:
    explicit ScopedProgramStarter(ProgramStarter replacement);
    ~ScopedProgramStarter();
    ScopedProgramStarter(const ScopedProgramStarter &) = delete;
    ScopedProgramStarter &operator=(const ScopedProgramStarter &) = delete;

private:
    ProgramStarter m_previous;
};

} // namespace runtime
