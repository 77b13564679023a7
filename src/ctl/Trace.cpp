#include "Trace.h"

#include "Console.h"
#include "Exchange.h"
#include "SameFile.h"
#include "VisibleText.h"

#include <QCommandLineParser>

namespace zarvik::ctl {

bool Trace::open(const QString &path)
{
    m_file.setFileName(path);
    // Unbuffered: each line reaches the file as it is written, so that an interrupted or
    // killed run leaves every byte up to that moment.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text |
                     QIODevice::Unbuffered))
        return false;
    m_ok = m_file.write("# zarvikctl: us seit Start, TX gesendet / RX empfangen, Byte hex, "
                        "Schnittstelle\n") > 0;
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
                .arg(file.role, visibleText(trace));
    }
    return {};
}

bool openTraceOption(Trace &trace, const QCommandLineParser &parser)
{
    if (!parser.isSet(QStringLiteral("trace")) || trace.open(parser.value(QStringLiteral("trace"))))
        return true;
    printErr(
        QStringLiteral("Protokolldatei kann nicht angelegt werden: %1").arg(trace.errorText()));
    return false;
}

void Trace::attach(Exchange &exchange, const QString &portName)
{
    QObject::connect(&exchange, &Exchange::traffic, &exchange,
                     [this, portName](const Traffic &entry) { record(portName, entry); });
}

void Trace::record(const QString &portName, const Traffic &entry)
{
    const QByteArray line =
        (trafficLine(entry, m_start, portName) + QLatin1Char('\n')).toLocal8Bit();
    if (m_file.write(line) != line.size())
        m_ok = false;
}

bool Trace::close()
{
    if (!m_file.isOpen())
        return m_ok;
    m_ok = m_file.flush() && m_ok;
    m_file.close();
    return m_ok;
}

} // namespace zarvik::ctl
