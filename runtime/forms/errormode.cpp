#include "errormode.h"

#include "application.h"
#include "messagebox.h"

#include <QApplication>
#include <QThread>

#include <new>

namespace runtime {

namespace {

constexpr int kFatalStatus = 1;

RuntimeError OutOfMemory()
{
    return {7, QStringLiteral("Out of memory")};
}

// The runtime's error message for an error no handler took.
void ShowFatalError(const RuntimeError &error)
{
    MsgBox(QStringLiteral("Run-time error '%1':\n\n%2").arg(error.Number()).arg(error.Description()));
}

} // namespace

void ReportFatalError(const RuntimeError &error)
{
    ShowFatalError(error);
    End(kFatalStatus);
}

void ReportUnrecoverableErrors()
{
    SetUnrecoverableReporter([](const RuntimeError &error) {
        // A message box belongs to the windows' thread.
        if (qApp && QThread::currentThread() == qApp->thread())
            ShowFatalError(error);
    });
}

void RunHandler(void (*thunk)(void *), void *context) noexcept
{
    try {
        thunk(context);
    } catch (const RuntimeError &error) {
        ReportFatalError(error);
    } catch (const std::bad_alloc &) {
        ReportFatalError(OutOfMemory());
    }
}

} // namespace runtime
