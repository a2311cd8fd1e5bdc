#include "x11frame.h"

#include "x11connection.h"
#include "x11event.h"
#include "x11functions.h"

#include <QWindow>

#include <algorithm>
#include <thread>
#include <utility>

namespace runtime {

namespace {

std::optional<QMargins> ReadExtents(xcb_connection_t *connection, xcb_window_t window)
{
    const auto reply = Owned(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, X11Atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 0, 4),
        nullptr));
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 16)
        return std::nullopt;
    // Left, right, top, bottom.
    const auto *values = static_cast<const uint32_t *>(xcb_get_property_value(reply.get()));
    return QMargins(static_cast<int>(values[0]), static_cast<int>(values[2]), static_cast<int>(values[1]),
                    static_cast<int>(values[3]));
}

// What this run has learnt of the window manager: whether it left a
// request for the frame unanswered, whether it answered one, and the last
// frame it told of.
bool g_requestUnanswered = false;
bool g_requestAnswered = false;
std::optional<QMargins> g_lastFrame;
// Whether it answered a request with no frame at all, and whether it has
// told a frame that is one around a window it shows.
bool g_answeredNone = false;
bool g_toldFrame = false;
// The early request's window, while its answer is awaited.
xcb_window_t g_probe = XCB_WINDOW_NONE;

std::optional<QMargins> Learnt(std::optional<QMargins> frame)
{
    if (frame)
        g_lastFrame = frame;
    return frame;
}

// An answer to the request: where the window manager has shown its
// answers to be untrue, the frame it last told instead.
std::optional<QMargins> Answered(std::optional<QMargins> frame)
{
    if (!frame)
        return frame;
    g_requestAnswered = true;
    if (frame->isNull())
        g_answeredNone = true;
    if (WindowManagerAnswersUntrue() && frame->isNull())
        return g_lastFrame;
    return Learnt(frame);
}

void RequestFrameExtents(xcb_connection_t *connection, xcb_window_t id)
{
    xcb_client_message_event_t message = {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = X11Atom("_NET_REQUEST_FRAME_EXTENTS");
    SendX11Event(connection, X11Root(), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 message);
    xcb_flush(connection);
}

} // namespace

void AskFrameExtentsEarly(bool minimize, bool maximize, bool close)
{
    xcb_connection_t *connection = X11Connection();
    if (g_probe != XCB_WINDOW_NONE || g_requestUnanswered || g_lastFrame || !connection
        || !WindowManagerSupports("_NET_REQUEST_FRAME_EXTENTS"))
        return;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    g_probe = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, g_probe, X11Root(), 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    const xcb_atom_t normal = X11Atom("_NET_WM_WINDOW_TYPE_NORMAL");
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, g_probe, X11Atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM,
                        32, 1, &normal);
    DeclareX11Functions(g_probe, minimize, maximize, close);
    RequestFrameExtents(connection, g_probe);
}

std::optional<QMargins> EarlyFrameExtents()
{
    xcb_connection_t *connection = X11Connection();
    if (!connection || g_probe == XCB_WINDOW_NONE)
        return std::nullopt;
    const std::optional<QMargins> frame = Answered(ReadExtents(connection, g_probe));
    xcb_destroy_window(connection, std::exchange(g_probe, XCB_WINDOW_NONE));
    xcb_flush(connection);
    return frame;
}

void ForgetWindowManager()
{
    g_requestUnanswered = false;
    g_requestAnswered = false;
    g_lastFrame.reset();
    g_answeredNone = false;
    g_toldFrame = false;
}

bool WindowManagerTakesFrameRequests()
{
    return WindowManagerSupports("_NET_REQUEST_FRAME_EXTENTS");
}

bool WindowManagerAnswersFrameRequests()
{
    return g_requestAnswered;
}

std::optional<QMargins> AskFrameExtents(QWindow &window, std::chrono::milliseconds wait)
{
    xcb_connection_t *connection = X11Connection();
    if (g_requestUnanswered || !connection || !WindowManagerSupports("_NET_REQUEST_FRAME_EXTENTS"))
        return std::nullopt;
    const xcb_window_t id = X11Id(window);
    RequestFrameExtents(connection, id);

    // The answer is a property the window manager sets; its notification
    // goes to Qt's own event queue, so the property is read until it comes.
    // The window is not yet on the screen, so nothing waits on this but
    // the first picture of it.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    auto pause = std::chrono::microseconds(200);
    while (true) {
        if (auto margins = ReadExtents(connection, id))
            return Answered(margins);
        if (std::chrono::steady_clock::now() >= deadline) {
            // Left unanswered for the whole wait: not asked again.
            if (wait.count() > 0)
                g_requestUnanswered = true;
            return std::nullopt;
        }
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::microseconds(2000));
    }
}

std::optional<QMargins> FrameExtents(QWindow &window)
{
    xcb_connection_t *connection = X11Connection();
    if (!connection)
        return std::nullopt;
    const std::optional<QMargins> frame = ReadExtents(connection, X11Id(window));
    if (frame && !frame->isNull())
        g_toldFrame = true;
    // Where answers are untrue, no frame told is the answer still standing.
    if (frame && frame->isNull() && WindowManagerAnswersUntrue())
        return frame;
    return Learnt(frame);
}

bool WindowManagerAnswersUntrue()
{
    return g_answeredNone && g_toldFrame;
}

std::optional<QMargins> LastFrameExtents()
{
    return g_lastFrame;
}

bool WindowManagerTellsFrames()
{
    return WindowManagerSupports("_NET_FRAME_EXTENTS");
}

std::optional<ScreenPlace> FrameOnScreen(QWindow &window)
{
    xcb_connection_t *connection = X11Connection();
    if (!connection)
        return std::nullopt;
    const xcb_window_t id = X11Id(window);
    const xcb_window_t root = X11Root();
    const auto geometry = Owned(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr));
    const auto origin = Owned(
        xcb_translate_coordinates_reply(connection, xcb_translate_coordinates(connection, id, root, 0, 0), nullptr));
    if (!geometry || !origin)
        return std::nullopt;
    const QRect client(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
    if (const auto extents = FrameExtents(window))
        return ScreenPlace{client.marginsAdded(*extents), client.topLeft()};

    xcb_window_t top = id;
    while (true) {
        const auto tree = Owned(xcb_query_tree_reply(connection, xcb_query_tree(connection, top), nullptr));
        if (!tree)
            return std::nullopt;
        if (tree->parent == root || tree->parent == XCB_WINDOW_NONE)
            break;
        top = tree->parent;
    }
    const auto outer = Owned(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, top), nullptr));
    if (!outer)
        return std::nullopt;
    const int border = outer->border_width;
    // A child of the root stands where its border begins.
    const QRect frame(outer->x, outer->y, outer->width + 2 * border, outer->height + 2 * border);
    // A window manager that tells no frame at all puts the same one around
    // the next window of the program: measured here, it places that one
    // before it maps.
    if (!WindowManagerTellsFrames())
        g_lastFrame = QMargins(client.left() - frame.left(), client.top() - frame.top(),
                               frame.right() - client.right(), frame.bottom() - client.bottom());
    return ScreenPlace{frame, client.topLeft()};
}

} // namespace runtime
