#pragma once

#include "SiteCheck.h"
#include "SiteLayout.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

class QPainter;

namespace zarvik {

// The picture of a checked site: one box per device (file name, own address B large, A and C
// small, the operating mode, "sendet nicht"), an arrow for every "sends to" (a dot at its
// start where the sender requires a Rückmeldung in normal mode) and a thin dashed one where a
// device supervises cyclic messages from its A; devices and arrows with a Fehler in red, with
// a Warnung in orange; a legend below. Drawn with QPainter, so the window, PNG and PDF are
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

    const QList<SiteDevice> &devices() const { return m_devices; }
    const QList<SiteFinding> &findings() const { return m_findings; }
    const QList<SiteLink> &links() const { return m_links; }
    // Boxes and arrows in picture units; arrow i belongs to links()[i].
    const SiteLayout &layout() const { return m_layout; }

    // The arrows in words, one sentence a line, each with the level of its finding.
    QString description() const;

    QImage image(qreal scale) const;
    // Twice the picture's size, smaller for a very large site.
    QByteArray png() const;
    // One A4 landscape page: the summary as heading, the picture fitted below.
    QByteArray pdf() const;

private:
    // The worst Fehler or Warnung that names a device or an arrow; Level::Note for none.
    Level deviceLevel(int device) const;
    Level linkLevel(int link) const;
    void paintBox(QPainter &painter, int device) const;
    void paintArrow(QPainter &painter, int link) const;
    void paintLegend(QPainter &painter) const;

    QList<SiteDevice> m_devices;
    QList<SiteFinding> m_findings;
    QList<SiteLink> m_links;
    SiteLayout m_layout;
    QPointF m_origin; // where the layout starts inside the margin
    QSizeF m_size;
};

// The picture formats by a file's extension, in any case: .png and .pdf.
enum class PictureFormat { Unknown, Png, Pdf };
PictureFormat pictureFormatOf(const QString &path);
QByteArray pictureBytes(const SitePicture &picture, PictureFormat format);

} // namespace zarvik
