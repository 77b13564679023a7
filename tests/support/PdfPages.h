#pragma once

// The pages of a PDF written by Qt: their sizes, the smallest text they show and their text.

#include "PdfText.h"

#include <QStringList>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace pdftest {

// The smallest size, in points, at which a page content shows text: each font size set by Tf
// through the text matrix and the transformations in force when a string is shown.
inline qreal smallestText(const QByteArray &content)
{
    std::vector<QTransform> saved{QTransform()};
    QTransform text;
    qreal size = 0;
    qreal smallest = std::numeric_limits<qreal>::max();
    QList<qreal> numbers;
    for (const QByteArray &token : content.simplified().split(' ')) {
        bool isNumber = false;
        const qreal value = token.toDouble(&isNumber);
        if (isNumber) {
            numbers << value;
            continue;
        }
        const auto matrix = [&] {
            return QTransform(numbers.value(numbers.size() - 6), numbers.value(numbers.size() - 5),
                              numbers.value(numbers.size() - 4), numbers.value(numbers.size() - 3),
                              numbers.value(numbers.size() - 2), numbers.value(numbers.size() - 1));
        };
        if (token == "q")
            saved.push_back(saved.back());
        else if (token == "Q" && saved.size() > 1)
            saved.pop_back();
        else if (token == "cm")
            saved.back() = matrix() * saved.back();
        else if (token == "BT")
            text = QTransform();
        else if (token == "Tm")
            text = matrix();
        else if (token == "Tf")
            size = numbers.value(numbers.size() - 1);
        else if (token == "Tj" || token == "TJ")
            smallest =
                std::min(smallest, size * std::sqrt(std::abs((text * saved.back()).determinant())));
        if (!token.startsWith('<') && !token.startsWith('/') && !token.startsWith('['))
            numbers.clear();
    }
    return smallest;
}

// The pages of a PDF in their order.
struct PdfPages
{
    QStringList mediaBoxes; // "width x height" in points
    qreal smallestText = std::numeric_limits<qreal>::max();
    QStringList texts; // each page's text, one line per text object
};

inline PdfPages pdfPages(const QByteArray &pdf)
{
    PdfPages pages;
    const QHash<int, PdfObject> objects = pdfObjects(pdf);
    const FontTables fonts = fontTables(objects);
    static const QRegularExpression contents(QStringLiteral("/Contents (\\d+) 0 R"));
    static const QRegularExpression box(QStringLiteral("/MediaBox \\[0 0 ([\\d.]+) ([\\d.]+)\\]"));
    QList<int> numbers = objects.keys();
    std::sort(numbers.begin(), numbers.end());
    for (int n : numbers) {
        const QString dictionary = QString::fromLatin1(objects.value(n).dictionary);
        const QRegularExpressionMatch content = contents.match(dictionary);
        if (!dictionary.contains(QLatin1String("/Type /Page\n")) || !content.hasMatch())
            continue;
        const QRegularExpressionMatch size = box.match(dictionary);
        pages.mediaBoxes << QStringLiteral("%1 x %2")
                                .arg(qRound(size.captured(1).toDouble()))
                                .arg(qRound(size.captured(2).toDouble()));
        const QByteArray &stream = objects.value(content.captured(1).toInt()).stream;
        pages.smallestText = std::min(pages.smallestText, smallestText(stream));
        pages.texts << streamText(stream, fonts);
    }
    return pages;
}

// All text of the pages in their order on one line, blanks collapsed: a paragraph broken
// into lines, or over a page, reads as one; a word broken after its hyphen ("Ziel-" and
// "Adresse") is one again.
inline QString flowingText(const QStringList &pages)
{
    QString text;
    for (const QString &line : pages.join(QLatin1Char('\n')).split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        const bool brokenWord = text.endsWith(QLatin1Char('-')) && text.size() > 1 &&
                                text.at(text.size() - 2) != QLatin1Char(' ');
        text += (brokenWord || text.isEmpty() ? QString() : QStringLiteral(" ")) + trimmed;
    }
    return text.simplified();
}

} // namespace pdftest
