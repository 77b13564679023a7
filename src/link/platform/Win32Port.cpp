#include "Win32Port.h"

#include "Protocol.h"

#include <QByteArray>
#include <QWinEventNotifier>
#include <utility>

#include <windows.h>

namespace zarvik {

namespace {
constexpr DWORD kQueueSize = 1024;
// A read ends as soon as one byte is there, or after this long without one; it is then
// simply started again.
constexpr DWORD kReadWaitMs = 60000;

HANDLE newEvent()
{
    return CreateEventW(nullptr, TRUE, FALSE, nullptr); // manual reset, as overlapped I/O wants
}
} // namespace

struct Win32Port::Io
{
    HANDLE handle = INVALID_HANDLE_VALUE;
    OVERLAPPED readOverlapped{};
    OVERLAPPED writeOverlapped{};
    QWinEventNotifier readDone;
    QWinEventNotifier writeDone;
    // One byte at a time: a read for more waits for all of them under Wine, whatever the
    // time-outs say, and the device answers every request with one byte anyway.
    char readBuffer[1]{};
    bool reading = false;
    bool writing = false;
    QByteArray received; // taken from the line, not yet by readByte()
    QByteArray pending;  // handed over, waiting for the write in flight to end
    QByteArray inFlight; // given to the line, not yet written

    Io()
    {
        readOverlapped.hEvent = newEvent();
        writeOverlapped.hEvent = newEvent();
        readDone.setHandle(readOverlapped.hEvent);
        writeDone.setHandle(writeOverlapped.hEvent);
    }
    ~Io()
    {
        readDone.setEnabled(false);
        writeDone.setEnabled(false);
        CloseHandle(readOverlapped.hEvent);
        CloseHandle(writeOverlapped.hEvent);
    }
    Io(const Io &) = delete;
    Io &operator=(const Io &) = delete;
};

Win32Port::Win32Port(QObject *parent) : BytePort(parent), m_io(std::make_unique<Io>())
{
    connect(&m_io->readDone, &QWinEventNotifier::activated, this, &Win32Port::onReadDone);
    connect(&m_io->writeDone, &QWinEventNotifier::activated, this, &Win32Port::onWriteDone);
    m_io->readDone.setEnabled(true);
    m_io->writeDone.setEnabled(true);
}

Win32Port::~Win32Port()
{
    close();
}

QString Win32Port::devicePath(const QString &name)
{
    if (name.startsWith(QLatin1String("\\\\.\\")) || name.startsWith(QLatin1String("\\\\?\\")))
        return name;
    return QStringLiteral("\\\\.\\") + name;
}

bool Win32Port::isOpen() const
{
    return m_io->handle != INVALID_HANDLE_VALUE;
}

PortResult Win32Port::open()
{
    close();
    const auto failed = [this](unsigned long code) {
        PortResult result = describeWin32OpenError(code);
        result.message = openFailureStatus(port(), result);
        return result;
    };
    if (QString fault = nameFault(port());
        !fault.isEmpty() || !(fault = windowsNameFault(port())).isEmpty()) {
        PortResult result = describeInvalidName(fault);
        result.errorNumber = ERROR_INVALID_NAME;
        result.message = openFailureStatus(port(), result);
        return result;
    }

    const std::wstring path = devicePath(port()).toStdWString();
    HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return failed(GetLastError());
    const auto refuse = [&](unsigned long code) {
        CloseHandle(handle);
        return failed(code);
    };

    // Other devices open under such a name too; only a communications port has line settings.
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (GetFileType(handle) != FILE_TYPE_CHAR || !GetCommState(handle, &dcb))
        return refuse(ERROR_INVALID_FUNCTION);
    dcb.BaudRate = kBaudRate;
    dcb.ByteSize = kDataBits;
    dcb.Parity = NOPARITY;
    dcb.StopBits = kStopBits == 1 ? ONESTOPBIT : TWOSTOPBITS;
    dcb.fBinary = TRUE;
    dcb.fParity = FALSE;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDtrControl = DTR_CONTROL_DISABLE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fErrorChar = FALSE;
    dcb.fNull = FALSE;
    dcb.fRtsControl = RTS_CONTROL_DISABLE;
    dcb.fAbortOnError = FALSE;
    // Reads return with the first byte there; writes have no time limit of their own.
    COMMTIMEOUTS timeouts{MAXDWORD, MAXDWORD, kReadWaitMs, 0, 0};
    if (!SetCommState(handle, &dcb) || !SetCommTimeouts(handle, &timeouts))
        return refuse(GetLastError());
    SetupComm(handle, kQueueSize, kQueueSize);
    // A real line loses what arrives while the port is closed; start from an empty queue.
    PurgeComm(handle, PURGE_RXCLEAR | PURGE_TXCLEAR);

    m_io->handle = handle;
    if (!startRead()) {
        const unsigned long code = GetLastError();
        close();
        return failed(code);
    }
    return {};
}

void Win32Port::close()
{
    Io &io = *m_io;
    if (io.handle == INVALID_HANDLE_VALUE)
        return;
    // Every read and write was started on this thread. Their buffers must outlive them,
    // so wait for the cancelled ones to end before the handle goes.
    CancelIo(io.handle);
    DWORD count = 0;
    if (io.reading)
        GetOverlappedResult(io.handle, &io.readOverlapped, &count, TRUE);
    if (io.writing)
        GetOverlappedResult(io.handle, &io.writeOverlapped, &count, TRUE);
    io.reading = false;
    io.writing = false;
    CloseHandle(io.handle);
    io.handle = INVALID_HANDLE_VALUE;
    ResetEvent(io.readOverlapped.hEvent);
    ResetEvent(io.writeOverlapped.hEvent);
    // Closing abandons what was not yet sent and what was received and not yet taken.
    io.received.clear();
    io.pending.clear();
    io.inFlight.clear();
}

bool Win32Port::transmitChar(std::uint8_t byte)
{
    if (!isOpen()) {
        m_lastErrorNumber = ERROR_INVALID_HANDLE;
        return false;
    }
    m_io->pending.append(static_cast<char>(byte));
    // Bytes handed over while a write is in flight follow it, in order, when it ends.
    return m_io->writing || startWrite();
}

BytePort::Received Win32Port::readByte()
{
    Received received;
    if (!isOpen()) {
        received.failed = true;
        return received;
    }
    if (!m_io->received.isEmpty()) {
        received.byte = static_cast<std::uint8_t>(m_io->received.front());
        m_io->received.remove(0, 1);
    }
    return received;
}

qint64 Win32Port::bytesWaiting() const
{
    return m_io->received.size();
}

bool Win32Port::startRead()
{
    Io &io = *m_io;
    // ReadFile resets the event itself; it is set again when the read ends, also when it
    // ends at once.
    if (ReadFile(io.handle, io.readBuffer, sizeof io.readBuffer, nullptr, &io.readOverlapped) ||
        GetLastError() == ERROR_IO_PENDING) {
        io.reading = true;
        return true;
    }
    return false;
}

// What else is already in the driver's queue comes with the byte just read, as a read of all
// that is there does on Linux: a second byte behind an answer is then seen with the answer.
// The bytes are there, so the read ends at once, also under Wine.
bool Win32Port::takeQueued()
{
    Io &io = *m_io;
    DWORD errors = 0;
    COMSTAT status{};
    if (!ClearCommError(io.handle, &errors, &status))
        return false;
    if (status.cbInQue == 0)
        return true;
    QByteArray queued(static_cast<qsizetype>(status.cbInQue), '\0');
    OVERLAPPED overlapped{};
    overlapped.hEvent = newEvent();
    DWORD count = 0;
    const bool read = (ReadFile(io.handle, queued.data(), status.cbInQue, nullptr, &overlapped) ||
                       GetLastError() == ERROR_IO_PENDING) &&
                      GetOverlappedResult(io.handle, &overlapped, &count, TRUE);
    CloseHandle(overlapped.hEvent);
    if (read)
        io.received.append(queued.constData(), static_cast<qsizetype>(count));
    return read;
}

void Win32Port::onReadDone()
{
    Io &io = *m_io;
    if (!io.reading) { // ended by close() before its notice came
        ResetEvent(io.readOverlapped.hEvent);
        return;
    }
    DWORD count = 0;
    if (!GetOverlappedResult(io.handle, &io.readOverlapped, &count, FALSE)) {
        if (GetLastError() == ERROR_IO_INCOMPLETE)
            return;
        io.reading = false;
        lose();
        return;
    }
    io.reading = false;
    io.received.append(io.readBuffer, static_cast<qsizetype>(count));
    if (count > 0 && !takeQueued()) {
        lose();
        return;
    }
    // The next read is under way before anyone hears of this byte: whoever does may close
    // the port, which then cancels that read cleanly.
    if (!startRead()) {
        lose();
        return;
    }
    if (count > 0)
        emit rxChar(static_cast<int>(io.received.size()));
}

bool Win32Port::startWrite()
{
    Io &io = *m_io;
    io.inFlight = std::exchange(io.pending, QByteArray());
    if (WriteFile(io.handle, io.inFlight.constData(), static_cast<DWORD>(io.inFlight.size()),
                  nullptr, &io.writeOverlapped) ||
        GetLastError() == ERROR_IO_PENDING) {
        io.writing = true;
        return true;
    }
    m_lastErrorNumber = static_cast<int>(GetLastError());
    io.inFlight.clear();
    return false;
}

void Win32Port::onWriteDone()
{
    Io &io = *m_io;
    if (!io.writing) {
        ResetEvent(io.writeOverlapped.hEvent);
        return;
    }
    DWORD count = 0;
    if (!GetOverlappedResult(io.handle, &io.writeOverlapped, &count, FALSE)) {
        if (GetLastError() == ERROR_IO_INCOMPLETE)
            return;
        m_lastErrorNumber = static_cast<int>(GetLastError());
        io.writing = false;
        lose();
        return;
    }
    io.writing = false;
    io.inFlight.clear();
    if (io.pending.isEmpty())
        ResetEvent(io.writeOverlapped.hEvent); // or the notifier would keep firing
    else if (!startWrite())
        lose();
}

void Win32Port::lose()
{
    close();
    emit portLost();
}

} // namespace zarvik
