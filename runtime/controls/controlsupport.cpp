#include "controlsupport.h"

#include "runtimeerror.h"

#include <QCursor>
#include <QFont>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <utility>

namespace runtime::ControlSupport {

namespace {

constexpr OleColor kSystemColorFlag = 0x80000000u;
constexpr OleColor kBlack = 0x00000000u;
constexpr OleColor kWhite = 0x00FFFFFFu;

// Sets each role to its colour in one palette change: an explicit colour
// is set on the widget, a system colour hands the role back to the scheme
// (clearing its resolve bits), so the widget follows a scheme change.
void ApplyColors(QWidget *widget, std::initializer_list<std::pair<QPalette::ColorRole, OleColor>> colors)
{
    QPalette palette = widget->palette();
    for (const auto &[role, color] : colors) {
        if (!IsSystemColor(color) && (color >> 24) != 0)
            throw RuntimeError::InvalidArgument();
        if (IsSystemColor(color)) {
            QPalette::ResolveMask mask = palette.resolveMask();
            for (int group = 0; group < QPalette::NColorGroups; ++group)
                mask &= ~(QPalette::ResolveMask(1) << (group * int(QPalette::NColorRoles) + int(role)));
            palette.setResolveMask(mask);
        } else {
            palette.setColor(role, ExplicitColor(color));
        }
    }
    widget->setPalette(palette);
}

// x to the power 2.4, for x from 0 to 1, as the sRGB transfer needs it:
// x squared, times the fifth root of x squared. Worked out here rather than
// by std::pow: the boxes given colours of their own ask for it at every
// start, and pow's code and tables would be read into memory for that
// alone. It agrees with pow to the last digit or two (tst_controls).
double PowerTwoPointFour(double x)
{
    if (!(x > 0.0))
        return 0.0;
    const double square = x * x;
    // Newton's method for y^5 = square, from 1, above the root: each step
    // lowers y, until the rounding stops it.
    double root = 1.0;
    for (;;) {
        const double fourth = (root * root) * (root * root);
        const double next = root - (fourth * root - square) / (5.0 * fourth);
        if (!(next < root))
            break;
        root = next;
    }
    return square * root;
}

PropertyAccessHook &Hook()
{
    static PropertyAccessHook hook;
    return hook;
}

} // namespace

int TwipsToPixels(int twips)
{
    // To the nearest pixel, halves away from zero, in whole numbers: every
    // control is placed through here at every start, and the program then
    // needs no call into the maths library for it.
    const int pixels = twips / kTwipsPerPixel;
    const int rest = twips % kTwipsPerPixel;
    if (2 * std::abs(rest) < kTwipsPerPixel)
        return pixels;
    return twips < 0 ? pixels - 1 : pixels + 1;
}

void PlaceInTwips(QWidget *widget, int left, int top, int width, int height)
{
    widget->setGeometry(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width),
                        TwipsToPixels(height));
}

bool IsSystemColor(OleColor color)
{
    return (color & kSystemColorFlag) != 0;
}

QColor ExplicitColor(OleColor color)
{
    return QColor(static_cast<int>(color & 0xFFu), static_cast<int>((color >> 8) & 0xFFu),
                  static_cast<int>((color >> 16) & 0xFFu));
}

void ApplyColor(QWidget *widget, QPalette::ColorRole role, OleColor color)
{
    ApplyColors(widget, {{role, color}});
}

void ApplyBackground(QWidget *widget, QPalette::ColorRole background, QPalette::ColorRole text,
                     OleColor color)
{
    if (IsSystemColor(color)) {
        ApplyColors(widget, {{background, color}, {text, color}});
        return;
    }
    const QColor fill = ExplicitColor(color);
    const OleColor readable = ContrastRatio(fill, Qt::black) >= ContrastRatio(fill, Qt::white) ? kBlack : kWhite;
    ApplyColors(widget, {{background, color}, {text, readable}});
}

double ContrastRatio(const QColor &first, const QColor &second)
{
    const auto luminance = [](const QColor &color) {
        const auto channel = [](double value) {
            return value <= 0.04045 ? value / 12.92 : PowerTwoPointFour((value + 0.055) / 1.055);
        };
        return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
    };
    const double a = luminance(first);
    const double b = luminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QString FontName(const QWidget *widget)
{
    return widget->font().family();
}

void SetFontName(QWidget *widget, const QString &name)
{
    QFont font = widget->font();
    font.setFamily(name);
    widget->setFont(font);
}

double FontSize(const QWidget *widget)
{
    return widget->font().pointSizeF();
}

void SetFontSize(QWidget *widget, double points)
{
    if (!(points > 0.0 && points <= 2048.0))
        throw RuntimeError::InvalidArgument();
    QFont font = widget->font();
    font.setPointSizeF(points);
    widget->setFont(font);
}

void SetMousePointer(QWidget *widget, Integer pointer)
{
    switch (pointer) {
    case 0:
        widget->unsetCursor();
        break;
    case 1:
        widget->setCursor(Qt::ArrowCursor);
        break;
    case 2:
        widget->setCursor(Qt::CrossCursor);
        break;
    case 3:
        widget->setCursor(Qt::IBeamCursor);
        break;
    case 10:
        widget->setCursor(Qt::UpArrowCursor);
        break;
    case 11:
        widget->setCursor(Qt::WaitCursor);
        break;
    case 12:
        widget->setCursor(Qt::ForbiddenCursor);
        break;
    default:
        throw RuntimeError::InvalidArgument();
    }
}

void SetTabStop(QWidget *widget, bool tabStop)
{
    // Out of the tab order, the control still takes the focus from a click
    // (a read-only box keeps its caret and selection).
    widget->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
}

bool TabStop(const QWidget *widget)
{
    return (widget->focusPolicy() & Qt::TabFocus) != 0;
}

ScopedPropertyAccessHook::ScopedPropertyAccessHook(PropertyAccessHook replacement)
    : m_previous(std::exchange(Hook(), std::move(replacement)))
{
}

ScopedPropertyAccessHook::~ScopedPropertyAccessHook()
{
    Hook() = std::move(m_previous);
}

void BeforeAccess(const QObject *control, const char *property, bool write)
{
    if (const PropertyAccessHook &hook = Hook())
        hook(control, property, write);
}

} // namespace runtime::ControlSupport
