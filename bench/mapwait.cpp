// Starts a program and tells how long it took until its window named
// "Velmora" was mapped on the X display, and how much memory the program
// held resident once that window was shown; then ends the program.
//
//     mapwait [--settle MS] [--timeout MS] -- PROGRAM [ARGS...]
//
// Prints one line: "map_ms=<ms from fork to MapNotify> rss_kb=<VmRSS of
// the window's process, --settle ms after the map>". The window's process
// is found through its _NET_WM_PID, so PROGRAM may be a wrapper such as
// /usr/bin/time. Needs a display without a window manager (Xvfb), where a
// top-level window is mapped as a child of the root window.

#include <xcb/xcb.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <poll.h>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr std::string_view kWindowName = "Velmora";

double NowMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

xcb_atom_t Atom(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : XCB_ATOM_NONE;
    std::free(reply);
    return atom;
}

std::string StringProperty(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property)
{
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 64),
        nullptr);
    std::string value;
    if (reply && reply->format == 8)
        value.assign(static_cast<const char *>(xcb_get_property_value(reply)),
                     static_cast<std::size_t>(xcb_get_property_value_length(reply)));
    std::free(reply);
    return value;
}

pid_t WindowPid(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t netWmPid)
{
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, netWmPid, XCB_ATOM_CARDINAL, 0, 1), nullptr);
    pid_t pid = 0;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) == 4)
        pid = static_cast<pid_t>(*static_cast<const uint32_t *>(xcb_get_property_value(reply)));
    std::free(reply);
    return pid;
}

long ResidentKb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

int Usage(const char *self)
{
    std::fprintf(stderr, "usage: %s [--settle MS] [--timeout MS] -- PROGRAM [ARGS...]\n", self);
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    int settleMs = 500;
    int timeoutMs = 30000;
    int first = 1;
    for (; first < argc; ++first) {
        const std::string_view arg = argv[first];
        if (arg == "--") {
            ++first;
            break;
        }
        if ((arg == "--settle" || arg == "--timeout") && first + 1 < argc)
            (arg == "--settle" ? settleMs : timeoutMs) = std::atoi(argv[++first]);
        else
            return Usage(argv[0]);
    }
    if (first >= argc)
        return Usage(argv[0]);

    int screenNumber = 0;
    xcb_connection_t *connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "mapwait: cannot open the display\n");
        return 1;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    const xcb_window_t root = screens.data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t netWmName = Atom(connection, "_NET_WM_NAME");
    const xcb_atom_t netWmPid = Atom(connection, "_NET_WM_PID");
    xcb_flush(connection);

    // The clock starts just before the fork, after the display is watched,
    // so no map can be missed and none of our own set-up is counted.
    const double started = NowMs();
    const pid_t child = fork();
    if (child < 0)
        return 1;
    if (child == 0) {
        execvp(argv[first], argv + first);
        std::fprintf(stderr, "mapwait: cannot start %s: %s\n", argv[first], std::strerror(errno));
        _exit(127);
    }

    double mappedAt = -1;
    xcb_window_t mapped = XCB_WINDOW_NONE;
    while (mappedAt < 0) {
        const double left = started + timeoutMs - NowMs();
        if (left <= 0)
            break;
        pollfd descriptor{xcb_get_file_descriptor(connection), POLLIN, 0};
        xcb_generic_event_t *event = xcb_poll_for_event(connection);
        if (!event) {
            if (xcb_connection_has_error(connection))
                break;
            poll(&descriptor, 1, static_cast<int>(left) + 1);
            continue;
        }
        if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
            const double at = NowMs();
            const xcb_window_t window = reinterpret_cast<xcb_map_notify_event_t *>(event)->window;
            if (StringProperty(connection, window, netWmName) == kWindowName
                || StringProperty(connection, window, XCB_ATOM_WM_NAME) == kWindowName) {
                mappedAt = at;
                mapped = window;
            }
        }
        std::free(event);
    }

    int status = 1;
    if (mappedAt >= 0) {
        usleep(static_cast<useconds_t>(settleMs) * 1000);
        const pid_t owner = WindowPid(connection, mapped, netWmPid);
        const pid_t target = owner > 0 ? owner : child;
        std::printf("map_ms=%.2f rss_kb=%ld\n", mappedAt - started, ResidentKb(target));
        std::fflush(stdout);
        kill(target, SIGTERM);
        status = 0;
    } else {
        std::fprintf(stderr, "mapwait: no window named %.*s was mapped within %d ms\n",
                     static_cast<int>(kWindowName.size()), kWindowName.data(), timeoutMs);
        kill(child, SIGKILL);
    }
    waitpid(child, nullptr, 0);
    xcb_disconnect(connection);
    return status;
}
