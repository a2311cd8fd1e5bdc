#include "x11gravity.h"

#include "x11connection.h"

#include <QWindow>

#include <array>
#include <cstdint>

namespace runtime {

namespace {

// WM_NORMAL_HINTS as ICCCM lays it out: eighteen 32-bit fields, the flags
// first and the window gravity last.
constexpr int kHintFields = 18;
constexpr int kFlagsField = 0;
constexpr int kGravityField = 17;
constexpr uint32_t kGravityGiven = 1U << 9; // PWinGravity

// Rewrites the gravity of the hints Qt wrote, keeping everything else.
void SetGravity(xcb_connection_t *connection, xcb_window_t id, uint32_t gravity)
{
    std::array<uint32_t, kHintFields> hints{};
    const auto reply = Owned(xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, id, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 0, kHintFields),
        nullptr));
    if (reply && reply->format == 32) {
        const int given = xcb_get_property_value_length(reply.get()) / 4;
        const auto *values = static_cast<const uint32_t *>(xcb_get_property_value(reply.get()));
        for (int i = 0; i < given && i < kHintFields; ++i)
            hints[i] = values[i];
    }
    if ((hints[kFlagsField] & kGravityGiven) && hints[kGravityField] == gravity)
        return;
    hints[kFlagsField] |= kGravityGiven;
    hints[kGravityField] = gravity;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32,
                        kHintFields, hints.data());
}

} // namespace

void DeclareCentreGravity(QWindow &window)
{
    xcb_connection_t *connection = X11Connection();
    if (!connection)
        return;
    SetGravity(connection, X11Id(window), XCB_GRAVITY_CENTER);
    xcb_flush(connection);
}

void MoveX11Client(QWindow &window, const QPoint &client)
{
    xcb_connection_t *connection = X11Connection();
    if (!connection)
        return;
    const xcb_window_t id = X11Id(window);
    // The place is the client area's, as Qt's own moves ask it; the
    // centre gravity of the first map would read it as the middle.
    SetGravity(connection, id, XCB_GRAVITY_STATIC);
    const std::array<int32_t, 2> place{client.x(), client.y()};
    xcb_configure_window(connection, id, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place.data());
    xcb_flush(connection);
}

} // namespace runtime
