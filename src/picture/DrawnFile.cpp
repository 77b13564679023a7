/*
 * Gathers a drawing's bytes in memory, holds back the first failure, and settles the outcome once
 * drawing ends.
 */
#include "DrawnFile.h"

#include <new>

namespace zarvik {

FileSink::FileSink()
{
    open(QIODevice::WriteOnly);
}

qint64 FileSink::writeData(const char *data, qint64 size)
{
    // After a failure later writes are dropped, so the first reason stays.
    if (m_failure.isEmpty())
        m_failure = keep(data, size);
    return size;
}

QString FileSink::keep(const char *data, qint64 size)
{
    try {
        m_bytes.append(data, size);
    } catch (const std::bad_alloc &) {
        m_bytes = QByteArray();
        return QStringLiteral("nicht genug Arbeitsspeicher");
    }
    return {};
}

DrawnFile finishedPdf(bool whole, bool stopRequested, FileSink &sink)
{
    // Tested before the sink's failure: a stopped drawing reports no error even if bytes were
    // lost.
    if (!whole || stopRequested)
        return DrawnFile::stopped();
    if (!sink.failure().isEmpty())
        return DrawnFile::failed(QStringLiteral("das PDF ließ sich nicht schreiben: ") +
                                 sink.failure());
    return {DrawnFile::Outcome::Drawn, sink.take(), {}};
}

} // namespace zarvik
