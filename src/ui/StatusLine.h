#pragma once

#include <QColor>
#include <QRect>
#include <QString>

class QLabel;

namespace zarvik {

// The status line `info`: the one place where results (black) and errors (red) are
// reported, with a longer explanation as its tool tip. A text wider than the label takes
// a second line in the free band above it, so the bottom edge stays where the buttons
// expect it; only what two lines cannot hold is elided in the middle, and the whole text
// then leads the tool tip.
class StatusLine
{
public:
    // The label's place now is its one-line place.
    explicit StatusLine(QLabel *label);

    // An invalid colour keeps the current one.
    void show(const QString &text, const QColor &colour = {}, const QString &detail = {});
    // A result, in black.
    void showResult(const QString &text, const QString &detail = {});
    // An error, in red with one beep.
    void showError(const QString &text, const QString &detail = {});
    // The whole text, however the label shows it.
    QString text() const;
    QColor colour() const;

private:
    QLabel *m_label;
    QRect m_home;
    QString m_text;  // as given
    QString m_shown; // as the label shows it
};

} // namespace zarvik
