// A plain window of the desktop's own kind, for the desktop suite to hold
// the program's windows beside: Qt asks the compositor to draw its title
// bar, as it does for any program's window. Its client area is filled
// with one colour that nothing else on the suite's screens wears, so that
// a test finds the window, and the title bar above it, by its picture.
// It is wide and low: standing in the middle of the screen with the
// program's window over it, its title bar still shows at either side.
#include <QApplication>
#include <QPalette>
#include <QWidget>

namespace {

constexpr QRgb kClientColour = qRgb(255, 0, 255);
constexpr int kWidth = 900;
constexpr int kHeight = 60;

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("Reference"));
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(kClientColour));
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    window.setFixedSize(kWidth, kHeight);
    window.show();
    return application.exec();
}
