#include "documents/LectureRtf.h"

#include "cvanalysis/TexteCV.h"
#include "shared/Files.h"

#include <QStringList>

namespace orv {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

struct Rewrite {
    QStringView from;
    QStringView to;
};

void apply(QString& s, std::initializer_list<Rewrite> rewrites)
{
    for (const Rewrite& r : rewrites)
        if (s.contains(r.from))
            s.replace(r.from.toString(), r.to.toString());
}

// The escaped letters that CV files hold, and the Mac ones.
void unescape(QString& s)
{
    apply(s, {{u"\\'a5", u""}, {u"\\'c9", u"E"}, {u"\\'b4", u"'"}, {u"\\'f3", u"o"},
              {u"\\'ba", u"°"}, {u"\\'e9", u"é"}, {u"\\'f4", u"ô"}, {u"\\'e8", u"è"},
              {u"\\'e1", u"à"}, {u"\\'e0", u"à"}, {u"\\'e7", u"ç"}, {u"\\'e", u"e"},
              {u"\\'8d", u"ç"}, {u"\\'8e", u"é"}, {u"\\'83", u"é"}});
}

// Control words that end a run of text become piece marks "\f".
void markPieces(QString& s)
{
    apply(s, {{u"\\loch", u""}, {u"\\cell", u" "}, {u"HYPERLINK", u""}, {u"\\~", u" "},
              {u"\\f2 ", u"\\f"}, {u"\\insr", u"\\f"}, {u"}{", u"\\f"}});
}

QString piecesText(const QString& source)
{
    QString result;
    QString lastTaken;
    const QStringList pieces = source.split(QStringLiteral("\\f"));
    for (qsizetype k = 10; k < pieces.size(); ++k) {
        QString piece = pieces[k];
        if (piece.contains(u"\\par") || piece.contains(u"\\lin"))
            result += kCrLf;
        piece.replace(QStringLiteral("\\par"), kCrLf);
        piece.replace(QStringLiteral("\\line"), kCrLf);

        const bool hasSpace = piece.contains(u' ');
        if (piece.size() < 7 && (!hasSpace || (!piece.contains(u'\\') && !piece.contains(u'}')))) {
            piece = QStringLiteral(" ");
        } else {
            const qsizetype brace = piece.indexOf(u'}');
            if (brace >= 0)
                piece.truncate(brace);
            // The control word that opened the piece ends at its first space.
            const qsizetype space = piece.indexOf(u' ');
            if (space >= 0)
                piece.remove(0, space + 1);
            if (piece.contains(u"\\tr") || piece.contains(u"\\plain") || piece.contains(u"\\lt"))
                piece.clear();
        }

        apply(piece, {{u"\\tab", u" "}, {u"\\endash", u" "}, {u"\\dash", u" "}, {u"\\rquote", u"'"},
                      {u" \\'b7", u" - "}, {u"\\\r\n", u"\r\n"}, {u"\t", u"\r\n"}});

        if (piece.size() > 3) {
            if (piece.startsWith(u' '))
                piece.remove(0, 1);
            if (piece.startsWith(u'{'))
                piece = kCrLf + piece.mid(1) + kCrLf;
            if (piece.contains(u"fF"))
                piece.clear();
            if (!piece.contains(u'\\') && !piece.contains(u"mailto") && !piece.contains(u'{')
                && piece != lastTaken) {
                result += piece;
                lastTaken = piece;
            }
        }
    }
    return result;
}

}

QString rtfTextFromSource(QString source)
{
    qsizetype at = source.indexOf(u"{\\info");
    if (at >= 0)
        source.remove(0, at);
    at = source.indexOf(u"TitreSection");
    if (at >= 0)
        source.remove(0, at);
    unescape(source);
    markPieces(source);

    // Long lines without an inner space are encoded data or control words run together.
    const QString text = piecesText(source);
    QString out;
    if (text.isEmpty())
        return out;
    for (const QString& line : text.split(kCrLf)) {
        if (cvtext::trimBlanks(line).contains(u' ') || line.size() < 20)
            out += line + kCrLf;
    }
    return out;
}

QString LectureRtf(const QString& path)
{
    return rtfTextFromSource(LireFichierBinaire(path));
}

}
