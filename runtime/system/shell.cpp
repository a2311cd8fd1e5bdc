/*
 * Starts a program detached through a replaceable starter. Shell checks the window style, turns
 * the path into this platform's form and hands it to the starter that CurrentStarter holds, which
 * ScopedProgramStarter swaps in and restores.
 */
#include "shell.h"

#include "filelookup.h"
#include "runtimeerror.h"

#include <QProcess>
#include <utility>

namespace runtime {

namespace {

bool StartDetached(const QString &program, qint64 *processId)
{
    return QProcess::startDetached(program, {}, QString(), processId);
}

ProgramStarter &CurrentStarter()
{
    static ProgramStarter starter = StartDetached;
    return starter;
}

bool IsWindowStyle(Integer style)
{
    // Styles 0 to 4 and 6 pass; 5 and any other value are an invalid argument.
    return (style >= vbHide && style <= vbNormalNoFocus) || style == vbMinimizedNoFocus;
}

} // namespace

double Shell(const QString &pathName, Integer windowStyle)
{
    if (!IsWindowStyle(windowStyle))
        throw RuntimeError::InvalidArgument();
    const QString program = PlatformPath(pathName);
    qint64 processId = 0;
    if (program.isEmpty() || !CurrentStarter()(program, &processId))
        throw RuntimeError::FileNotFound();
    return static_cast<double>(processId);
}

// An empty replacement puts StartDetached back, so CurrentStarter never holds an empty function.
ScopedProgramStarter::ScopedProgramStarter(ProgramStarter replacement)
    : m_previous(std::exchange(CurrentStarter(), replacement ? std::move(replacement) : StartDetached))
{
}

ScopedProgramStarter::~ScopedProgramStarter()
{
    CurrentStarter() = std::move(m_previous);
}

} // namespace runtime
