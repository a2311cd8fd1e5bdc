#pragma once

#include "types.h"

#include <QColor>
#include <QPalette>
#include <QString>
#include <functional>

class QObject;
class QWidget;

// What every kind of control shares: how a property value of the forms
// language maps onto the Qt widget. The control classes call these from
// their property accessors, so the mapping stands once.
namespace runtime::ControlSupport {

// Twips to logical pixels at the usual 15 twips per pixel.
constexpr int kTwipsPerPixel = 15;
int TwipsToPixels(int twips);
void PlaceInTwips(QWidget *widget, int left, int top, int width, int height);

bool IsSystemColor(OleColor color);
QColor ExplicitColor(OleColor color);
// Gives a palette role the colour: an explicit colour is set on the
// widget; a system colour is left to the desktop scheme, so the widget
// follows it when the scheme changes.
void ApplyColor(QWidget *widget, QPalette::ColorRole role, OleColor color);
// Gives a box its background. A box on the scheme's background keeps the
// scheme's text colour; a box given a colour of its own gets black or
// white text, whichever reads better on it, so a light box stays readable
// under a dark scheme with light text.
void ApplyBackground(QWidget *widget, QPalette::ColorRole background, QPalette::ColorRole text,
                     OleColor color);

// The contrast ratio of two colours (1 to 21) by the WCAG formula.
double ContrastRatio(const QColor &first, const QColor &second);

QString FontName(const QWidget *widget);
void SetFontName(QWidget *widget, const QString &name);
double FontSize(const QWidget *widget);
void SetFontSize(QWidget *widget, double points);

void SetMousePointer(QWidget *widget, Integer pointer);
void SetTabStop(QWidget *widget, bool tabStop);
bool TabStop(const QWidget *widget);

// The access hook lets a test make a chosen property of a chosen control
// fail, to see how the program's handlers carry on. Every accessor of a
// design property (read and write, by name through Control or by the
// control's own setter, all made by VELMORA_DESIGN_PROPERTY below) calls
// BeforeAccess first, which calls the hook and
// may throw the runtime's error; unset, it costs one test of an empty
// function.
using PropertyAccessHook = std::function<void(const QObject *control, const char *property, bool write)>;

// Puts a hook in place until the guard goes, when the previous one
// returns.
class ScopedPropertyAccessHook
{
public:
    explicit ScopedPropertyAccessHook(PropertyAccessHook replacement);
    ~ScopedPropertyAccessHook();
    ScopedPropertyAccessHook(const ScopedPropertyAccessHook &) = delete;
    ScopedPropertyAccessHook &operator=(const ScopedPropertyAccessHook &) = delete;

private:
    PropertyAccessHook m_previous;
};

void BeforeAccess(const QObject *control, const char *property, bool write);

} // namespace runtime::ControlSupport

// Declares a design property of a control under the one name the windows
// use for it, both by name through Control and through the control's own
// accessors Name() and SetName(). Each accessor first passes the access
// hook (BeforeAccess) with that name, then the control's ReadName() or
// WriteName(), which it defines. Stands at the head of the class, after
// Q_OBJECT: what follows it is private until said otherwise.
#define VELMORA_DESIGN_PROPERTY(Type, Name)                                    \
    Q_PROPERTY(Type Name READ Name WRITE Set##Name)                            \
public:                                                                        \
    Type Name() const                                                          \
    {                                                                          \
        ::runtime::ControlSupport::BeforeAccess(this, #Name, false);           \
        return Read##Name();                                                   \
    }                                                                          \
    void Set##Name(Type value)                                                 \
    {                                                                          \
        ::runtime::ControlSupport::BeforeAccess(this, #Name, true);            \
        Write##Name(value);                                                    \
    }                                                                          \
                                                                               \
private:                                                                       \
    Type Read##Name() const;                                                   \
    void Write##Name(Type value);
