#pragma once

#include <QString>
#include <QTest>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

// Turns a call that never returns into a failed test instead of a test
// that hangs until CTest's timeout: while the guard lives, a thread of its
// own waits for it to go, and past the deadline aborts the test program,
// naming the test row and the call under way. Name each call with Calling
// before making it.
class HangGuard
{
public:
    explicit HangGuard(std::chrono::seconds deadline)
        : m_where(QStringLiteral("%1(%2)").arg(QString::fromLatin1(QTest::currentTestFunction()),
                                                 QString::fromLatin1(QTest::currentDataTag())))
        , m_watch([this, deadline] { Watch(deadline); })
    {
    }

    ~HangGuard()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_gone = true;
        }
        m_goes.notify_one();
        m_watch.join();
    }

    HangGuard(const HangGuard &) = delete;
    HangGuard &operator=(const HangGuard &) = delete;

    void Calling(const QString &call)
    {
        const std::lock_guard lock(m_mutex);
        m_call = call;
    }

private:
    void Watch(std::chrono::seconds deadline)
    {
        std::unique_lock lock(m_mutex);
        if (m_goes.wait_for(lock, deadline, [this] { return m_gone; }))
            return;
        std::fprintf(stderr, "FAIL!  : %s: %s did not return within %lld s\n", qPrintable(m_where),
                     qPrintable(m_call), static_cast<long long>(deadline.count()));
        std::fflush(stderr);
        std::abort();
    }

    const QString m_where;
    std::mutex m_mutex;
    std::condition_variable m_goes;
    bool m_gone = false;
    QString m_call;
    std::thread m_watch;
};
