#pragma once

// The text a PDF written by Qt shows: the glyph codes of its page contents turned back into
// characters through each font's ToUnicode table. Enough for the files QPdfWriter makes
// (Flate streams, Type0 fonts with Identity-H codes, ToUnicode ranges as arrays or as
// sequences), not a general reader.

#include <QByteArray>
#include <QHash>
#include <QRegularExpression>
#include <QString>
#include <QtEndian>

namespace pdftest {

struct PdfObject
{
    QByteArray dictionary;
    QByteArray stream; // inflated; empty without a stream
};

// Objects by number.
inline QHash<int, PdfObject> pdfObjects(const QByteArray &pdf)
{
    QHash<int, PdfObject> objects;
    const QString text = QString::fromLatin1(pdf);
    static const QRegularExpression object(QStringLiteral("(\\d+) 0 obj(.*?)endobj"),
                                           QRegularExpression::DotMatchesEverythingOption);
    for (const QRegularExpressionMatch &m : object.globalMatch(text)) {
        PdfObject o;
        const QByteArray body = m.captured(2).toLatin1();
        const qsizetype streamAt = body.indexOf("stream");
        o.dictionary = streamAt < 0 ? body : body.left(streamAt);
        if (streamAt >= 0) {
            qsizetype start = streamAt + 6;
            while (start < body.size() && (body[start] == '\r' || body[start] == '\n'))
                ++start;
            QByteArray raw = body.mid(start, body.lastIndexOf("endstream") - start);
            if (o.dictionary.contains("FlateDecode")) {
                // qUncompress wants the expected size in front; it grows beyond a low guess.
                QByteArray sized(4, '\0');
                qToBigEndian<quint32>(quint32(raw.size() * 8), sized.data());
                raw = qUncompress(sized + raw);
            }
            o.stream = raw;
        }
        objects.insert(m.captured(1).toInt(), o);
    }
    return objects;
}

// Glyph code -> characters, from a ToUnicode table.
inline QHash<uint, QString> toUnicode(const QByteArray &cmap)
{
    QHash<uint, QString> map;
    const QString text = QString::fromLatin1(cmap);
    const auto hex = [](const QString &h) { return h.toUInt(nullptr, 16); };
    const auto chars = [&](const QString &h) {
        QString s;
        for (qsizetype i = 0; i + 4 <= h.size(); i += 4)
            s += QChar(char16_t(hex(h.mid(i, 4))));
        return s;
    };
    static const QRegularExpression arrayRange(
        QStringLiteral("<([0-9A-Fa-f]+)> <([0-9A-Fa-f]+)> \\[([^\\]]*)\\]"));
    for (const QRegularExpressionMatch &m : arrayRange.globalMatch(text)) {
        uint code = hex(m.captured(1));
        static const QRegularExpression item(QStringLiteral("<([0-9A-Fa-f]+)>"));
        for (const QRegularExpressionMatch &i : item.globalMatch(m.captured(3)))
            map.insert(code++, chars(i.captured(1)));
    }
    static const QRegularExpression seqRange(
        QStringLiteral("^<([0-9A-Fa-f]+)> <([0-9A-Fa-f]+)> <([0-9A-Fa-f]+)>$"),
        QRegularExpression::MultilineOption);
    for (const QRegularExpressionMatch &m : seqRange.globalMatch(text)) {
        const uint first = hex(m.captured(1));
        const uint target = hex(m.captured(3));
        for (uint c = first; c <= hex(m.captured(2)); ++c)
            map.insert(c, QString(QChar(char16_t(target + c - first))));
    }
    return map;
}

using FontTables = QHash<QString, QHash<uint, QString>>;

// Each font's name in the page resources ("F7") with its ToUnicode table.
inline FontTables fontTables(const QHash<int, PdfObject> &objects)
{
    static const QRegularExpression reference(QStringLiteral("/ToUnicode (\\d+) 0 R"));
    static const QRegularExpression fontName(QStringLiteral("/(F\\d+) (\\d+) 0 R"));
    FontTables fonts;
    for (const PdfObject &o : objects) {
        for (const QRegularExpressionMatch &m :
             fontName.globalMatch(QString::fromLatin1(o.dictionary))) {
            const QRegularExpressionMatch table = reference.match(
                QString::fromLatin1(objects.value(m.captured(2).toInt()).dictionary));
            if (table.hasMatch())
                fonts.insert(m.captured(1),
                             toUnicode(objects.value(table.captured(1).toInt()).stream));
        }
    }
    return fonts;
}

// The text one content stream shows, one line per text object (BT ... ET).
inline QString streamText(const QByteArray &stream, const FontTables &fonts)
{
    static const QRegularExpression op(
        QStringLiteral("/(F\\d+) [\\d.]+ Tf|<([0-9A-Fa-f]+)> Tj|\\bET\\b"));
    QString text;
    QString font;
    for (const QRegularExpressionMatch &m : op.globalMatch(QString::fromLatin1(stream))) {
        if (!m.captured(1).isEmpty()) {
            font = m.captured(1);
        } else if (!m.captured(2).isEmpty()) {
            const QString codes = m.captured(2);
            for (qsizetype i = 0; i + 4 <= codes.size(); i += 4)
                text += fonts.value(font).value(codes.mid(i, 4).toUInt(nullptr, 16));
        } else {
            text += QLatin1Char('\n');
        }
    }
    // Qt's tables give a blank as a tab.
    return text.replace(QLatin1Char('\t'), QLatin1Char(' '));
}

// The text of all page contents, one line per text object (BT ... ET), blanks as blanks.
inline QString pdfText(const QByteArray &pdf)
{
    const QHash<int, PdfObject> objects = pdfObjects(pdf);
    const FontTables fonts = fontTables(objects);
    QString text;
    for (const PdfObject &o : objects) {
        if (o.stream.contains(" Tf"))
            text += streamText(o.stream, fonts);
    }
    return text;
}

} // namespace pdftest
