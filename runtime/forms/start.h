#pragma once

#include "application.h"
#include "form.h"

#include <QApplication>
#include <QPointer>

namespace runtime {

// The single global instance of a window class, created on first use and
// again after it was unloaded.
template<typename F>
F &Instance()
{
    static QPointer<F> instance;
    if (!instance || instance->WasUnloaded()) {
        instance = new F;
        instance->MarkOwnedByRuntime();
    }
    return *instance;
}

// The program's start: loads the start-up window (its Form_Load runs),
// shows it and delivers the user's events until the program ends.
template<typename StartUpForm>
int Run()
{
    InitializeRuntime();
    StartUpForm &window = Instance<StartUpForm>();
    window.Show();
    const int status = QApplication::exec();
    delete &window;
    return status;
}

// Whether a display to open windows on is at hand; the program says so in
// one line instead of letting the toolkit abort.
bool DisplayAvailable();

} // namespace runtime
