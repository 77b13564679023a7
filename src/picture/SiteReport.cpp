#include "SiteReport.h"

#include "ReportPages.h"
#include "ReportSetter.h"
#include "ReportStyle.h"
#include "SitePicture.h"
#include "VisibleText.h"
#include "ZarvikVersion.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>

namespace zarvik {

using namespace report;

namespace {

QString titleOf(const SiteReport &report)
{
    return report.siteName.isEmpty()
               ? QStringLiteral("Anlagenbericht")
               : QStringLiteral("Anlagenbericht %1").arg(visibleText(report.siteName));
}

void paintPage(QPainter &painter, const Page &page, const SitePicture &picture)
{
    for (const PlacedText &t : page.texts)
        t.paragraph->draw(painter, t.at, t.first, t.count);
    painter.setPen(QPen(QColor(0xB0, 0xB0, 0xB0), dots(0.5)));
    for (const QLineF &rule : page.rules)
        painter.drawLine(rule);
    if (page.picture) {
        const PlacedPicture &p = *page.picture;
        const bool inTiles = p.legendWidth > 0;
        painter.save();
        painter.translate(p.at);
        painter.scale(p.scale, p.scale);
        painter.save();
        painter.setClipRect(QRectF(QPointF(0, 0), p.source.size()));
        painter.translate(-p.source.topLeft());
        if (inTiles)
            picture.paintTile(painter, p.source);
        else
            picture.paint(painter);
        painter.restore();
        if (inTiles) {
            painter.translate(0, p.source.height() + kLegendGap);
            picture.paintLegend(painter, p.legendWidth);
        }
        painter.restore();
    }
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
    const QString shown =
        QFontMetricsF(font, device).elidedText(title, Qt::ElideMiddle, half - dots(12));
    Paragraph(shown, font, half, device, grey).draw(painter, at, 0, 1);
    const Paragraph number(QStringLiteral("Seite %1 von %2").arg(page).arg(pages), font, half,
                           device, grey);
    number.draw(painter, at + QPointF(content.width() - number.lineRect(0).width(), 0), 0, 1);
}

} // namespace

QString UncheckedFile::line() const
{
    return QStringLiteral("nicht geprüft: %1 (%2)").arg(name, why);
}

QString reportTimeText(const QDateTime &time)
{
    return time.toString(QStringLiteral("dd.MM.yyyy, HH:mm")) + QStringLiteral(" Uhr");
}

QByteArray siteReportPdf(const SiteReport &report)
{
    QList<SiteDevice> devices;
    for (const ReportDevice &d : report.devices)
        devices << SiteDevice{d.name, d.cells};
    const SitePicture picture(devices, report.findings);

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(kResolution);
        writer.setTitle(titleOf(report));
        writer.setCreator(QStringLiteral("zarvik-config ") + QLatin1String(kToolVersionText));
        writer.setPageLayout(pageLayout(QPageLayout::Portrait));
        const QList<Page> pages = setReport(report, picture, &writer);
        writer.setPageLayout(pageLayout(pages.first().orientation));
        QPainter painter(&writer);
        for (int i = 0; i < pages.size(); ++i) {
            if (i > 0) {
                writer.setPageLayout(pageLayout(pages.at(i).orientation));
                writer.newPage();
            }
            paintPage(painter, pages.at(i), picture);
            paintFoot(painter, &writer, titleOf(report), i + 1, int(pages.size()),
                      pages.at(i).orientation);
        }
    }
    return bytes;
}

} // namespace zarvik
