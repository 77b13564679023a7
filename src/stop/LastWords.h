#pragma once

#include <QByteArray>

namespace zarvik::lastwords {

// What the program still does when a second stop signal ends it at once, in the middle of
// whatever runs (see StopSignals): it removes the files held here (the lock files of the
// ports it has open) and writes the lines held here to standard error (where each device
// stopped). They are kept in fixed places that a signal handler can read without
// allocating or locking; only the program's main thread changes them.

inline constexpr int kPlaces = 256;

// Holds a file until it is released; returns its place, -1 when it cannot be held.
int holdFile(const QByteArray &path);
void releaseFile(int place);

// Holds a line, empty at first, until it is released; -1 when none is free.
int holdLine();
// Replaces the line; a line feed is added, a text too long is cut.
void setLine(int place, const QByteArray &text);
void releaseLine(int place);

// For the signal handler (async-signal-safe): the file or the line held at a place, or
// null; `length` is the line's in bytes, line feed included.
const char *heldFile(int place) noexcept;
const char *heldLine(int place, int &length) noexcept;

} // namespace zarvik::lastwords
