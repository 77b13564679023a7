/*
 * Turns a site's devices and findings into a picture of boxes and arrows, draws it whole or in
 * parts, and puts its arrows into German sentences. The constructor does the work once: links
 * become arrows judged by the findings that name them, layoutSite places everything, and levels,
 * bounding areas and sizes are stored. The paint methods are const and read that state. paint,
 * paintPart, paintTile and paintOverview shift the painter by m_origin and all reach paintItems,
 * which selects what lies in the wanted part and asks the tick after each item drawn. Stored
 * geometry is in layout coordinates without the margin; sizes and areas handed out include it.
 */
#include "SitePicture.h"

#include "PictureStyle.h"
#include "SiteLegend.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QSet>

#include <algorithm>

namespace zarvik {

using namespace picture;

namespace {

constexpr qreal kMargin = 20;
constexpr qreal kMinWidth = 480; // below this the legend would wrap word by word
constexpr qreal kLabelPadding = 3;

// One font for both measuring in labelSize and drawing in paintArrow: if the two differed, a
// reason would no longer fit the room the layout kept for it.
QFont labelFont()
{
    return pictureFont(kSmallestText, true);
}

// Relies on the graver level having the smaller enum value, with Note as the largest, so that Note
// is the neutral start for every search for the worst.
Level worse(Level a, Level b)
{
    return std::min(a, b);
}

// Packs a link into one number: the kind in the two lowest bits, `to` in the 32 above them, `from`
// from bit 34 on. From 1 to 2 with a kind of value 1 gives 2^34 + 8 + 1. Keys stay distinct only
// while kind values are 0 to 3, `to` is not negative and `from` is below 2^29.
qint64 linkKey(const SiteLink &link)
{
    return (qint64(link.from) << 34) | (qint64(link.to) << 2) | qint64(link.kind);
}

// The findings that name each link, by linkKey, in the findings' order: found once, so that a
// site with thousands of links does not search every finding for every link.
QHash<qint64, QList<int>> findingsByLink(const QList<SiteFinding> &findings)
{
    QHash<qint64, QList<int>> byLink;
    for (int i = 0; i < findings.size(); ++i) {
        for (const SiteLink &link : findings.at(i).links) {
            QList<int> &naming = byLink[linkKey(link)];
            // A finding may name the same link twice. Since i only grows, a repeat can only be the
            // last entry, so comparing with that one is enough.
            if (naming.isEmpty() || naming.last() != i)
                naming << i;
        }
    }
    return byLink;
}

// The worst Fehler or Warnung among the findings that name `link`, and their reasons.
std::pair<Level, QStringList> judged(const QList<SiteFinding> &findings,
                                     const QHash<qint64, QList<int>> &byLink, const SiteLink &link)
{
    // A link no finding names keeps this level and gets no reasons.
    Level level = Level::Note;
    QStringList reasons;
    for (const int i : byLink.value(linkKey(link))) {
        const SiteFinding &f = findings.at(i);
        level = worse(level, f.level);
        // A finding without a link label still raises the level above, but adds no words. Two
        // findings with the same label give it once, so the text beside the arrow does not repeat
        // itself.
        if (!f.linkLabel.isEmpty() && !reasons.contains(f.linkLabel))
            reasons << f.linkLabel;
    }
    return {level, reasons};
}

// One arrow for each link, but a working "sends to" takes the working supervision of the same
// pair into itself.
QList<PictureArrow> pictureArrows(const QList<SiteLink> &links, const QList<SiteFinding> &findings)
{
    const QHash<qint64, QList<int>> byLink = findingsByLink(findings);
    // Every link's key, gathered beforehand, so that a "sends to" can ask for its supervision
    // without searching the list.
    QSet<qint64> all;
    for (const SiteLink &link : links)
        all.insert(linkKey(link));
    QList<PictureArrow> arrows;
    // Supervisions already taken into another arrow. They are skipped when the loop comes to them,
    // so the merge relies on a "sends to" standing before the supervision of its pair in `links`.
    QSet<qint64> merged;
    for (const SiteLink &link : links) {
        if (merged.contains(linkKey(link)))
            continue;
        auto [level, reasons] = judged(findings, byLink, link);
        PictureArrow arrow{link, false, reasons.join(QStringLiteral(", ")), level};
        const SiteLink supervision{link.from, link.to, LinkKind::Supervises};
        if (link.kind == LinkKind::SendsTo && !arrow.broken() &&
            all.contains(linkKey(supervision))) {
            const auto [supervisionLevel, supervisionReasons] =
                judged(findings, byLink, supervision);
            // A supervision with reasons of its own keeps its own arrow, because a merged arrow
            // shows an eye and has no place for those words.
            if (supervisionReasons.isEmpty()) {
                arrow.supervised = true;
                // The supervision can carry a level without any reason. Its own arrow is gone
                // after the merge, so the level has to move to this one.
                arrow.level = worse(level, supervisionLevel);
                merged.insert(linkKey(supervision));
            }
        }
        arrows << arrow;
    }
    return arrows;
}

// A supervised arrow gets the stroke for sending: merging leaves its link kind at SendsTo, and
// only the eye tells it apart.
Stroke strokeOf(const PictureArrow &arrow)
{
    switch (arrow.link.kind) {
    case LinkKind::Supervises:
        return Stroke::Supervises;
    case LinkKind::Listens:
        return Stroke::Listens;
    case LinkKind::SendsTo:
        break;
    }
    return Stroke::Sends;
}

// Broken wins over the level, so a broken arrow has the error colour even where its findings are
// only warnings.
QColor colourOf(const PictureArrow &arrow)
{
    if (arrow.broken())
        return kErrorColour;
    return levelColour(arrow.level, strokeOf(arrow) == Stroke::Sends ? kInk : kQuiet);
}

// The room beside an arrow's end: its reason, or the eye.
QSizeF labelSize(const PictureArrow &arrow)
{
    if (arrow.broken()) {
        const QFontMetricsF metrics(labelFont());
        return QSizeF(metrics.horizontalAdvance(arrow.label) + 2 * kLabelPadding, metrics.height());
    }
    if (arrow.supervised)
        return QSizeF(kEyeWidth, kEyeHeight);
    // An empty size asks layoutSite for no room. It answers with a null label rectangle, which
    // paintArrow and unbrokenAreas test for.
    return {};
}

// Lists only what this picture draws. The order of the add calls is the order in the legend, and
// since the buses are read from the layout, the layout has to be done first.
QList<LegendEntry> legendEntries(const QList<SiteDevice> &devices,
                                 const QList<PictureArrow> &arrows, const SiteLayout &layout,
                                 const QList<SiteFinding> &findings)
{
    QList<LegendEntry> entries;
    const auto any = [&](auto test) { return std::any_of(arrows.begin(), arrows.end(), test); };
    const auto add = [&](LegendEntry entry, bool drawn) {
        if (drawn)
            entries << entry;
    };
    // Supervised arrows have an entry of their own, so the plain one is left out when no "sends
    // to" is drawn without an eye.
    add(LegendEntry::Sends, any([](const PictureArrow &a) {
            return a.link.kind == LinkKind::SendsTo && !a.supervised;
        }));
    add(LegendEntry::WithAck,
        any([&](const PictureArrow &a) { return linkWithAck(devices, a.link); }));
    add(LegendEntry::SendsSupervised, any([](const PictureArrow &a) { return a.supervised; }));
    add(LegendEntry::Supervises,
        any([](const PictureArrow &a) { return a.link.kind == LinkKind::Supervises; }));
    add(LegendEntry::Listens,
        any([](const PictureArrow &a) { return a.link.kind == LinkKind::Listens; }));
    add(LegendEntry::Bus, !layout.buses.isEmpty());
    add(LegendEntry::Broken, any([](const PictureArrow &a) { return a.broken(); }));
    // Asks the findings, not the arrows: a finding that names only devices colours boxes and needs
    // its entry too.
    for (const Level level : {Level::Error, Level::Warning}) {
        add(level == Level::Error ? LegendEntry::Error : LegendEntry::Warning,
            std::any_of(findings.begin(), findings.end(),
                        [&](const SiteFinding &f) { return f.level == level; }));
    }
    return entries;
}

// A piece of a line with room for its head, its dot or its eye.
QRectF around(QPointF a, QPointF b)
{
    // Normalized because a piece may run left or up. A level piece from (10, 50) to (40, 50)
    // becomes 46 by 16 at (2, 42); without the added room it would have no height, and QRectF lets
    // such a rectangle intersect nothing.
    constexpr qreal kAround = 8;
    return QRectF(a, b).normalized().adjusted(-kAround, -kAround, kAround, kAround);
}

// Whether a piece of the polyline (with room for its head, dot or eye) reaches into `area`: a
// long arrow round a large picture spans most of it, but crosses few of its pages.
bool crosses(const QList<QPointF> &points, const QRectF &area)
{
    // Fewer than two points make no piece, so such an arrow crosses nothing.
    for (qsizetype k = 1; k < points.size(); ++k) {
        if (around(points.at(k - 1), points.at(k)).intersects(area))
            return true;
    }
    return false;
}

qreal contentWidth(const SiteLayout &layout)
{
    return std::max(layout.size.width(), kMinWidth);
}

} // namespace

// A merged arrow answers for both of its links. Without the second test, a finding that names the
// supervision would mark no arrow.
bool PictureArrow::shows(const SiteLink &l) const
{
    return l == link || (supervised && l == SiteLink{link.from, link.to, LinkKind::Supervises});
}

// The parameters are moved from, so the arrows are built from the members. Members are initialized
// in the order of their declaration: m_devices and m_findings must be declared before m_arrows.
SitePicture::SitePicture(QList<SiteDevice> devices, QList<SiteFinding> findings)
    : m_devices(std::move(devices)), m_findings(std::move(findings)),
      m_arrows(pictureArrows(siteLinks(m_devices), m_findings))
{
    // One edge per arrow, in the same order. This is why the layout's arrows, arrowBus and labels
    // can be read with an index into m_arrows everywhere below; adding, removing or sorting arrows
    // later would break that.
    QList<LayoutEdge> edges;
    for (const PictureArrow &arrow : m_arrows)
        edges << LayoutEdge{arrow.link.from, arrow.link.to, labelSize(arrow)};
    m_layout = layoutSite(int(m_devices.size()), edges);
    m_deviceLevels.fill(Level::Note, m_devices.size());
    for (const SiteFinding &f : m_findings) {
        for (const int d : f.devices) {
            if (d >= 0 && d < m_deviceLevels.size())
                m_deviceLevels[d] = worse(m_deviceLevels.at(d), f.level);
        }
    }
    for (const QList<QPointF> &points : m_layout.arrows) {
        // Starts null, and uniting a null rectangle with another gives the other, so the origin
        // does not creep into the area.
        QRectF area;
        for (qsizetype k = 1; k < points.size(); ++k)
            area |= around(points.at(k - 1), points.at(k));
        m_arrowAreas << area;
    }
    for (const LayoutBus &bus : m_layout.buses) {
        QRectF area;
        for (const QLineF &line : bus.lines)
            area |= around(line.p1(), line.p2());
        m_busAreas << area;
    }
    // Needs m_arrows and m_layout complete, as the legend's entries come from both.
    m_legendHeight = legendHeight(contentWidth(m_layout));
    m_origin = QPointF(kMargin, kMargin);
    // The gap above the legend counts only if there is a legend. A layout of 300 by 200 with a
    // legend 40 high gives 520 by 300: the width is raised to 480 plus two margins, the height is
    // 200 + 40 + 40 + 20. Without a legend the height is 240.
    m_size = QSizeF(contentWidth(m_layout) + 2 * kMargin, m_layout.size.height() + 2 * kMargin +
                                                              m_legendHeight +
                                                              (m_legendHeight > 0 ? kMargin : 0));
}

QSizeF SitePicture::diagramSize() const
{
    return QSizeF(m_size.width(), m_layout.size.height() + 2 * kMargin);
}

// Builds the legend just to measure it. The result fits paintLegend only for the same width, since
// the width decides where the lines wrap.
qreal SitePicture::legendHeight(qreal width) const
{
    return SiteLegend(legendEntries(m_devices, m_arrows, m_layout, m_findings), width).height();
}

// Draws from the painter's current origin without any margin; the caller moves the painter to the
// place first.
void SitePicture::paintLegend(QPainter &painter, qreal width) const
{
    SiteLegend(legendEntries(m_devices, m_arrows, m_layout, m_findings), width).paint(painter);
}

void SitePicture::paint(QPainter &painter, int marked) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.translate(m_origin);
    // The marks come first, so that they lie as a halo under the boxes and arrows. They have their
    // own save and restore because paintPart shifts by m_origin again.
    paintMarked(painter, marked);
    painter.restore();
    paintPart(painter, QRectF(), {});
}

// `part` is in picture coordinates, margin included; a null one means the whole picture. Returns
// false as soon as the tick stops the drawing, and then the legend is left out too.
bool SitePicture::paintPart(QPainter &painter, const QRectF &part, const Tick &tick) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.translate(m_origin);
    const bool going = paintItems(painter, part.isNull() ? part : part.translated(-m_origin), tick);
    painter.translate(0, m_layout.size.height() + kMargin);
    // The legend's place in the coordinates of `part`, hence with m_origin added, while the
    // painter is already shifted. With a layout 200 high it starts at (20, 240).
    const QRectF legend(m_origin + QPointF(0, m_layout.size.height() + kMargin),
                        QSizeF(contentWidth(m_layout), m_legendHeight));
    if (going && (part.isNull() || part.intersects(legend)))
        paintLegend(painter, contentWidth(m_layout));
    painter.restore();
    return going;
}

// The number of ticks a full run of paintItems makes: one per box, bus and arrow. A run over a
// part skips items without a tick and so makes fewer; the legend has no tick.
qsizetype SitePicture::paintSteps() const
{
    return m_devices.size() + m_layout.buses.size() + m_arrows.size();
}

void SitePicture::paintMarked(QPainter &painter, int marked) const
{
    // An index outside the findings, such as -1, marks nothing.
    if (marked < 0 || marked >= m_findings.size())
        return;
    const SiteFinding &f = m_findings.at(marked);
    painter.setPen(QPen(kMarkColour, 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    // The pen is 8 wide and its middle runs 3 outside the box, so the band reaches from 7 outside
    // to 1 inside and stays visible once the box is painted over it.
    for (int d : f.devices)
        painter.drawRoundedRect(m_layout.boxes.at(d).adjusted(-3, -3, 3, 3), 7, 7);
    for (int i = 0; i < m_arrows.size(); ++i) {
        const QList<QPointF> &points = m_layout.arrows.at(i);
        if (points.isEmpty() ||
            std::none_of(f.links.begin(), f.links.end(),
                         [&](const SiteLink &l) { return m_arrows.at(i).shows(l); }))
            continue;
        // The whole path from sender to receiver, shared bus lines included, unlike paintArrow, so
        // that the marked connection can be followed from end to end.
        QPainterPath path(points.first());
        for (qsizetype k = 1; k < points.size(); ++k)
            path.lineTo(points.at(k));
        painter.drawPath(path);
    }
}

// Like paintPart, with `tile` in picture coordinates, but without the legend, even where the tile
// reaches into its place.
bool SitePicture::paintTile(QPainter &painter, const QRectF &tile, const Tick &tick) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.translate(m_origin);
    const bool going = paintItems(painter, tile.translated(-m_origin), tick);
    painter.restore();
    return going;
}

// Everything but the words: boxes keep their fill and border, arrows lose their reasons and eyes.
// There is no legend either.
bool SitePicture::paintOverview(QPainter &painter, const Tick &tick) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(m_origin);
    const bool going = paintItems(painter, {}, tick, false);
    painter.restore();
    return going;
}

// `within` is in layout coordinates, null for everything. The order is the stacking order: boxes,
// then buses, then arrows, so that a coloured branch lies on top of its shared line.
bool SitePicture::paintItems(QPainter &painter, const QRectF &within, const Tick &tick,
                             bool words) const
{
    const auto reaches = [&within](const QRectF &r) {
        return within.isNull() || within.intersects(r);
    };
    // Asked after an item is painted, so at least one item in reach is drawn even if the tick
    // stops at once. An empty tick never stops.
    const auto goOn = [&tick] { return !tick || tick(); };
    for (int d = 0; d < m_devices.size(); ++d) {
        if (!reaches(m_layout.boxes.at(d)))
            continue;
        paintBox(painter, d, words);
        if (!goOn())
            return false;
    }
    for (int b = 0; b < m_layout.buses.size(); ++b) {
        if (!reaches(m_busAreas.at(b)))
            continue;
        paintBus(painter, b);
        if (!goOn())
            return false;
    }
    // Working arrows first, so that a red one lies on top where lines cross.
    for (const bool broken : {false, true}) {
        for (int i = 0; i < m_arrows.size(); ++i) {
            // The stored bounding area rules out most arrows cheaply; only the remaining ones are
            // tested piece by piece. The two passes together meet each arrow once, which keeps the
            // count of paintSteps right.
            if (m_arrows.at(i).broken() != broken || !reaches(m_arrowAreas.at(i)) ||
                (!within.isNull() && !crosses(m_layout.arrows.at(i), within)))
                continue;
            // A label outside the wanted part is not drawn, though a piece of its arrow may be.
            paintArrow(painter, i, words && reaches(m_layout.labels.at(i)));
            if (!goOn())
                return false;
        }
    }
    return true;
}

void SitePicture::paintBox(QPainter &painter, int device, bool words) const
{
    const QRectF box = m_layout.boxes.at(device);
    const DeviceFacts facts = deviceFacts(m_devices.at(device).cells);
    const Level level = m_deviceLevels.at(device);
    const QColor border = levelColour(level, kInk);
    const QColor fill = level == Level::Error     ? kErrorFill
                        : level == Level::Warning ? kWarningFill
                                                  : QColor(Qt::white);
    painter.setPen(QPen(border, level == Level::Note ? 1.2 : 2.4));
    painter.setBrush(fill);
    painter.drawRoundedRect(box, 5, 5);
    if (!words)
        return;

    const qreal left = box.left() + 8;
    const qreal width = box.width() - 16;
    painter.setPen(Qt::black);
    const QFont nameFont = pictureFont(13, true);
    painter.setFont(nameFont);
    // Shortened in the middle, so that the start and the end of a long name both stay readable.
    const QString name =
        QFontMetricsF(nameFont).elidedText(m_devices.at(device).name, Qt::ElideMiddle, width);
    painter.drawText(QRectF(left, box.top() + 5, width, 17), Qt::AlignLeft | Qt::AlignVCenter,
                     name);
    painter.setPen(QPen(QColor(0xC8, 0xC8, 0xC8), 1));
    painter.drawLine(QPointF(box.left() + 1, box.top() + 25),
                     QPointF(box.right() - 1, box.top() + 25));

    painter.setPen(Qt::black);
    painter.setFont(pictureFont(kSmallestText));
    painter.drawText(QRectF(left, box.top() + 30, 14, 16), Qt::AlignLeft | Qt::AlignTop,
                     QStringLiteral("B"));
    painter.setFont(pictureFont(28, true));
    painter.drawText(QRectF(left + 13, box.top() + 26, 80, 34), Qt::AlignLeft | Qt::AlignVCenter,
                     QString::number(facts.ownAddress));
    painter.setFont(pictureFont(13));
    // With the layout's default box width of 176 this column starts about 102 from the box's left
    // edge, just right of the large number's field, which ends at 101, and its 70 units end at
    // 172, still inside the box.
    const qreal small = box.left() + box.width() * 0.58;
    // A broadcast device receives from nobody in particular: its A is not in use.
    QStringList addresses{QStringLiteral("C %1").arg(facts.targetAddress)};
    if (!facts.broadcast())
        addresses.prepend(QStringLiteral("A %1").arg(facts.receiveFrom));
    // Rows of 16 from the top down: a broadcast device has a single entry, so its C moves up into
    // the first row.
    for (int i = 0; i < addresses.size(); ++i)
        painter.drawText(QRectF(small, box.top() + 29 + 16 * i, 70, 16),
                         Qt::AlignLeft | Qt::AlignVCenter, addresses.at(i));

    painter.setFont(pictureFont(kSmallestText));
    painter.drawText(QRectF(left, box.top() + 62, width, 16), Qt::AlignLeft | Qt::AlignVCenter,
                     facts.broadcast() ? QStringLiteral("Broadcastbetrieb")
                                       : QStringLiteral("Normalbetrieb"));
    // The last row ends 95 below the top of the box, within the default height of 100. A taller
    // font or another row needs a higher box in LayoutMetrics.
    if (!facts.sends()) {
        painter.setPen(kQuiet);
        painter.setFont(pictureFont(kSmallestText, false, true));
        painter.drawText(QRectF(left, box.top() + 79, width, 16), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("sendet nicht"));
    }
}

// An arrow on a bus draws only its own segment: the branch into its receiver, with the head,
// or the branch out of its sender into a collecting bus.
void SitePicture::paintArrow(QPainter &painter, int arrow, bool withLabel) const
{
    QList<QPointF> points = m_layout.arrows.at(arrow);
    if (points.size() < 2)
        return;
    const PictureArrow &a = m_arrows.at(arrow);
    const Stroke stroke = strokeOf(a);
    const QColor colour = colourOf(a);
    const int bus = m_layout.arrowBus.at(arrow);
    const bool collected = bus >= 0 && !m_layout.buses.at(bus).feeds;
    // Taken before the path is cut down, because the dot for the acknowledgement belongs at the
    // sender even where that stretch is drawn by the bus.
    const QPointF start = points.first(), second = points.at(1);
    // Of points P0 to P3, a feeding bus leaves P2 to P3, the branch into the receiver, and a
    // collecting bus leaves P0 to P1, the branch out of the sender.
    if (bus >= 0)
        points = collected ? points.mid(0, 2) : points.mid(points.size() - 2);
    painter.setPen(strokePen(stroke, colour, a.level != Level::Note || a.broken()));
    // No head on a collected arrow: its branch ends on the shared line, and paintBus draws the one
    // head at the receiver.
    drawArrowPath(painter, points, stroke, !collected);
    // On a feeding bus the dot sits on the shared line, so it takes kInk instead of the colour of
    // a single arrow.
    if (linkWithAck(m_devices, a.link))
        drawAckDot(painter, start, second, bus >= 0 && !collected ? kInk : colour);

    const QRectF room = m_layout.labels.at(arrow);
    if (room.isNull() || !withLabel)
        return;
    const QLineF end = collected ? QLineF(points.at(0), points.at(1))
                                 : QLineF(points.at(points.size() - 2), points.last());
    // The eye is centred in its room from left to right but sits on the line itself; y1 serves for
    // the whole piece because the labelled end piece is horizontal.
    if (a.supervised)
        drawEye(painter, QPointF(room.center().x(), end.y1()), colour);
    if (a.broken()) {
        painter.setPen(Qt::NoPen);
        // Nearly opaque white, so that the words stay legible where other lines pass behind them.
        painter.setBrush(QColor(255, 255, 255, 220));
        painter.drawRect(room);
        painter.setPen(kErrorColour);
        painter.setFont(labelFont());
        painter.drawText(room, Qt::AlignCenter, a.label);
    }
}

// The shared lines once, solid where one of its arrows sends; a collecting bus with its head.
void SitePicture::paintBus(QPainter &painter, int bus) const
{
    bool sends = false;
    QList<QPointF> into;
    for (int i = 0; i < m_arrows.size(); ++i) {
        if (m_layout.arrowBus.at(i) != bus)
            continue;
        sends = sends || strokeOf(m_arrows.at(i)) == Stroke::Sends;
        // The last arrow found is as good as another: on a collecting bus they all end in the same
        // receiver and share the way into it.
        into = m_layout.arrows.at(i);
    }
    const Stroke stroke = sends ? Stroke::Sends : Stroke::Supervises;
    // The shared lines take no finding's colour or emphasis, since they also carry arrows the
    // finding does not name.
    const QPen pen = strokePen(stroke, sends ? kInk : kQuiet, false);
    const LayoutBus &b = m_layout.buses.at(bus);
    painter.setPen(pen);
    for (const QLineF &line : b.lines)
        painter.drawLine(line);
    if (!b.feeds && into.size() >= 2)
        drawArrowPath(painter, into.mid(into.size() - 2), stroke, true);
}

// The boxes and labels, in picture coordinates with the margin. Null rectangles belong to arrows
// without a label and are left out.
QList<QRectF> SitePicture::unbrokenAreas() const
{
    QList<QRectF> areas;
    for (const QRectF &box : m_layout.boxes)
        areas << box.translated(m_origin);
    for (const QRectF &label : m_layout.labels) {
        if (!label.isNull())
            areas << label.translated(m_origin);
    }
    return areas;
}

// Adds a rectangle for each piece of line instead of one per arrow, so that the empty space inside
// an arrow's bend does not count as drawn. Pieces on a bus occur repeatedly, and the legend is not
// included.
QList<QRectF> SitePicture::drawnAreas() const
{
    QList<QRectF> areas = unbrokenAreas();
    for (const QList<QPointF> &points : m_layout.arrows) {
        for (qsizetype k = 1; k < points.size(); ++k)
            areas << around(points.at(k - 1), points.at(k)).translated(m_origin);
    }
    for (const LayoutBus &bus : m_layout.buses) {
        for (const QLineF &line : bus.lines)
            areas << around(line.p1(), line.p2()).translated(m_origin);
    }
    return areas;
}

QString SitePicture::description() const
{
    if (m_devices.isEmpty())
        return QStringLiteral("Keine Geräte.");
    QStringList lines;
    for (const PictureArrow &arrow : m_arrows) {
        QString line = linkSentence(m_devices, arrow.link);
        QStringList marks;
        // One merged arrow stands for two links, so both sentences go into its line.
        if (arrow.supervised) {
            line += QStringLiteral(", und ") +
                    linkSentence(m_devices,
                                 SiteLink{arrow.link.from, arrow.link.to, LinkKind::Supervises});
            marks << QStringLiteral("ein Pfeil mit Auge");
        }
        if (arrow.level != Level::Note)
            marks << levelText(arrow.level);
        if (arrow.broken())
            marks << QStringLiteral("rot beschriftet „%1“").arg(arrow.label);
        if (!marks.isEmpty())
            line += QStringLiteral(": ") + marks.join(QStringLiteral(", "));
        lines << line + QLatin1Char('.');
    }
    for (int b = 0; b < m_layout.buses.size(); ++b) {
        QList<int> ends;
        // The one device all arrows of the bus share: the sender on a feeding bus, the receiver on
        // a collecting one. It is found from the arrows, so each bus must have at least one.
        int hub = -1;
        const bool feeds = m_layout.buses.at(b).feeds;
        for (int i = 0; i < m_arrows.size(); ++i) {
            if (m_layout.arrowBus.at(i) != b)
                continue;
            const SiteLink &l = m_arrows.at(i).link;
            hub = feeds ? l.from : l.to;
            // Counts devices, not arrows: a sender that both sends to and supervises the same
            // device over one bus reaches it by two arrows, but it is one device.
            if (!ends.contains(feeds ? l.to : l.from))
                ends << (feeds ? l.to : l.from);
        }
        const QString &name = m_devices.at(hub).name;
        lines << (feeds ? QStringLiteral("Die Pfeile von %1 an %2 Geräte laufen über eine "
                                         "gemeinsame Leitung.")
                              .arg(name)
                              .arg(ends.size())
                        : QStringLiteral("Die Pfeile von %1 Geräten an %2 laufen über eine "
                                         "gemeinsame Leitung.")
                              .arg(ends.size())
                              .arg(name));
    }
    if (m_arrows.isEmpty())
        lines << QStringLiteral("Keine Pfeile: kein Gerät sendet an ein anderes der Auswahl.");
    return lines.join(QLatin1Char('\n'));
}

} // namespace zarvik
