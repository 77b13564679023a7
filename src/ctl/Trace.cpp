/*
 * Turns the traffic of an exchange into text lines for the trace file, the verbose console or
 * both. The file has to be open before attach, which connects nothing when there is neither a file
 * nor -v. A failed write does not stop the run: the first failure is remembered, close reports it
 * and errorText gives its reason.
 */
#include "Trace.h"

#include "Console.h"
#include "Exchange.h"
#include "FileSystem.h"
#include "NewFile.h"
#include "SameFile.h"
#include "VisibleText.h"

#include <QCommandLineParser>

#include <cerrno>

namespace zarvik::ctl {

namespace {
const char kHeading[] = "# zarvikctl: us seit Start, TX gesendet / RX empfangen, Byte hex, "
                        "Schnittstelle";
}

bool Trace::open(const QString &path)
{
    // Unbuffered: each line reaches the file as it is written, so that an interrupted or
    // killed run leaves every byte up to that moment.
    m_openError = fs::openForWriting(m_file, path, QIODevice::Text | QIODevice::Unbuffered);
    if (m_openError != 0)
        return false;
    // If the heading cannot be written, m_writeError still holds its initial EIO, and errorText
    // gives that as the reason.
    m_ok = m_file.write(QByteArray(kHeading) + '\n') > 0;
    return m_ok;
}

QString traceClash(const QCommandLineParser &parser, const QList<TracedAlongside> &files)
{
    const QString trace = parser.value(QStringLiteral("trace"));
    if (trace.isEmpty())
        return {};
    for (const TracedAlongside &file : files) {
        if (!file.path.isEmpty() && sameFile(trace, file.path))
            return QStringLiteral("--trace darf nicht %1 sein: %2")
                .arg(file.role, visiblePath(trace));
    }
    return {};
}

bool openTraceOption(Trace &trace, const QCommandLineParser &parser)
{
    // A missing option counts as success; the file is opened only when it is given.
    if (!parser.isSet(QStringLiteral("trace")) || trace.open(parser.value(QStringLiteral("trace"))))
        return true;
    trace.console().err(
        QStringLiteral("Protokolldatei kann nicht angelegt werden: %1").arg(trace.errorText()));
    return false;
}

QString Trace::errorText() const
{
    return writeErrorReason(m_openError != 0 ? m_openError : m_writeError);
}

void Trace::attach(Exchange &exchange, const QString &portName)
{
    if (!m_file.isOpen() && !m_console.isVerbose())
        return;
    // The port name is captured by value, but this Trace by pointer: it has to live as long as the
    // exchange may send traffic.
    QObject::connect(&exchange, &Exchange::traffic, &exchange,
                     [this, portName](const Traffic &entry) { record(portName, entry); });
}

void Trace::record(const QString &portName, const Traffic &entry)
{
    const QString text = trafficLine(entry, m_start, portName);
    if (m_console.isVerbose()) {
        if (!m_headingShown)
            m_console.err(QString::fromUtf8(kHeading));
        m_headingShown = true;
        m_console.err(text);
    }
    if (!m_file.isOpen())
        return;
    const QByteArray line = (text + QLatin1Char('\n')).toLocal8Bit();
    // Cleared so that an older error is not taken for the reason of this write.
    errno = 0;
    // Later lines are still tried after a failure, but only the first one sets the reason.
    if (m_file.write(line) != line.size() && m_ok) {
        m_ok = false;
        m_writeError = errno != 0 ? errno : EIO;
    }
}

bool Trace::close()
{
    if (!m_file.isOpen())
        return m_ok;
    errno = 0;
    // Flushed separately because QFile::close returns no result.
    if (!m_file.flush() && m_ok) {
        m_ok = false;
        m_writeError = errno != 0 ? errno : EIO;
    }
    m_file.close();
    return m_ok;
}

} // namespace zarvik::ctl
