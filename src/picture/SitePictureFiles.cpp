// The site picture as a PNG and as a PDF, for the window, zarvikctl check and the bench.
#include "SitePicture.h"

#include "PictureStyle.h"
#include "ZarvikVersion.h"

#include <QFileInfo>
#include <QImageWriter>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>
#include <cstdlib>
#include <new>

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

// The bounds in the words of a message: "64 Millionen Pixel".
QString pixelsText(qint64 pixels)
{
    return pixels % 1'000'000 == 0 ? QStringLiteral("%1 Millionen Pixel").arg(pixels / 1'000'000)
                                   : QStringLiteral("%1 Pixel").arg(pixels);
}

qreal pngScale(QSizeF size, const PngBounds &bounds)
{
    // Twice the screen size for sharp print, but no more than about 4 million pixels (writing a
    // PNG takes some 20 ns a pixel), nor more than a side may have, and never less than the
    // screen size, where the text is still readable at 100 %.
    constexpr qreal kSharpPixels = 4e6;
    const qreal sharp =
        std::clamp(std::sqrt(kSharpPixels / (size.width() * size.height())), 1.0, 2.0);
    return std::max(1.0, std::min(sharp, bounds.side / std::max(size.width(), size.height())));
}

// The pixels of a PNG: memory the system may refuse, which is then said in the user's words
// instead of Qt's warning and a null image.
struct Canvas
{
    QImage image;
    QString error;
};

Canvas canvas(QSize size)
{
    const qsizetype bytesPerLine = qsizetype(size.width()) * 4;
    auto *pixels = static_cast<uchar *>(std::malloc(std::size_t(bytesPerLine) * size.height()));
    if (!pixels)
        return {QImage(), QStringLiteral("nicht genug Arbeitsspeicher für ein Bild von %1 × %2 "
                                         "Pixeln")
                              .arg(size.width())
                              .arg(size.height())};
    QImage image(
        pixels, size.width(), size.height(), bytesPerLine, QImage::Format_RGB32,
        [](void *held) { std::free(held); }, pixels);
    image.fill(Qt::white);
    return {image, {}};
}

DrawnFile drawPng(const SitePicture &picture, WorkProgress &progress, FileSink &sink,
                  const PngBounds &bounds)
{
    if (const QString problem = pngProblem(picture, bounds); !problem.isEmpty())
        return DrawnFile::failed(problem);
    const QSize size = pngSize(picture, bounds);
    Canvas drawn = canvas(size);
    if (drawn.image.isNull())
        return DrawnFile::failed(drawn.error);
    const qreal scale = qreal(size.width()) / picture.size().width();
    // 96 dots per inch at scale 1.
    drawn.image.setDotsPerMeterX(qRound(3780 * scale));
    drawn.image.setDotsPerMeterY(qRound(3780 * scale));
    progress.begin(WorkStep::Drawing, picture.paintSteps());
    qint64 done = 0;
    {
        QPainter painter(&drawn.image);
        painter.scale(scale, scale);
        const bool whole = picture.paintPart(painter, QRectF(), [&] {
            progress.advance(++done);
            return !progress.stopRequested();
        });
        if (!whole)
            return DrawnFile::stopped();
    }
    progress.begin(WorkStep::Encoding);
    QImageWriter writer(&sink, "PNG");
    const bool written = writer.write(drawn.image);
    if (progress.stopRequested())
        return DrawnFile::stopped();
    if (!sink.failure().isEmpty())
        return DrawnFile::failed(QStringLiteral("das PNG ließ sich nicht schreiben: ") +
                                 sink.failure());
    if (!written)
        return DrawnFile::failed(QStringLiteral("das PNG ließ sich nicht schreiben"));
    return {DrawnFile::Outcome::Drawn, sink.take(), {}};
}

DrawnFile drawPdf(const SitePicture &picture, WorkProgress &progress, FileSink &sink)
{
    const PdfPlan plan = planPdf(picture.size());
    const int pages = plan.columns * plan.rows;
    progress.begin(WorkStep::Drawing, pages == 1 ? picture.paintSteps() : pages);
    bool whole = true;
    {
        QPdfWriter writer(&sink);
        writer.setTitle(QStringLiteral("Anlage prüfen"));
        writer.setCreator(QStringLiteral("zarvik-config ") + QLatin1String(kToolVersionText));
        writer.setPageLayout(pageLayout(plan.size, plan.orientation));
        writer.setResolution(kPdfResolution);
        QPainter painter;
        if (!painter.begin(&writer))
            return DrawnFile::failed(QStringLiteral("das PDF ließ sich nicht anlegen"));
        const qreal dotsPerPoint = kPdfResolution / 72.0;
        const qreal dotsPerUnit = kPointsPerUnit * dotsPerPoint;
        const QSizeF area = pictureArea(writer.pageLayout()) * dotsPerPoint;
        const qreal scale = plan.pointsPerUnit * dotsPerPoint;
        const QSizeF tile = area / scale; // in picture units
        const QString summary = siteSummary(int(picture.devices().size()), picture.findings());
        qint64 done = 0;
        const auto tick = [&] {
            if (pages == 1)
                progress.advance(++done);
            return !progress.stopRequested();
        };
        for (int page = 0; page < pages && whole; ++page) {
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
            const qreal indent =
                pages == 1 ? (area.width() - picture.size().width() * scale) / 2 : 0;
            painter.translate(indent, kHeadingUnits * dotsPerUnit);
            painter.scale(scale, scale);
            // A page of many draws only what reaches into it.
            const QRectF part(QPointF((page % plan.columns) * tile.width(),
                                      (page / plan.columns) * tile.height()),
                              tile);
            if (pages > 1)
                painter.setClipRect(QRectF(QPointF(0, 0), tile));
            painter.translate(-part.topLeft());
            whole = picture.paintPart(painter, pages > 1 ? part : QRectF(), tick);
            painter.restore();
            if (pages > 1)
                progress.advance(page + 1);
        }
    }
    return finishedPdf(whole, progress.stopRequested(), sink);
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
    WorkProgress progress;
    return drawPicture(*this, PictureFormat::Png, progress).bytes;
}

QByteArray SitePicture::pdf() const
{
    WorkProgress progress;
    return drawPicture(*this, PictureFormat::Pdf, progress).bytes;
}

QSize pngSize(const SitePicture &picture, const PngBounds &bounds)
{
    return (picture.size() * pngScale(picture.size(), bounds)).toSize();
}

QString pngProblem(const SitePicture &picture, const PngBounds &bounds)
{
    const QSize least = picture.size().toSize();
    if (least.width() <= bounds.side && least.height() <= bounds.side &&
        qint64(least.width()) * least.height() <= bounds.pixels)
        return {};
    return QStringLiteral("das Bild wäre %1 × %2 Pixel groß; ein PNG hat höchstens %3 Pixel je "
                          "Seite und %4: als PDF speichern, das große Bilder auf Seiten verteilt")
        .arg(least.width())
        .arg(least.height())
        .arg(bounds.side)
        .arg(pixelsText(bounds.pixels));
}

DrawnFile drawPicture(const SitePicture &picture, PictureFormat format, WorkProgress &progress,
                      FileSink &sink, const PngBounds &bounds)
{
    // What runs out of memory beyond the canvas is Qt's: its containers throw.
    try {
        switch (format) {
        case PictureFormat::Png:
            return drawPng(picture, progress, sink, bounds);
        case PictureFormat::Pdf:
            return drawPdf(picture, progress, sink);
        case PictureFormat::Unknown:
            break;
        }
    } catch (const std::bad_alloc &) {
        return DrawnFile::failed(QStringLiteral("nicht genug Arbeitsspeicher zum Zeichnen"));
    }
    return DrawnFile::failed(QStringLiteral("unbekanntes Bildformat"));
}

DrawnFile drawPicture(const SitePicture &picture, PictureFormat format, WorkProgress &progress,
                      const PngBounds &bounds)
{
    FileSink sink;
    return drawPicture(picture, format, progress, sink, bounds);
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

} // namespace zarvik
