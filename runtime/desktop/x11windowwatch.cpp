/*
 * Turns the raw xcb events of one watched X11 window into deferred handler calls. The watch
 * installs itself as a native event filter only where there is an X11 connection; Watch picks the
 * window id, and the filter matches map, expose, configure, reparent, property and destroy events
 * against it. No event is ever consumed; each match queues its handler on a zero-time timer.
 */
#include "x11windowwatch.h"

#include "x11connection.h"

#include <QCoreApplication>
#include <QTimer>

namespace runtime {

X11WindowWatch::X11WindowWatch(QObject *parent, Handlers handlers)
    : QObject(parent)
    , m_handlers(std::move(handlers))
{
    if (X11Connection())
        QCoreApplication::instance()->installNativeEventFilter(this);
}

X11WindowWatch::~X11WindowWatch()
{
    // Removed whenever an application still exists, whether or not it was installed.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

void X11WindowWatch::Watch(QWindow &window)
{
    if (!X11Connection())
        return;
    const quint32 id = X11Id(window);
    // The same window with the same id resets nothing, so a repeated call does not report shown
    // again.
    if (m_window == &window && m_id == id)
        return;
    m_window = &window;
    m_id = id;
    // A new id, as after Qt remakes the window, waits for its own first Expose.
    m_awaitingExpose = true;
}

bool X11WindowWatch::StillOurs(quint32 id) const
{
    // False once the QWindow is gone, has lost its platform window, or has a new id.
    return m_window && m_window->handle() && static_cast<quint32>(m_window->winId()) == id;
}

void X11WindowWatch::Report(const std::function<void()> &handler)
{
    // A missing handler is skipped; with this as context, a queued call is dropped if the watch is
    // destroyed first.
    if (handler)
        QTimer::singleShot(0, this, handler);
}

bool X11WindowWatch::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    // An id of zero means Watch has not been called yet.
    if (m_id == 0 || eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The high bit marks an event sent by a client, so sent events are matched as well.
    switch (event->response_type & 0x7f) {
    case XCB_MAP_NOTIFY:
        if (static_cast<const xcb_map_notify_event_t *>(message)->window == m_id)
            m_awaitingExpose = true;
        break;
    case XCB_EXPOSE:
        // An Expose with no Map before it, as a redraw, reports nothing.
        if (static_cast<const xcb_expose_event_t *>(message)->window == m_id && m_awaitingExpose) {
            m_awaitingExpose = false;
            Report(m_handlers.shown);
        }
        break;
    case XCB_CONFIGURE_NOTIFY:
        if (static_cast<const xcb_configure_notify_event_t *>(message)->window == m_id)
            Report(m_handlers.configured);
        break;
    case XCB_REPARENT_NOTIFY: {
        const auto *reparent = static_cast<const xcb_reparent_notify_event_t *>(message);
        if (reparent->window == m_id && m_handlers.reparented) {
            const bool toRoot = reparent->parent == X11Root();
            Report([this, toRoot] { m_handlers.reparented(toRoot); });
        }
        break;
    }
    case XCB_PROPERTY_NOTIFY: {
        const auto *change = static_cast<const xcb_property_notify_event_t *>(message);
        if (change->window != m_id)
            break;
        // Only a new value of the extents reports; a deleted state property still reports a state
        // change.
        if (change->atom == X11Atom("_NET_FRAME_EXTENTS") && change->state == XCB_PROPERTY_NEW_VALUE)
            Report(m_handlers.framed);
        else if (change->atom == X11Atom("_NET_WM_STATE") || change->atom == X11Atom("WM_STATE"))
            Report(m_handlers.stateChanged);
        break;
    }
    case XCB_DESTROY_NOTIFY: {
        const quint32 id = static_cast<const xcb_destroy_notify_event_t *>(message)->window;
        // Decided once the event is handled: by then Qt has let go of a
        // window it destroyed itself.
        if (id == m_id)
            QTimer::singleShot(0, this, [this, id] {
                if (StillOurs(id) && m_handlers.destroyed)
                    m_handlers.destroyed();
            });
        break;
    }
    default:
        break;
    }
    return false;
}

} // namespace runtime
