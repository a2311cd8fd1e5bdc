#pragma once

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QMetaType>
#include <QPointer>

#include <optional>

// The kinds of answer AT-SPI has that D-Bus does not name by itself.
namespace runtime::atspi {

// An accessible object as AT-SPI names it: the program's name on the bus
// and the object's path.
struct ObjectReference
{
    QString service;
    QDBusObjectPath path;

    bool operator==(const ObjectReference &) const = default;
};

// A rectangle, as (x, y, width, height).
struct Rect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const Rect &) const = default;
};

// A run of text inside a rectangle: from its start up to (not including)
// its end, the text itself, and a value AT-SPI reserves (an empty text).
struct TextRange
{
    int start = 0;
    int end = 0;
    QString content;
    QDBusVariant reserved;
};

QDBusArgument &operator<<(QDBusArgument &out, const ObjectReference &reference);
const QDBusArgument &operator>>(const QDBusArgument &in, ObjectReference &reference);
QDBusArgument &operator<<(QDBusArgument &out, const Rect &rect);
const QDBusArgument &operator>>(const QDBusArgument &in, Rect &rect);
QDBusArgument &operator<<(QDBusArgument &out, const TextRange &range);
const QDBusArgument &operator>>(const QDBusArgument &in, TextRange &range);

} // namespace runtime::atspi

Q_DECLARE_METATYPE(runtime::atspi::ObjectReference)
Q_DECLARE_METATYPE(runtime::atspi::Rect)
Q_DECLARE_METATYPE(runtime::atspi::TextRange)

namespace runtime {

// The door every call of an assistive-technology client comes through on
// its way to the program's accessible objects over AT-SPI, standing in
// front of Qt's own bridge on the accessibility bus. It answers itself the
// calls Qt 6.4's bridge would crash on, loop in or answer wrongly, refuses
// with a D-Bus error every call the objects do not offer or whose
// arguments are not of the method's kind, and passes the rest on to the
// bridge. It answers on the program's main thread, where the widgets live
// (docs/architecture.md says why, and what it answers).
//
// It neither names nor describes anything: what the objects say is theirs
// (AccessibleControl and its kin); the gate only sees that each question
// gets an answer, at once, that is true.
class AtspiGate : public QDBusVirtualObject
{
    Q_OBJECT

public:
    // Puts the gate in front of the bridge, where the platform has Qt's
    // AT-SPI bridge (X11, Wayland); elsewhere it does nothing. Called once
    // the application exists, before the bridge meets the bus.
    static void Install();

    // The answer to one call on an accessible object, made without the
    // bus: a reply or an error, or nothing where the bridge answers rightly
    // and the call passes on to it. `service` is the program's name on the
    // bus, which the references to objects carry.
    static std::optional<QDBusMessage> Answer(const QDBusMessage &call, const QString &service);

    QString introspect(const QString &path) const override;
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit AtspiGate(QObject *bridge);
    // Takes the objects' place on the bus, before the bridge registers
    // its own handler there or, where it already has, instead of it.
    void Claim();
    QDBusVirtualObject *Bridge() const;

    QPointer<QObject> m_bridge;
};

} // namespace runtime
