/*
 * Keeps paths and lines in two fixed tables, where the place number handed out is the index and an
 * atomic state says whether an entry may be read. Holding takes the first free place, fills it and
 * marks it held last, so a handler that interrupts finds either nothing or finished contents. The
 * two reading functions return pointers into the tables, not copies.
 */
#include "LastWords.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace zarvik::lastwords {

namespace {
// A lock file's path: its folder and a name of at most 255 bytes.
constexpr int kPathBytes = 512;
constexpr int kLineBytes = 1024;

enum State : int { kFree, kWriting, kHeld };
// A handler could wait forever for a lock owned by the code it interrupted, so the build stops
// where an atomic int needs one.
static_assert(std::atomic<int>::is_always_lock_free);

struct FilePlace
{
    std::atomic<int> state{kFree};
    char path[kPathBytes];
};

// Two buffers: a handler that comes while one is being written reads the other.
struct LinePlace
{
    std::atomic<int> state{kFree};
    std::atomic<int> current{0};
    int length[2] = {0, 0};
    char text[2][kLineBytes];
};

FilePlace g_files[kPlaces];
LinePlace g_lines[kPlaces];

bool valid(int place)
{
    return place >= 0 && place < kPlaces;
}
} // namespace

int holdFile(const QByteArray &path)
{
    // At most 511 bytes, since the copy below takes the terminating zero too.
    if (path.isEmpty() || path.size() >= kPathBytes)
        return -1;
    for (int place = 0; place < kPlaces; ++place) {
        FilePlace &file = g_files[place];
        if (file.state.load() != kFree)
            continue;
        file.state.store(kWriting);
        std::memcpy(file.path, path.constData(), std::size_t(path.size()) + 1);
        file.state.store(kHeld);
        return place;
    }
    return -1;
}

void releaseFile(int place)
{
    if (valid(place))
        g_files[place].state.store(kFree);
}

int holdLine()
{
    for (int place = 0; place < kPlaces; ++place) {
        LinePlace &line = g_lines[place];
        if (line.state.load() != kFree)
            continue;
        // Both lengths are cleared before the place counts as held, so the last holder's text
        // cannot reappear, whichever buffer is current.
        line.length[0] = line.length[1] = 0;
        line.state.store(kHeld);
        return place;
    }
    return -1;
}

void setLine(int place, const QByteArray &text)
{
    if (!valid(place) || g_lines[place].state.load() != kHeld)
        return;
    LinePlace &line = g_lines[place];
    const int next = 1 - line.current.load();
    // One byte is kept for the line feed. A text of 1100 bytes is cut to 1023; if byte 1023, the
    // first one dropped, continues a character, the cut moves back to that character's start.
    int size = int(std::min<qsizetype>(text.size(), kLineBytes - 1));
    // Not in the middle of a UTF-8 sequence.
    while (size < text.size() && size > 0 && (uchar(text.at(size)) & 0xC0) == 0x80)
        --size;
    std::memcpy(line.text[next], text.constData(), std::size_t(size));
    line.text[next][size] = '\n';
    line.length[next] = text.isEmpty() ? 0 : size + 1;
    // Switched last: until here a handler still reads the previous line, complete with its length.
    line.current.store(next);
}

void releaseLine(int place)
{
    if (valid(place))
        g_lines[place].state.store(kFree);
}

const char *heldFile(int place) noexcept
{
    if (!valid(place) || g_files[place].state.load() != kHeld)
        return nullptr;
    return g_files[place].path;
}

const char *heldLine(int place, int &length) noexcept
{
    if (!valid(place) || g_lines[place].state.load() != kHeld)
        return nullptr;
    const LinePlace &line = g_lines[place];
    const int current = line.current.load();
    length = line.length[current];
    return length > 0 ? line.text[current] : nullptr;
}

} // namespace zarvik::lastwords
