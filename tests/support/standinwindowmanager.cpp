/*
 * Plays the window manager on its own X connection. The constructor claims SubstructureRedirect on
 * the root, so other clients' map and configure requests reach Handle while Pump drains the queue.
 * Manage maps each window, either bare or reparented into a bordered frame that is recorded in
 * m_frames. Configure moves that frame so the client lands where it asked. Frame-extents requests
 * are recorded and, once an answer function is set, queued in m_due against m_clock; AnswerDue
 * writes the ones that have come due. The test reads what was seen through Maps, FrameRequests,
 * StateRequests and MovesOf.
 */
#include "standinwindowmanager.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <poll.h>

#include <algorithm>

StandInWindowManager::StandInWindowManager(const QString &displayName)
    : m_display(XOpenDisplay(displayName.toLatin1().constData()))
{
    // The clock starts even without a connection; every due time in m_due is an offset from it.
    m_clock.start();
    if (!m_display)
        return;
    XSelectInput(m_display, DefaultRootWindow(m_display), SubstructureRedirectMask | SubstructureNotifyMask);
    // Flushes the selection so it holds before the constructor returns, ahead of any client the
    // test maps.
    XSync(m_display, False);
}

StandInWindowManager::~StandInWindowManager()
{
    if (!m_display)
        return;
    // Its frames go with its connection; the clients in them return to
    // the root (they are in its save set).
    XDeleteProperty(m_display, DefaultRootWindow(m_display), XInternAtom(m_display, "_NET_SUPPORTED", False));
    XCloseDisplay(m_display);
}

void StandInWindowManager::Supports(const QList<const char *> &atoms)
{
    QList<Atom> values;
    for (const char *name : atoms)
        values.append(XInternAtom(m_display, name, False));
    // Xlib takes format-32 data as an array of long, and Atom is unsigned long, so the list goes
    // in as it is; the count is in atoms, not bytes.
    XChangeProperty(m_display, DefaultRootWindow(m_display), XInternAtom(m_display, "_NET_SUPPORTED", False), XA_ATOM,
                    32, PropModeReplace, reinterpret_cast<const unsigned char *>(values.constData()),
                    static_cast<int>(values.size()));
    XSync(m_display, False);
}

void StandInWindowManager::FrameWindows(int border, const QMargins &room)
{
    // Only Manage reads these, so they apply to windows mapped afterwards, not to frames already
    // made.
    m_border = border;
    m_room = room;
}

void StandInWindowManager::AnswerFrameRequests(FrameAnswer answer, int afterMilliseconds)
{
    // Requests that came before this was set stay recorded but unanswered.
    m_answer = std::move(answer);
    m_answerAfter = afterMilliseconds;
}

void StandInWindowManager::TellFrame(Window window, const QMargins &extents)
{
    // Left, right, top, bottom.
    const long values[] = {extents.left(), extents.right(), extents.top(), extents.bottom()};
    // Format 32 data is read from longs, hence the long array.
    XChangeProperty(m_display, window, XInternAtom(m_display, "_NET_FRAME_EXTENTS", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char *>(values), 4);
    XSync(m_display, False);
}

QString StandInWindowManager::NameOf(Window window) const
{
    const Atom utf8 = XInternAtom(m_display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char *data = nullptr;
    // Reads up to 1024 32-bit units of type UTF8_STRING; a failed read or a missing property gives
    // an empty name.
    if (XGetWindowProperty(m_display, window, XInternAtom(m_display, "_NET_WM_NAME", False), 0, 1024, False, utf8,
                           &type, &format, &count, &remaining, &data)
            != Success
        || !data)
        return {};
    // For this 8-bit property the count is in bytes.
    const QString name = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(count));
    XFree(data);
    return name;
}

std::optional<StandInWindowManager::Mapped> StandInWindowManager::LastMapOf(const QString &name) const
{
    // Searches from the end, so a name mapped several times yields its latest mapping.
    for (auto it = m_maps.crbegin(); it != m_maps.crend(); ++it)
        if (it->name == name)
            return *it;
    return std::nullopt;
}

QRect StandInWindowManager::OuterRect(Window window) const
{
    Window root = 0;
    int x = 0, y = 0;
    unsigned int width = 0, height = 0, border = 0, depth = 0;
    // XGetGeometry gives the size without the border, so the border is added on both sides: a 200
    // x 100 frame with a 2-pixel border yields 204 x 104.
    if (!XGetGeometry(m_display, FrameOf(window), &root, &x, &y, &width, &height, &border, &depth))
        return {};
    const int edge = static_cast<int>(border);
    return QRect(x, y, static_cast<int>(width) + 2 * edge, static_cast<int>(height) + 2 * edge);
}

void StandInWindowManager::Pump(int milliseconds)
{
    // Answers due ones before the drain, and again after it, because handling a request can queue
    // an answer with no delay.
    AnswerDue();
    while (XPending(m_display)) {
        XEvent event;
        XNextEvent(m_display, &event);
        Handle(event);
    }
    AnswerDue();
    // Sends the maps and reparents made while handling before going to sleep.
    XSync(m_display, False);
    int wait = milliseconds;
    // Shortens the wait to the nearest due answer: with 100 ms allowed and an answer due in 30 ms
    // it waits 30; an overdue answer makes it 0.
    for (const Due &due : std::as_const(m_due))
        wait = static_cast<int>(std::clamp<qint64>(due.at - m_clock.elapsed(), 0, wait));
    pollfd connection{ConnectionNumber(m_display), POLLIN, 0};
    // Only waits; whatever arrives is handled by the next Pump.
    poll(&connection, 1, wait);
}

bool StandInWindowManager::PumpUntil(const std::function<bool()> &condition, int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        const qint64 left = milliseconds - clock.elapsed();
        if (left <= 0)
            return false;
        // Steps of at most 20 ms keep the condition checked often.
        Pump(static_cast<int>(std::min<qint64>(left, 20)));
    }
    return true;
}

void StandInWindowManager::AnswerDue()
{
    const qint64 now = m_clock.elapsed();
    // The index advances only when nothing was removed, because removeAt shifts the next entry
    // into place i.
    for (qsizetype i = 0; i < m_due.size();) {
        if (m_due.at(i).at <= now) {
            TellFrame(m_due.at(i).window, m_due.at(i).extents);
            m_due.removeAt(i);
        } else {
            ++i;
        }
    }
}

void StandInWindowManager::Handle(XEvent &event)
{
    switch (event.type) {
    case MapRequest:
        Manage(event.xmaprequest.window);
        break;
    case ConfigureRequest:
        Configure(event.xconfigurerequest);
        break;
    case UnmapNotify:
        // A framed client withdrawn: its frame goes off the screen with it.
        if (m_frames.contains(event.xunmap.window) && event.xunmap.event == m_frames.value(event.xunmap.window))
            XUnmapWindow(m_display, m_frames.value(event.xunmap.window));
        break;
    case DestroyNotify:
        // take drops the entry, so a later window that reuses the id gets a new frame.
        if (m_frames.contains(event.xdestroywindow.window))
            XDestroyWindow(m_display, m_frames.take(event.xdestroywindow.window));
        break;
    case ClientMessage: {
        const XClientMessageEvent &message = event.xclient;
        if (message.message_type == XInternAtom(m_display, "_NET_REQUEST_FRAME_EXTENTS", False)) {
            // Every request is recorded, whether or not it gets an answer.
            m_frameRequests.append(message.window);
            if (m_answer)
                if (const std::optional<QMargins> extents = m_answer(message.window))
                    m_due.append({message.window, *extents, m_clock.elapsed() + m_answerAfter});
        } else if (message.message_type == XInternAtom(m_display, "_NET_WM_STATE", False)) {
            // data.l[0] is the action and l[1], l[2] the two states; a zero state is left out.
            StateRequest request{message.window, message.data.l[0], {}};
            for (const int field : {1, 2})
                if (const Atom state = static_cast<Atom>(message.data.l[field])) {
                    char *name = XGetAtomName(m_display, state);
                    request.states.append(QString::fromLatin1(name));
                    XFree(name);
                }
            m_stateRequests.append(request);
        }
        break;
    }
    default:
        break;
    }
}

void StandInWindowManager::Manage(Window window)
{
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(m_display, window, &attributes))
        return;
    QPoint place(attributes.x, attributes.y);
    // value gives 0 for a window without a frame, so a nonzero frame means the window was framed
    // before.
    if (const Window frame = m_frames.value(window)) {
        // Mapped again after a withdrawal: in the frame it had.
        Window child = 0;
        int x = 0, y = 0;
        // attributes.x is relative to the frame here, so the place is read from the window's
        // position on the root instead.
        XTranslateCoordinates(m_display, window, DefaultRootWindow(m_display), 0, 0, &x, &y, &child);
        place = {x, y};
        XMapWindow(m_display, window);
        XMapWindow(m_display, frame);
    } else if (m_border > 0 || !m_room.isNull()) {
        // The frame stands so that the client stays where it asked to be.
        const Window frame = XCreateSimpleWindow(
            m_display, DefaultRootWindow(m_display), attributes.x - m_room.left() - m_border,
            attributes.y - m_room.top() - m_border,
            static_cast<unsigned int>(attributes.width + m_room.left() + m_room.right()),
            static_cast<unsigned int>(attributes.height + m_room.top() + m_room.bottom()),
            static_cast<unsigned int>(m_border), BlackPixel(m_display, DefaultScreen(m_display)),
            WhitePixel(m_display, DefaultScreen(m_display)));
        // Redirect sends the client's later map and configure requests here; Notify brings its
        // unmap and destroy events to Handle.
        XSelectInput(m_display, frame, SubstructureRedirectMask | SubstructureNotifyMask);
        // The save set puts the client back on the root when this connection closes.
        XAddToSaveSet(m_display, window);
        // The offsets here undo the frame's placement: a client asking for (100, 50) with a left
        // room of 4, a top room of 20 and a border of 1 gets its frame at (95, 29) and sits at (4,
        // 20) inside it, which puts its content at (100, 50).
        XReparentWindow(m_display, window, frame, m_room.left(), m_room.top());
        m_frames.insert(window, frame);
        XMapWindow(m_display, window);
        XMapWindow(m_display, frame);
    } else {
        XMapWindow(m_display, window);
    }
    XSync(m_display, False);
    // The name is read after the sync, as it stands at map time.
    m_maps.append({window, NameOf(window), place});
}

void StandInWindowManager::Configure(const XConfigureRequestEvent &request)
{
    // Counts every request that moves, framed or not.
    if (request.value_mask & (CWX | CWY))
        ++m_moves[request.window];
    const Window frame = m_frames.value(request.window);
    if (!frame) {
        XWindowChanges changes{};
        changes.x = request.x;
        changes.y = request.y;
        changes.width = request.width;
        changes.height = request.height;
        // Only position and size are passed on; a stacking or border-width change in the request
        // is dropped.
        XConfigureWindow(m_display, request.window, request.value_mask & (CWX | CWY | CWWidth | CWHeight), &changes);
        XSync(m_display, False);
        return;
    }
    // The client asks for its own place on the screen; the frame moves so
    // that the client stands there, and the client hears where it stands
    // (ICCCM's synthetic ConfigureNotify).
    XWindowAttributes client{};
    XGetWindowAttributes(m_display, request.window, &client);
    Window child = 0;
    int x = 0, y = 0;
    // Starts from the client's current place on the root, so an axis the request leaves out stays
    // where it is.
    XTranslateCoordinates(m_display, request.window, DefaultRootWindow(m_display), 0, 0, &x, &y, &child);
    if (request.value_mask & CWX)
        x = request.x;
    if (request.value_mask & CWY)
        y = request.y;
    const int width = (request.value_mask & CWWidth) ? request.width : client.width;
    const int height = (request.value_mask & CWHeight) ? request.height : client.height;
    XMoveResizeWindow(m_display, frame, x - m_room.left() - m_border, y - m_room.top() - m_border,
                      static_cast<unsigned int>(width + m_room.left() + m_room.right()),
                      static_cast<unsigned int>(height + m_room.top() + m_room.bottom()));
    // The client is only resized; it keeps its offset inside the frame.
    XResizeWindow(m_display, request.window, static_cast<unsigned int>(width), static_cast<unsigned int>(height));
    XEvent told{};
    told.xconfigure.type = ConfigureNotify;
    told.xconfigure.event = request.window;
    told.xconfigure.window = request.window;
    told.xconfigure.x = x;
    told.xconfigure.y = y;
    told.xconfigure.width = width;
    told.xconfigure.height = height;
    told.xconfigure.border_width = 0;
    told.xconfigure.above = None;
    told.xconfigure.override_redirect = False;
    // Sent with XSendEvent, the event is synthetic, which tells the client these coordinates are
    // relative to the root.
    XSendEvent(m_display, request.window, False, StructureNotifyMask, &told);
    XSync(m_display, False);
}
