#include "label.h"

#include "controlsupport.h"
#include "runtimeerror.h"

#include <QApplication>
#include <QMouseEvent>

namespace runtime {

namespace {

// The scheme's text colour on the window background.
constexpr OleColor kSchemeWindowText = 0x80000012u;
// The contrast a caption needs against its background to read well.
constexpr double kReadableContrast = 4.5;

} // namespace

Label::Label(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

QString Label::ReadCaption() const
{
    return text();
}

void Label::WriteCaption(QString caption)
{
    setText(caption);
}

Long Label::ReadForeColor() const
{
    return static_cast<Long>(m_foreColor);
}

void Label::WriteForeColor(Long color)
{
    if (!ControlSupport::IsSystemColor(static_cast<OleColor>(color)) && (static_cast<OleColor>(color) >> 24) != 0)
        throw RuntimeError::InvalidArgument();
    m_foreColor = static_cast<OleColor>(color);
    ApplyForeColor();
}

void Label::SetLink(bool link)
{
    m_link = link;
    ApplyForeColor();
}

void Label::ApplyForeColor()
{
    using namespace ControlSupport;
    // A label stands on the window's own background. A text colour of its
    // own that the scheme's background would swallow (black on a dark
    // scheme) gives way to the scheme's text colour, so the caption stays
    // readable; on the usual light scheme the label keeps its colour.
    const QColor background = palette().color(QPalette::Window);
    if (IsSystemColor(m_foreColor) || ContrastRatio(ExplicitColor(m_foreColor), background) >= kReadableContrast) {
        ApplyColor(this, QPalette::WindowText, m_foreColor);
        return;
    }
    if (!m_link) {
        ApplyColor(this, QPalette::WindowText, kSchemeWindowText);
        return;
    }
    QPalette shown = palette();
    shown.setColor(QPalette::WindowText, LinkColor(background));
    setPalette(shown);
}

QColor Label::LinkColor(const QColor &background) const
{
    using namespace ControlSupport;
    // A link must not read as plain text: the scheme's link colour where it
    // is readable and not the text colour itself, else the label's own
    // colour made lighter (or darker, on a light background) until it
    // reads.
    const QWidget *parent = parentWidget();
    const QPalette scheme = parent ? parent->palette() : QApplication::palette(this);
    const QColor plain = scheme.color(QPalette::WindowText);
    const QColor link = scheme.color(QPalette::Link);
    if (link.rgb() != plain.rgb() && ContrastRatio(link, background) >= kReadableContrast)
        return link;

    const QColor own = ExplicitColor(m_foreColor).toHsl();
    const bool lighten = background.lightnessF() < 0.5;
    QColor best = own;
    for (int step = 1; step <= 100; ++step) {
        const double lightness = own.lightnessF() + (lighten ? 1.0 - own.lightnessF() : -own.lightnessF()) * step / 100.0;
        const QColor shade = QColor::fromHslF(own.hslHueF(), own.hslSaturationF(), lightness);
        if (shade.rgb() == plain.rgb())
            continue;
        best = shade;
        if (ContrastRatio(shade, background) >= kReadableContrast)
            break;
    }
    return best;
}

void Label::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && !ControlSupport::IsSystemColor(m_foreColor))
        ApplyForeColor();
    else if (event->type() == QEvent::FontChange)
        UpdateWordWrap();
}

void Label::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    UpdateWordWrap();
}

void Label::UpdateWordWrap()
{
    // A one-line label keeps its caption on its line: a second line would
    // stand below the label's edge.
    setWordWrap(contentsRect().height() >= 2 * fontMetrics().lineSpacing());
}

Integer Label::ReadMousePointer() const
{
    return m_mousePointer;
}

void Label::WriteMousePointer(Integer pointer)
{
    ControlSupport::SetMousePointer(this, pointer);
    m_mousePointer = pointer;
}

void Label::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
    QLabel::mousePressEvent(event);
}

void Label::mouseReleaseEvent(QMouseEvent *event)
{
    const bool wasPressed = std::exchange(m_pressed, false);
    QLabel::mouseReleaseEvent(event);
    if (wasPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

void Label::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt delivers the second press of a double-click as this event, and
    // would pass it on as a press: the release after it would then make a
    // second Click, and a link would open its page twice.
    m_pressed = false;
    if (event->button() == Qt::LeftButton)
        Q_EMIT doubleClicked();
    QLabel::mousePressEvent(event);
}

} // namespace runtime
