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

public:
    explicit ProgressGauge(QWidget *parent = nullptr);

    int progress() const { return m_progress; }
    // Values outside 0..100 are clamped.
    void setProgress(int percent);

    // Yellow behind the bar, blue for the bar.
    static constexpr QColor backColor() { return {0xFF, 0xFF, 0x00}; }
    static constexpr QColor foreColor() { return {0x00, 0x00, 0xFF}; }

    QString text() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_progress = 0;
};
