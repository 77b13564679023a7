#pragma once

#include <QColor>
#include <QWidget>

// A filled ellipse with a thin black outline, filling the widget's rectangle.
class EllipseShape : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor brushColor READ brushColor WRITE setBrushColor)

public:
    explicit EllipseShape(QWidget *parent = nullptr);

    QColor brushColor() const { return m_brushColor; }
    void setBrushColor(const QColor &colour);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_brushColor{0x00, 0x80, 0x00};
};
