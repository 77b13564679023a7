#pragma once

#include "SiteCheck.h"
#include "SiteLayout.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

class QPainter;

namespace zarvik {

// One arrow of the picture: a link, or a "sends to" that works together with the supervision of
// the same pair, drawn as one arrow with an eye.
struct PictureArrow
{
    SiteLink link;
    bool supervised = false;   // `link` is a SendsTo whose receiver also supervises its sender
    QString label;             // why the link fails, from rules 7, 8 and 9; empty where it works
    Level level = Level::Note; // the worst Fehler or Warnung that names it

    bool broken() const { return !label.isEmpty(); }
    // Whether the arrow stands for `l`.
    bool shows(const SiteLink &l) const;
};

// The picture of a checked site: one box per device (file name, own address B large, A (not in
// broadcast mode) and C small, the operating mode, "sendet nicht"); a solid arrow for every
// "sends to" (a dot at its start where the sender requires a Rückmeldung in normal mode, an eye
// near its head where the receiver also supervises the sender's cyclic messages), a dashed one
// for a supervision and a finely dashed one for listening without one; a link that cannot work
// in red with its reason beside it; devices and arrows with a Fehler in red, with a Warnung in
// orange; a legend below for what is drawn. Drawn with QPainter, so the window, PNG and PDF are
// the same picture.
class SitePicture
{
public:
    SitePicture(QList<SiteDevice> devices, QList<SiteFinding> findings);

    // In picture units: pixels at scale 1.
    QSizeF size() const { return m_size; }
    // Draws at picture units from 0, 0. The devices and arrows of finding `marked` (an index
    // into the findings) stand out in the selection colour.
    void paint(QPainter &painter, int marked = -1) const;

    // For pages that show the picture in tiles, each with the legend below it: the picture
    // above the legend, what of it reaches into `tile` (the painter clips the rest, so that
    // a page holds no text it does not show), and the legend on its own in lines no wider
    // than `width`, from 0, 0.
    QSizeF diagramSize() const;
    void paintTile(QPainter &painter, const QRectF &tile) const;
    qreal legendHeight(qreal width) const;
    void paintLegend(QPainter &painter, qreal width) const;

    const QList<SiteDevice> &devices() const { return m_devices; }
    const QList<SiteFinding> &findings() const { return m_findings; }
    const QList<PictureArrow> &arrows() const { return m_arrows; }
    // Boxes and arrows in picture units; layout().arrows[i] belongs to arrows()[i].
    const SiteLayout &layout() const { return m_layout; }

    // Where a page break should not cut, in picture units: the boxes and the marks and reasons
    // beside the arrows.
    QList<QRectF> unbrokenAreas() const;
    // Where anything is drawn above the legend, in picture units: the unbroken areas and the
    // pieces of the arrows and shared lines.
    QList<QRectF> drawnAreas() const;

    // The arrows in words, one sentence a line, each with what marks it: one arrow for two
    // links, the level of its finding, its reason in red; then every bus.
    QString description() const;

    QImage image(qreal scale) const;
    // Twice the picture's size, smaller for a large site, but never below the screen's size.
    QByteArray png() const;
    // The summary as heading, the picture below on the smallest page from A4 to A0 (landscape
    // or portrait) that holds it with no text below 7 pt; larger sites on several A0 pages.
    QByteArray pdf() const;

private:
    void paintBox(QPainter &painter, int device) const;
    // Everything above the legend that reaches into `within`; all where it is null.
    void paintItems(QPainter &painter, const QRectF &within) const;
    void paintArrow(QPainter &painter, int arrow, bool withLabel) const;
    void paintBus(QPainter &painter, int bus) const;

    QList<SiteDevice> m_devices;
    QList<SiteFinding> m_findings;
    QList<PictureArrow> m_arrows;
    SiteLayout m_layout;
    qreal m_legendHeight = 0;
    QPointF m_origin; // where the layout starts inside the margin
    QSizeF m_size;
};

// The picture formats by a file's extension, in any case: .png and .pdf.
enum class PictureFormat { Unknown, Png, Pdf };
PictureFormat pictureFormatOf(const QString &path);
QByteArray pictureBytes(const SitePicture &picture, PictureFormat format);

} // namespace zarvik
