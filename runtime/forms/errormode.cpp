#include "errormode.h"

#include "application.h"
#include "messagebox.h"

#include <new>

namespace runtime {

namespace {

constexpr int kFatalStatus = 1;

RuntimeError OutOfMemory()
{
    return {7, QStringLiteral("Out of memory")};
}

} // namespace

void ReportFatalError(const RuntimeError &error)
{
    MsgBox(QStringLiteral("Run-time error '%1':\n\n%2").arg(error.Number()).arg(error.Description()));
    End(kFatalStatus);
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
