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

// Other writers than the one the cut rules were tuned on write a letter as a Unicode
// escape followed by its code-page form ("\\u233\\'e9"), and end a control word with a
// line end instead of a space. The code-page form is kept, and such a line end delimits
// the control word as a space does, so that their texts are cut like the others.
void normaliseWriters(QString& s)
{
    QString out;
    out.reserve(s.size());
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (s[i] != u'\\' || i + 1 >= n) {
            out.append(s[i]);
            continue;
        }
        qsizetype j = i + 1;
        while (j < n && ((s[j] >= u'a' && s[j] <= u'z') || (s[j] >= u'A' && s[j] <= u'Z')))
            ++j;
        if (j == i + 1) {
            out.append(s[i]);
            continue;
        }
        qsizetype k = j;
        if (k < n && s[k] == u'-')
            ++k;
        while (k < n && s[k] >= u'0' && s[k] <= u'9')
            ++k;
        const QStringView word = QStringView(s).sliced(i, k - i);
        if (word.size() > 2 && s[i + 1] == u'u' && j == i + 2 && k > j && k + 1 < n && s[k] == u'\\'
            && s[k + 1] == u'\'') {
            i = k - 1;  // the Unicode escape goes, its code-page form follows
            continue;
        }
        out.append(word);
        if (k < n && (s[k] == u'\r' || s[k] == u'\n')) {
            out.append(u' ');
            if (s[k] == u'\r' && k + 1 < n && s[k + 1] == u'\n')
                ++k;
            ++k;
        }
        i = k - 1;
    }
    s = out;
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
    normaliseWriters(source);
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
