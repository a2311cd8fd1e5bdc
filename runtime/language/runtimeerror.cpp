/*
 * Builds the runtime's errors and ends the program on a fatal one. Each factory pairs one number
 * from ErrorNumber with its fixed message, and the constructor composes the what() text once, so
 * the pointer what() returns stays valid as long as the error does. Unrecoverable passes the error
 * to whichever reporter SetUnrecoverableReporter installed last, then exits with status 1.
 */
#include "runtimeerror.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace runtime {

namespace {

constexpr int kUnrecoverableStatus = 1;

// Atomic, so a reporter installed on one thread is read whole by Unrecoverable on another; null
// means no reporter is called.
std::atomic<UnrecoverableReporter> g_reporter = nullptr;

} // namespace

// m_what reads m_description, which is declared before it and so already holds the text:
// Overflow() gives "Run-time error '6': Overflow".
RuntimeError::RuntimeError(int number, QString description)
    : m_number(number)
    , m_description(std::move(description))
    , m_what(QStringLiteral("Run-time error '%1': %2").arg(number).arg(m_description).toStdString())
{
}

RuntimeError RuntimeError::InvalidArgument()
{
    return {ErrorNumber::InvalidArgument, QStringLiteral("Invalid procedure call or argument")};
}

RuntimeError RuntimeError::Overflow()
{
    return {ErrorNumber::Overflow, QStringLiteral("Overflow")};
}

RuntimeError RuntimeError::DivisionByZero()
{
    return {ErrorNumber::DivisionByZero, QStringLiteral("Division by zero")};
}

RuntimeError RuntimeError::SubscriptOutOfRange()
{
    return {ErrorNumber::SubscriptOutOfRange, QStringLiteral("Subscript out of range")};
}

RuntimeError RuntimeError::TypeMismatch()
{
    return {ErrorNumber::TypeMismatch, QStringLiteral("Type mismatch")};
}

RuntimeError RuntimeError::FileNotFound()
{
    return {ErrorNumber::FileNotFound, QStringLiteral("File not found")};
}

RuntimeError RuntimeError::LibraryNotLoaded()
{
    return {ErrorNumber::LibraryNotLoaded, QStringLiteral("Error in loading DLL")};
}

RuntimeError RuntimeError::ControlArrayElementMissing(int index)
{
    return {ErrorNumber::ControlArrayElementMissing,
            QStringLiteral("Control array element '%1' doesn't exist").arg(index)};
}

RuntimeError RuntimeError::ObjectRequired()
{
    return {ErrorNumber::ObjectRequired, QStringLiteral("Object required")};
}

RuntimeError RuntimeError::PropertyNotSupported()
{
    return {ErrorNumber::PropertyNotSupported,
            QStringLiteral("Object doesn't support this property or method")};
}

void SetUnrecoverableReporter(UnrecoverableReporter reporter)
{
    g_reporter = reporter;
}

void Unrecoverable(const RuntimeError &error)
{
    if (const UnrecoverableReporter reporter = g_reporter)
        reporter(error);
    // Ended at once: the program is in the middle of a handler that cannot
    // be finished, and nothing of it is worth keeping.
    std::fflush(nullptr);
    // _Exit runs no atexit handlers or static destructors, and buffered output need not be written
    // by it, hence the flush just above.
    std::_Exit(kUnrecoverableStatus);
}

} // namespace runtime
