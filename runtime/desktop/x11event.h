#pragma once

#include <xcb/xcb.h>

#include <array>
#include <cstring>
#include <type_traits>

namespace runtime {

// Sends an event to the X server, as the window manager's requests and
// the window's own focus are sent. The protocol carries every event in 32
// bytes and libxcb copies 32 from whatever it is handed, while most of
// xcb's event structures are shorter (a focus event is 12 bytes): handed
// one of those, it would read past the end and send whatever lay there.
// Here the event is laid into 32 bytes of its own, the rest zero, so
// nothing but the event leaves the program.
template<typename Event>
void SendX11Event(xcb_connection_t *connection, xcb_window_t destination, uint32_t mask, const Event &event)
{
    static_assert(std::is_trivially_copyable_v<Event>, "an X event is plain bytes");
    static_assert(sizeof(Event) <= 32, "the X protocol carries an event in 32 bytes");
    std::array<char, 32> wire{};
    std::memcpy(wire.data(), &event, sizeof event);
    xcb_send_event(connection, 0, destination, mask, wire.data());
}

} // namespace runtime
