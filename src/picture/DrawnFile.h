#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

// A picture's or report's file as drawn in memory, before it is saved: its bytes, or why there
// are none. Nothing of a file is saved until it is drawn whole, so a drawing that fails or is
// stopped leaves the old file as it was.
namespace zarvik {

struct DrawnFile
{
    enum class Outcome { Drawn, Stopped, Failed };
    Outcome outcome = Outcome::Failed;
    QByteArray bytes;
    QString error; // for Failed, in the user's words: "nicht genug Arbeitsspeicher …"

    bool drawn() const { return outcome == Outcome::Drawn; }
    static DrawnFile failed(const QString &why) { return {Outcome::Failed, {}, why}; }
    static DrawnFile stopped() { return {Outcome::Stopped, {}, {}}; }
};

// Where the PNG and PDF writers put a file's bytes: memory. A write that cannot be kept (memory
// runs out; a test's sink that fails) still counts as written, since the PNG writer would
// otherwise print its own English error; the drawing then ends with failure() instead.
class FileSink : public QIODevice
{
public:
    FileSink();

    // Why bytes were lost; empty while all were kept.
    const QString &failure() const { return m_failure; }
    QByteArray take() { return std::move(m_bytes); }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override;
    // Keeps the bytes; returns why it could not, or nothing.
    virtual QString keep(const char *data, qint64 size);

private:
    QByteArray m_bytes;
    QString m_failure;
};

// The end of drawing a PDF into `sink`: its bytes where every page was drawn `whole` and kept,
// else stopped or why not.
DrawnFile finishedPdf(bool whole, bool stopRequested, FileSink &sink);

} // namespace zarvik
