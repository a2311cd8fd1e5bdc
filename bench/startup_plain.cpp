// The yardstick for the program's start-up: the main window's 64 controls
// as a plain Qt Widgets program would make them, with none of the
// runtime's layers. Same places, texts, fonts and colours as Velmora's
// main window, in pixels (the design's twips divided by 15), with Qt's
// own widgets: 49 board boxes, 6 result boxes and the counter (read-only
// line edits, out of the tab order, with the "no drop" pointer), 4 push
// buttons, 3 group boxes and 1 label, in a fixed 302 x 365 window titled
// "Velmora" in the middle of the screen. Its window shows the same pixels
// as Velmora's. It runs no handler and shows no other window; the
// benchmark (bench/startup.sh) only starts it and waits for its window.

#include <QApplication>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

namespace {

const QString kTahoma = QStringLiteral("Tahoma");
// Where Tahoma is missing, the same stand-ins as the program's.
const QStringList kTahomaStandIns = {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans Condensed"),
                                     QStringLiteral("DejaVu Sans")};
constexpr double kWindowFontSize = 7.5;
constexpr double kBoxFontSize = 9;
constexpr double kButtonFontSize = 9.75;

const QColor kWhite(0xFF, 0xFF, 0xFF);
const QColor kLightRed(0xFF, 0x80, 0x80);

QFont Tahoma(double points)
{
    QFont font(kTahoma);
    font.setPointSizeF(points);
    return font;
}

QLineEdit *AddBox(QWidget *window, const QString &text, const QRect &geometry, const QString &accessibleName)
{
    auto *box = new QLineEdit(text, window);
    box->setGeometry(geometry);
    box->setTextMargins(0, 0, 0, 0);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::ClickFocus);
    box->setFont(Tahoma(kBoxFontSize));
    box->setCursor(Qt::ForbiddenCursor);
    box->setAccessibleName(accessibleName);
    return box;
}

void Colour(QLineEdit *box, const QColor &background)
{
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, background);
    palette.setColor(QPalette::Text, Qt::black);
    box->setPalette(palette);
}

QPushButton *AddButton(QWidget *window, const QString &caption, const QRect &geometry)
{
    auto *button = new QPushButton(caption, window);
    button->setGeometry(geometry);
    button->setAutoDefault(false);
    button->setFont(Tahoma(kButtonFontSize));
    return button;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QFont::insertSubstitutions(kTahoma, kTahomaStandIns);

    QWidget window;
    window.setWindowTitle(QStringLiteral("Velmora"));
    window.setFont(Tahoma(kWindowFontSize));
    window.setFixedSize(302, 365);

    auto *board = new QGroupBox(QStringLiteral("Velmora"), &window);
    board->setGeometry(14, 14, 274, 190);
    board->setCursor(Qt::ForbiddenCursor);
    for (int n = 1; n <= 49; ++n) {
        const int row = (n - 1) / 9;
        const int column = (n - 1) % 9;
        QLineEdit *box = AddBox(&window, QString::number(n), QRect(28 + 28 * column, 35 + 28 * row, 22, 19),
                                QStringLiteral("Sayı %1").arg(n));
        if (n == 1 || n == 7 || n == 16 || n == 34)
            Colour(box, kWhite);
    }

    auto *result = new QGroupBox(QStringLiteral("Sayıların Dizilmiş Hali"), &window);
    result->setGeometry(14, 217, 274, 50);
    for (int index = 1; index <= 6; ++index)
        Colour(AddBox(&window, QString(), QRect(28 * index, 238, 22, 19),
                      QStringLiteral("Sıralı kolonun %1. sayısı").arg(index)),
               kLightRed);

    QPushButton *play = AddButton(&window, QStringLiteral("&Oyna"), QRect(14, 280, 71, 29));
    QPushButton *reset = AddButton(&window, QStringLiteral("&Sıfırla"), QRect(84, 280, 64, 29));
    reset->setToolTip(QStringLiteral("Ödenecek ücreti, kolon sayısını ve o an çıkan sayıları sıfırlar."));
    QPushButton *about = AddButton(&window, QStringLiteral("&Hakkında..."), QRect(154, 280, 78, 29));
    QPushButton *exit = AddButton(&window, QStringLiteral("Çı&kış"), QRect(231, 280, 57, 29));
    QObject::connect(exit, &QPushButton::clicked, &app, &QApplication::quit);

    auto *rule = new QGroupBox(&window);
    rule->setGeometry(-21, 315, 393, 8);
    rule->setAccessibleName(QStringLiteral("Ayırıcı çizgi"));

    auto *counterCaption = new QLabel(QStringLiteral("Oynanan Kolon Sayısı:"), &window);
    counterCaption->setGeometry(14, 343, 106, 15);
    counterCaption->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QLineEdit *counter = AddBox(&window, QStringLiteral("0"), QRect(126, 336, 99, 19),
                                QStringLiteral("Oynanan kolon sayısı"));
    counterCaption->setBuddy(counter);

    QWidget::setTabOrder(play, reset);
    QWidget::setTabOrder(reset, about);
    QWidget::setTabOrder(about, exit);
    play->setFocus();

    // In the middle of the screen, where Velmora opens too.
    const QRect available = window.screen()->availableGeometry();
    window.move(available.x() + (available.width() - window.width()) / 2,
                available.y() + (available.height() - window.height()) / 2);
    window.show();
    return QApplication::exec();
}
