#pragma once

#include "SitePicture.h"

#include <QWidget>
#include <optional>

namespace zarvik {

// Shows a site picture, shrunk to fit where it is larger than the view. For assistive
// technology it is a graphic named "Bild der Anlage" whose description lists the arrows in
// words.
class SitePictureView : public QWidget
{
    Q_OBJECT
public:
    explicit SitePictureView(QWidget *parent = nullptr);

    // Nothing: a hint where the devices come from.
    void setPicture(std::optional<SitePicture> picture);
    const std::optional<SitePicture> &picture() const { return m_picture; }
    // The finding whose devices and arrows stand out; -1 for none.
    void setMarked(int finding);
    int marked() const { return m_marked; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<SitePicture> m_picture;
    int m_marked = -1;
};

} // namespace zarvik
