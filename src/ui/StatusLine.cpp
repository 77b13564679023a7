#include "StatusLine.h"

#include "Beep.h"
#include "TextColours.h"

#include <QFontMetrics>
#include <QLabel>

#include <algorithm>

namespace zarvik {

namespace {
// A text too wide for one line, split at the blank that balances the two lines best
// while the first one fits; a second line that is still too wide is elided in the
// middle. Without any fitting blank, the whole text is elided onto one line.
QString twoLines(const QString &text, const QFontMetrics &metrics, int width)
{
    int split = -1;
    int widest = 0;
    for (int at = text.indexOf(QLatin1Char(' '), 1); at > 0;
         at = text.indexOf(QLatin1Char(' '), at + 1)) {
        const int first = metrics.horizontalAdvance(text.left(at));
        if (first > width)
            break;
        const int lineWidth = std::max(first, metrics.horizontalAdvance(text.mid(at + 1)));
        if (split < 0 || lineWidth < widest) {
            split = at;
            widest = lineWidth;
        }
    }
    if (split < 0)
        return metrics.elidedText(text, Qt::ElideMiddle, width);
    return text.left(split) + QLatin1Char('\n') +
           metrics.elidedText(text.mid(split + 1), Qt::ElideMiddle, width);
}
} // namespace

StatusLine::StatusLine(QLabel *label) : m_label(label), m_home(label->geometry()) {}

void StatusLine::show(const QString &text, const QColor &colour, const QString &detail)
{
    const QFontMetrics metrics = m_label->fontMetrics();
    const int width = m_home.width();
    QString shown = text;
    QRect place = m_home;
    if (metrics.horizontalAdvance(text) > width) {
        shown = twoLines(text, metrics, width);
        if (shown.contains(QLatin1Char('\n'))) {
            const int height = 2 * metrics.lineSpacing() + 2;
            place.setTop(m_home.bottom() + 1 - height);
        }
    }
    m_label->setGeometry(place);
    m_text = text;
    m_shown = shown;
    m_label->setText(shown);

    const bool whole = QString(shown).replace(QLatin1Char('\n'), QLatin1Char(' ')) == text;
    QString tip = detail;
    if (!whole)
        tip = detail.isEmpty() ? text : text + QStringLiteral("\n\n") + detail;
    m_label->setToolTip(tip);

    if (colour.isValid()) {
        QPalette palette = m_label->palette();
        palette.setColor(QPalette::WindowText, colour);
        m_label->setPalette(palette);
    }
}

void StatusLine::showResult(const QString &text, const QString &detail)
{
    show(text, kResultText, detail);
}

void StatusLine::showError(const QString &text, const QString &detail)
{
    show(text, kStatusErrorText, detail);
    beep();
}

QString StatusLine::text() const
{
    // Someone may have written the label directly since; then it holds the whole text.
    const QString current = m_label->text();
    return current == m_shown ? m_text : current;
}

QColor StatusLine::colour() const
{
    return m_label->palette().color(QPalette::WindowText);
}

} // namespace zarvik
