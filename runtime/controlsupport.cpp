/*
 * Shared helpers for the controls: placing in twips, colouring from OLE colours, fonts, mouse
 * pointers, tab order, and one process-wide hook that BeforeAccess calls before a property is read
 * or written. ApplyColor, SetFontSize and SetMousePointer throw RuntimeError::InvalidArgument on
 * an out-of-range value before they touch the widget.
 */
#include "controlsupport.h"

#include "runtimeerror.h"

#include <QCursor>
#include <QFont>
#include <QWidget>
#include <cmath>
#include <utility>

namespace runtime::ControlSupport {

namespace {

// The top bit marks a system colour; an explicit colour keeps red, green and blue in its low three
// bytes.
constexpr OleColor kSystemColorFlag = 0x80000000u;

PropertyAccessHook &Hook()
{
    // A function-local static is built on first use, so the hook exists whatever order statics are
    // initialised in.
    static PropertyAccessHook hook;
    return hook;
}

} // namespace

int TwipsToPixels(int twips)
{
    // Each of the four values is rounded on its own, so a width is not simply right minus left.
    return static_cast<int>(std::lround(static_cast<double>(twips) / kTwipsPerPixel));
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
    // Low byte red, then green, then blue: 0x0000FF is pure red.
    return QColor(static_cast<int>(color & 0xFFu), static_cast<int>((color >> 8) & 0xFFu),
                  static_cast<int>((color >> 16) & 0xFFu));
}

void ApplyColor(QWidget *widget, QPalette::ColorRole role, OleColor color)
{
    // An explicit colour must leave its top byte zero: 0x01000000 is refused.
    if (!IsSystemColor(color) && (color >> 24) != 0)
        throw RuntimeError::InvalidArgument();
    QPalette palette = widget->palette();
    if (IsSystemColor(color)) {
        // Clearing the role's resolve bit hands it back to the scheme.
        palette.setResolveMask(palette.resolveMask() & ~(quint64(1) << (palette.Active * QPalette::NColorRoles + role))
                               & ~(quint64(1) << (palette.Inactive * QPalette::NColorRoles + role))
                               & ~(quint64(1) << (palette.Disabled * QPalette::NColorRoles + role)));
    } else {
        palette.setColor(role, ExplicitColor(color));
    }
    widget->setPalette(palette);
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
    // Written negated so that a NaN fails it too.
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
        // Unsetting lets the widget show its parent's cursor again.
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
    // StrongFocus includes TabFocus; ClickFocus does not.
    return (widget->focusPolicy() & Qt::TabFocus) != 0;
}

PropertyAccessHook SetPropertyAccessHook(PropertyAccessHook hook)
{
    // Returns the hook it replaces, so a caller can put it back.
    return std::exchange(Hook(), std::move(hook));
}

void BeforeAccess(const QObject *control, const char *property, bool write)
{
    // An empty hook is skipped.
    if (const PropertyAccessHook &hook = Hook())
        hook(control, property, write);
}

} // namespace runtime::ControlSupport
