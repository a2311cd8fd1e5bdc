// How the main window reads on the desktop: its box colours against a dark
// scheme, its captions in the font that stands in for Tahoma, and its size
// on a high-density screen. The suite runs once at the usual density and
// once with QT_SCALE_FACTOR=2.

#include "application.h"
#include "controlsupport.h"
#include "form1.h"
#include "frmabout.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QPixmap>
#include <QRawFont>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include <cmath>
#include <memory>

using namespace runtime;

namespace {

// The WCAG contrast ratio, written out here so the test does not lean on
// the program's own formula.
double Contrast(const QColor &a, const QColor &b)
{
    const auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    const auto luminance = [&](const QColor &c) {
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QPalette DarkScheme()
{
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x2b, 0x2b, 0x2b));
    dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    dark.setColor(QPalette::Text, QColor(0xf0, 0xf0, 0xf0));
    dark.setColor(QPalette::Button, QColor(0x3a, 0x3a, 0x3a));
    dark.setColor(QPalette::ButtonText, QColor(0xee, 0xee, 0xee));
    return dark;
}

QString WithoutAccessMark(QString caption)
{
    return caption.remove(QLatin1Char('&'));
}

} // namespace

class TestAppearance : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void boxesReadOnEveryScheme_data();
    void boxesReadOnEveryScheme();
    void lightSchemeKeepsItsTextColour();
    void aboutLabelsReadOnEveryScheme_data();
    void aboutLabelsReadOnEveryScheme();
    void linkLooksLikeALinkOnEveryScheme_data();
    void linkLooksLikeALinkOnEveryScheme();
    void captionsFit();
    void disclaimerWrapsWithinItsLines_data();
    void disclaimerWrapsWithinItsLines();
    void fontsHaveTheTurkishLetters();
    void sizeFollowsTheScreenDensity();

private:
    std::unique_ptr<Form1> m_form;
    QPalette m_scheme;
};

void TestAppearance::init()
{
    m_scheme = QApplication::palette();
    m_form = std::make_unique<Form1>();
    m_form->Show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
}

void TestAppearance::cleanup()
{
    m_form.reset();
    QApplication::setPalette(m_scheme);
}

void TestAppearance::boxesReadOnEveryScheme_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("clicks");

    for (bool dark : {false, true}) {
        const char *scheme = dark ? "dark" : "light";
        QTest::addRow("%s, at start", scheme) << dark << "";
        QTest::addRow("%s, after Play", scheme) << dark << "O";
        QTest::addRow("%s, after Play and Reset", scheme) << dark << "OS";
        QTest::addRow("%s, after Reset", scheme) << dark << "S";
    }
}

void TestAppearance::boxesReadOnEveryScheme()
{
    QFETCH(bool, dark);
    QFETCH(QString, clicks);

    if (dark)
        QApplication::setPalette(DarkScheme());
    for (QChar click : clicks)
        QTest::mouseClick(click == QLatin1Char('O') ? m_form->Command1 : m_form->Command4, Qt::LeftButton);
    // The scheme may also change while the window is open; the change
    // reaches the widgets through the event loop.
    if (!dark)
        QApplication::setPalette(m_scheme);
    QCoreApplication::processEvents();

    for (auto *box : m_form->findChildren<TextBox *>()) {
        const QColor background = box->palette().color(QPalette::Base);
        const QColor text = box->palette().color(QPalette::Text);
        QVERIFY2(Contrast(background, text) >= 4.5,
                 qPrintable(QStringLiteral("%1: %2 on %3").arg(box->objectName(), text.name(), background.name())));
        if (box->BackColor() == static_cast<Long>(TextBox::kDefaultBackColor)) {
            // Boxes on the scheme's background follow the scheme.
            QCOMPARE(background, QApplication::palette().color(QPalette::Base));
            QCOMPARE(text, QApplication::palette().color(QPalette::Text));
        }
    }
}

void TestAppearance::lightSchemeKeepsItsTextColour()
{
    // On the usual light scheme every box shows black text, as the window
    // was designed: the readable text of a coloured box is the scheme's own.
    QTest::mouseClick(m_form->Command1, Qt::LeftButton);
    QCOMPARE(QApplication::palette().color(QPalette::Text), QColor(Qt::black));
    for (auto *box : m_form->findChildren<TextBox *>())
        QCOMPARE(box->palette().color(QPalette::Text), QColor(Qt::black));
}

void TestAppearance::aboutLabelsReadOnEveryScheme_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<bool>("changedWhileOpen");
    QTest::addRow("light") << false << false;
    QTest::addRow("dark") << true << false;
    QTest::addRow("dark, then light again") << true << true;
}

void TestAppearance::aboutLabelsReadOnEveryScheme()
{
    QFETCH(bool, dark);
    QFETCH(bool, changedWhileOpen);

    if (dark)
        QApplication::setPalette(DarkScheme());
    frmAbout about;
    about.Load();
    if (changedWhileOpen)
        QApplication::setPalette(m_scheme);
    QCoreApplication::processEvents();

    for (auto *label : about.findChildren<Label *>()) {
        const QColor text = label->palette().color(QPalette::WindowText);
        const QColor background = label->palette().color(QPalette::Window);
        QVERIFY2(Contrast(text, background) >= 4.5,
                 qPrintable(QStringLiteral("%1: %2 on %3").arg(label->objectName(), text.name(), background.name())));
    }
    if (!dark || changedWhileOpen) {
        // The usual scheme shows the colours the dialog was designed with.
        QCOMPARE(about.lblTitle->palette().color(QPalette::WindowText), QColor(Qt::black));
        QCOMPARE(about.Label3->palette().color(QPalette::WindowText), QColor(Qt::blue));
    }
}

void TestAppearance::linkLooksLikeALinkOnEveryScheme_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QColor>("schemeLink");
    QTest::addColumn<bool>("changedWhileOpen");
    QTest::addColumn<QColor>("expected");

    const QColor blue(Qt::blue);
    const QColor readableLink(0x8a, 0xb4, 0xf8);
    const QColor none;
    QTest::addRow("light") << false << none << false << blue;
    QTest::addRow("dark, readable link colour") << true << readableLink << false << readableLink;
    // The scheme's own link colour would not read, or would read as plain
    // text: the link shows a lighter blue.
    QTest::addRow("dark, dark link colour") << true << QColor(0x00, 0x00, 0xcc) << false << none;
    QTest::addRow("dark, link colour of the text") << true << QColor(0xee, 0xee, 0xee) << false << none;
    QTest::addRow("dark, then light again") << true << readableLink << true << blue;
}

void TestAppearance::linkLooksLikeALinkOnEveryScheme()
{
    QFETCH(bool, dark);
    QFETCH(QColor, schemeLink);
    QFETCH(bool, changedWhileOpen);
    QFETCH(QColor, expected);

    if (dark) {
        QPalette scheme = DarkScheme();
        scheme.setColor(QPalette::Link, schemeLink);
        QApplication::setPalette(scheme);
    }
    frmAbout about;
    about.Load();
    if (changedWhileOpen)
        QApplication::setPalette(m_scheme);
    QCoreApplication::processEvents();

    QVERIFY(about.Label3->IsLink());
    const QColor link = about.Label3->palette().color(QPalette::WindowText);
    const QColor plain = about.Label2->palette().color(QPalette::WindowText);
    const QColor background = about.Label3->palette().color(QPalette::Window);
    QVERIFY2(Contrast(link, background) >= 4.5, qPrintable(QStringLiteral("%1 on %2").arg(link.name(), background.name())));
    QVERIFY2(link != plain, qPrintable(link.name()));
    if (expected.isValid()) {
        QCOMPARE(link, expected);
    } else {
        // Still blue: blue leads, well ahead of red and green.
        QVERIFY2(link.blue() > link.red() + 40 && link.blue() > link.green() + 40, qPrintable(link.name()));
    }
    // The other labels are no links and keep the plain text colour.
    QVERIFY(!about.Label2->IsLink());
    QCOMPARE(about.Label1->palette().color(QPalette::WindowText), plain);
}

void TestAppearance::captionsFit()
{
    frmAbout about;
    about.Show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    for (QWidget *window : {static_cast<QWidget *>(m_form.get()), static_cast<QWidget *>(&about)}) {
        for (auto *button : window->findChildren<CommandButton *>()) {
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = button->text();
            const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
            const int needed = QFontMetrics(button->font()).horizontalAdvance(WithoutAccessMark(button->Caption()));
            QVERIFY2(needed <= contents.width(),
                     qPrintable(QStringLiteral("%1 needs %2 of %3").arg(button->objectName()).arg(needed).arg(contents.width())));
        }
        for (auto *label : window->findChildren<Label *>()) {
            const QFontMetrics metrics(label->font());
            // A label of more than one line may wrap its caption.
            const QRect contents = label->contentsRect();
            const int needed = label->wordWrap()
                                   ? metrics.boundingRect(contents, Qt::TextWordWrap, label->Caption()).width()
                                   : metrics.horizontalAdvance(label->Caption());
            QVERIFY2(needed <= contents.width(),
                     qPrintable(QStringLiteral("%1 needs %2 of %3").arg(label->objectName()).arg(needed).arg(contents.width())));
            QVERIFY2(metrics.height() <= contents.height() + 1, qPrintable(label->objectName()));
        }
        for (auto *frame : window->findChildren<Frame *>()) {
            const int needed = QFontMetrics(frame->font()).horizontalAdvance(frame->Caption());
            QVERIFY2(needed + 2 * QFontMetrics(frame->font()).averageCharWidth() <= frame->width(), qPrintable(frame->objectName()));
        }
    }
    for (auto *box : m_form->findChildren<TextBox *>()) {
        // The widest number a box shows.
        const int needed = QFontMetrics(box->font()).horizontalAdvance(box == m_form->Text3 ? QStringLiteral("99999") : QStringLiteral("49"));
        QVERIFY2(needed <= box->contentsRect().width() - 4, qPrintable(box->objectName()));
    }
}

void TestAppearance::disclaimerWrapsWithinItsLines_data()
{
    QTest::addColumn<QString>("family");
    // The fonts a source build may find standing in for Tahoma; the DejaVu
    // fonts are wider than the design's.
    QTest::addRow("Liberation Sans") << "Liberation Sans";
    QTest::addRow("DejaVu Sans") << "DejaVu Sans";
    QTest::addRow("DejaVu Sans Condensed") << "DejaVu Sans Condensed";
}

void TestAppearance::disclaimerWrapsWithinItsLines()
{
    QFETCH(QString, family);
    if (!QFontDatabase::hasFamily(family))
        QSKIP("font not installed");

    frmAbout about;
    QFont font(family);
    font.setPointSizeF(DefaultFont().pointSizeF());
    about.setFont(font);
    about.Show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    Label *label = about.lblDisclaimer;
    QCOMPARE(QFontInfo(label->font()).family(), family);

    // Laid out for two lines (or more, in a smaller font): the caption,
    // word by word, fits in them.
    const QFontMetrics metrics(label->font());
    const QRect contents = label->contentsRect();
    const int lines = contents.height() / metrics.lineSpacing();
    QVERIFY(lines >= 2);
    int used = 1;
    int width = 0;
    for (const QString &word : label->Caption().split(QLatin1Char(' '))) {
        const int advance = metrics.horizontalAdvance(word);
        QVERIFY2(advance <= contents.width(), qPrintable(word));
        const int withWord = width == 0 ? advance : width + metrics.horizontalAdvance(QLatin1Char(' ')) + advance;
        if (withWord <= contents.width()) {
            width = withWord;
        } else {
            ++used;
            width = advance;
        }
    }
    QVERIFY(used <= lines);

    // What the label shows: where the caption is wider than the label, its
    // rest stands on the next line, and nothing below the lines it needs.
    const QImage shown = label->grab().toImage();
    const qreal ratio = shown.devicePixelRatio();
    const QRgb background = about.palette().color(QPalette::Window).rgb();
    const auto inkInRows = [&](int top, int bottom) {
        for (int y = qRound(top * ratio); y < qRound(bottom * ratio) && y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (shown.pixel(x, y) != background)
                    return true;
        return false;
    };
    // Each line is looked at between its x-height and its baseline, where
    // every small letter has ink and no accent or descender of the lines
    // above and below reaches.
    const int spacing = metrics.lineSpacing();
    for (int line = 0; line <= lines; ++line) {
        const int baseline = line * spacing + metrics.ascent();
        QVERIFY2(inkInRows(baseline - metrics.xHeight() + 1, baseline - 1) == (line < used),
                 qPrintable(QStringLiteral("line %1 of the %2 needed").arg(line + 1).arg(used)));
    }
}

void TestAppearance::fontsHaveTheTurkishLetters()
{
    const QString turkish = QStringLiteral("ıİşŞğĞçÇöÖüÜ");
    frmAbout about;
    about.Load();
    QList<QWidget *> widgets = m_form->findChildren<QWidget *>() + about.findChildren<QWidget *>();
    widgets << m_form.get() << &about;
    for (QWidget *widget : std::as_const(widgets)) {
        const QRawFont font = QRawFont::fromFont(widget->font());
        QVERIFY2(font.isValid(), qPrintable(widget->objectName()));
        for (QChar letter : turkish)
            QVERIFY2(font.supportsCharacter(letter),
                     qPrintable(QStringLiteral("%1 (%2) lacks %3").arg(widget->objectName(), font.familyName(), letter)));
    }
}

void TestAppearance::sizeFollowsTheScreenDensity()
{
    const double scale = qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble() : 1.0;
    QCOMPARE(m_form->devicePixelRatioF(), scale);
    QCOMPARE(m_form->size(), QSize(302, 365));
    const QPixmap shot = m_form->grab();
    QCOMPARE(shot.size(), QSize(qRound(302 * scale), qRound(365 * scale)));
    QCOMPARE(m_form->Command1->geometry(), QRect(14, 280, 71, 29));
}

QTEST_MAIN(TestAppearance)
#include "tst_appearance.moc"
