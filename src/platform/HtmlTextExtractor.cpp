/*
 * Turns HTML into plain text in one forward pass. Lecture walks the markup with a single index,
 * i_, and hands Texte the visible characters and the breaks that tags ask for. Texte holds blanks
 * and breaks as pending counts and writes them only when the next visible character arrives.
 * Decoded references go straight to Texte and are not scanned again as markup. A Lecture serves
 * for one reading, since lire() moves the text out, and it only views the HTML, which must outlive
 * it.
 */
#include "platform/HtmlTextExtractor.h"

#include "platform/HtmlNamedEntities.h"

#include <algorithm>
#include <string>

namespace orv::platform {

namespace {

// What an element does to the lines of the text.
enum class Coupure { Aucune, Ligne, Paragraphe, Cellule, Saut, Preformate };

// Expects the name in lower case. balise() asks for start and end tags alike, so a block breaks
// the line on both sides. A name in neither list, such as "b" or "span", gives Aucune, which keeps
// the letters of "a<b>b</b>" joined.
Coupure coupureDe(QStringView nom)
{
    static constexpr QStringView paragraphes[] = {u"p",  u"h1", u"h2", u"h3", u"h4",  u"h5",         u"h6",
                                                  u"ul", u"ol", u"dl", u"table", u"blockquote", u"hr",
                                                  u"address", u"figure", u"fieldset", u"form"};
    static constexpr QStringView lignes[] = {u"div",     u"tr",     u"li",      u"dt",     u"dd",      u"section",
                                             u"article", u"header", u"footer",  u"nav",    u"aside",   u"main",
                                             u"center",  u"caption", u"figcaption", u"details", u"summary",
                                             u"body",    u"html",   u"tbody",   u"thead",  u"tfoot",   u"legend",
                                             u"option",  u"menu",   u"dialog"};
    if (nom == u"br")
        return Coupure::Saut;
    if (nom == u"td" || nom == u"th")
        return Coupure::Cellule;
    if (nom == u"pre" || nom == u"listing" || nom == u"xmp")
        return Coupure::Preformate;
    for (const QStringView p : paragraphes)
        if (nom == p)
            return Coupure::Paragraphe;
    for (const QStringView l : lignes)
        if (nom == l)
            return Coupure::Ligne;
    return Coupure::Aucune;
}

// Elements whose content is no text to show, read up to their end tag.
bool sansTexte(QStringView nom)
{
    return nom == u"script" || nom == u"style" || nom == u"title" || nom == u"noembed" || nom == u"noframes"
           || nom == u"template";
}

// Every blank of Unicode (the non-breaking ones and the next-line control too) is a space.
bool blanc(char32_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || QChar::isSpace(c);
}

// Characters that show nothing: zero-width spaces, the byte-order mark, soft hyphens, NUL.
bool invisible(char32_t c) { return c == 0 || c == 0x200B || c == 0xFEFF || c == 0x00AD || c == 0x2060; }

// The text being made: blanks and line breaks wait until a visible character comes, so none
// starts or ends the text and runs of them are one.
class Texte {
public:
    explicit Texte(qsizetype taille) { out_.reserve(taille); }

    void caractere(char32_t c)
    {
        if (invisible(c))
            return;
        if (pre_ > 0) {
            if (c == u'\n') {
                // Inside <pre> each line feed counts, but two are the most kept, so a longer run
                // still leaves one blank line. Blanks waiting before the line feed are dropped, as
                // they would end the line.
                sauts_ = std::min(sauts_ + 1, 2);
                espace_ = false;
                espacesPre_ = 0;
                return;
            }
            // CR is dropped so that a CR LF pair counts as one break, through its LF.
            if (c == u'\r')
                return;
            if (blanc(c)) {
                ++espacesPre_;  // kept, but after the line's breaks and never last
                return;
            }
        } else if (blanc(c)) {
            espace_ = true;
            return;
        }
        // A visible character has come: what was waiting must be written before it.
        vider();
        // A QString holds UTF-16, so a code point above 0xFFFF takes two units.
        if (c > 0xFFFF) {
            out_ += QChar::highSurrogate(c);
            out_ += QChar::lowSurrogate(c);
        } else {
            out_ += QChar(char16_t(c));
        }
    }
    void unite(QChar c)
    {
        // A lone half of a surrogate pair passes as it stands, its other half after it.
        if (c.isSurrogate()) {
            vider();
            out_ += c;
            return;
        }
        caractere(c.unicode());
    }
    // Records a break without writing it. <br> adds to the count, while a block only raises it to
    // a minimum: "a</div><div>b" asks twice for one break and gets one, "a<br><br>b" gets two. A
    // break also cancels a waiting space, so no line ends with one.
    void couper(Coupure k)
    {
        switch (k) {
        case Coupure::Saut:
            sauts_ = std::min(sauts_ + 1, 2);
            espace_ = false;
            break;
        case Coupure::Ligne:
            sauts_ = std::max(sauts_, 1);
            espace_ = false;
            break;
        case Coupure::Paragraphe:
        case Coupure::Preformate:
            sauts_ = 2;
            espace_ = false;
            break;
        case Coupure::Cellule:
            // A cell asks for a space only. After the break of a <tr> the break wins in vider(),
            // so the first cell of a row is not indented, while "a</td><td>b" gives "a b".
            espace_ = true;
            break;
        case Coupure::Aucune:
            break;
        }
    }
    // A depth rather than a flag, so that the inner </pre> of two nested ones does not end the
    // outer. A stray </pre> leaves it at 0.
    void preformate(bool debut) { pre_ = debut ? pre_ + 1 : std::max(0, pre_ - 1); }
    QString fin() { return std::move(out_); }

private:
    // Writes what is waiting, then clears it. Breaks go first, then the blanks kept from <pre>;
    // the single space is written only when there is neither. While the text is still empty
    // everything waiting is dropped, and whatever waits when the reading ends is never written.
    void vider()
    {
        const bool debut = out_.isEmpty();
        if (!debut) {
            if (sauts_ > 0) {
                for (int i = 0; i < sauts_; ++i)
                    out_ += u"\r\n";
            } else if (espace_ && espacesPre_ == 0) {
                out_ += u' ';
            }
        }
        if (!debut)
            out_.append(QString(espacesPre_, u' '));
        sauts_ = 0;
        espace_ = false;
        espacesPre_ = 0;
    }

    QString out_;
    int sauts_ = 0;
    bool espace_ = false;
    qsizetype espacesPre_ = 0;
    int pre_ = 0;
};

bool lettreAscii(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool chiffre(QChar c) { return c >= u'0' && c <= u'9'; }
// Folds ASCII letters only, which is enough for the tag names compared here; any other character
// stays as it is.
QChar minuscule(QChar c) { return c >= u'A' && c <= u'Z' ? QChar(c.unicode() + 32) : c; }

// A numeric reference's value as HTML reads it: the C1 controls as Windows-1252 has them,
// nothing and the impossible as the replacement character.
char32_t valeurNumerique(uint64_t v)
{
    static const char16_t k80[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                     0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
    if (v == 0 || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF))
        return 0xFFFD;
    // For example "&#150;" gives v = 0x96, index 0x16 (22), hence 0x2013. The entries equal to
    // their own code, such as 0x81, pass through unchanged.
    if (v >= 0x80 && v <= 0x9F)
        return k80[v - 0x80];
    return char32_t(v);
}

class Lecture {
public:
    Lecture(QStringView html) : h_(html), texte_(html.size()) {}

    QString lire()
    {
        // Each turn must move i_ forward or the loop would not end. balise() leaves i_ alone when
        // it returns false, and the "<" then goes out as an ordinary character.
        while (i_ < h_.size()) {
            const QChar c = h_[i_];
            if (c == u'<' && balise())
                continue;
            if (c == u'&') {
                reference();
                continue;
            }
            texte_.unite(c);
            ++i_;
        }
        return texte_.fin();
    }

private:
    // A markup construct at i_; false when the "<" is text.
    bool balise()
    {
        const qsizetype n = h_.size();
        if (i_ + 1 >= n)
            return false;
        const QChar s = h_[i_ + 1];
        if (s == u'!') {
            if (h_.sliced(i_).startsWith(u"<!--")) {
                // The search starts on the dashes of "<!--" itself, so they can also serve the
                // closing: in "<!-->" the match is at i_ + 2 and reading resumes at i_ + 5. An
                // unclosed comment runs to the end of the text.
                const qsizetype fin = h_.indexOf(u"-->", std::min(i_ + 2, n));
                // "<!-->" and "<!--->" end where they begin.
                i_ = fin < 0 ? n : fin + 3;
                return true;
            }
            allerApres(u'>');
            return true;
        }
        if (s == u'?') {
            allerApres(u'>');
            return true;
        }
        const bool fermante = s == u'/';
        if (fermante && (i_ + 2 >= n || !lettreAscii(h_[i_ + 2]))) {
            if (i_ + 2 < n && h_[i_ + 2] == u'>')
                i_ += 3;  // "</>" is nothing
            else if (i_ + 2 < n)
                allerApres(u'>');  // a bogus comment
            else
                return false;
            return true;
        }
        // A "<" not followed by a letter, as in "a < b", is text.
        if (!fermante && !lettreAscii(s))
            return false;
        qsizetype p = i_ + (fermante ? 2 : 1);
        QString nom;
        while (p < n && !blanc(h_[p].unicode()) && h_[p] != u'/' && h_[p] != u'>') {
            // Only the first 16 characters are kept, while p still passes the whole name. The
            // longest names compared with have 10 letters, so a cut name cannot match one by
            // accident.
            if (nom.size() < 16)
                nom += minuscule(h_[p]);
            ++p;
        }
        i_ = p;
        finDeBalise();
        const Coupure k = coupureDe(nom);
        if (k == Coupure::Preformate)
            texte_.preformate(!fermante);
        texte_.couper(k);
        if (!fermante && sansTexte(nom))
            sauterJusquA(nom);
        return true;
    }

    // The rest of a tag: attributes, their quoted values holding any ">".
    void finDeBalise()
    {
        const qsizetype n = h_.size();
        // A quote opens a value only after "=", blanks between them allowed. In <a title="x>y">
        // the first ">" is therefore skipped, while a stray quote elsewhere in the tag hides
        // nothing. A value with no closing quote takes the rest of the text.
        bool apresEgal = false;
        while (i_ < n) {
            const QChar c = h_[i_++];
            if (c == u'>')
                return;
            if (c == u'=') {
                apresEgal = true;
                continue;
            }
            if (apresEgal && (c == u'"' || c == u'\'')) {
                const qsizetype fin = h_.indexOf(c, i_);
                i_ = fin < 0 ? n : fin + 1;
                apresEgal = false;
                continue;
            }
            if (!blanc(c.unicode()))
                apresEgal = false;
        }
    }

    void allerApres(QChar c)
    {
        const qsizetype fin = h_.indexOf(c, i_ + 1);
        i_ = fin < 0 ? h_.size() : fin + 1;
    }

    // Past the end tag of an element whose content is no text ("</script", any case).
    void sauterJusquA(const QString& nom)
    {
        const QString fin = QStringLiteral("</") + nom;
        for (qsizetype p = h_.indexOf(fin, i_, Qt::CaseInsensitive); p >= 0;
             p = h_.indexOf(fin, p + 1, Qt::CaseInsensitive)) {
            const qsizetype apres = p + fin.size();
            // The name must end here: "</scripts>" does not close a <script>, and the search goes
            // on. With no end tag at all, the rest of the text is skipped.
            if (apres >= h_.size() || blanc(h_[apres].unicode()) || h_[apres] == u'>' || h_[apres] == u'/') {
                i_ = apres;
                finDeBalise();
                return;
            }
        }
        i_ = h_.size();
    }

    // A character reference at i_ ("&"), or the "&" as text.
    void reference()
    {
        const qsizetype n = h_.size();
        qsizetype p = i_ + 1;
        if (p < n && h_[p] == u'#') {
            ++p;
            const bool hexa = p < n && (h_[p] == u'x' || h_[p] == u'X');
            if (hexa)
                ++p;
            const qsizetype debut = p;
            uint64_t v = 0;
            for (; p < n; ++p) {
                const QChar c = h_[p];
                int d = -1;
                if (chiffre(c))
                    d = c.unicode() - u'0';
                else if (hexa && c >= u'a' && c <= u'f')
                    d = c.unicode() - u'a' + 10;
                else if (hexa && c >= u'A' && c <= u'F')
                    d = c.unicode() - u'A' + 10;
                if (d < 0)
                    break;
                // The cap keeps a long run of digits from overflowing. It lies above 0x10FFFF, so
                // such a number still ends as the replacement character.
                v = std::min<uint64_t>(v * (hexa ? 16 : 10) + uint64_t(d), 0x7FFFFFFF);
            }
            // No digit after "&#" or "&#x": only the "&" is taken as text, and the characters
            // after it are read again in the ordinary way.
            if (p == debut) {
                texte_.unite(u'&');
                ++i_;
                return;
            }
            if (p < n && h_[p] == u';')
                ++p;
            texte_.caractere(valeurNumerique(v));
            i_ = p;
            return;
        }
        std::string nom;
        // 32 characters are enough: the longest name in HTML, CounterClockwiseContourIntegral, has
        // 31 letters.
        for (; p < n && nom.size() < 32 && (lettreAscii(h_[p]) || chiffre(h_[p])); ++p)
            nom += char(h_[p].unicode());
        const char16_t* valeur = nullptr;
        qsizetype longueur = 0;
        if (p < n && h_[p] == u';' && (valeur = htmlNamedEntity(nom + ';')))
            longueur = qsizetype(nom.size()) + 1;
        // The legacy names stand without ";", the longest that begins the run.
        for (size_t k = nom.size(); !valeur && k >= 2; --k)
            if ((valeur = htmlNamedEntity(std::string_view(nom).substr(0, k))))
                longueur = qsizetype(k);
        if (!valeur) {
            texte_.unite(u'&');
            ++i_;
            return;
        }
        // A reference may stand for several UTF-16 units. Going through unite() makes "&nbsp;" a
        // waiting blank like any other.
        for (const char16_t* v = valeur; *v; ++v)
            texte_.unite(QChar(*v));
        // The 1 is for the "&". In "&amp;lt;" reading resumes after "&amp;", so the result is the
        // text "&lt;" and not "<".
        i_ += 1 + longueur;
    }

    QStringView h_;
    Texte texte_;
    qsizetype i_ = 0;
};

}

QString HtmlTextExtractor::plainText(QStringView html)
{
    return Lecture(html).lire();
}

}
