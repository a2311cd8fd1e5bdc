#pragma once

#include <QHash>
#include <QList>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QElapsedTimer>

#include <X11/Xlib.h>

#include <functional>
#include <optional>

// An X11 window manager that a test plays, on a connection of its own to
// the test's X server: it takes the requests of every client
// (SubstructureRedirect on the root), maps what asks to be mapped and
// carries out moves, and does with frames what the test sets: tells them
// in _NET_FRAME_EXTENTS or not, answers _NET_REQUEST_FRAME_EXTENTS late or
// not at all, or puts each window into a frame window of its own with a
// border (a reparenting window manager of the old kind, as twm is).
// Everything happens while Pump runs; nothing runs by itself.
class StandInWindowManager
{
public:
    explicit StandInWindowManager(const QString &displayName);
    ~StandInWindowManager();
    StandInWindowManager(const StandInWindowManager &) = delete;
    StandInWindowManager &operator=(const StandInWindowManager &) = delete;

    Display *Connection() const { return m_display; }

    // What the test has it say of itself on the root: _NET_SUPPORTED.
    void Supports(const QList<const char *> &atoms);

    // Frames: the width of the frame window's border and the room of its
    // title and edges inside it; a window is put into a frame only where
    // the border or the room is not zero.
    void FrameWindows(int border, const QMargins &room);
    // The answer to _NET_REQUEST_FRAME_EXTENTS, given that long after the
    // request came: the frame the window that asked will have, or none for
    // no answer. No request is answered until this is set.
    using FrameAnswer = std::function<std::optional<QMargins>(Window window)>;
    void AnswerFrameRequests(FrameAnswer answer, int afterMilliseconds);
    // Sets the window's _NET_FRAME_EXTENTS, as a window manager tells the
    // frame it has put around a window.
    void TellFrame(Window window, const QMargins &extents);

    // Handles what has arrived, waiting at most the given time for it.
    void Pump(int milliseconds);
    // Pumps until the condition holds; false after the deadline.
    bool PumpUntil(const std::function<bool()> &condition, int milliseconds);

    // What it has seen. A window's place is where its client area stood on
    // the screen when it asked to be mapped.
    struct Mapped
    {
        Window window = 0;
        QString name;
        QPoint place;
    };
    const QList<Mapped> &Maps() const { return m_maps; }
    std::optional<Mapped> LastMapOf(const QString &name) const;
    // The windows that asked for their frame, in order, a window as often
    // as it asked.
    const QList<Window> &FrameRequests() const { return m_frameRequests; }
    // The client messages that asked for _NET_WM_STATE changes: action,
    // first and second state.
    struct StateRequest
    {
        Window window = 0;
        long action = 0;
        QStringList states;
    };
    const QList<StateRequest> &StateRequests() const { return m_stateRequests; }
    // How many moves a window asked for.
    int MovesOf(Window window) const { return m_moves.value(window); }
    // The frame window around a client, or the client itself.
    Window FrameOf(Window window) const { return m_frames.value(window, window); }
    // The whole of the window on the screen, its frame and the frame's
    // border included.
    QRect OuterRect(Window window) const;

    QString NameOf(Window window) const;

private:
    void Handle(XEvent &event);
    void Manage(Window window);
    void Configure(const XConfigureRequestEvent &request);
    void AnswerDue();

    Display *m_display = nullptr;
    QElapsedTimer m_clock;
    int m_border = 0;
    QMargins m_room;
    FrameAnswer m_answer;
    int m_answerAfter = 0;
    struct Due
    {
        Window window;
        QMargins extents;
        qint64 at;
    };
    QList<Due> m_due;
    QList<Mapped> m_maps;
    QList<Window> m_frameRequests;
    QList<StateRequest> m_stateRequests;
    QHash<Window, int> m_moves;
    QHash<Window, Window> m_frames;
};
