/*
 * Builds each kind of control from its name, wraps it in a late-bound Control, and drives Get and
 * Let by property name. AccessRecorder installs the runtime's property-access hook for as long as
 * it lives and keeps only the calls made on one control. ErrorOf turns a thrown RuntimeError into
 * its number, so refusals can be compared as plain integers. Rows for the accepted names are read
 * from the controls' meta-objects, while the refused names are listed by hand.
 */
#include "commandbutton.h"
#include "control.h"
#include "controlsupport.h"
#include "frame.h"
#include "label.h"
#include "line.h"
#include "picturebox.h"
#include "runtimeerror.h"
#include "textbox.h"

#include <QColor>
#include <QMetaProperty>
#include <QTest>

#include <cmath>
#include <memory>

using namespace runtime;

namespace {

// A fresh control with no parent for each of the six kind names, and null for any other name;
// every row of these tests uses one of the six.
std::unique_ptr<QWidget> Create(const QString &kind)
{
    if (kind == QLatin1String("TextBox"))
        return std::make_unique<TextBox>();
    if (kind == QLatin1String("CommandButton"))
        return std::make_unique<CommandButton>();
    if (kind == QLatin1String("Label"))
        return std::make_unique<Label>();
    if (kind == QLatin1String("Frame"))
        return std::make_unique<Frame>();
    if (kind == QLatin1String("Line"))
        return std::make_unique<Line>();
    if (kind == QLatin1String("PictureBox"))
        return std::make_unique<PictureBox>();
    return nullptr;
}

// One call the hook reported: the property's name and whether it was a write. The defaulted
// equality lets QCOMPARE check a whole list of them, in order.
struct Access
{
    QByteArray property;
    bool write;
    bool operator==(const Access &other) const = default;
};

// Records every access the hook sees on one control.
class AccessRecorder
{
public:
    // The hook reports every object's property accesses, so the lambda keeps only those whose
    // object is this control's address.
    explicit AccessRecorder(const QObject *control)
        : m_guard([this, control](const QObject *object, const char *property, bool write) {
            if (object == control)
                accesses.append({property, write});
        })
    {
    }

    QList<Access> accesses;

private:
    // Declared after accesses, so the hook is installed only once the list exists, and it is
    // removed first on destruction, before the list goes.
    ControlSupport::ScopedPropertyAccessHook m_guard;
};

// The error number a late-bound access raised, 0 where it raised none.
template<typename Access>
int ErrorOf(Access &&access)
{
    // Only RuntimeError is caught; any other exception escapes and fails the test instead of
    // counting as 0.
    try {
        access();
    } catch (const RuntimeError &error) {
        return error.Number();
    }
    return 0;
}

} // namespace

// Properties by name on every kind of control the windows place: the
// design's names are the only vocabulary, Qt's own are refused as any
// unknown name is, and every access passes the access hook. Also the
// arithmetic the controls share: twips to pixels, the contrast of two
// colours.
class TestControls : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void designPropertyByName_data();
    void designPropertyByName();
    void otherPropertyRefused_data();
    void otherPropertyRefused();
    void lateBoundReadOnlyDoesNotUnlock();
    void twipsRoundToTheNearestPixel();
    void contrastFollowsTheWcagFormula();
};

void TestControls::designPropertyByName_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("property");

    // A row for every property the runtime's control classes declare,
    // read from their meta-objects: a property added to a control gets
    // its row, and fails it unless its accessors pass the access hook.
    const QStringList kinds = {QStringLiteral("TextBox"), QStringLiteral("CommandButton"), QStringLiteral("Label"),
                               QStringLiteral("Frame"),   QStringLiteral("Line"),          QStringLiteral("PictureBox")};
    for (const QString &kind : kinds) {
        // The widget is a temporary that dies at the end of the line, but the meta-object it
        // returns is the class's static one and stays valid.
        const QMetaObject *meta = Create(kind)->metaObject();
        // Only a class of the runtime's own gives its design properties; a bare Qt widget here
        // would yield Qt's names as accepted rows.
        QVERIFY2(qstrncmp(meta->className(), "runtime::", 9) == 0, meta->className());
        QVERIFY2(meta->propertyOffset() < meta->propertyCount(), qPrintable(kind + QLatin1String(" declares no design property")));
        // The indexes from propertyOffset up are exactly the properties the most-derived class
        // declares; inherited Qt ones such as text fall outside the range and are tested as
        // refused.
        for (int index = meta->propertyOffset(); index < meta->propertyCount(); ++index) {
            const QByteArray property = meta->property(index).name();
            QTest::addRow("%s.%s", qPrintable(kind), property.constData()) << kind << property;
        }
    }
}

void TestControls::designPropertyByName()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, property);

    const std::unique_ptr<QWidget> widget = Create(kind);
    const Control item(widget.get());
    AccessRecorder recorder(widget.get());

    // Read and written back by name: accepted, the value kept, and each
    // access seen once by the hook.
    QVariant value;
    // A value that is both valid and written back unchanged shows the getter and the setter agree
    // on its type.
    QCOMPARE(ErrorOf([&] { value = item.Get(property.constData()); }), 0);
    QVERIFY(value.isValid());
    QCOMPARE(ErrorOf([&] { item.Let(property.constData(), value); }), 0);
    QCOMPARE(item.Get(property.constData()), value);
    // Through the control's own accessors, as a window calls them.
    recorder.accesses.clear();
    QCOMPARE(widget->property(property.constData()), value);
    QVERIFY(widget->setProperty(property.constData(), value));
    // Exactly one read and then one write, so an accessor that skips the hook or reports twice
    // fails.
    QCOMPARE(recorder.accesses, (QList<Access>{{property, false}, {property, true}}));
}

void TestControls::otherPropertyRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("value");

    QTest::addRow("TextBox.text") << "TextBox" << QByteArray("text") << QVariant(QStringLiteral("7"));
    QTest::addRow("TextBox.readOnly") << "TextBox" << QByteArray("readOnly") << QVariant(true);
    QTest::addRow("TextBox.enabled") << "TextBox" << QByteArray("enabled") << QVariant(false);
    QTest::addRow("TextBox.maxLength") << "TextBox" << QByteArray("maxLength") << QVariant(1);
    QTest::addRow("TextBox.font") << "TextBox" << QByteArray("font") << QVariant(QFont());
    QTest::addRow("TextBox.Caption") << "TextBox" << QByteArray("Caption") << QVariant(QStringLiteral("x"));
    QTest::addRow("TextBox.objectName") << "TextBox" << QByteArray("objectName") << QVariant(QStringLiteral("T1"));
    QTest::addRow("CommandButton.text") << "CommandButton" << QByteArray("text") << QVariant(QStringLiteral("x"));
    QTest::addRow("CommandButton.default") << "CommandButton" << QByteArray("default") << QVariant(true);
    QTest::addRow("CommandButton.enabled") << "CommandButton" << QByteArray("enabled") << QVariant(false);
    QTest::addRow("Label.text") << "Label" << QByteArray("text") << QVariant(QStringLiteral("x"));
    QTest::addRow("Label.Text") << "Label" << QByteArray("Text") << QVariant(QStringLiteral("x"));
    QTest::addRow("Frame.title") << "Frame" << QByteArray("title") << QVariant(QStringLiteral("x"));
    QTest::addRow("Frame.BackColor") << "Frame" << QByteArray("BackColor") << QVariant(0);
    QTest::addRow("Line.visible") << "Line" << QByteArray("visible") << QVariant(false);
    QTest::addRow("PictureBox.frameShape") << "PictureBox" << QByteArray("frameShape") << QVariant(0);
    QTest::addRow("TextBox.Colour") << "TextBox" << QByteArray("Colour") << QVariant(0);
}

void TestControls::otherPropertyRefused()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, property);
    QFETCH(QVariant, value);

    const std::unique_ptr<QWidget> widget = Create(kind);
    widget->setObjectName(QStringLiteral("Control1"));
    const Control item(widget.get());
    // Read straight from Qt, not through Control, so it needs no permission; for a name the widget
    // lacks, such as Colour, both this and the later read are invalid and still compare equal.
    const QVariant before = widget->property(property.constData());

    // Let is tried before Get, so a write that slipped past the refusal would show in the final
    // comparison.
    QCOMPARE(ErrorOf([&] { item.Let(property.constData(), value); }), ErrorNumber::PropertyNotSupported);
    QCOMPARE(ErrorOf([&] { item.Get(property.constData()); }), ErrorNumber::PropertyNotSupported);
    // Refused before anything changed.
    QCOMPARE(widget->property(property.constData()), before);
}

void TestControls::lateBoundReadOnlyDoesNotUnlock()
{
    TextBox box;
    box.SetText(QStringLiteral("12"));
    const Control item(&box);
    item.Let("Locked", True);

    // readOnly is Qt's name for the same state Locked sets, yet it is refused like any unknown
    // name and leaves the box locked.
    QCOMPARE(ErrorOf([&] { item.Let("readOnly", false); }), ErrorNumber::PropertyNotSupported);
    QVERIFY(box.Locked());
    QVERIFY(box.isReadOnly());
    QCOMPARE(item.Get("Locked").toBool(), true);
}

void TestControls::twipsRoundToTheNearestPixel()
{
    // 15 twips a pixel, halves away from zero, as the floating-point
    // division rounded by std::lround gives it.
    for (int twips = -20000; twips <= 20000; ++twips)
        QCOMPARE(ControlSupport::TwipsToPixels(twips), static_cast<int>(std::lround(twips / 15.0)));
    // Traced: 4530 / 15 = 302 exactly, -315 / 15 = -21, 7 / 15 ≈ 0.47 gives 0, 8 / 15 ≈ 0.53 gives
    // 1, and -8 gives -1.
    QCOMPARE(ControlSupport::TwipsToPixels(4530), 302);
    QCOMPARE(ControlSupport::TwipsToPixels(-315), -21);
    QCOMPARE(ControlSupport::TwipsToPixels(7), 0);
    QCOMPARE(ControlSupport::TwipsToPixels(8), 1);
    QCOMPARE(ControlSupport::TwipsToPixels(-8), -1);
}

void TestControls::contrastFollowsTheWcagFormula()
{
    // The formula written out with std::pow, as WCAG 2 gives it.
    const auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    const auto luminance = [&](const QColor &c) {
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const auto expected = [&](const QColor &a, const QColor &b) {
        const double la = luminance(a), lb = luminance(b);
        return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
    };
    // 256 greys, then 6 × 6 × 6 = 216 colours on steps of 51, plus the two shades below: 474
    // colours, each checked against 3 backgrounds.
    QList<QColor> colours;
    for (int level = 0; level < 256; ++level)
        colours << QColor(level, level, level);
    for (int r = 0; r < 256; r += 51)
        for (int g = 0; g < 256; g += 51)
            for (int b = 0; b < 256; b += 51)
                colours << QColor(r, g, b);
    // Shades between the 8-bit steps, as a link's lightened colour has.
    colours << QColor::fromHslF(0.66, 1.0, 0.537) << QColor::fromRgbF(0.123456, 0.654321, 0.999);
    for (const QColor &colour : std::as_const(colours)) {
        for (const QColor &other : {QColor(Qt::black), QColor(Qt::white), QColor(0xff, 0x80, 0x80)}) {
            const double want = expected(colour, other);
            const double got = ControlSupport::ContrastRatio(colour, other);
            // The tolerance is relative, a millionth of a millionth of the expected ratio.
            // Reordered floating-point steps pass, while a different formula or one rounded to
            // 8-bit channels would not.
            QVERIFY2(std::abs(got - want) <= 1e-12 * want,
                     qPrintable(QStringLiteral("%1 on %2: %3, not %4")
                                    .arg(colour.name(), other.name())
                                    .arg(got, 0, 'g', 17)
                                    .arg(want, 0, 'g', 17)));
        }
    }
    // Black's luminance is 0 and white's is 1, so (1 + 0.05) / (0 + 0.05) = 21, and any colour
    // against itself gives 1.
    QCOMPARE(ControlSupport::ContrastRatio(Qt::black, Qt::white), 21.0);
    QCOMPARE(ControlSupport::ContrastRatio(Qt::white, Qt::white), 1.0);
}

QTEST_MAIN(TestControls)
#include "tst_controls.moc"
