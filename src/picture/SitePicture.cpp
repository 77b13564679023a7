#include "SitePicture.h"

#include "ZarvikVersion.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>

#include <cmath>

namespace zarvik {

namespace {

constexpr qreal kMargin = 20;
constexpr qreal kLegendHeight = 44;
constexpr qreal kLegendWidth = 720;
constexpr qreal kHeadLength = 11;
constexpr qreal kHeadHalfWidth = 5;

const QColor kInk(0x30, 0x30, 0x30);
const QColor kQuiet(0x60, 0x60, 0x60);
const QColor kErrorColour(0xD0, 0x10, 0x10);
const QColor kErrorFill(0xFD, 0xE4, 0xE4);
const QColor kWarningColour(0xE0, 0x70, 0x00);
const QColor kWarningFill(0xFF, 0xF0, 0xD8);
const QColor kMarkColour(0x00, 0x78, 0xD7, 110);

// The window's face (Arial's metrics) wherever the picture is drawn; sizes in pixels, so that
// a picture unit is the same on the screen, in a PNG and in a PDF.
QFont pictureFont(int pixels, bool bold = false, bool italic = false)
{
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                      QStringLiteral("DejaVu Sans")});
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

QColor levelColour(Level level, const QColor &otherwise)
{
    switch (level) {
    case Level::Error:
        return kErrorColour;
    case Level::Warning:
        return kWarningColour;
    case Level::Note:
        break;
    }
    return otherwise;
}

void drawHead(QPainter &painter, QPointF tip, QPointF direction, bool filled, qreal scale)
{
    const QPointF back = -direction * kHeadLength * scale;
    const QPointF side(-direction.y() * kHeadHalfWidth * scale,
                       direction.x() * kHeadHalfWidth * scale);
    if (filled) {
        painter.drawPolygon(QPolygonF{tip, tip + back + side, tip + back - side});
    } else {
        painter.drawLine(tip, tip + back + side);
        painter.drawLine(tip, tip + back - side);
    }
}

QPointF unit(QPointF from, QPointF to)
{
    const QPointF d = to - from;
    const qreal length = std::hypot(d.x(), d.y());
    return length > 0 ? d / length : QPointF(1, 0);
}

// A polyline with its head at the last point; the line stops at the head's base.
void drawArrowPath(QPainter &painter, const QList<QPointF> &points, bool filledHead,
                   qreal headScale)
{
    if (points.size() < 2)
        return;
    const QPointF tip = points.last();
    const QPointF direction = unit(points.at(points.size() - 2), tip);
    QPainterPath path(points.first());
    for (qsizetype i = 1; i + 1 < points.size(); ++i)
        path.lineTo(points.at(i));
    path.lineTo(tip - direction * (filledHead ? kHeadLength * headScale * 0.8 : 0));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.setBrush(painter.pen().color());
    QPen solid = painter.pen();
    solid.setStyle(Qt::SolidLine);
    painter.setPen(solid);
    drawHead(painter, tip, direction, filledHead, headScale);
}

} // namespace

SitePicture::SitePicture(QList<SiteDevice> devices, QList<SiteFinding> findings)
    : m_devices(std::move(devices)), m_findings(std::move(findings)), m_links(siteLinks(m_devices))
{
    QList<LayoutEdge> edges;
    for (const SiteLink &link : m_links)
        edges << LayoutEdge{link.from, link.to, {}};
    m_layout = layoutSite(int(m_devices.size()), edges);
    m_origin = QPointF(kMargin, kMargin);
    m_size = QSizeF(std::max(m_layout.size.width(), kLegendWidth) + 2 * kMargin,
                    m_layout.size.height() + 2 * kMargin + kLegendHeight);
}

Level SitePicture::deviceLevel(int device) const
{
    Level worst = Level::Note;
    for (const SiteFinding &f : m_findings) {
        if (f.devices.contains(device) && f.level < worst)
            worst = f.level;
    }
    return worst;
}

Level SitePicture::linkLevel(int link) const
{
    Level worst = Level::Note;
    for (const SiteFinding &f : m_findings) {
        if (f.links.contains(m_links.at(link)) && f.level < worst)
            worst = f.level;
    }
    return worst;
}

void SitePicture::paint(QPainter &painter, int marked) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.translate(m_origin);

    if (marked >= 0 && marked < m_findings.size()) {
        const SiteFinding &f = m_findings.at(marked);
        painter.setPen(QPen(kMarkColour, 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        for (int d : f.devices)
            painter.drawRoundedRect(m_layout.boxes.at(d).adjusted(-3, -3, 3, 3), 7, 7);
        for (int i = 0; i < m_links.size(); ++i) {
            if (f.links.contains(m_links.at(i))) {
                QPainterPath path(m_layout.arrows.at(i).first());
                for (qsizetype k = 1; k < m_layout.arrows.at(i).size(); ++k)
                    path.lineTo(m_layout.arrows.at(i).at(k));
                painter.drawPath(path);
            }
        }
    }
    for (int d = 0; d < m_devices.size(); ++d)
        paintBox(painter, d);
    for (int i = 0; i < m_links.size(); ++i)
        paintArrow(painter, i);

    painter.translate(0, m_layout.size.height() + kMargin);
    paintLegend(painter);
    painter.restore();
}

void SitePicture::paintBox(QPainter &painter, int device) const
{
    const QRectF box = m_layout.boxes.at(device);
    const DeviceFacts facts = deviceFacts(m_devices.at(device).cells);
    const Level level = deviceLevel(device);
    const QColor border = levelColour(level, kInk);
    const QColor fill = level == Level::Error     ? kErrorFill
                        : level == Level::Warning ? kWarningFill
                                                  : QColor(Qt::white);
    painter.setPen(QPen(border, level == Level::Note ? 1.2 : 2.4));
    painter.setBrush(fill);
    painter.drawRoundedRect(box, 5, 5);

    const qreal left = box.left() + 8;
    const qreal width = box.width() - 16;
    painter.setPen(Qt::black);
    const QFont nameFont = pictureFont(13, true);
    painter.setFont(nameFont);
    const QString name =
        QFontMetricsF(nameFont).elidedText(m_devices.at(device).name, Qt::ElideMiddle, width);
    painter.drawText(QRectF(left, box.top() + 5, width, 17), Qt::AlignLeft | Qt::AlignVCenter,
                     name);
    painter.setPen(QPen(QColor(0xC8, 0xC8, 0xC8), 1));
    painter.drawLine(QPointF(box.left() + 1, box.top() + 25),
                     QPointF(box.right() - 1, box.top() + 25));

    painter.setPen(Qt::black);
    painter.setFont(pictureFont(12));
    painter.drawText(QRectF(left, box.top() + 30, 14, 16), Qt::AlignLeft | Qt::AlignTop,
                     QStringLiteral("B"));
    painter.setFont(pictureFont(28, true));
    painter.drawText(QRectF(left + 13, box.top() + 26, 80, 34), Qt::AlignLeft | Qt::AlignVCenter,
                     QString::number(facts.ownAddress));
    painter.setFont(pictureFont(13));
    const qreal small = box.left() + box.width() * 0.58;
    painter.drawText(QRectF(small, box.top() + 29, 70, 16), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("A %1").arg(facts.receiveFrom));
    painter.drawText(QRectF(small, box.top() + 45, 70, 16), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("C %1").arg(facts.targetAddress));

    painter.setFont(pictureFont(12));
    painter.drawText(QRectF(left, box.top() + 62, width, 16), Qt::AlignLeft | Qt::AlignVCenter,
                     facts.broadcast() ? QStringLiteral("Broadcastbetrieb")
                                       : QStringLiteral("Normalbetrieb"));
    if (!facts.sends()) {
        painter.setPen(kQuiet);
        painter.setFont(pictureFont(12, false, true));
        painter.drawText(QRectF(left, box.top() + 79, width, 16), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("sendet nicht"));
    }
}

void SitePicture::paintArrow(QPainter &painter, int link) const
{
    const QList<QPointF> &points = m_layout.arrows.at(link);
    if (points.size() < 2)
        return;
    const SiteLink &l = m_links.at(link);
    const Level level = linkLevel(link);
    const bool supervision = l.kind == LinkKind::Supervises;
    const QColor colour = levelColour(level, supervision ? kQuiet : kInk);
    const qreal width = (supervision ? 1.1 : 1.7) * (level == Level::Note ? 1.0 : 1.4);
    QPen pen(colour, width, supervision ? Qt::DashLine : Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    painter.setPen(pen);
    drawArrowPath(painter, points, !supervision, supervision ? 0.8 : 1.0);
    if (linkWithAck(m_devices, l)) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        const QPointF out = unit(points.at(1), points.at(0));
        painter.drawEllipse(points.first() - out * 4.5, 4, 4);
    }
}

void SitePicture::paintLegend(QPainter &painter) const
{
    const QFont font = pictureFont(12);
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    qreal x = 0;
    const qreal y = kLegendHeight / 2;
    const auto label = [&](const QString &text) {
        painter.setPen(Qt::black);
        painter.drawText(QPointF(x, y + metrics.ascent() / 2 - 1), text);
        x += metrics.horizontalAdvance(text) + 24;
    };
    const auto sample = [&](bool supervision, bool ack) {
        painter.setPen(QPen(supervision ? kQuiet : kInk, supervision ? 1.1 : 1.7,
                            supervision ? Qt::DashLine : Qt::SolidLine));
        drawArrowPath(painter, {QPointF(x + 6, y), QPointF(x + 44, y)}, !supervision,
                      supervision ? 0.8 : 1.0);
        if (ack) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(kInk);
            painter.drawEllipse(QPointF(x + 2, y), 4, 4);
        }
        x += 52;
    };
    const auto swatch = [&](const QColor &border, const QColor &fill) {
        painter.setPen(QPen(border, 2.4));
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(x, y - 8, 24, 16), 3, 3);
        x += 30;
    };
    sample(false, false);
    label(QStringLiteral("sendet an"));
    sample(false, true);
    label(QStringLiteral("mit Rückmeldung"));
    sample(true, false);
    label(QStringLiteral("überwacht zykl. Meldungen"));
    swatch(kErrorColour, kErrorFill);
    label(QStringLiteral("Fehler"));
    swatch(kWarningColour, kWarningFill);
    label(QStringLiteral("Warnung"));
}

QString SitePicture::description() const
{
    if (m_devices.isEmpty())
        return QStringLiteral("Keine Geräte.");
    QStringList lines;
    for (int i = 0; i < m_links.size(); ++i) {
        QString line = linkSentence(m_devices, m_links.at(i));
        if (const Level level = linkLevel(i); level != Level::Note)
            line += QStringLiteral(": ") + levelText(level);
        lines << line + QLatin1Char('.');
    }
    if (lines.isEmpty())
        lines << QStringLiteral("Keine Pfeile: kein Gerät sendet an ein anderes der Auswahl.");
    return lines.join(QLatin1Char('\n'));
}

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
        painter.setFont(pictureFont(16, true));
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
