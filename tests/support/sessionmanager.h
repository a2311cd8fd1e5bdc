#pragma once

#include <QString>

#include <X11/SM/SMlib.h>

#include <functional>

// A session manager of the X session management protocol, as the desktop's
// runs one, for one client: it listens where SESSION_MANAGER tells clients
// to connect, registers the client, and asks it to save its data (a
// checkpoint, or a logout, which it may then cancel or carry through with
// "die"). Everything happens while Pump runs; nothing runs by itself.
class SessionManager
{
public:
    SessionManager() = default;
    ~SessionManager();
    SessionManager(const SessionManager &) = delete;
    SessionManager &operator=(const SessionManager &) = delete;

    // Starts listening; false, with the reason in Error(), where it cannot.
    bool Listen();
    QString Error() const { return m_error; }
    // The value of SESSION_MANAGER for the client.
    QString Address() const { return m_address; }

    // Handles what has arrived, waiting at most the given time for it.
    void Pump(int milliseconds);
    // Pumps until the condition holds; false after the deadline.
    bool PumpUntil(const std::function<bool()> &condition, int milliseconds);

    bool Registered() const { return m_registered; }
    // The client's answers to the requests to save.
    int SavesDone() const { return m_savesDone; }

    // A checkpoint: save, the session goes on; once the client has saved,
    // the checkpoint is complete.
    void Checkpoint();
    void Complete();
    // A logout: save before the session ends.
    void Logout();
    // After a logout the client saved for: the user cancels it, or it
    // goes through and the client is told to end.
    void CancelLogout();
    void Die();

private:
    static Status NewClient(SmsConn connection, SmPointer manager, unsigned long *mask, SmsCallbacks *callbacks,
                            char **failure);
    void Accept(IceListenObj listener);
    static void Close(IceConn connection);

    QString m_error;
    QString m_address;
    int m_listenerCount = 0;
    IceListenObj *m_listeners = nullptr;
    IceConn m_ice = nullptr;
    SmsConn m_client = nullptr;
    bool m_registered = false;
    int m_savesDone = 0;
};
