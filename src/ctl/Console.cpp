/*
 * Sends a run's text to the sink when one is set, otherwise to standard output or standard error.
 * Single lines go through print, which makes control characters visible, while text and json hand
 * their string to write unchanged. Quiet is tested in the callers, so err and json still get
 * through. The bar functions write straight to standard error.
 */
#include "Console.h"

#include "Terminal.h"
#include "VisibleText.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <cstdio>

namespace zarvik::ctl {

void Console::write(bool error, const QString &text, bool utf8)
{
    if (m_sink)
        m_sink(error, text);
    else
        writeText(error ? stderr : stdout, text, utf8);
}

void Console::print(bool error, const QString &line)
{
    // Our own texts hold no control character but the line end.
    QStringList parts = line.split(QLatin1Char('\n'));
    // Split at the line ends first, so visibleText never meets one and a message of two lines
    // stays two lines.
    for (QString &part : parts)
        part = visibleText(part);
    write(error, parts.join(QLatin1Char('\n')) + QLatin1Char('\n'), m_utf8);
}

void Console::out(const QString &line)
{
    if (!m_quiet)
        print(false, line);
}

void Console::err(const QString &line)
{
    print(true, line);
}

void Console::note(const QString &line)
{
    if (!m_quiet)
        print(true, line);
}

void Console::text(const QString &text)
{
    if (!m_quiet)
        write(false, text, m_utf8);
}

void Console::json(const QJsonObject &object)
{
    // QJsonDocument escapes every control character: nothing in it can steer a terminal.
    write(false, QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented)), true);
}

bool Console::stderrIsTerminal() const
{
    return !m_sink && !m_quiet && isTerminal(stderr);
}

void Console::bar(const QString &text)
{
    writeText(stderr, text, m_utf8);
}

void Console::clearBar()
{
    clearLine(stderr);
}

} // namespace zarvik::ctl
