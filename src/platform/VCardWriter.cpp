/*
 * Builds cards in one growing UTF-8 buffer: every content line goes through line(), which folds
 * and ends it. The caller keeps the order, begin(), properties, end(), and may repeat it for
 * further cards.
 */
#include "platform/VCardWriter.h"

namespace orv::platform {

QString VCardWriter::escape(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == QLatin1Char('\\') || c == QLatin1Char(',') || c == QLatin1Char(';')) {
            out += QLatin1Char('\\');
            out += c;
        } else if (c == QLatin1Char('\r')) {
            // CR LF is taken as a pair, so it gives one escaped break, not two.
            if (i + 1 < value.size() && value[i + 1] == QLatin1Char('\n'))
                ++i;
            out += QStringLiteral("\\n");
        } else if (c == QLatin1Char('\n')) {
            out += QStringLiteral("\\n");
        } else {
            out += c;
        }
    }
    return out;
}

void VCardWriter::line(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    // Fold at 75 octets, never inside a character's bytes; a folded line starts with a blank.
    qsizetype debut = 0;
    qsizetype limite = 75;
    while (utf8.size() - debut > limite) {
        qsizetype fin = debut + limite;
        // Backs up over UTF-8 continuation bytes: with a two-byte "é" at octets 74 and 75, the cut
        // moves from 75 to 74.
        while (fin > debut && (static_cast<unsigned char>(utf8[fin]) & 0xC0) == 0x80)
            --fin;
        data_ += utf8.mid(debut, fin - debut);
        data_ += "\r\n ";
        debut = fin;
        // The leading blank counts towards the 75.
        limite = 74;
    }
    data_ += utf8.mid(debut);
    data_ += "\r\n";
}

void VCardWriter::begin()
{
    line(QStringLiteral("BEGIN:VCARD"));
    line(QStringLiteral("VERSION:3.0"));
}

void VCardWriter::property(const QString& name, const QString& value, const QString& params)
{
    // Only the value is escaped; name and params go in as given.
    line(name + (params.isEmpty() ? QString() : QLatin1Char(';') + params) + QLatin1Char(':') + escape(value));
}

void VCardWriter::structured(const QString& name, const QStringList& parts, const QString& params)
{
    // Escaped before joining, so separators stay bare: "a;b" and "c" give "a\;b;c".
    QStringList e;
    for (const QString& p : parts)
        e << escape(p);
    line(name + (params.isEmpty() ? QString() : QLatin1Char(';') + params) + QLatin1Char(':') + e.join(QLatin1Char(';')));
}

void VCardWriter::end()
{
    line(QStringLiteral("END:VCARD"));
}

}
