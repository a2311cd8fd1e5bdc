#include "accessibility.h"
#include "displaycheck.h"
#include "form1.h"
#include "start.h"
#include "toolkitstart.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    if (!runtime::DisplayAvailable()) {
        std::fputs(qPrintable(runtime::DisplayCheck::NoDisplayLine() + QLatin1Char('\n')), stderr);
        return 1;
    }
    // The program reads no command line, and the toolkit gets none either:
    // its own options (-reverse, -style, -platform ...) would change the
    // windows. It is handed the program's name alone, in a count and a
    // vector that live as long as the application, as Qt requires.
    static char fallbackName[] = "velmora";
    char *name = argc > 0 && argv[0] ? argv[0] : fallbackName;
    int toolkitArgc = 1;
    char *toolkitArgv[] = {name, nullptr};
    runtime::ToolkitStart toolkitStart;
    runtime::DisplayCheck displayCheck;
    QApplication app(toolkitArgc, toolkitArgv);
    displayCheck.Reached();
    toolkitStart.Started();
    runtime::InstallAccessibility();
    return runtime::Run<Form1>();
}
