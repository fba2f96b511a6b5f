/*
 * Builds the quoted text of a value for a filter condition, cutting it at NUL characters only when
 * it holds one.
 */
#include "database/FilterLiteral.h"

#include <QStringList>

namespace orv {

namespace {

QString quoted(QStringView piece)
{
    QString out;
    out.reserve(piece.size() + 2);
    out += QLatin1Char('\'');
    for (const QChar c : piece) {
        // The extra apostrophe goes in ahead of the one copied below: l'an becomes 'l''an'.
        if (c == QLatin1Char('\''))
            out += QLatin1Char('\'');
        out += c;
    }
    out += QLatin1Char('\'');
    return out;
}

}

QString filterLiteral(const QString& value)
{
    if (!value.contains(QChar(0)))
        return quoted(value);
    QStringList parts;
    const QList<QStringView> pieces = QStringView(value).split(QChar(0));
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            parts << QStringLiteral("Chr(0)");
        // Empty pieces are dropped, so a lone NUL gives (Chr(0)) with no empty literals around it.
        if (!pieces[i].isEmpty())
            parts << quoted(pieces[i]);
    }
    return QLatin1Char('(') + parts.join(QStringLiteral(" & ")) + QLatin1Char(')');
}

}
