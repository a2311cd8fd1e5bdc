#pragma once

#include <QAbstractNativeEventFilter>
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QWindow>

#include <chrono>
#include <functional>

namespace runtime {

// Waits for the X11 window manager to frame a window that it did not tell
// its frame in advance: the frame comes in the window's _NET_FRAME_EXTENTS
// property, whose change the X server reports to the program, while Qt's
// own idea of the frame changes only when the window manager moves or
// resizes the window, which one that frames a window where it stands
// (fluxbox) never does. Reports the frame once, as soon as it is there,
// and ends; gives up after the wait, where no window manager frames the
// window. Nothing where the display is not X11.
class X11FrameWatch : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    static void Await(QWindow &window, std::chrono::milliseconds wait, std::function<void(QMargins)> framed);

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    X11FrameWatch(QWindow &window, std::function<void(QMargins)> framed);
    ~X11FrameWatch() override;
    // Reports the frame if the window has one by now, and ends the watch.
    void Look();

    QPointer<QWindow> m_window;
    quint32 m_id = 0;
    quint32 m_extents = 0;
    std::function<void(QMargins)> m_framed;
    bool m_done = false;
};

} // namespace runtime
