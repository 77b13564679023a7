#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <unistd.h>

// Should an open of a named pipe block after all, the other side comes along after a while
// and ends the wait, so that the test fails instead of hanging. Alive around the open.
// A blocked reader gets a writer that closes again at once (the read then sees the end); a
// blocked writer gets a reader that stays until the rescue ends, so that the write does
// not meet a pipe without a reader.
class PipeRescue
{
public:
    enum class Blocked { Reader, Writer };

    explicit PipeRescue(const QString &pipePath, Blocked blocked = Blocked::Reader,
                        std::chrono::milliseconds after = std::chrono::seconds(2))
        : m_path(QFile::encodeName(pipePath))
    {
        m_thread = std::thread([this, blocked, after] {
            std::unique_lock lock(m_mutex);
            if (m_done.wait_for(lock, after, [this] { return m_finished; }))
                return;
            const int flags = blocked == Blocked::Reader ? O_WRONLY : O_RDONLY;
            const int fd = ::open(m_path.constData(), flags | O_NONBLOCK);
            if (fd < 0)
                return;
            if (blocked == Blocked::Writer)
                m_done.wait(lock, [this] { return m_finished; });
            ::close(fd);
        });
    }
    ~PipeRescue()
    {
        {
            std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_one();
        m_thread.join();
    }
    PipeRescue(const PipeRescue &) = delete;
    PipeRescue &operator=(const PipeRescue &) = delete;

private:
    QByteArray m_path;
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    std::thread m_thread;
};
