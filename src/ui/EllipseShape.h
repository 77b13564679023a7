#pragma once

#include <QWidget>

// A filled green ellipse with a thin black outline, filling the widget's rectangle.
class EllipseShape : public QWidget
{
    Q_OBJECT

public:
    explicit EllipseShape(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
