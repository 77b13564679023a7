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
    // Twice the screen size for sharp print, but no more than about 4 million pixels: writing
    // a PNG takes some 70 ns a pixel, so a large site stays well under a second.
    constexpr qreal kMaxPixels = 4e6;
    const qreal scale = std::min(2.0, std::sqrt(kMaxPixels / (m_size.width() * m_size.height())));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image(scale).save(&buffer, "PNG");
    return bytes;
}

QByteArray SitePicture::pdf() const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setTitle(QStringLiteral("Anlage prüfen"));
        writer.setCreator(QStringLiteral("zarvik-config ") + QLatin1String(kToolVersionText));
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                         QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
        writer.setResolution(300);
        QPainter painter(&writer);
        const QRectF page(0, 0, writer.width(), writer.height());
        // Picture units per millimetre at most as on a 96 dpi screen, so that a small site
        // is not blown up to the page.
        const qreal dotsPerUnit = writer.resolution() / 96.0;
        const qreal heading = 28 * dotsPerUnit;
        painter.save();
        painter.scale(dotsPerUnit, dotsPerUnit);
        painter.setFont(picture::pictureFont(16, true));
        painter.drawText(QRectF(0, 0, page.width() / dotsPerUnit, 24),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         siteSummary(int(m_devices.size()), m_findings));
        painter.restore();
        const QRectF area = page.adjusted(0, heading, 0, 0);
        const qreal scale =
            std::min({area.width() / m_size.width(), area.height() / m_size.height(), dotsPerUnit});
        painter.translate(area.left() + (area.width() - m_size.width() * scale) / 2, area.top());
        painter.scale(scale, scale);
        paint(painter);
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
