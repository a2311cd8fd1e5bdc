/*
 * X11FrameWatch waits for the window manager to set _NET_FRAME_EXTENTS on one window, then hands
 * the frame to a callback once. Await makes a watch that the window owns and checks at once. A
 * native event filter then turns each new value of that property on that window into a deferred
 * Look. A timer ends the watch after the wait, and once that happens the callback never comes.
 */
#include "x11framewatch.h"

#include "x11frame.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace runtime {

// Off X11 it returns at once and never calls the callback.
void X11FrameWatch::Await(QWindow &window, std::chrono::milliseconds wait, std::function<void(QMargins)> framed)
{
    if (!qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
        return;
    auto *watch = new X11FrameWatch(window, std::move(framed));
    // The timer belongs to the watch, so it cannot fire after the watch is gone.
    QTimer::singleShot(wait, watch, [watch] { watch->deleteLater(); });
    // The window manager may have framed the window already.
    watch->Look();
}

X11FrameWatch::X11FrameWatch(QWindow &window, std::function<void(QMargins)> framed)
    : QObject(&window)
    , m_window(&window)
    , m_id(static_cast<quint32>(window.winId()))
    , m_framed(std::move(framed))
{
    xcb_connection_t *connection = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    static constexpr char kName[] = "_NET_FRAME_EXTENTS";
    // The length leaves out the terminating null.
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof kName - 1, kName), nullptr),
        &std::free);
    m_extents = atom ? atom->atom : XCB_ATOM_NONE;
    // The filter stays in place for the watch's whole life and is removed in the destructor.
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11FrameWatch::~X11FrameWatch()
{
    QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool X11FrameWatch::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (m_done || eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // Masking off the high bit, which marks an event sent by another client, lets sent
    // notifications count too.
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
        return false;
    const auto *change = static_cast<const xcb_property_notify_event_t *>(message);
    // Looked at once the event is handled, not from within the handling.
    if (change->window == m_id && change->atom == m_extents && change->state == XCB_PROPERTY_NEW_VALUE)
        QTimer::singleShot(0, this, &X11FrameWatch::Look);
    return false;
}

// m_done keeps the callback to one call when several notifications are queued before deleteLater
// takes effect. A frame of all zero margins still counts as an answer.
void X11FrameWatch::Look()
{
    if (m_done || !m_window)
        return;
    const std::optional<QMargins> frame = FrameExtents(*m_window);
    if (!frame)
        return;
    m_done = true;
    m_framed(*frame);
    deleteLater();
}

} // namespace runtime
