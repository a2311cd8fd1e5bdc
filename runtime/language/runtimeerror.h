#pragma once

#include <QString>
#include <exception>
#include <string>

namespace runtime {

// A run-time error of the forms runtime: the error number a handler can
// react to, and the text the runtime's error message shows.
class RuntimeError : public std::exception
{
public:
    RuntimeError(int number, QString description);

    int Number() const noexcept { return m_number; }
    const QString &Description() const noexcept { return m_description; }
    const char *what() const noexcept override { return m_what.c_str(); }

    static RuntimeError InvalidArgument();
    static RuntimeError Overflow();
    static RuntimeError DivisionByZero();
    static RuntimeError SubscriptOutOfRange();
    static RuntimeError TypeMismatch();
    static RuntimeError FileNotFound();
    static RuntimeError LibraryNotLoaded();
    static RuntimeError ControlArrayElementMissing(int index);
    static RuntimeError ObjectRequired();
    static RuntimeError PropertyNotSupported();

private:
    int m_number;
    QString m_description;
    std::string m_what;
};

namespace ErrorNumber {
constexpr int InvalidArgument = 5;
constexpr int Overflow = 6;
constexpr int SubscriptOutOfRange = 9;
constexpr int DivisionByZero = 11;
constexpr int TypeMismatch = 13;
constexpr int LibraryNotLoaded = 48;
constexpr int FileNotFound = 53;
constexpr int ControlArrayElementMissing = 340;
constexpr int ObjectRequired = 424;
constexpr int PropertyNotSupported = 438;
} // namespace ErrorNumber

// An error after which the program cannot go on, whatever error mode is in
// force: a library the draw needs cannot be loaded, and no draw the user
// could trust is possible without it. The reporter the forms runtime
// installs shows the runtime's message for a fatal error; without one (or
// on a thread of its own) the error is only written to the standard error.
// Either way the program then ends with a failure status.
[[noreturn]] void Unrecoverable(const RuntimeError &error);
using UnrecoverableReporter = void (*)(const RuntimeError &error);
void SetUnrecoverableReporter(UnrecoverableReporter reporter);

} // namespace runtime
