#include "sessionmanager.h"

#include <QElapsedTimer>

#include <X11/ICE/ICEutil.h>

#include <poll.h>

#include <cstdlib>
#include <vector>

namespace {

// The client connects through the local socket; no other host may.
Bool AcceptLocalHost(char *)
{
    return True;
}

// A lost client is noted by the connection's state, not by ending the
// test process as the library would by default.
void IgnoreIoError(IceConn)
{
}

void GrantInteraction(SmsConn connection, SmPointer, int)
{
    SmsInteract(connection);
}

void InteractionDone(SmsConn, SmPointer, Bool)
{
}

void SaveRequestedByClient(SmsConn, SmPointer, int, Bool, int, Bool, Bool)
{
}

void SecondPhase(SmsConn connection, SmPointer)
{
    SmsSaveYourselfPhase2(connection);
}

void Closed(SmsConn, SmPointer, int count, char **reasons)
{
    SmFreeReasons(count, reasons);
}

void PropertiesSet(SmsConn, SmPointer, int count, SmProp **properties)
{
    for (int i = 0; i < count; ++i)
        SmFreeProperty(properties[i]);
    std::free(properties);
}

void PropertiesDeleted(SmsConn, SmPointer, int count, char **names)
{
    for (int i = 0; i < count; ++i)
        std::free(names[i]);
    std::free(names);
}

void PropertiesAsked(SmsConn connection, SmPointer)
{
    SmsReturnProperties(connection, 0, nullptr);
}

} // namespace

SessionManager::~SessionManager()
{
    if (m_client)
        SmsCleanUp(m_client);
    if (m_ice)
        Close(m_ice);
    if (m_listeners)
        IceFreeListenObjs(m_listenerCount, m_listeners);
}

void SessionManager::Close(IceConn connection)
{
    // Freed here and now: a connection closed while the client still
    // holds it open would otherwise start the protocol's shutdown
    // negotiation and wait, in memory, for an answer nobody reads.
    IceSetShutdownNegotiation(connection, False);
    IceCloseConnection(connection);
}

bool SessionManager::Listen()
{
    IceSetIOErrorHandler(IgnoreIoError);
    char error[256] = {};
    if (!SmsInitialize("Velmora tests", "1", &SessionManager::NewClient, this, AcceptLocalHost, sizeof error,
                       error)) {
        m_error = QString::fromLocal8Bit(error);
        return false;
    }
    if (!IceListenForConnections(&m_listenerCount, &m_listeners, sizeof error, error)) {
        m_error = QString::fromLocal8Bit(error);
        return false;
    }
    for (int i = 0; i < m_listenerCount; ++i)
        IceSetHostBasedAuthProc(m_listeners[i], AcceptLocalHost);
    char *ids = IceComposeNetworkIdList(m_listenerCount, m_listeners);
    m_address = QString::fromLocal8Bit(ids);
    std::free(ids);
    return true;
}

Status SessionManager::NewClient(SmsConn connection, SmPointer manager, unsigned long *mask,
                                 SmsCallbacks *callbacks, char **)
{
    auto *self = static_cast<SessionManager *>(manager);
    self->m_client = connection;
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask
            | SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask | SmsSaveYourselfDoneProcMask
            | SmsCloseConnectionProcMask | SmsSetPropertiesProcMask | SmsDeletePropertiesProcMask
            | SmsGetPropertiesProcMask;
    callbacks->register_client.callback = [](SmsConn client, SmPointer data, char *previousId) -> Status {
        std::free(previousId);
        char *id = SmsGenerateClientID(client);
        const Status replied = SmsRegisterClientReply(client, id);
        std::free(id);
        static_cast<SessionManager *>(data)->m_registered = replied != 0;
        return replied;
    };
    callbacks->register_client.manager_data = manager;
    callbacks->interact_request.callback = GrantInteraction;
    callbacks->interact_done.callback = InteractionDone;
    callbacks->save_yourself_request.callback = SaveRequestedByClient;
    callbacks->save_yourself_phase2_request.callback = SecondPhase;
    callbacks->save_yourself_done.callback = [](SmsConn, SmPointer data, Bool) {
        ++static_cast<SessionManager *>(data)->m_savesDone;
    };
    callbacks->save_yourself_done.manager_data = manager;
    callbacks->close_connection.callback = Closed;
    callbacks->set_properties.callback = PropertiesSet;
    callbacks->delete_properties.callback = PropertiesDeleted;
    callbacks->get_properties.callback = PropertiesAsked;
    return 1;
}

void SessionManager::Accept(IceListenObj listener)
{
    IceAcceptStatus status = IceAcceptFailure;
    IceConn connection = IceAcceptConnection(listener, &status);
    if (status != IceAcceptSuccess)
        return;
    // One client at a time: a connection that came before this one has
    // nothing more to say.
    if (m_ice) {
        if (m_client) {
            SmsCleanUp(m_client);
            m_client = nullptr;
        }
        Close(m_ice);
    }
    m_ice = connection;
}

void SessionManager::Pump(int milliseconds)
{
    std::vector<pollfd> watched;
    for (int i = 0; i < m_listenerCount; ++i)
        watched.push_back({IceGetListenConnectionNumber(m_listeners[i]), POLLIN, 0});
    if (m_ice)
        watched.push_back({IceConnectionNumber(m_ice), POLLIN, 0});
    if (poll(watched.data(), watched.size(), milliseconds) <= 0)
        return;
    for (int i = 0; i < m_listenerCount; ++i)
        if (watched[static_cast<std::size_t>(i)].revents & POLLIN)
            Accept(m_listeners[i]);
    if (m_ice && watched.back().revents & (POLLIN | POLLHUP)) {
        // The connection is set up over its first messages, then carries
        // the session protocol.
        if (IceProcessMessages(m_ice, nullptr, nullptr) == IceProcessMessagesIOError) {
            // The client's session goes with its connection: it is freed
            // first, while the connection it shuts down still exists, and
            // is not touched again.
            if (m_client) {
                SmsCleanUp(m_client);
                m_client = nullptr;
            }
            Close(m_ice);
            m_ice = nullptr;
        }
    }
}

bool SessionManager::PumpUntil(const std::function<bool()> &condition, int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() >= milliseconds)
            return false;
        Pump(20);
    }
    return true;
}

void SessionManager::Checkpoint()
{
    SmsSaveYourself(m_client, SmSaveLocal, False, SmInteractStyleNone, False);
}

void SessionManager::Complete()
{
    SmsSaveComplete(m_client);
}

void SessionManager::Logout()
{
    SmsSaveYourself(m_client, SmSaveBoth, True, SmInteractStyleAny, False);
}

void SessionManager::CancelLogout()
{
    SmsShutdownCancelled(m_client);
}

void SessionManager::Die()
{
    SmsDie(m_client);
}
