// The site picture as a PNG and as a PDF.
#include "SitePicture.h"

#include "PictureStyle.h"
#include "ZarvikVersion.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>

namespace zarvik {

namespace {

constexpr qreal kPointsPerUnit = 72.0 / 96; // a picture unit as on a 96 dpi screen
// The smallest text of the picture at 7 pt.
constexpr qreal kMinPointsPerUnit = 7.0 / picture::kSmallestText;
constexpr qreal kPageMarginMm = 10;
constexpr qreal kHeadingUnits = 28;
constexpr int kPdfResolution = 300;

// Where a PDF puts the picture: the page, and how many of them in columns and rows.
struct PdfPlan
{
    QPageSize::PageSizeId size = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Landscape;
    qreal pointsPerUnit = kPointsPerUnit;
    int columns = 1;
    int rows = 1;
};

QPageLayout pageLayout(QPageSize::PageSizeId size, QPageLayout::Orientation orientation)
{
    return QPageLayout(QPageSize(size), orientation,
                       QMarginsF(kPageMarginMm, kPageMarginMm, kPageMarginMm, kPageMarginMm),
                       QPageLayout::Millimeter);
}

// The room for the picture on a page, in points: within the margins, below the heading.
QSizeF pictureArea(const QPageLayout &layout)
{
    const QRectF page = layout.paintRect(QPageLayout::Point);
    return QSizeF(page.width(), page.height() - kHeadingUnits * kPointsPerUnit);
}

// The smallest page from A4 to A0 that holds the picture with its smallest text at 7 pt or
// more, at most at the screen's size; the orientation that holds it larger. A picture too large
// even for A0 goes on as many A0 pages as it needs at 7 pt.
PdfPlan planPdf(QSizeF picture)
{
    for (const auto size :
         {QPageSize::A4, QPageSize::A3, QPageSize::A2, QPageSize::A1, QPageSize::A0}) {
        PdfPlan best;
        best.pointsPerUnit = 0;
        for (const auto orientation : {QPageLayout::Landscape, QPageLayout::Portrait}) {
            const QSizeF area = pictureArea(pageLayout(size, orientation));
            const qreal fit =
                std::min(area.width() / picture.width(), area.height() / picture.height());
            if (fit > best.pointsPerUnit + 1e-9)
                best = {size, orientation, fit, 1, 1};
        }
        if (best.pointsPerUnit >= kMinPointsPerUnit) {
            best.pointsPerUnit = std::min(best.pointsPerUnit, kPointsPerUnit);
            return best;
        }
    }
    const QSizeF area = pictureArea(pageLayout(QPageSize::A0, QPageLayout::Landscape));
    return {QPageSize::A0, QPageLayout::Landscape, kMinPointsPerUnit,
            int(std::ceil(picture.width() * kMinPointsPerUnit / area.width())),
            int(std::ceil(picture.height() * kMinPointsPerUnit / area.height()))};
}

} // namespace

QImage SitePicture::image(qreal scale) const
{
    QImage image((m_size * scale).toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    // 96 dots per inch at scale 1.
    image.setDotsPerMeterX(qRound(3780 * scale));
    image.setDotsPerMeterY(qRound(3780 * scale));
    QPainter painter(&image);
    painter.scale(scale, scale);
    paint(painter);
    return image;
}

QByteArray SitePicture::png() const
{
    // Twice the screen size for sharp print, but no more than about 4 million pixels (writing a
    // PNG takes some 70 ns a pixel), and never less than the screen size, where the text is
    // still readable at 100 %.
    constexpr qreal kMaxPixels = 4e6;
    const qreal scale =
        std::clamp(std::sqrt(kMaxPixels / (m_size.width() * m_size.height())), 1.0, 2.0);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image(scale).save(&buffer, "PNG");
    return bytes;
}

QByteArray SitePicture::pdf() const
{
    const PdfPlan plan = planPdf(m_size);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setTitle(QStringLiteral("Anlage prüfen"));
        writer.setCreator(QStringLiteral("zarvik-config ") + QLatin1String(kToolVersionText));
        writer.setPageLayout(pageLayout(plan.size, plan.orientation));
        writer.setResolution(kPdfResolution);
        QPainter painter(&writer);
        const qreal dotsPerPoint = kPdfResolution / 72.0;
        const qreal dotsPerUnit = kPointsPerUnit * dotsPerPoint;
        const QSizeF area = pictureArea(writer.pageLayout()) * dotsPerPoint;
        const qreal scale = plan.pointsPerUnit * dotsPerPoint;
        const QSizeF tile = area / scale; // in picture units
        const QString summary = siteSummary(int(m_devices.size()), m_findings);
        const int pages = plan.columns * plan.rows;
        for (int page = 0; page < pages; ++page) {
            if (page > 0)
                writer.newPage();
            painter.save();
            painter.scale(dotsPerUnit, dotsPerUnit);
            painter.setFont(picture::pictureFont(16, true));
            painter.drawText(
                QRectF(0, 0, area.width() / dotsPerUnit, 24), Qt::AlignLeft | Qt::AlignVCenter,
                pages == 1 ? summary
                           : QStringLiteral("%1 – Teil %2 von %3 (Reihe %4, Spalte %5)")
                                 .arg(summary)
                                 .arg(page + 1)
                                 .arg(pages)
                                 .arg(page / plan.columns + 1)
                                 .arg(page % plan.columns + 1));
            painter.restore();
            painter.save();
            const qreal indent = pages == 1 ? (area.width() - m_size.width() * scale) / 2 : 0;
            painter.translate(indent, kHeadingUnits * dotsPerUnit);
            painter.scale(scale, scale);
            const QPointF corner((page % plan.columns) * tile.width(),
                                 (page / plan.columns) * tile.height());
            if (pages > 1)
                painter.setClipRect(QRectF(QPointF(0, 0), tile));
            painter.translate(-corner);
            paint(painter);
            painter.restore();
        }
    }
    return bytes;
}

PictureFormat pictureFormatOf(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("png"))
        return PictureFormat::Png;
    if (suffix == QLatin1String("pdf"))
        return PictureFormat::Pdf;
    return PictureFormat::Unknown;
}

QByteArray pictureBytes(const SitePicture &picture, PictureFormat format)
{
    switch (format) {
    case PictureFormat::Png:
        return picture.png();
    case PictureFormat::Pdf:
        return picture.pdf();
    case PictureFormat::Unknown:
        break;
    }
    return {};
}

} // namespace zarvik
