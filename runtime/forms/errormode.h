#pragma once

#include "runtimeerror.h"

#include <utility>

namespace runtime {

// The error mode "resume next": a statement that raises a run-time error
// is abandoned, nothing is shown, and the handler goes on with what
// follows it. A handler under this mode runs each statement through the
// guard; the result tells the handler when a statement was abandoned,
// which it needs where the statement decides the path (a loop that cannot
// advance, a test that could not be made).
class ResumeNext
{
public:
    template<typename Statement>
    bool operator()(Statement &&statement) noexcept
    {
        try {
            std::forward<Statement>(statement)();
            return true;
        } catch (const RuntimeError &error) {
            m_lastError = error.Number();
            return false;
        }
    }

    // Number of the last error skipped, 0 while none was.
    int Err() const noexcept { return m_lastError; }

private:
    int m_lastError = 0;
};

// The error mode "go to handler": any run-time error raised by the body,
// or by a routine it calls, leaves the body at once and runs the handler;
// the body is never resumed.
template<typename Body, typename Handler>
void OnErrorGoTo(Body &&body, Handler &&handler)
{
    try {
        std::forward<Body>(body)();
    } catch (const RuntimeError &error) {
        std::forward<Handler>(handler)(error);
    }
}

// Runs an event handler that set no error mode of its own. An error that
// leaves it takes the runtime's default course: the error message, then
// the end of the program. Nothing ever propagates into the event loop.
void RunHandler(void (*thunk)(void *), void *context) noexcept;

template<typename Handler>
void RunHandler(Handler &&handler) noexcept
{
    RunHandler([](void *context) { (*static_cast<std::remove_reference_t<Handler> *>(context))(); },
               static_cast<void *>(&handler));
}

// Shows the runtime's error message for an error no handler took and ends
// the program with a failure status.
void ReportFatalError(const RuntimeError &error);
// From now on an error the program cannot go on after (Unrecoverable)
// shows the runtime's error message before the program ends.
void ReportUnrecoverableErrors();

} // namespace runtime
