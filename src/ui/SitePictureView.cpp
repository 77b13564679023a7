/*
 * Displays a SitePicture centred in a widget and makes it known to assistive technology.
 * setPicture and setMarked only store state and request a repaint; paintEvent then draws from that
 * state, or a hint when there are no devices.
 */
#include "SitePictureView.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>

namespace zarvik {

namespace {
// A plain widget would be announced as a filler; the picture is a graphic.
QAccessibleInterface *pictureInterface(const QString &className, QObject *object)
{
    // The class name includes the namespace and must follow a renaming. A null result leaves other
    // objects to Qt's other factories.
    if (className == QLatin1String("zarvik::SitePictureView") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Graphic);
    return nullptr;
}
} // namespace

SitePictureView::SitePictureView(QWidget *parent) : QWidget(parent)
{
    // The static initialiser runs once, so several views do not install the factory repeatedly.
    static const bool installed = [] {
        QAccessible::installFactory(pictureInterface);
        return true;
    }();
    Q_UNUSED(installed);
    setAccessibleName(QStringLiteral("Bild der Anlage"));
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    setPicture(std::nullopt);
}

void SitePictureView::setPicture(std::optional<SitePicture> picture)
{
    m_picture = std::move(picture);
    // A mark is an index into the findings of the previous picture, so set it again after each
    // setPicture.
    m_marked = -1;
    setAccessibleDescription(m_picture ? m_picture->description()
                                       : QStringLiteral("Keine Geräte."));
    QAccessibleEvent event(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
    update();
}

void SitePictureView::setMarked(int finding)
{
    m_marked = finding;
    update();
}

QSize SitePictureView::sizeHint() const
{
    return QSize(640, 360);
}

void SitePictureView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    if (!m_picture || m_picture->devices().isEmpty()) {
        painter.setPen(palette().color(QPalette::PlaceholderText));
        painter.drawText(rect().adjusted(12, 12, -12, -12), Qt::AlignCenter | Qt::TextWordWrap,
                         QStringLiteral("Noch keine Geräte: Dateien hinzufügen, hierher ziehen "
                                        "oder das aktuelle Bild einbeziehen."));
        return;
    }
    const QSizeF size = m_picture->size();
    // The 1.0 caps enlargement. A 1280×400 picture in a 640×360 view gets min(1, 0.5, 0.9) = 0.5
    // and is drawn 640×200, moved down by 80. Translating before scaling keeps that offset in
    // widget pixels.
    const qreal scale = std::min({1.0, width() / size.width(), height() / size.height()});
    painter.translate((width() - size.width() * scale) / 2,
                      std::max(0.0, (height() - size.height() * scale) / 2));
    painter.scale(scale, scale);
    m_picture->paint(painter, m_marked);
}

} // namespace zarvik
