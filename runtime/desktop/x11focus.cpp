#include "x11focus.h"

#include "x11connection.h"
#include "x11event.h"

#include <QWindow>

namespace runtime {

void ResumeX11Focus(QWindow &window)
{
    xcb_connection_t *connection = X11Connection();
    if (!connection)
        return;
    const xcb_window_t id = X11Id(window);
    const auto focus = Owned(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    if (!focus || focus->focus != id)
        return;
    // The focus the server reported while the window was blocked, sent
    // again to the window itself: Qt takes it as the server's own and
    // routes the keys to the window.
    xcb_focus_in_event_t event = {};
    event.response_type = XCB_FOCUS_IN;
    event.detail = XCB_NOTIFY_DETAIL_NONLINEAR;
    event.event = id;
    event.mode = XCB_NOTIFY_MODE_NORMAL;
    SendX11Event(connection, id, XCB_EVENT_MASK_FOCUS_CHANGE, event);
    xcb_flush(connection);
}

} // namespace runtime
