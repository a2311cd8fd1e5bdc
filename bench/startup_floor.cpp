// The floor the program's start-up is measured against: the least a Qt
// Widgets program can do to show a window like Velmora's, an empty window
// of the main window's size with its title and nothing else.
//
// With --text it also shows one line of text: what the font system's
// start-up adds to any window that has text on it, as a second reference.

#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <cstring>

int main(int argc, char **argv)
{
    const bool withText = argc > 1 && std::strcmp(argv[1], "--text") == 0;
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Velmora"));
    window.setFixedSize(302, 365);
    if (withText)
        (new QLabel(QStringLiteral("Velmora"), &window))->move(14, 14);
    window.show();
    return QApplication::exec();
}
