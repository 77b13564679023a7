/*
 * Turns a SiteReport into the bytes of a PDF in two passes. drawReport first builds the picture of
 * the site and has setReport lay everything out as a list of pages, measured against the PDF
 * writer; only then does it paint those pages in order, each with its foot. Since the layout is
 * complete before painting starts, the foot can name the total number of pages. A stop request
 * reaches the painting of pictures through a tick callback, whose false comes back as the return
 * value and ends the page loop.
 */
#include "SiteReport.h"

#include "ReportPages.h"
#include "ReportSetter.h"
#include "ReportStyle.h"
#include "SitePicture.h"
#include "VisibleText.h"
#include "ZarvikVersion.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>

#include <new>

namespace zarvik {

using namespace report;

namespace {

QString titleOf(const SiteReport &report)
{
    return report.siteName.isEmpty()
               ? QStringLiteral("Anlagenbericht")
               : QStringLiteral("Anlagenbericht %1").arg(visibleText(report.siteName));
}

// The whole picture small, each tile framed and numbered in print large enough to read.
bool paintOverview(QPainter &painter, const PlacedPicture &p, const SitePicture &picture,
                   const SitePicture::Tick &tick)
{
    painter.save();
    painter.translate(p.at);
    painter.scale(p.scale, p.scale);
    const bool whole = picture.paintOverview(painter, tick);
    painter.restore();
    if (!whole)
        return false;
    const QFont font = reportFont(kBodyPoints, true);
    // Measured for the painter's device, because the same point size has a different width in dots
    // at the PDF's resolution than on a screen.
    const QFontMetricsF metrics(font, painter.device());
    painter.setFont(font);
    for (int i = 0; i < p.overviewOf.size(); ++i) {
        // The painter is back in page dots here, so the tile is scaled by hand; that keeps line
        // and print at full size however small the picture is. At scale 2 a tile at 100, 50 is
        // framed 200, 100 from `p.at`.
        const QRectF tile(p.at + p.overviewOf.at(i).topLeft() * p.scale,
                          p.overviewOf.at(i).size() * p.scale);
        painter.setPen(QPen(QColor(0x30, 0x60, 0xB0), dots(0.8), Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(tile);
        // The number alone where the tile is too narrow for the word, none where too narrow
        // even for that: the part's heading names its row and column.
        QString number = QStringLiteral("Teil %1").arg(i + 1);
        // The 8 is the label's offset of 2, its 4 of extra width and 2 left free at the right; the
        // 5 for the height is 2, 1 and 2 likewise.
        if (metrics.horizontalAdvance(number) + dots(8) > tile.width())
            number = QString::number(i + 1);
        if (metrics.horizontalAdvance(number) + dots(8) > tile.width() ||
            metrics.height() + dots(5) > tile.height())
            continue;
        const QRectF label(
            tile.topLeft() + QPointF(dots(2), dots(2)),
            QSizeF(metrics.horizontalAdvance(number) + dots(4), metrics.height() + dots(1)));
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 230));
        painter.drawRect(label);
        painter.setPen(QColor(0x30, 0x60, 0xB0));
        painter.drawText(label, Qt::AlignCenter, number);
    }
    return true;
}

// False where `tick` stopped it.
bool paintPage(QPainter &painter, const Page &page, const SitePicture &picture,
               const SitePicture::Tick &tick)
{
    for (const PlacedText &t : page.texts)
        t.paragraph->draw(painter, t.at, t.first, t.count);
    painter.setPen(QPen(QColor(0xB0, 0xB0, 0xB0), dots(0.5)));
    for (const QLineF &rule : page.rules)
        painter.drawLine(rule);
    if (!page.picture)
        return true;
    const PlacedPicture &p = *page.picture;
    if (!p.overviewOf.isEmpty())
        return paintOverview(painter, p, picture, tick);
    // A legend width above 0 marks a picture cut into tiles, whose legend is drawn separately
    // below; otherwise paintPart gets a null rectangle and draws everything.
    const bool inTiles = p.legendWidth > 0;
    painter.save();
    painter.translate(p.at);
    painter.scale(p.scale, p.scale);
    // This inner save holds the clip and the shift to the tile. Restoring it before the legend
    // matters: the legend lies below the clipped area and would be cut away.
    painter.save();
    painter.setClipRect(QRectF(QPointF(0, 0), p.source.size()));
    // With a source starting at 800, 0, the picture's point 850, 40 lands at 50, 40.
    painter.translate(-p.source.topLeft());
    const bool whole =
        inTiles ? picture.paintTile(painter, p.source, tick) : picture.paintPart(painter, {}, tick);
    painter.restore();
    if (inTiles && whole) {
        painter.translate(0, p.source.height() + kLegendGap);
        picture.paintLegend(painter, p.legendWidth);
    }
    painter.restore();
    return whole;
}

// The foot of a page: the report's title on the left, shortened in the middle where it is
// long, "Seite n von m" on the right.
void paintFoot(QPainter &painter, QPaintDevice *device, const QString &title, int page, int pages,
               QPageLayout::Orientation orientation)
{
    const QSizeF content = contentSize(orientation);
    const qreal half = content.width() / 2;
    const QFont font = reportFont(kSmallestPoints);
    const QColor grey(0x60, 0x60, 0x60);
    const QPointF at(0, content.height() + dots(kFooterPoints - 1.4 * kSmallestPoints));
    // Shortened to less than half the width, so that the title stays on one line and keeps a gap
    // to the page number.
    const QString shown =
        QFontMetricsF(font, device).elidedText(title, Qt::ElideMiddle, half - dots(12));
    Paragraph(shown, font, half, device, grey).draw(painter, at, 0, 1);
    const Paragraph number(QStringLiteral("Seite %1 von %2").arg(page).arg(pages), font, half,
                           device, grey);
    // Right-aligned by the width of its line: 150 dots wide on a content width of 1000, it starts
    // at 850.
    number.draw(painter, at + QPointF(content.width() - number.lineRect(0).width(), 0), 0, 1);
}

} // namespace

QString UncheckedFile::line() const
{
    // Both values go into one arg() call, so a "%2" within a file name stays as it is; chained
    // calls would replace it.
    return QStringLiteral("nicht geprüft: %1 (%2)").arg(name, why);
}

QString reportTimeText(const QDateTime &time)
{
    // An invalid time gives an empty string and leaves only " Uhr", so check a device's `modified`
    // before passing it.
    return time.toString(QStringLiteral("dd.MM.yyyy, HH:mm")) + QStringLiteral(" Uhr");
}

DrawnFile drawReport(const SiteReport &report, WorkProgress &progress, FileSink &sink)
{
    // What runs out of memory is Qt's: its containers throw.
    try {
        progress.begin(WorkStep::Setting);
        QList<SiteDevice> devices;
        for (const ReportDevice &d : report.devices)
            devices << SiteDevice{d.name, d.cells};
        const SitePicture picture(devices, report.findings);
        bool whole = true;
        {
            QPdfWriter writer(&sink);
            // Set before setReport, which measures with this writer; a later change would no
            // longer match the layout.
            writer.setResolution(kResolution);
            writer.setTitle(titleOf(report));
            writer.setCreator(QStringLiteral("zarvik-config ") + QLatin1String(kToolVersionText));
            writer.setPageLayout(pageLayout(QPageLayout::Portrait));
            const QList<Page> pages = setReport(report, picture, &writer, &progress);
            // An empty list counts as a stop, which also guards first() below.
            if (pages.isEmpty())
                return DrawnFile::stopped();
            // The first page takes its layout when the painter begins, so its orientation must be
            // set before that.
            writer.setPageLayout(pageLayout(pages.first().orientation));
            QPainter painter;
            if (!painter.begin(&writer))
                return DrawnFile::failed(QStringLiteral("das PDF ließ sich nicht anlegen"));
            progress.begin(WorkStep::Writing, pages.size());
            const auto going = [&progress] { return !progress.stopRequested(); };
            for (int i = 0; i < pages.size() && whole; ++i) {
                if (i > 0) {
                    // A new layout applies from the next page on, hence before newPage().
                    writer.setPageLayout(pageLayout(pages.at(i).orientation));
                    writer.newPage();
                }
                whole = paintPage(painter, pages.at(i), picture, going);
                paintFoot(painter, &writer, titleOf(report), i + 1, int(pages.size()),
                          pages.at(i).orientation);
                progress.advance(i + 1);
            }
        }
        // Painter and writer are gone by now, in that order, so the PDF is complete in `sink`
        // before it is judged.
        return finishedPdf(whole, progress.stopRequested(), sink);
    } catch (const std::bad_alloc &) {
        return DrawnFile::failed(QStringLiteral("nicht genug Arbeitsspeicher für den Bericht"));
    }
}

DrawnFile drawReport(const SiteReport &report, WorkProgress &progress)
{
    FileSink sink;
    return drawReport(report, progress, sink);
}

QByteArray siteReportPdf(const SiteReport &report)
{
    WorkProgress progress;
    // The reason for a failure is dropped here; call drawReport where it is needed.
    return drawReport(report, progress).bytes;
}

} // namespace zarvik
