#pragma once

#include "DrawnFile.h"
#include "SiteCheck.h"
#include "SiteLayout.h"
#include "WorkProgress.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

#include <functional>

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
    // Called after each box, bus or arrow drawn; returns false to stop drawing there.
    using Tick = std::function<bool()>;

    // Draws at picture units from 0, 0. The devices and arrows of finding `marked` (an index
    // into the findings) stand out in the selection colour.
    void paint(QPainter &painter, int marked = -1) const;
    // Only what reaches into `part` (in picture units; all where it is null), for a page that
    // shows a piece of a large picture. False where `tick` stopped it.
    bool paintPart(QPainter &painter, const QRectF &part, const Tick &tick) const;
    // How often a whole paintPart() ticks: once for each box, bus and arrow.
    qsizetype paintSteps() const;

    // For pages that show the picture in tiles, each with the legend below it: the picture
    // above the legend, what of it reaches into `tile` (the painter clips the rest, so that
    // a page holds no text it does not show), and the legend on its own in lines no wider
    // than `width`, from 0, 0.
    QSizeF diagramSize() const;
    bool paintTile(QPainter &painter, const QRectF &tile, const Tick &tick = {}) const;
    qreal legendHeight(qreal width) const;
    void paintLegend(QPainter &painter, qreal width) const;
    // The picture above the legend without a word, for an overview too small to read: the
    // boxes in their levels' colours, the arrows and shared lines; from 0, 0 as paintTile.
    bool paintOverview(QPainter &painter, const Tick &tick = {}) const;
    // A device's box in the units of paintTile's tiles.
    QRectF boxArea(int device) const { return m_layout.boxes.at(device).translated(m_origin); }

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
    // The files below as bytes; empty where the drawing failed.
    QByteArray png() const;
    QByteArray pdf() const;

private:
    void paintBox(QPainter &painter, int device, bool words = true) const;
    void paintMarked(QPainter &painter, int marked) const;
    // Everything above the legend that reaches into `within`; all where it is null.
    bool paintItems(QPainter &painter, const QRectF &within, const Tick &tick,
                    bool words = true) const;
    void paintArrow(QPainter &painter, int arrow, bool withLabel) const;
    void paintBus(QPainter &painter, int bus) const;

    QList<SiteDevice> m_devices;
    QList<SiteFinding> m_findings;
    QList<PictureArrow> m_arrows;
    SiteLayout m_layout;
    QList<Level> m_deviceLevels; // the worst finding that names each device
    // Where each arrow and bus is drawn, with room for its head, dot or eye; found once, so
    // that each page of a large picture finds its part quickly.
    QList<QRectF> m_arrowAreas;
    QList<QRectF> m_busAreas;
    qreal m_legendHeight = 0;
    QPointF m_origin; // where the layout starts inside the margin
    QSizeF m_size;
};

// The picture formats by a file's extension, in any case: .png and .pdf.
enum class PictureFormat { Unknown, Png, Pdf };
PictureFormat pictureFormatOf(const QString &path);

// How large a PNG may be. The whole image is held in memory while it is drawn and written (4
// bytes a pixel): 64 million pixels are 256 MB, which is also as much as Qt's image reader
// loads by default, and 16384 pixels a side is as much as common viewers and graphics cards
// show. A larger picture is for a PDF, which puts it on pages.
struct PngBounds
{
    int side = 16384;
    qint64 pixels = 64'000'000;
};

// Twice the picture's size for sharp print, less for a large site, but never below the
// picture's own size, at which its text is readable at 100 %.
QSize pngSize(const SitePicture &picture, const PngBounds &bounds = {});
// Why the picture makes no PNG: "das Bild wäre 25848 × 11442 Pixel groß; …"; empty where it
// does.
QString pngProblem(const SitePicture &picture, const PngBounds &bounds = {});

// The picture as a file of `format`, its bytes into `sink`. A PNG beyond `bounds` fails with
// pngProblem. A PDF has the summary as heading and the picture below it on the smallest page
// from A4 to A0 (landscape or portrait) that holds it with no text below 7 pt; a larger site
// on several A0 pages at 7 pt, each page drawing only its own part. `progress` hears each
// step and may stop it; a PNG is written out in one go once drawn.
DrawnFile drawPicture(const SitePicture &picture, PictureFormat format, WorkProgress &progress,
                      FileSink &sink, const PngBounds &bounds = {});
DrawnFile drawPicture(const SitePicture &picture, PictureFormat format, WorkProgress &progress,
                      const PngBounds &bounds = {});

} // namespace zarvik
