// zarvik-sim: a Zarvik device on a pseudo-terminal, for tests and benchmarks.

#include "sim_device.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

using namespace zarvik::sim;

namespace {

const char kHelp[] = R"(Usage: zarvik-sim [options]
Simulates a Zarvik device on a pseudo-terminal. The first line on stdout is the
path of the terminal to open.

  --cells FILE       load the 128 cells, one decimal number per line (the first
                     128 lines are used, so a saved .rt1 file serves); default 0
  --dump FILE        write the 128 cells there on exit (SIGTERM, SIGINT, SIGHUP,
                     hang-up of the line, --vanish-after)
  --link PATH        make PATH a symbolic link to the terminal (an existing link
                     is replaced), so a restarted simulator keeps the port name
  --silent           never answer
  --stop-after N     stop answering after having answered cell N
  --stop-after-answers N
                     stop answering after N answers in all (e.g. in a read-back
                     that follows a programming)
  --wrong-echo N     echo a wrong byte for the first write of cell N
  --then-right       ... and send the right byte right behind it (one write)
  --extra-byte N     answer cell N with a second byte behind the answer
  --loopback         no device: return every byte as it comes (a test plug)
  --corrupt N        store the written value + 1 in cell N, echoing the value
                     itself (a read-back finds the difference)
  --delay-us U       wait U microseconds before each answer
  --baud B           pace the line like a wire at B baud, 10 bits per byte, in
                     both directions; 0 (default) answers at once
  --vanish-after N   close the terminal after answering cell N, write the dump
                     and exit
  --help             this text
)";

// The command line as read. An empty path means that file or link is not wanted, and -1 matches no
// cell.
struct Options
{
    std::string cellsFile;
    std::string dumpFile;
    std::string linkPath;
    Faults faults;
    long long delayUs = 0;
    long long baud = 0;
    int vanishAfter = -1;
};

// The handler only sets this flag; the main loop checks it and does the closing and dumping
// outside signal context.
volatile std::sig_atomic_t g_stop = 0;

void onSignal(int)
{
    g_stop = 1;
}

// Ends the program with status 2 and never returns, so callers need no error branch of their own.
[[noreturn]] void fail(const std::string &what)
{
    std::fprintf(stderr, "zarvik-sim: %s\n", what.c_str());
    std::exit(2);
}

// Accepts only a whole, non-negative decimal number. Empty text leaves end at the start, "12x"
// leaves it at the x, and an overflow sets errno, which is why errno is cleared first; each of
// these ends the program.
long long number(const char *text, const char *option)
{
    char *end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || value < 0)
        fail(std::string("bad number for ") + option + ": " + text);
    return value;
}

Options parse(int argc, char **argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Advances i past the value, so the loop does not take it for the next option.
        auto value = [&]() -> const char * {
            if (i + 1 >= argc)
                fail(arg + " needs a value");
            return argv[++i];
        };
        if (arg == "--help") {
            std::fputs(kHelp, stdout);
            std::exit(0);
        } else if (arg == "--cells") {
            o.cellsFile = value();
        } else if (arg == "--dump") {
            o.dumpFile = value();
        } else if (arg == "--link") {
            o.linkPath = value();
        } else if (arg == "--silent") {
            o.faults.silent = true;
        } else if (arg == "--stop-after") {
            o.faults.stopAfter = int(number(value(), "--stop-after"));
        } else if (arg == "--stop-after-answers") {
            o.faults.stopAfterAnswers = int(number(value(), "--stop-after-answers"));
        } else if (arg == "--wrong-echo") {
            o.faults.wrongEcho = int(number(value(), "--wrong-echo"));
        } else if (arg == "--corrupt") {
            o.faults.corrupt = int(number(value(), "--corrupt"));
        } else if (arg == "--extra-byte") {
            o.faults.extraByte = int(number(value(), "--extra-byte"));
        } else if (arg == "--loopback") {
            o.faults.loopback = true;
        } else if (arg == "--then-right") {
            o.faults.thenRight = true;
        } else if (arg == "--delay-us") {
            o.delayUs = number(value(), "--delay-us");
        } else if (arg == "--baud") {
            o.baud = number(value(), "--baud");
        } else if (arg == "--vanish-after") {
            o.vanishAfter = int(number(value(), "--vanish-after"));
        } else {
            fail("unknown option " + arg + " (see --help)");
        }
    }
    return o;
}

// A file with fewer lines leaves the remaining cells at 0, while an empty line within the first
// 128 ends the program because number finds no digit.
void loadCells(const std::string &path, Device &device)
{
    std::ifstream in(path);
    if (!in)
        fail("cannot read " + path);
    std::string line;
    for (int cell = 0; cell < kCells && std::getline(in, line); ++cell) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Only the low eight bits are kept: 300 is stored as 44.
        device.cells[cell] = static_cast<std::uint8_t>(number(line.c_str(), "--cells") & 0xFF);
    }
}

void dumpCells(const std::string &path, const Device &device)
{
    if (path.empty())
        return;
    // Written beside and renamed, so a reader never sees half a dump.
    const std::string temp = path + ".part";
    {
        std::ofstream out(temp, std::ios::trunc);
        for (const auto value : device.cells)
            out << int(value) << '\n';
    }
    // The stream has gone out of scope by here, so its buffer is written out and the file closed
    // before it takes the final name.
    std::rename(temp.c_str(), path.c_str());
}

// The monotonic clock does not jump when the system time is set, so due times computed earlier
// stay comparable.
long long nowNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1'000'000'000LL + ts.tv_nsec;
}

// Returns the master end, which the simulator reads and writes, and hands back the path and
// descriptor of the slave end. The slave can only be opened after grantpt and unlockpt.
int openTerminal(std::string &slavePath, int &slaveFd)
{
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
        fail(std::string("no pseudo-terminal: ") + std::strerror(errno));
    slavePath = ptsname(master);
    // Holding the far end open keeps the terminal alive while the tool closes and
    // reopens its port; raw mode keeps the terminal from echoing or translating.
    slaveFd = open(slavePath.c_str(), O_RDWR | O_NOCTTY);
    termios tio{};
    if (slaveFd < 0 || tcgetattr(slaveFd, &tio) != 0)
        fail("cannot set up " + slavePath);
    cfmakeraw(&tio);
    tcsetattr(slaveFd, TCSANOW, &tio);
    // Without blocking, a read that finds no data returns EAGAIN to the main loop instead of
    // holding up answers that are waiting for their time.
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    return master;
}

void makeLink(const std::string &link, const std::string &target)
{
    struct stat st
    {
    };
    // lstat looks at the link itself, so a link left by an earlier run is found and replaced even
    // when its terminal no longer exists. Anything other than a link is left untouched and ends
    // the program.
    if (lstat(link.c_str(), &st) == 0) {
        if (!S_ISLNK(st.st_mode))
            fail(link + " exists and is not a link");
        unlink(link.c_str());
    }
    if (symlink(target.c_str(), link.c_str()) != 0)
        fail("cannot create link " + link + ": " + std::strerror(errno));
}

// How long before an answer is due the loop stops sleeping and polls instead: 200 microseconds.
constexpr long long kSpinNs = 200'000;

// An answer waiting for its time. Entries are queued with due times that never decrease, so
// looking at the front one is enough.
struct Outgoing
{
    long long due; // when the last byte has fully arrived at the tool
    Answer answer;
};

} // namespace

// Sets up the device, the signals and the terminal, then runs one loop that reads requests,
// computes when each answer is due and writes it at that time. Options and cells are read first,
// so a mistake in them ends the program before a terminal path is printed.
int main(int argc, char **argv)
{
    const Options options = parse(argc, argv);
    Device device(options.faults);
    if (!options.cellsFile.empty())
        loadCells(options.cellsFile, device);

    // Sub-millisecond pacing needs the kernel's timer slack out of the way.
    prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);

    sigset_t blocked, waitMask;
    sigemptyset(&blocked);
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&blocked, sig);
    // The signals stay blocked except while ppoll waits with the old mask. One that arrives
    // between the g_stop check and the wait therefore remains pending and interrupts ppoll,
    // instead of being noticed only after the next byte.
    sigprocmask(SIG_BLOCK, &blocked, &waitMask);
    struct sigaction sa
    {
    };
    sa.sa_handler = onSignal;
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        sigaction(sig, &sa, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    std::string slavePath;
    int slaveFd = -1;
    const int master = openTerminal(slavePath, slaveFd);
    if (!options.linkPath.empty())
        makeLink(options.linkPath, slavePath);
    // The link already exists when the path appears. The flush is needed because stdout is
    // buffered when it is a pipe, and the starting program would otherwise wait for the line.
    std::printf("%s\n", slavePath.c_str());
    std::fflush(stdout);

    // Ten bits per byte: 9600 baud gives 1,041,666 ns for each byte, and 0 baud turns the pacing
    // off.
    const long long byteNs = options.baud > 0 ? 10'000'000'000LL / options.baud : 0;
    const long long delayNs = options.delayUs * 1000;
    long long rxClock = 0; // when the last received byte has fully arrived
    long long txClock = 0; // when the last answer has fully left
    std::deque<Outgoing> queue;
    bool running = true;

    while (running && !g_stop) {
        timespec timeout{};
        // A null timeout lets ppoll sleep until a byte or a signal comes, which is right while no
        // answer is queued.
        timespec *timeoutPtr = nullptr;
        if (!queue.empty()) {
            // A timer wake-up can come hundreds of microseconds late: sleep until shortly
            // before the answer is due and poll without sleeping for the rest.
            const long long wait = std::max(0LL, queue.front().due - nowNs() - kSpinNs);
            // An answer due in 1 ms gives a sleep of 800 microseconds; within the last 200 the
            // timeout is zero and the loop spins.
            timeout.tv_sec = wait / 1'000'000'000LL;
            timeout.tv_nsec = wait % 1'000'000'000LL;
            timeoutPtr = &timeout;
        }
        pollfd pfd{master, POLLIN, 0};
        const int ready = ppoll(&pfd, 1, timeoutPtr, &waitMask);
        // An interrupted wait is no error: the loop goes on to its condition, where g_stop is
        // seen.
        if (ready < 0 && errno != EINTR)
            break;
        if (ready > 0 && (pfd.revents & (POLLIN | POLLHUP | POLLERR))) {
            std::uint8_t buffer[256];
            const ssize_t n = read(master, buffer, sizeof buffer);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR))
                break; // the line hung up
            const long long readAt = nowNs();
            for (ssize_t i = 0; i < n; ++i) {
                // Bytes fetched by one read are spread out as on a wire: each arrives one byte
                // time after the one before, or after the read if the line was idle.
                rxClock = std::max(readAt, rxClock) + byteNs;
                if (auto answer = device.feed(buffer[i])) {
                    // An answer starts once its request has arrived and the delay has passed, but
                    // not before the previous answer has left. At 9600 baud without delay, a
                    // two-byte read request fetched at once on an idle line has its one-byte
                    // answer due about 3.1 ms after the read.
                    const long long start = std::max(rxClock + delayNs, txClock);
                    const long long due =
                        start + byteNs * static_cast<long long>(answer->bytes.size());
                    txClock = due;
                    queue.push_back({due, std::move(*answer)});
                }
            }
        }
        while (!queue.empty() && queue.front().due <= nowNs()) {
            const Answer &answer = queue.front().answer;
            // The whole answer goes out in one write at the time its last byte is due, so the
            // bytes are not paced singly.
            if (write(master, answer.bytes.data(), answer.bytes.size()) < 0)
                running = false;
            // The test for 0 or more keeps loopback answers, whose cell is -1, from matching the
            // default vanishAfter of -1. The answer itself has been written by now.
            if (answer.cell >= 0 && answer.cell == options.vanishAfter)
                running = false;
            // Must come last, because answer refers into this entry.
            queue.pop_front();
        }
    }
    // Every way out of the loop leads here, so a hang-up also writes the dump, and the terminal is
    // closed before the dump appears.
    close(master);
    close(slaveFd);
    dumpCells(options.dumpFile, device);
    return 0;
}
