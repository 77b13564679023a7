#pragma once

#include "SiteCheck.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QPen>
#include <QPointF>

class QPainter;

// How the site picture draws: its colours, its face and the pieces of its arrows, shared by the
// picture and its legend so that a legend's sample is the arrow it explains.
namespace zarvik::picture {

inline const QColor kInk(0x30, 0x30, 0x30);
inline const QColor kQuiet(0x60, 0x60, 0x60);
inline const QColor kErrorColour(0xD0, 0x10, 0x10);
inline const QColor kErrorFill(0xFD, 0xE4, 0xE4);
inline const QColor kWarningColour(0xE0, 0x70, 0x00);
inline const QColor kWarningFill(0xFF, 0xF0, 0xD8);
inline const QColor kNoteColour(0x00, 0x66, 0xCC);
inline const QColor kMarkColour(0x00, 0x78, 0xD7, 110);

// The smallest text of the picture, in picture units; a PDF never prints it below 7 pt.
inline constexpr int kSmallestText = 12;

// The window's face (Arial's metrics) wherever the picture is drawn; sizes in pixels, so that a
// picture unit is the same on the screen, in a PNG and in a PDF.
QFont pictureFont(int pixels, bool bold = false, bool italic = false);
QColor levelColour(Level level, const QColor &otherwise);

// The kinds of line the picture draws.
enum class Stroke {
    Sends,      // solid, filled head
    Supervises, // dashed, open head
    Listens,    // finely dashed, open head
};
QPen strokePen(Stroke stroke, const QColor &colour, bool emphasised);
bool filledHead(Stroke stroke);

// A polyline with its head at the last point (none with `head` false); the line stops at a
// filled head's base.
void drawArrowPath(QPainter &painter, const QList<QPointF> &points, Stroke stroke, bool head);
// The dot at the start of an arrow whose sender requires a Rückmeldung.
void drawAckDot(QPainter &painter, QPointF start, QPointF towards, const QColor &colour);
// An eye on the line at `centre`: the receiver also supervises the sender's cyclic messages.
inline constexpr qreal kEyeWidth = 16;
inline constexpr qreal kEyeHeight = 9;
void drawEye(QPainter &painter, QPointF centre, const QColor &colour);

} // namespace zarvik::picture
