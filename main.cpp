#include "form1.h"
#include "start.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    if (!runtime::DisplayAvailable()) {
        std::fputs("velmora: no graphical display to open the window on (DISPLAY is not set or not running); start Velmora from a desktop session.\n",
                   stderr);
        return 1;
    }
    QApplication app(argc, argv);
    return runtime::Run<Form1>();
}
