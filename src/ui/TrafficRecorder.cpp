#include "TrafficRecorder.h"

#include "BytePort.h"
#include "Exchange.h"
#include "TrafficWindow.h"
#include "WindowBeside.h"

namespace zarvik {

namespace {
// The end of an exchange in the log's words: what the status line says, and on a failure
// what the line showed.
QString outcomeWords(const Outcome &outcome)
{
    if (outcome.failedOnLine())
        return QStringLiteral("Übertragungsfehler bei Byte %1: %2")
            .arg(outcome.cell)
            .arg(outcome.lineDetail());
    return outcome.text.trimmed();
}
} // namespace

TrafficRecorder::TrafficRecorder(Exchange &exchange, const BytePort &port, QWidget *window)
    : m_port(port), m_parent(window)
{
    connect(&exchange, &Exchange::traffic, this,
            [this](const Traffic &entry) { m_log.append(entry, m_port.port()); });
    connect(&exchange, &Exchange::finished, this,
            [this](const Outcome &outcome) { note(outcomeWords(outcome)); });
    // What the opening of the port did besides, e.g. a stale lock file removed.
    connect(&port, &BytePort::notice, this, &TrafficRecorder::note);
}

TrafficRecorder::~TrafficRecorder() = default;

void TrafficRecorder::note(const QString &text)
{
    m_log.appendComment(m_timeOfDay().toString(QStringLiteral("HH:mm:ss ")) + text);
}

void TrafficRecorder::showWindow()
{
    if (!m_window) {
        m_window = std::make_unique<TrafficWindow>(m_log, m_parent);
        // Where the user moves it afterwards, it stays.
        if (m_parent)
            placeWindowBeside(*m_window, *m_parent);
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

} // namespace zarvik
