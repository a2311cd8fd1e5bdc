#include "atspigate.h"

#include "accessiblehyperlink.h"

#include <QAccessible>
#include <QChildEvent>
#include <QClipboard>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QHash>
#include <QThread>
#include <QWindow>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/private/qspiaccessiblebridge_p.h>
#include <qpa/qplatformintegration.h>

#include <algorithm>

namespace runtime::atspi {

QDBusArgument &operator<<(QDBusArgument &out, const ObjectReference &reference)
{
    out.beginStructure();
    out << reference.service << reference.path;
    out.endStructure();
    return out;
}

const QDBusArgument &operator>>(const QDBusArgument &in, ObjectReference &reference)
{
    in.beginStructure();
    in >> reference.service >> reference.path;
    in.endStructure();
    return in;
}

QDBusArgument &operator<<(QDBusArgument &out, const Rect &rect)
{
    out.beginStructure();
    out << rect.x << rect.y << rect.width << rect.height;
    out.endStructure();
    return out;
}

const QDBusArgument &operator>>(const QDBusArgument &in, Rect &rect)
{
    in.beginStructure();
    in >> rect.x >> rect.y >> rect.width >> rect.height;
    in.endStructure();
    return in;
}

QDBusArgument &operator<<(QDBusArgument &out, const TextRange &range)
{
    out.beginStructure();
    out << range.start << range.end << range.content << range.reserved;
    out.endStructure();
    return out;
}

const QDBusArgument &operator>>(const QDBusArgument &in, TextRange &range)
{
    in.beginStructure();
    in >> range.start >> range.end >> range.content >> range.reserved;
    in.endStructure();
    return in;
}

} // namespace runtime::atspi

namespace runtime {

namespace {

using atspi::ObjectReference;
using atspi::Rect;
using atspi::TextRange;

// Where Qt's bridge keeps the objects on the accessibility bus, and the
// name it gives its connection to that bus (QDBusConnection's name,
// Qt 6.4's DBusConnection::connectA11yBus).
const QString kObjectsPath = QStringLiteral("/org/a11y/atspi/accessible");
const QString kRootPath = QStringLiteral("/org/a11y/atspi/accessible/root");
const QString kNullPath = QStringLiteral("/org/a11y/atspi/null");
const QString kBusConnectionName = QStringLiteral("a11y");

const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");
const QString kApplication = QStringLiteral("org.a11y.atspi.Application");
const QString kComponent = QStringLiteral("org.a11y.atspi.Component");
const QString kAction = QStringLiteral("org.a11y.atspi.Action");
const QString kText = QStringLiteral("org.a11y.atspi.Text");
const QString kEditableText = QStringLiteral("org.a11y.atspi.EditableText");
const QString kHyperlink = QStringLiteral("org.a11y.atspi.Hyperlink");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kIntrospectable = QStringLiteral("org.freedesktop.DBus.Introspectable");

// AT-SPI's coordinates: on the screen, in the object's window, or from
// its parent's corner.
enum CoordType : uint { Screen = 0, Window = 1, Parent = 2 };
// Which characters a rectangle leaves out: none, those it cuts at its
// lower edge, at its upper edge, or at both.
constexpr uint kClipBoth = 3;
// The last of AT-SPI's text boundaries (line end).
constexpr uint kLastBoundary = 6;

// Every method of every interface the objects offer, with the arguments it
// takes: a call of another kind is refused before anything reads it (Qt's
// bridge reads the arguments it expects without looking: Properties.GetAll,
// which carries one where Get carries two, made it read past the end).
const QHash<QString, QHash<QString, QString>> &Methods()
{
    static const QHash<QString, QHash<QString, QString>> methods{
        {kAccessible,
         {{QStringLiteral("GetChildAtIndex"), QStringLiteral("i")},
          {QStringLiteral("GetChildren"), QString()},
          {QStringLiteral("GetIndexInParent"), QString()},
          {QStringLiteral("GetRelationSet"), QString()},
          {QStringLiteral("GetRole"), QString()},
          {QStringLiteral("GetRoleName"), QString()},
          {QStringLiteral("GetLocalizedRoleName"), QString()},
          {QStringLiteral("GetState"), QString()},
          {QStringLiteral("GetAttributes"), QString()},
          {QStringLiteral("GetApplication"), QString()},
          {QStringLiteral("GetInterfaces"), QString()}}},
        {kApplication,
         {{QStringLiteral("GetLocale"), QStringLiteral("u")},
          {QStringLiteral("GetApplicationBusAddress"), QString()}}},
        {kComponent,
         {{QStringLiteral("Contains"), QStringLiteral("iiu")},
          {QStringLiteral("GetAccessibleAtPoint"), QStringLiteral("iiu")},
          {QStringLiteral("GetExtents"), QStringLiteral("u")},
          {QStringLiteral("GetPosition"), QStringLiteral("u")},
          {QStringLiteral("GetSize"), QString()},
          {QStringLiteral("GetLayer"), QString()},
          {QStringLiteral("GetMDIZOrder"), QString()},
          {QStringLiteral("GrabFocus"), QString()},
          {QStringLiteral("GetAlpha"), QString()},
          {QStringLiteral("SetExtents"), QStringLiteral("iiiiu")},
          {QStringLiteral("SetPosition"), QStringLiteral("iiu")},
          {QStringLiteral("SetSize"), QStringLiteral("ii")}}},
        {kAction,
         {{QStringLiteral("GetDescription"), QStringLiteral("i")},
          {QStringLiteral("GetName"), QStringLiteral("i")},
          {QStringLiteral("GetKeyBinding"), QStringLiteral("i")},
          {QStringLiteral("GetActions"), QString()},
          {QStringLiteral("DoAction"), QStringLiteral("i")}}},
        {kText,
         {{QStringLiteral("GetText"), QStringLiteral("ii")},
          {QStringLiteral("SetCaretOffset"), QStringLiteral("i")},
          {QStringLiteral("GetTextBeforeOffset"), QStringLiteral("iu")},
          {QStringLiteral("GetTextAtOffset"), QStringLiteral("iu")},
          {QStringLiteral("GetTextAfterOffset"), QStringLiteral("iu")},
          {QStringLiteral("GetCharacterAtOffset"), QStringLiteral("i")},
          {QStringLiteral("GetAttributeValue"), QStringLiteral("is")},
          {QStringLiteral("GetAttributes"), QStringLiteral("i")},
          {QStringLiteral("GetDefaultAttributes"), QString()},
          {QStringLiteral("GetCharacterExtents"), QStringLiteral("iu")},
          {QStringLiteral("GetOffsetAtPoint"), QStringLiteral("iiu")},
          {QStringLiteral("GetNSelections"), QString()},
          {QStringLiteral("GetSelection"), QStringLiteral("i")},
          {QStringLiteral("AddSelection"), QStringLiteral("ii")},
          {QStringLiteral("RemoveSelection"), QStringLiteral("i")},
          {QStringLiteral("SetSelection"), QStringLiteral("iii")},
          {QStringLiteral("GetRangeExtents"), QStringLiteral("iiu")},
          {QStringLiteral("GetBoundedRanges"), QStringLiteral("iiiiuuu")},
          {QStringLiteral("GetAttributeRun"), QStringLiteral("ib")},
          {QStringLiteral("GetDefaultAttributeSet"), QString()}}},
        {kEditableText,
         {{QStringLiteral("SetTextContents"), QStringLiteral("s")},
          {QStringLiteral("InsertText"), QStringLiteral("isi")},
          {QStringLiteral("CopyText"), QStringLiteral("ii")},
          {QStringLiteral("CutText"), QStringLiteral("ii")},
          {QStringLiteral("DeleteText"), QStringLiteral("ii")},
          {QStringLiteral("PasteText"), QStringLiteral("i")}}},
        {kHyperlink,
         {{QStringLiteral("GetObject"), QStringLiteral("i")},
          {QStringLiteral("GetURI"), QStringLiteral("i")},
          {QStringLiteral("GetIndexRange"), QString()},
          {QStringLiteral("IsValid"), QString()}}},
        {kProperties,
         {{QStringLiteral("Get"), QStringLiteral("ss")},
          {QStringLiteral("Set"), QStringLiteral("ssv")},
          {QStringLiteral("GetAll"), QStringLiteral("s")}}},
    };
    return methods;
}

// The edits, which answer whether they changed the text.
bool IsEdit(const QString &method)
{
    return method != QLatin1String("CopyText");
}

// The number the registry gives the program (Application.Id).
int g_applicationId = 0;

void RegisterTypes()
{
    static const bool registered = [] {
        qDBusRegisterMetaType<ObjectReference>();
        qDBusRegisterMetaType<Rect>();
        qDBusRegisterMetaType<TextRange>();
        qDBusRegisterMetaType<QList<TextRange>>();
        return true;
    }();
    Q_UNUSED(registered)
}

// The kinds of a call's arguments. A call from the bus carries them; one
// made in the program (a test's) is read from its values.
QString SignatureOf(const QDBusMessage &call)
{
    if (!call.signature().isEmpty() || call.arguments().isEmpty())
        return call.signature();
    QString signature;
    for (const QVariant &argument : call.arguments())
        signature += QString::fromLatin1(QDBusMetaType::typeToSignature(argument.metaType()));
    return signature;
}

QAccessibleInterface *InterfaceAt(const QString &path)
{
    if (path == kRootPath)
        return QAccessible::queryAccessibleInterface(qApp);
    if (!path.startsWith(kObjectsPath + QLatin1Char('/')))
        return nullptr;
    bool number = false;
    const QAccessible::Id id = path.mid(kObjectsPath.size() + 1).toUInt(&number);
    if (!number)
        return nullptr;
    QAccessibleInterface *found = QAccessible::accessibleInterface(id);
    return found && found->isValid() ? found : nullptr;
}

QString PathOf(QAccessibleInterface *object)
{
    if (!object || !object->isValid())
        return kNullPath;
    if (object->role() == QAccessible::Application)
        return kRootPath;
    return kObjectsPath + QLatin1Char('/') + QString::number(QAccessible::uniqueId(object));
}

ObjectReference ReferenceTo(QAccessibleInterface *object, const QString &service)
{
    return {service, QDBusObjectPath(PathOf(object))};
}

ObjectReference ParentOf(QAccessibleInterface *object, const QString &service)
{
    QAccessibleInterface *parent = object->parent();
    return {service, QDBusObjectPath(parent ? PathOf(parent) : kNullPath)};
}

int ActionCount(QAccessibleInterface *object)
{
    QAccessibleActionInterface *actions = object->actionInterface();
    return actions ? static_cast<int>(actions->actionNames().size()) : 0;
}

// The object as a link, where it is one: Qt's bridge knows no links, the
// object tells its address itself (AccessibleHyperlink).
const AccessibleHyperlink *HyperlinkOf(QAccessibleInterface *object)
{
    if (object->role() != QAccessible::Link)
        return nullptr;
    return dynamic_cast<const AccessibleHyperlink *>(object);
}

// A link's one anchor is the whole of its own text: it stands in no text
// of its window's (the window offers none), so its place is told in its
// own characters, from the first to past the last.
int LinkLength(QAccessibleInterface *object)
{
    return static_cast<int>(object->text(QAccessible::Name).size());
}

// Whether the object offers the interface, as the bridge lists them
// (Accessible.GetInterfaces), and the link's own.
bool Offers(QAccessibleInterface *object, const QString &interface)
{
    if (interface == kAccessible || interface == kProperties)
        return true;
    if (interface == kApplication)
        return object->role() == QAccessible::Application;
    if (interface == kComponent) {
        const QAccessible::Role role = object->role();
        return !object->rect().isEmpty() || (object->object() && object->object()->isWidgetType())
               || role == QAccessible::ListItem || role == QAccessible::Cell || role == QAccessible::TreeItem
               || role == QAccessible::Row;
    }
    if (interface == kAction)
        return object->actionInterface() || object->valueInterface();
    if (interface == kText)
        return object->textInterface();
    if (interface == kEditableText)
        return object->editableTextInterface();
    if (interface == kHyperlink)
        return HyperlinkOf(object);
    return false;
}

// The interfaces an object offers, in the order the bridge lists them,
// the link's own last (Accessible.GetInterfaces).
QStringList InterfacesOf(QAccessibleInterface *object)
{
    QStringList offered;
    for (const QString &interface : {kAccessible, kComponent, kApplication, kAction, kText, kEditableText, kHyperlink})
        if (Offers(object, interface))
            offered.append(interface);
    return offered;
}

// Whether an edit may change the object's text now: it offers edits, and
// is neither read-only nor, behind a modal window, out of use.
bool TakesEdits(QAccessibleInterface *object)
{
    const QAccessible::State state = object->state();
    return object->editableTextInterface() && object->textInterface() && !state.readOnly && !state.disabled;
}

// Each interface's properties, in the order AT-SPI lists them.
QList<QPair<QString, QVariant>> PropertiesOf(QAccessibleInterface *object, const QString &interface,
                                             const QString &service)
{
    if (interface == kAccessible)
        return {{QStringLiteral("Name"), object->text(QAccessible::Name)},
                {QStringLiteral("Description"), object->text(QAccessible::Description)},
                {QStringLiteral("Parent"), QVariant::fromValue(ParentOf(object, service))},
                {QStringLiteral("ChildCount"), object->childCount()}};
    if (interface == kApplication)
        return {{QStringLiteral("ToolkitName"), QStringLiteral("Qt")},
                {QStringLiteral("Version"), QString::fromLatin1(qVersion())},
                {QStringLiteral("Id"), g_applicationId}};
    if (interface == kAction)
        return {{QStringLiteral("NActions"), ActionCount(object)}};
    if (interface == kText) {
        QAccessibleTextInterface *text = object->textInterface();
        return {{QStringLiteral("CharacterCount"), text->characterCount()},
                {QStringLiteral("CaretOffset"), text->cursorPosition()}};
    }
    // The number of anchors as libatspi reads it, a 32-bit number (AT-SPI's
    // own description says 16).
    if (interface == kHyperlink)
        return {{QStringLiteral("NAnchors"), 1},
                {QStringLiteral("StartIndex"), 0},
                {QStringLiteral("EndIndex"), LinkLength(object)}};
    return {};
}

QDBusMessage Refuse(const QDBusMessage &call, QDBusError::ErrorType error, const QString &why)
{
    return call.createErrorReply(error, why);
}

QDBusMessage Reply(const QDBusMessage &call, const QVariantList &values)
{
    return call.createReply(values);
}

// The corner of the frame of reference a coordinate type names, on the
// screen: the screen's own, the window's inner corner, or the parent's.
std::optional<QPoint> Origin(QAccessibleInterface *object, uint coordType)
{
    switch (coordType) {
    case Screen:
        return QPoint();
    case Window:
        if (QWindow *window = object->window())
            return window->mapToGlobal(QPoint());
        return QPoint();
    case Parent:
        if (QAccessibleInterface *parent = object->parent())
            return parent->rect().isValid() ? parent->rect().topLeft() : QPoint();
        return QPoint();
    default:
        return std::nullopt;
    }
}

Rect InFrame(const QRect &onScreen, QPoint origin)
{
    if (onScreen.isEmpty())
        return {};
    return {onScreen.x() - origin.x(), onScreen.y() - origin.y(), onScreen.width(), onScreen.height()};
}

QDBusMessage BadCoordinates(const QDBusMessage &call, uint coordType)
{
    return Refuse(call, QDBusError::InvalidArgs, QStringLiteral("no coordinate type %1").arg(coordType));
}

// The properties: answered from the objects themselves, one or all (Qt's
// bridge answers only Get, and GetAll crashed it), none of them writable
// but the number the registry gives the program.
QDBusMessage AnswerProperties(QAccessibleInterface *object, const QDBusMessage &call, const QString &service)
{
    const QVariantList arguments = call.arguments();
    const QString interface = arguments.at(0).toString();
    if (!Methods().contains(interface) || interface == kProperties || !Offers(object, interface))
        return Refuse(call, QDBusError::UnknownInterface,
                      QStringLiteral("the object at %1 has no interface %2").arg(call.path(), interface));
    const auto properties = PropertiesOf(object, interface, service);
    if (call.member() == QLatin1String("GetAll")) {
        QVariantMap all;
        for (const auto &[name, value] : properties)
            all.insert(name, value);
        return Reply(call, {all});
    }
    const QString name = arguments.at(1).toString();
    const auto property = std::find_if(properties.cbegin(), properties.cend(),
                                       [&name](const auto &entry) { return entry.first == name; });
    if (property == properties.cend())
        return Refuse(call, QDBusError::UnknownProperty, QStringLiteral("%1 has no property %2").arg(interface, name));
    if (call.member() == QLatin1String("Get"))
        return Reply(call, {QVariant::fromValue(QDBusVariant(property->second))});
    const QVariant value = arguments.at(2).value<QDBusVariant>().variant();
    if (interface == kApplication && name == QLatin1String("Id") && value.metaType() == QMetaType::fromType<int>()) {
        g_applicationId = value.toInt();
        return Reply(call, {});
    }
    return Refuse(call, QDBusError::PropertyReadOnly, QStringLiteral("%1.%2 cannot be set").arg(interface, name));
}

// Where an object is and what lies under a point, in any of AT-SPI's
// frames of reference (Qt 6.4 gave a size grown by the window's place on
// the screen for the window's frame, and took the parent's for the
// window's).
std::optional<QDBusMessage> AnswerComponent(QAccessibleInterface *object, const QDBusMessage &call,
                                            const QString &service)
{
    const QString method = call.member();
    const QVariantList arguments = call.arguments();
    if (method == QLatin1String("SetExtents") || method == QLatin1String("SetPosition")
        || method == QLatin1String("SetSize")) {
        // The windows and their controls keep their size and place.
        return Reply(call, {false});
    }
    if (method == QLatin1String("GetSize"))
        return Reply(call, {object->rect().width(), object->rect().height()});
    const bool atPoint = method == QLatin1String("Contains") || method == QLatin1String("GetAccessibleAtPoint");
    const bool extents = method == QLatin1String("GetExtents") || method == QLatin1String("GetPosition");
    if (!atPoint && !extents)
        return std::nullopt;
    const uint coordType = arguments.at(atPoint ? 2 : 0).toUInt();
    const std::optional<QPoint> origin = Origin(object, coordType);
    if (!origin)
        return BadCoordinates(call, coordType);
    if (extents) {
        const QRect rect = object->rect();
        if (method == QLatin1String("GetPosition"))
            return Reply(call, {rect.x() - origin->x(), rect.y() - origin->y()});
        return Reply(call, {QVariant::fromValue(InFrame(rect, *origin))});
    }
    // The point on the screen, held within the screen's coordinates.
    const qint64 x = qint64(arguments.at(0).toInt()) + origin->x();
    const qint64 y = qint64(arguments.at(1).toInt()) + origin->y();
    const bool onScreen = x >= INT_MIN && x <= INT_MAX && y >= INT_MIN && y <= INT_MAX;
    const QPoint point(onScreen ? int(x) : 0, onScreen ? int(y) : 0);
    if (method == QLatin1String("Contains"))
        return Reply(call, {onScreen && object->rect().contains(point)});
    QAccessibleInterface *child = onScreen ? object->childAt(point.x(), point.y()) : nullptr;
    return Reply(call, {QVariant::fromValue(ReferenceTo(child, service))});
}

// The text's extents and what lies under a point or in a rectangle, for
// any offsets: each looks at the text's own characters only (Qt 6.4 went
// through every offset of the range asked, past the text's end, and never
// answered GetBoundedRanges).
std::optional<QDBusMessage> AnswerText(QAccessibleInterface *object, const QDBusMessage &call)
{
    QAccessibleTextInterface *text = object->textInterface();
    const QString method = call.member();
    const QVariantList arguments = call.arguments();
    const int count = text->characterCount();

    if (method == QLatin1String("SetCaretOffset") || method == QLatin1String("SetSelection")
        || method == QLatin1String("AddSelection") || method == QLatin1String("RemoveSelection")) {
        // Behind a modal window the caret and the selection stay where they
        // are (AccessibleTextBox), and the answer says so: Qt 6.4 answered
        // True.
        if (object->state().disabled)
            return Reply(call, {false});
        return std::nullopt;
    }
    if (method == QLatin1String("GetTextBeforeOffset") || method == QLatin1String("GetTextAtOffset")
        || method == QLatin1String("GetTextAfterOffset")) {
        const uint boundary = arguments.at(1).toUInt();
        if (boundary > kLastBoundary)
            return Refuse(call, QDBusError::InvalidArgs, QStringLiteral("no text boundary %1").arg(boundary));
        return std::nullopt;
    }
    if (method == QLatin1String("GetCharacterAtOffset")) {
        const int offset = arguments.at(0).toInt();
        const QList<uint> character = offset >= 0 && offset < count ? text->text(offset, offset + 1).toUcs4()
                                                                    : QList<uint>();
        return Reply(call, {character.isEmpty() ? 0 : int(character.first())});
    }
    if (method == QLatin1String("GetCharacterExtents")) {
        const int offset = arguments.at(0).toInt();
        const uint coordType = arguments.at(1).toUInt();
        const std::optional<QPoint> origin = Origin(object, coordType);
        if (!origin)
            return BadCoordinates(call, coordType);
        const Rect rect = InFrame(offset >= 0 && offset < count ? text->characterRect(offset) : QRect(), *origin);
        return Reply(call, {rect.x, rect.y, rect.width, rect.height});
    }
    if (method == QLatin1String("GetRangeExtents")) {
        // -1 as the end stands for the end of the text.
        const int asked = arguments.at(1).toInt();
        const int start = std::clamp(arguments.at(0).toInt(), 0, count);
        const int end = asked == -1 ? count : std::clamp(asked, 0, count);
        const uint coordType = arguments.at(2).toUInt();
        const std::optional<QPoint> origin = Origin(object, coordType);
        if (!origin)
            return BadCoordinates(call, coordType);
        QRect covered;
        for (int offset = start; offset < end; ++offset)
            covered |= text->characterRect(offset);
        const Rect rect = InFrame(covered, *origin);
        return Reply(call, {rect.x, rect.y, rect.width, rect.height});
    }
    if (method == QLatin1String("GetOffsetAtPoint")) {
        const uint coordType = arguments.at(2).toUInt();
        const std::optional<QPoint> origin = Origin(object, coordType);
        if (!origin)
            return BadCoordinates(call, coordType);
        const qint64 x = qint64(arguments.at(0).toInt()) + origin->x();
        const qint64 y = qint64(arguments.at(1).toInt()) + origin->y();
        if (x < INT_MIN || x > INT_MAX || y < INT_MIN || y > INT_MAX)
            return Reply(call, {-1});
        return Reply(call, {text->offsetAtPoint(QPoint(int(x), int(y)))});
    }
    if (method == QLatin1String("GetBoundedRanges")) {
        const uint coordType = arguments.at(4).toUInt();
        const uint clipX = arguments.at(5).toUInt();
        const uint clipY = arguments.at(6).toUInt();
        const std::optional<QPoint> origin = Origin(object, coordType);
        if (!origin)
            return BadCoordinates(call, coordType);
        if (clipX > kClipBoth || clipY > kClipBoth)
            return Refuse(call, QDBusError::InvalidArgs, QStringLiteral("no clip type %1").arg(std::max(clipX, clipY)));
        // The rectangle on the screen, its far edges excluded, in 64 bits:
        // its corner and size may each be any number.
        const qint64 left = qint64(arguments.at(0).toInt()) + origin->x();
        const qint64 top = qint64(arguments.at(1).toInt()) + origin->y();
        const qint64 right = left + arguments.at(2).toInt();
        const qint64 bottom = top + arguments.at(3).toInt();
        const auto within = [](qint64 from, qint64 to, qint64 low, qint64 high, uint clip) {
            // Clipped at an edge, a character that reaches past it is left
            // out; otherwise one that reaches into the rectangle is in.
            if (from >= high || to <= low)
                return false;
            if ((clip & 1) && from < low)
                return false;
            if ((clip & 2) && to > high)
                return false;
            return true;
        };
        QList<TextRange> ranges;
        for (int offset = 0; offset < count; ++offset) {
            const QRect character = text->characterRect(offset);
            const bool in = !character.isEmpty()
                            && within(character.x(), qint64(character.x()) + character.width(), left, right, clipX)
                            && within(character.y(), qint64(character.y()) + character.height(), top, bottom, clipY);
            if (!in)
                continue;
            if (!ranges.isEmpty() && ranges.last().end == offset)
                ranges.last().end = offset + 1;
            else
                ranges.append({offset, offset + 1, QString(), QDBusVariant(QString())});
        }
        for (TextRange &range : ranges)
            range.content = text->text(range.start, range.end);
        return Reply(call, {QVariant::fromValue(ranges)});
    }
    return std::nullopt;
}

// Edits: only an object that takes them now is edited, through the bridge;
// any other answers that nothing changed (Qt 6.4 answered that it had,
// on locked boxes, buttons and labels alike).
std::optional<QDBusMessage> AnswerEdit(QAccessibleInterface *object, const QDBusMessage &call)
{
    const QString method = call.member();
    if (IsEdit(method))
        return TakesEdits(object) ? std::nullopt : std::optional<QDBusMessage>(Reply(call, {false}));
    // Copying reads the text, which any text may give.
    QAccessibleTextInterface *text = object->textInterface();
    if (!text)
        return Refuse(call, QDBusError::UnknownInterface,
                      QStringLiteral("the object at %1 has no text to copy").arg(call.path()));
    const QVariantList arguments = call.arguments();
    const int count = text->characterCount();
    const int start = std::clamp(arguments.at(0).toInt(), 0, count);
    const int end = std::clamp(arguments.at(1).toInt(), start, count);
    if (QClipboard *clipboard = QGuiApplication::clipboard(); clipboard && end > start)
        clipboard->setText(text->text(start, end));
    return Reply(call, {});
}

// A link's answers: its one anchor, which is the object itself, and the
// address it opens (Qt 6.4's bridge has no Hyperlink interface at all).
QDBusMessage AnswerHyperlink(QAccessibleInterface *object, const QDBusMessage &call, const QString &service)
{
    const QString address = HyperlinkOf(object)->Address();
    if (call.member() == QLatin1String("IsValid"))
        return Reply(call, {!address.isEmpty()});
    if (call.member() == QLatin1String("GetIndexRange"))
        return Reply(call, {0, LinkLength(object)});
    const int anchor = call.arguments().at(0).toInt();
    if (anchor != 0)
        return Refuse(call, QDBusError::InvalidArgs,
                      QStringLiteral("the link at %1 has no anchor %2").arg(call.path()).arg(anchor));
    if (call.member() == QLatin1String("GetObject"))
        return Reply(call, {QVariant::fromValue(ReferenceTo(object, service))});
    return Reply(call, {address});
}

// AT-SPI's names of the roles Qt's bridge names its own way (libatspi's
// atspi_role_get_name gives these for the same role numbers).
std::optional<QString> AtspiRoleName(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::Graphic:
        return QStringLiteral("image");
    default:
        return std::nullopt;
    }
}

// The introspection of the Hyperlink interface, which the bridge's own
// leaves out.
const QString kHyperlinkIntrospection = QStringLiteral(
    "  <interface name=\"org.a11y.atspi.Hyperlink\">\n"
    "    <property access=\"read\" type=\"i\" name=\"NAnchors\"/>\n"
    "    <property access=\"read\" type=\"i\" name=\"StartIndex\"/>\n"
    "    <property access=\"read\" type=\"i\" name=\"EndIndex\"/>\n"
    "    <method name=\"GetObject\">\n"
    "      <arg direction=\"in\" type=\"i\" name=\"i\"/>\n"
    "      <arg direction=\"out\" type=\"(so)\"/>\n"
    "    </method>\n"
    "    <method name=\"GetURI\">\n"
    "      <arg direction=\"in\" type=\"i\" name=\"i\"/>\n"
    "      <arg direction=\"out\" type=\"s\"/>\n"
    "    </method>\n"
    "    <method name=\"GetIndexRange\">\n"
    "      <arg direction=\"out\" type=\"i\" name=\"start\"/>\n"
    "      <arg direction=\"out\" type=\"i\" name=\"end\"/>\n"
    "    </method>\n"
    "    <method name=\"IsValid\">\n"
    "      <arg direction=\"out\" type=\"b\"/>\n"
    "    </method>\n"
    "  </interface>\n");

} // namespace

std::optional<QDBusMessage> AtspiGate::Answer(const QDBusMessage &call, const QString &service)
{
    RegisterTypes();
    QAccessibleInterface *object = InterfaceAt(call.path());
    if (!object)
        return Refuse(call, QDBusError::UnknownObject, QStringLiteral("no accessible object at %1").arg(call.path()));
    const QString interface = call.interface();
    const QString method = call.member();
    if (interface == kIntrospectable) {
        if (method == QLatin1String("Introspect") && SignatureOf(call).isEmpty())
            return std::nullopt;
        return Refuse(call, QDBusError::UnknownMethod, QStringLiteral("%1 has no %2(%3)").arg(interface, method,
                                                                                              SignatureOf(call)));
    }
    const auto methods = Methods().constFind(interface);
    if (methods == Methods().cend())
        return Refuse(call, QDBusError::UnknownInterface,
                      QStringLiteral("the object at %1 has no interface %2").arg(call.path(), interface));
    const auto signature = methods->constFind(method);
    if (signature == methods->cend())
        return Refuse(call, QDBusError::UnknownMethod, QStringLiteral("%1 has no method %2").arg(interface, method));
    if (SignatureOf(call) != *signature)
        return Refuse(call, QDBusError::InvalidArgs,
                      QStringLiteral("%1.%2 takes (%3), not (%4)").arg(interface, method, *signature, SignatureOf(call)));

    if (interface == kProperties)
        return AnswerProperties(object, call, service);
    if (interface == kEditableText)
        return AnswerEdit(object, call);
    if (!Offers(object, interface))
        return Refuse(call, QDBusError::UnknownInterface,
                      QStringLiteral("the object at %1 has no interface %2").arg(call.path(), interface));
    if (interface == kComponent)
        return AnswerComponent(object, call, service);
    if (interface == kText)
        return AnswerText(object, call);
    if (interface == kHyperlink)
        return AnswerHyperlink(object, call, service);
    if (interface == kAccessible && method == QLatin1String("GetInterfaces"))
        return Reply(call, {InterfacesOf(object)});
    if (interface == kAccessible && method == QLatin1String("GetRoleName"))
        if (const std::optional<QString> name = AtspiRoleName(object->role()))
            return Reply(call, {*name});
    if (interface == kAction && method != QLatin1String("GetActions")) {
        const int index = call.arguments().at(0).toInt();
        if (index < 0 || index >= ActionCount(object))
            return Refuse(call, QDBusError::InvalidArgs,
                          QStringLiteral("the object at %1 has no action %2").arg(call.path()).arg(index));
    }
    if (interface == kApplication && method == QLatin1String("GetApplicationBusAddress"))
        return Reply(call, {QString()}); // the program offers no bus of its own
    return std::nullopt;
}

AtspiGate::AtspiGate(QObject *bridge)
    : QDBusVirtualObject(qApp)
    , m_bridge(bridge)
{
}

void AtspiGate::Install()
{
    static AtspiGate *installed = nullptr;
    QPlatformIntegration *integration = QGuiApplicationPrivate::platformIntegration();
    auto *bridge = integration ? dynamic_cast<QSpiAccessibleBridge *>(integration->accessibility()) : nullptr;
    if (installed || !bridge)
        return;
    RegisterTypes();
    installed = new AtspiGate(bridge);
    // The bridge makes its handler of the objects as a child of its own
    // right after it connects to the bus (QSpiAccessibleBridge::
    // updateStatus): its first child tells the gate the bus is there,
    // before the handler is registered and before the registry learns of
    // the program.
    bridge->installEventFilter(installed);
    installed->Claim();
}

bool AtspiGate::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_bridge && event->type() == QEvent::ChildAdded)
        Claim();
    return QDBusVirtualObject::eventFilter(watched, event);
}

void AtspiGate::Claim()
{
    QDBusConnection bus(kBusConnectionName);
    if (!bus.isConnected())
        return;
    QObject *there = bus.objectRegisteredAt(kObjectsPath);
    if (there == this)
        return;
    if (there)
        bus.unregisterObject(kObjectsPath);
    bus.registerVirtualObject(kObjectsPath, this, QDBusConnection::SubPath);
}

QDBusVirtualObject *AtspiGate::Bridge() const
{
    // The bridge's handler is its one child of that kind; the gate is not
    // its child.
    return m_bridge ? m_bridge->findChild<QDBusVirtualObject *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

QString AtspiGate::introspect(const QString &path) const
{
    QDBusVirtualObject *bridge = Bridge();
    QString interfaces = bridge ? bridge->introspect(path) : QString();
    if (QAccessibleInterface *object = InterfaceAt(path); object && Offers(object, kHyperlink))
        interfaces += kHyperlinkIntrospection;
    return interfaces;
}

bool AtspiGate::handleMessage(const QDBusMessage &message, const QDBusConnection &connection)
{
    // Qt's D-Bus thread hands each call to the main thread, where the gate
    // lives (it was made there): the objects are read where the widgets are.
    // Should a call ever come on another thread, it is refused rather than
    // read beside the widgets.
    if (QThread::currentThread() != thread()) {
        connection.send(message.createErrorReply(QDBusError::Failed,
                                                 QStringLiteral("asked off the program's main thread")));
        return true;
    }
    if (const std::optional<QDBusMessage> answer = Answer(message, connection.baseService())) {
        connection.send(*answer);
        return true;
    }
    if (message.interface() == kIntrospectable)
        return false; // Qt's D-Bus answers, with introspect() above
    QDBusVirtualObject *bridge = Bridge();
    if (!bridge || !bridge->handleMessage(message, connection))
        connection.send(message.createErrorReply(QDBusError::NotSupported,
                                                 QStringLiteral("%1.%2 is not answered").arg(message.interface(),
                                                                                             message.member())));
    return true;
}

} // namespace runtime
