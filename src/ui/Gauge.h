#pragma once

#include <QColor>
#include <QWidget>

// Horizontal progress bar from 0 to 100 with the percentage written in its middle.
// The part of the text over the bar is drawn in the background colour, so it stays
// readable at every value.
class ProgressGauge : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int progress READ progress WRITE setProgress)
    Q_PROPERTY(QColor backColor READ backColor WRITE setBackColor)
    Q_PROPERTY(QColor foreColor READ foreColor WRITE setForeColor)

public:
    explicit ProgressGauge(QWidget *parent = nullptr);

    int progress() const { return m_progress; }
    // Values outside 0..100 are clamped.
    void setProgress(int percent);

    QColor backColor() const { return m_backColor; }
    void setBackColor(const QColor &colour);
    QColor foreColor() const { return m_foreColor; }
    void setForeColor(const QColor &colour);

    QString text() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_progress = 0;
    QColor m_backColor{0xFF, 0xFF, 0x00};
    QColor m_foreColor{0x00, 0x00, 0xFF};
};
