/*
 * Turns a checked site and its picture into pages ready to paint: title, picture, findings, then
 * the devices with their settings. Everything is set through one Flow, whose current page and
 * height carry over from one section to the next, so the order of the calls is the order on paper.
 * The picture goes below the title, on a page of its own or in tiles, whichever comes first in
 * that order and can hold it at the least scale. Blocks are measured before they are set, since a
 * block placed on a page is not moved again. Lengths are in dots, except where the tile planning
 * counts in points or picture units.
 */
#include "ReportSetter.h"

#include "Describe.h"
#include "PictureTiles.h"
#include "ReportStyle.h"
#include "SitePicture.h"
#include "SiteReport.h"
#include "VisibleText.h"
#include "WorkProgress.h"
#include "ZarvikVersion.h"

#include <QSet>

#include <algorithm>
#include <limits>
#include <numeric>

namespace zarvik::report {

namespace {

// The settings of a device as the window shows them after its programming, in groups: a line
// of its own and the lines indented below it.
QList<QStringList> settingGroups(const CellImage &cells)
{
    QList<QStringList> groups;
    for (const QString &line : describeAsShown(cells)) {
        // The second condition opens a group for a first line that is indented, so that last()
        // below has a group to add to.
        if (!line.startsWith(QLatin1Char(' ')) || groups.isEmpty())
            groups << QStringList{};
        groups.last() << line;
    }
    return groups;
}

// Made for one run: pages() adds to m_flow, so a second call would append the report again. The
// report and the picture are held by reference and must outlive the setter.
class ReportSetter
{
public:
    ReportSetter(const SiteReport &report, const SitePicture &picture, QPaintDevice *device,
                 WorkProgress *progress)
        : m_report(report), m_picture(picture), m_device(device), m_progress(progress),
          m_flow(contentSize(QPageLayout::Portrait), contentSize(QPageLayout::Landscape))
    {
    }

    QList<Page> pages()
    {
        title();
        // Tried straight after the title, while the rest of that page is still empty. Without
        // devices the test is skipped and counts as done, so a site without devices gets no
        // picture at all. Otherwise a picture that does not fit here follows the findings on pages
        // of its own.
        const bool pictureBesideTitle = m_report.devices.isEmpty() || pictureOnThisPage();
        findings();
        if (!pictureBesideTitle)
            picturePages();
        // A stopped run gives up the pages set so far and returns an empty list, which the caller
        // can tell from a report.
        if (!devices())
            return {};
        return m_flow.pages();
    }

private:
    // A negative width stands for the flow's width at the moment of the call. Pages can differ in
    // orientation, so open the page first and make its full-width texts afterwards.
    ParagraphPtr text(const QString &text, qreal points, bool bold = false, qreal width = -1,
                      const QColor &colour = Qt::black, qreal hangingIndent = 0,
                      const QList<QTextLayout::FormatRange> &formats = {}) const
    {
        return std::make_shared<Paragraph>(text, reportFont(points, bold),
                                           width < 0 ? m_flow.width() : width, m_device, colour,
                                           hangingIndent, formats);
    }

    void heading(const QString &words)
    {
        m_flow.skip(dots(16));
        // With room for two lines of what follows.
        m_flow.add(text(words, kHeadingPoints, true), 0, dots(3 * kBodyPoints));
        m_flow.skip(dots(6));
    }

    void title()
    {
        m_flow.add(text(QStringLiteral("Anlagenbericht"), kTitlePoints, true));
        if (!m_report.siteName.isEmpty()) {
            m_flow.skip(dots(4));
            m_flow.add(text(visibleText(m_report.siteName), kNamePoints, true));
        }
        m_flow.skip(dots(6));
        m_flow.add(text(QStringLiteral("Erstellt am %1 mit zarvik-config %2")
                            .arg(reportTimeText(m_report.made), QLatin1String(kToolVersionText)),
                        kBodyPoints));
        m_flow.rule(dots(8));
    }

    // The picture below the title where it fits there with its text at 8 pt.
    bool pictureOnThisPage()
    {
        const ParagraphPtr words = text(QStringLiteral("Bild der Anlage"), kHeadingPoints, true);
        const QSizeF size = m_picture.size();
        // The 16 and 6 are the spaces heading() puts above and below its words; change them
        // together, or the picture is measured against room it does not get.
        const qreal room = m_flow.room() - dots(16 + 6) - words->height();
        // The tightest of three limits wins: the width, the height left, and the natural scale,
        // beyond which a small picture is not enlarged.
        const qreal scale = std::min(
            {m_flow.width() / size.width(), room / size.height(), dots(kNaturalPictureScale)});
        if (scale < dots(kLeastPictureScale))
            return false;
        // Nothing is set before this point, so a false return leaves the page as it was. The
        // heading has to come before the picture's position is taken, because it moves the cursor.
        heading(words);
        m_flow.page().picture =
            PlacedPicture{QRectF(QPointF(0, 0), size),
                          QPointF((m_flow.width() - size.width() * scale) / 2, m_flow.cursor()),
                          scale,
                          0,
                          {}};
        // The picture is only noted on the page and does not move the cursor itself; without this
        // the findings would be set on top of it.
        m_flow.advance(size.height() * scale);
        return true;
    }

    // For a heading that device() has already measured: the same spaces as above, which its
    // titleHeight counts as 16 + 6, but no room kept for what follows, since device() sees to
    // that.
    void heading(const ParagraphPtr &words)
    {
        m_flow.skip(dots(16));
        m_flow.add(words);
        m_flow.skip(dots(6));
    }

    // The picture on a page of its own; where one cannot hold it, in tiles, each with the
    // legend below it.
    void picturePages()
    {
        const qreal headingRoom = dots(kDevicePoints * 1.4 + 6);
        // The page planning works in points, the flow in dots, hence the division; the plan's
        // scale is turned back with dots() below.
        const auto room = [&](QPageLayout::Orientation orientation) {
            return (contentSize(orientation) - QSizeF(0, headingRoom)) / kDotsPerPoint;
        };
        const QSizeF portrait = room(QPageLayout::Portrait);
        const QSizeF landscape = room(QPageLayout::Landscape);
        if (const auto plan = onePage(m_picture.size(), portrait, landscape, kLeastPictureScale,
                                      kNaturalPictureScale)) {
            m_flow.newPage(plan->orientation);
            m_flow.add(text(QStringLiteral("Bild der Anlage"), kDevicePoints, true));
            const qreal scale = dots(plan->scale);
            m_flow.page().picture = PlacedPicture{
                QRectF(QPointF(0, 0), m_picture.size()),
                QPointF((m_flow.width() - m_picture.size().width() * scale) / 2, headingRoom),
                scale,
                0,
                {}};
            // The picture did not move the cursor, so what follows needs a fresh page, or it would
            // be set over the picture.
            m_flow.newPage();
            return;
        }
        // The legend in picture units below each tile, as wide as the page; above the tile its
        // heading and the devices its cut arrows lead to, on two lines at most.
        const qreal partRoom = headingRoom + dots(2 * kSettingPoints * 1.25 + 4);
        // What a page leaves for a tile, in points. The legend's height depends on its width, so
        // the page's width is first turned into picture units, and the height found for it, with
        // the gap, is turned back into points. The lines for the cut arrows come off as well.
        const auto lessLegend = [&](QSizeF area) {
            const qreal width = area.width() / kLeastPictureScale;
            return area - QSizeF(0, (partRoom - headingRoom) / kDotsPerPoint) -
                   QSizeF(0, (m_picture.legendHeight(width) + kLegendGap) * kLeastPictureScale);
        };
        // Unlike the single page, the tiles divide the diagram without its legend, because each
        // tile's page has a legend of its own.
        const PicturePlan plan =
            inTiles(m_picture.diagramSize(), m_picture.unbrokenAreas(), m_picture.drawnAreas(),
                    lessLegend(portrait), lessLegend(landscape), kLeastPictureScale);
        const int tiles = int(plan.tiles.size());
        // The overview has no legend and no line of cut arrows, so it gets the full rooms and not
        // the reduced ones.
        overviewPage(plan, portrait, landscape, headingRoom);
        // A tile's index in the plan is its number less one in the headings, and in the references
        // that crossings() writes; keep the plan's order in all of them.
        const QList<int> tileOf = devicesTiles(plan);
        for (int i = 0; i < tiles; ++i) {
            const PictureTile &tile = plan.tiles.at(i);
            m_flow.newPage(plan.orientation);
            m_flow.add(text(QStringLiteral("Bild der Anlage, Teil %1 von %2 (Reihe %3, Spalte %4)")
                                .arg(i + 1)
                                .arg(tiles)
                                .arg(tile.row + 1)
                                .arg(tile.column + 1),
                            kDevicePoints, true));
            if (const ParagraphPtr cut = crossings(tileOf, i, partRoom - headingRoom))
                m_flow.add(cut);
            // The tile sits at partRoom even where no arrow is cut, the height its room was
            // planned with. The legend's width is the page's width in picture units, the same that
            // lessLegend() measured with.
            m_flow.page().picture = PlacedPicture{tile.source,
                                                  QPointF(0, partRoom),
                                                  dots(kLeastPictureScale),
                                                  m_flow.width() / dots(kLeastPictureScale),
                                                  {}};
        }
        m_flow.newPage();
    }

    // The whole picture on one page before its parts, too small to read but showing where
    // each part lies.
    void overviewPage(const PicturePlan &plan, QSizeF portrait, QSizeF landscape, qreal headingRoom)
    {
        const QSizeF size = m_picture.diagramSize();
        const auto scaleOn = [&](QSizeF room) {
            return std::min(room.width() / size.width(), room.height() / size.height());
        };
        // Equal scales stay on portrait.
        const bool across = scaleOn(landscape) > scaleOn(portrait);
        const qreal scale = dots(scaleOn(across ? landscape : portrait));
        m_flow.newPage(across ? QPageLayout::Landscape : QPageLayout::Portrait);
        m_flow.add(text(QStringLiteral("Bild der Anlage, Übersicht: Teil 1 bis %1 auf den "
                                       "folgenden Seiten")
                            .arg(plan.tiles.size()),
                        kDevicePoints, true));
        QList<QRectF> tiles;
        for (const PictureTile &tile : plan.tiles)
            tiles << tile.source;
        m_flow.page().picture = PlacedPicture{
            QRectF(QPointF(0, 0), size),
            QPointF((m_flow.width() - size.width() * scale) / 2, headingRoom), scale, 0, tiles};
    }

    // The tile each device's box lies in (its centre), -1 for none.
    QList<int> devicesTiles(const PicturePlan &plan) const
    {
        // The list is indexed by device, as the ends of the arrows are. Tiles that touch share an
        // edge, and a centre on it goes to the first of them, so a device has one number at most.
        QList<int> tileOf;
        for (int device = 0; device < m_picture.devices().size(); ++device) {
            const QPointF centre = m_picture.boxArea(device).center();
            int found = -1;
            for (int t = 0; t < plan.tiles.size() && found < 0; ++t) {
                if (plan.tiles.at(t).source.contains(centre))
                    found = t;
            }
            tileOf << found;
        }
        return tileOf;
    }

    // "Pfeile über den Rand: zu sirene.rt1 (Teil 3); von zentrale.rt1 (Teil 1)": the devices
    // that the arrows cut at the edge of tile `index` lead to or come from, in no more than
    // `room`; none where no arrow leaves the tile.
    ParagraphPtr crossings(const QList<int> &tileOf, int index, qreal room) const
    {
        const QList<SiteDevice> &devices = m_picture.devices();
        const auto named = [&](int device) {
            const int t = tileOf.at(device);
            return visibleText(devices.at(device).name) +
                   (t < 0 ? QString() : QStringLiteral(" (Teil %1)").arg(t + 1));
        };
        QStringList to, from;
        QSet<int> toSeen, fromSeen;
        // An arrow counts where exactly one of its ends lies in this tile; one that merely passes
        // through is not named. Each direction names a device once, however many arrows lead
        // there, but the same device can stand in both.
        for (const PictureArrow &arrow : m_picture.arrows()) {
            const int fromTile = tileOf.at(arrow.link.from);
            const int toTile = tileOf.at(arrow.link.to);
            if (fromTile == index && toTile != index && !toSeen.contains(arrow.link.to)) {
                toSeen.insert(arrow.link.to);
                to << named(arrow.link.to);
            }
            if (toTile == index && fromTile != index && !fromSeen.contains(arrow.link.from)) {
                fromSeen.insert(arrow.link.from);
                from << named(arrow.link.from);
            }
        }
        if (to.isEmpty() && from.isEmpty())
            return nullptr;
        // Shortened from the end where the room cannot hold all: the most names that fit,
        // found by halving (a longer list is never lower).
        const int all = int(to.size() + from.size());
        const auto paragraphOf = [&](int shown) {
            const QStringList toShown = to.mid(0, std::min<qsizetype>(to.size(), shown));
            // The names in `to` come first and `from` gets the rest: with 3 and 2 names and 4
            // shown, that is 3 and 1, and "und 1 weitere". The lower bound of 0 matters, since
            // mid() takes a negative length as everything up to the end.
            const QStringList fromShown = from.mid(0, std::max<qsizetype>(0, shown - to.size()));
            QStringList parts;
            if (!toShown.isEmpty())
                parts << QStringLiteral("zu ") + toShown.join(QStringLiteral(", "));
            if (!fromShown.isEmpty())
                parts << QStringLiteral("von ") + fromShown.join(QStringLiteral(", "));
            QString words =
                QStringLiteral("Pfeile über den Rand: ") + parts.join(QStringLiteral("; "));
            if (shown < all)
                words += QStringLiteral(" und %1 weitere").arg(all - shown);
            return text(words, kSettingPoints);
        };
        ParagraphPtr whole = paragraphOf(all);
        if (whole->height() <= room)
            return whole;
        // `tooMany` is known not to fit, and `fits` starts at one so that a device is named. With
        // 6 names of which 4 fit, the middles 3, 4 and 5 are tried and `fits` ends at 4.
        int fits = 1, tooMany = all;
        while (tooMany - fits > 1) {
            const int middle = (fits + tooMany) / 2;
            (paragraphOf(middle)->height() <= room ? fits : tooMany) = middle;
        }
        return paragraphOf(fits);
    }

    void findings()
    {
        heading(QStringLiteral("Befunde"));
        m_flow.add(text(siteSummary(int(m_report.devices.size()), m_report.findings,
                                    int(m_report.unchecked.size())),
                        kBodyPoints, true));
        // The files the check could not read first: the findings hold for the rest only.
        for (const UncheckedFile &file : m_report.unchecked) {
            QTextCharFormat words;
            words.setFontWeight(QFont::Bold);
            words.setForeground(picture::levelColour(Level::Error, Qt::black));
            // The range counts characters of the QString, not bytes: 14 here, with the ü as one.
            // It marks the start of the line, so it relies on line() beginning with these words.
            const QList<QTextLayout::FormatRange> formats{
                {0, int(QStringLiteral("nicht geprüft:").size()), words}};
            m_flow.skip(dots(5));
            m_flow.add(text(file.line(), kBodyPoints, false, -1, Qt::black, 0, formats));
        }
        for (const SiteFinding &finding : m_report.findings) {
            QTextCharFormat level;
            level.setFontWeight(QFont::Bold);
            level.setForeground(picture::levelColour(finding.level, Qt::black));
            // Covers the level's text and the one character after it. A note stays black and is
            // merely bold, as levelColour() hands back the colour given for it.
            const QList<QTextLayout::FormatRange> formats{
                {0, int(levelText(finding.level).size()) + 1, level}};
            m_flow.skip(dots(5));
            m_flow.add(text(finding.line(), kBodyPoints, false, -1, Qt::black, 0, formats));
        }
    }

    // False where it was stopped.
    bool devices()
    {
        const QString words = QStringLiteral("Geräte");
        if (m_report.devices.isEmpty()) {
            heading(words);
            m_flow.add(text(QStringLiteral("Keine Geräte."), kBodyPoints));
        }
        if (m_progress)
            m_progress->begin(WorkStep::Setting, m_report.devices.size());
        for (int i = 0; i < m_report.devices.size(); ++i) {
            // The first device gets the section's heading and no rule, the later ones a rule and
            // no heading; device() sets the heading itself so that both move to the next page
            // together.
            device(m_report.devices.at(i), i > 0, i == 0 ? words : QString());
            if (m_progress) {
                m_progress->advance(i + 1);
                // Asked after each device, so a stop requested during the last one also discards
                // the report.
                if (m_progress->stopRequested())
                    return false;
            }
        }
        return true;
    }

    // A device's name, its file and its settings in two columns, below a line where it is not
    // the first; on the next page where it does not fit here, line by line where it fits on no
    // page.
    void device(const ReportDevice &d, bool below, const QString &headingWords)
    {
        // A heading above the first device stays with it.
        const ParagraphPtr title =
            headingWords.isEmpty() ? nullptr : text(headingWords, kHeadingPoints, true);
        const qreal titleHeight = title ? dots(16 + 6) + title->height() : 0;
        QList<ParagraphPtr> head{text(visibleText(d.name), kDevicePoints, true)};
        const QString file = d.file.isEmpty() ? QStringLiteral("keine, das Bild des Hauptfensters")
                                              : visiblePath(d.file);
        head << text(QStringLiteral("Datei: ") + file, kSettingPoints, false, -1, Qt::black,
                     dots(12));
        if (d.modified.isValid())
            head << text(QStringLiteral("Datei zuletzt geändert: ") + reportTimeText(d.modified),
                         kSettingPoints);
        if (!d.record.isEmpty())
            head << text(QStringLiteral("Anlagenbuch: ") + d.record, kSettingPoints);

        const qreal gap = dots(18);
        const qreal columnWidth = (m_flow.width() - gap) / 2;
        QList<QList<ParagraphPtr>> groups;
        QList<qreal> heights;
        for (const QStringList &lines : settingGroups(d.cells)) {
            QList<ParagraphPtr> group;
            // Starts with the 4 points of space that follow each group when it is placed, so that
            // the measured and the set height agree.
            qreal height = dots(4);
            for (const QString &line : lines) {
                // The leading blank marks a line below the group's first. simplified() removes it,
                // so the indent comes from the position instead, and the line is broken that much
                // narrower to stay within its column.
                const bool sub = line.startsWith(QLatin1Char(' '));
                const qreal indent = sub ? dots(10) : 0;
                group << text(line.simplified(), kSettingPoints, !sub, columnWidth - indent,
                              Qt::black, dots(10));
                height += group.last()->height();
            }
            groups << group;
            heights << height;
        }
        // The split that makes the longer column shortest.
        qsizetype split = 0;
        qreal best = std::numeric_limits<qreal>::max();
        // Groups stay whole and in order: the first k go left, the rest right. Heights of 30, 20,
        // 20 and 10 give a longer column of 80 for k = 0 and 50 for k = 1; k = 2 also gives 50 and
        // does not replace it. Without groups, k = 0 gives a height of 0.
        for (qsizetype k = 0; k <= groups.size(); ++k) {
            const qreal left = std::accumulate(heights.begin(), heights.begin() + k, 0.0);
            const qreal right = std::accumulate(heights.begin() + k, heights.end(), 0.0);
            if (std::max(left, right) < best) {
                best = std::max(left, right);
                split = k;
            }
        }
        // The 6 points between the head and the columns, added again to `y` below.
        qreal headHeight = dots(6);
        for (const ParagraphPtr &p : head)
            headHeight += p->height();
        const qreal blockHeight = headHeight + best;

        const qreal ruleSpace = dots(10);
        // Taller than an empty page, so the block is set in a single column with add(), which can
        // carry on over pages. The settings keep the line breaks made for half the width. add()
        // moves the cursor, so nothing is left to advance.
        if (blockHeight > m_flow.roomOfEmptyPage()) {
            if (title)
                heading(title);
            if (below)
                m_flow.rule(ruleSpace);
            for (const ParagraphPtr &p : head)
                m_flow.add(p);
            for (const QList<ParagraphPtr> &group : groups) {
                m_flow.skip(dots(4));
                for (qsizetype i = 0; i < group.size(); ++i)
                    m_flow.add(group.at(i), i == 0 ? 0 : dots(10));
            }
            return;
        }
        // The whole block has to fit, with space for the rule counted on both sides. On a new page
        // no rule is drawn, as the page break already parts the devices.
        if (titleHeight + blockHeight + (below ? 2 * ruleSpace : 0) > m_flow.room())
            m_flow.newPage();
        else if (below)
            m_flow.rule(ruleSpace);
        if (title)
            heading(title);
        qreal y = 0;
        for (const ParagraphPtr &p : head) {
            // place() leaves the cursor where it is, so offsets count from the top of the block
            // and both columns can start at the same height; the advance at the end passes the
            // whole block at once.
            m_flow.place(p, QPointF(0, y));
            y += p->height();
        }
        y += dots(6);
        for (const int column : {0, 1}) {
            qreal at = y;
            // The left column takes the groups before `split`, the right one those from `split`
            // on; either can be empty.
            for (qsizetype g = column == 0 ? 0 : split; g < (column == 0 ? split : groups.size());
                 ++g) {
                const QList<ParagraphPtr> &group = groups.at(g);
                for (qsizetype i = 0; i < group.size(); ++i) {
                    m_flow.place(
                        group.at(i),
                        QPointF(column * (columnWidth + gap) + (i == 0 ? 0 : dots(10)), at));
                    at += group.at(i)->height();
                }
                at += dots(4);
            }
        }
        m_flow.advance(blockHeight);
    }

    const SiteReport &m_report;
    const SitePicture &m_picture;
    QPaintDevice *m_device;
    // May be null; then nothing is reported and the run cannot be stopped.
    WorkProgress *m_progress;
    Flow m_flow;
};

} // namespace

// An empty list means that `progress` asked to stop. `device` supplies the metrics for breaking
// lines, so it should be the one the pages are painted on.
QList<Page> setReport(const SiteReport &report, const SitePicture &picture, QPaintDevice *device,
                      WorkProgress *progress)
{
    return ReportSetter(report, picture, device, progress).pages();
}

} // namespace zarvik::report
