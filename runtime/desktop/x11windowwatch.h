#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>
#include <QWindow>

#include <functional>

namespace runtime {

// What an X11 window manager does to one window, heard from the X server
// directly: Qt's own platform keeps most of it to itself (a frame told in
// _NET_FRAME_EXTENTS), reports some of it only in part (a _NET_WM_STATE
// that is deleted) or acts on it alone (a window destroyed by another
// program). Each report reaches its handler once the event has been
// handled, never from within the handling. Nothing where the display is
// not X11.
class X11WindowWatch : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    struct Handlers
    {
        // The window is on the screen: the first Expose after it mapped,
        // which comes once the window manager has shown its frame too.
        std::function<void()> shown;
        // The window's _NET_FRAME_EXTENTS has a new value.
        std::function<void()> framed;
        // The window's _NET_WM_STATE or WM_STATE changed or went.
        std::function<void()> stateChanged;
        // The window was destroyed while Qt still used it: by another
        // program, since Qt destroys a window only after it stops using it.
        std::function<void()> destroyed;
        // The window, or the frame around it, was moved or resized: the
        // window's ConfigureNotify, the window manager's own (ICCCM has it
        // send one when it moves the frame) included, also one that leaves
        // the window where Qt already believed it.
        std::function<void()> configured;
        // The window was put into another parent: the root, where the
        // window manager gives it back (it ends, restarts or hands the
        // screen to another), or a frame, where one takes it in.
        std::function<void(bool toRoot)> reparented;
    };

    X11WindowWatch(QObject *parent, Handlers handlers);
    ~X11WindowWatch() override;

    // Watches the window's X11 window as it is now; called again after Qt
    // makes a new one (new window flags do).
    void Watch(QWindow &window);

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    void Report(const std::function<void()> &handler);
    bool StillOurs(quint32 id) const;

    Handlers m_handlers;
    QPointer<QWindow> m_window;
    quint32 m_id = 0;
    bool m_awaitingExpose = false;
};

} // namespace runtime
