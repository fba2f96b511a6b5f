/*
 * Turns the plain text of a CV into HTML fragments, either whole (heading rules, two-column
 * entries, search highlighting) or as one section made of small tables. The text is escaped first,
 * so a "<" met later is markup added here. It is then tidied, split into lines and laid out, and
 * search words are coloured last, on the finished HTML. Lines merged into another are emptied, not
 * removed, so that indexes and relative positions hold. One LineTests serves each rendering; its
 * heading answers also depend on the shared vLigneFormation flag, which cleanLines resets and
 * sets.
 */
#include "cvanalysis/HtmlCV.h"

#include <QHash>
#include <QStringList>

#include "cvanalysis/LignesCV.h"
#include "cvanalysis/NormaliserTermes.h"
#include "cvanalysis/ScoreCV.h"
#include "cvanalysis/TexteCV.h"
#include "shared/Clock.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysCandidats.h"
#include "shared/TextForms.h"

namespace orv {

using namespace cvtext;

namespace {

const QString kBullet = QString(QChar(0x2022));

// Any index outside the list gives an empty text, so callers may ask for the line after the last
// one.
QString lineAt(const QStringList& l, qsizetype k) { return k >= 0 && k < l.size() ? l[k] : QString(); }

// Here u is the index of the last line, so the result runs from 0.0 to 1.0; a text of one line
// counts as position 0.0.
double relativePosition(qsizetype i, qsizetype u) { return u > 0 ? double(i) / double(u) : 0.0; }

// A search colour goes inside an attribute: only the characters of a colour are kept.
QString safeColour(const QString& c)
{
    QString r;
    for (QChar ch : c)
        if (ch.isLetterOrNumber() || ch == u'#')
            r.append(ch);
    return r;
}

// The line tests of one rendering, each line read once: the passes below ask about the same
// lines again and again (as the line, as the next line, inside an entry). A period's answer
// depends on the line alone (and today's date, fixed for the rendering); a title's on the
// line's form, kept, and on the zone of the text (first, middle, last) and the training-line
// flag, which may change between two questions: its answer is kept for each of the six.
class LineTests {
public:
    // The key is the whole text of the line, so a line that a pass has altered is tested afresh
    // under its new text.
    bool periode(const QString& l)
    {
        const auto it = periodes_.constFind(l);
        if (it != periodes_.constEnd())
            return *it;
        const bool r = EstLignePeriode(l);
        periodes_.insert(l, r);
        return r;
    }
    bool titre(const QString& l, double position)
    {
        // A modifiable iterator, because the answer is written back into the stored entry below.
        auto it = titres_.find(l);
        if (it == titres_.end())
            it = titres_.insert(l, Titre{TitreSection(l)});
        // The zones as the heading rules draw them.
        const int zone = position < 0.3 ? 0 : position > 0.6 ? 2 : 1;
        // Two slots for each zone, the odd one for the flag set: position 0.7 with the flag on
        // gives 2 * 2 + 1 = 5, the last slot.
        signed char& r = it->reponses[zone * 2 + (vLigneFormation() ? 1 : 0)];
        if (r < 0)
            r = it->forme.est(position) ? 1 : 0;
        return r != 0;
    }

private:
    struct Titre {
        TitreSection forme;
        // -1 means not asked yet, 0 no and 1 yes; plain char may be unsigned, which would break
        // the test for a negative value.
        signed char reponses[6] = {-1, -1, -1, -1, -1, -1};
    };
    QHash<QString, bool> periodes_;
    QHash<QString, Titre> titres_;
};

// Left and right part of an entry line: a label before an early colon, else a period.
void splitEntry(LineTests& tests, const QString& l, QString& gauche, QString& droite)
{
    // pos counts from 1 and gives 0 when nothing is found. "Langues : anglais" has its colon at 9,
    // so the left part is the 8 characters before it, trimmed to "Langues", and the right part is
    // "anglais".
    const qsizetype p = pos(l, u":");
    if (p > 0 && p < 50) {
        gauche = trimmed(left(l, p - 1));
        // A bullet is the mark and the character after it, hence the two characters dropped here
        // and wherever a bullet is removed.
        if (EstLignePuce(gauche))
            gauche = gauche.mid(2);
        droite = trimmed(mid(l, p + 1));
    } else if (tests.periode(l)) {
        const QString d = DecouperPeriode(l);
        // DecouperPeriode puts a ";" in its result even when it finds no period, so the separator
        // is there to be found.
        const qsizetype sc = d.indexOf(u';');
        gauche = d.left(sc);
        droite = d.mid(sc + 1);
    } else {
        gauche.clear();
        droite = l;
    }
    // A single character does not count as text: the callers then see an empty right column and
    // fill it from the following lines.
    if (droite.size() < 2)
        droite.clear();
}

void replaceSpacedHeadings(QString& t, bool join)
{
    // The spaced-out word becomes the plain one when join is set and is dropped altogether when it
    // is not.
    static const std::pair<QStringView, QStringView> spaced[] = {
        {u"F O R M A T I O N", u"FORMATION"},
        {u"E X P E R I E N C E", u"EXPERIENCE"},
        {u"C O M P E T E N C E S", u"COMPETENCES"},
        {u"P R O F E S S I O N N E L L E", u"PROFESSIONNELLE"},
        {u"L A N G U E S", u"LANGUES"}};
    for (const auto& [from, to] : spaced)
        replaceAll(t, from, join ? to : QStringView());
}

QString colourTag(qsizetype k)
{
    // The first three words have a colour of their own; the fourth and all later ones share the
    // last.
    switch (k) {
    case 0: return QStringLiteral("<font style=\"background-color:#FFAA44\">");
    case 1: return QStringLiteral("<font style=\"background-color:#ff9999\">");
    case 2: return QStringLiteral("<font style=\"background-color:#66ff99\">");
    default: return QStringLiteral("<font style=\"background-color:#33ffff\">");
    }
}

// Wraps every occurrence of the word (any case) in the text between tags; markup and
// entities are left alone so that a word such as "table" or "nbsp" cannot break the page.
QString wrapWord(const QString& html, const QString& word, const QString& tag)
{
    const QString w = echapperHtml(word);
    // An empty word would match at every position without moving i forward, and the loop below
    // would not end.
    if (w.isEmpty())
        return html;
    // The replacement carries the word as it was searched, so a match in another case takes the
    // case of the search word.
    const QString wrapped = tag + w + QStringLiteral("</font>");
    QString r;
    r.reserve(html.size() + 64);
    qsizetype i = 0;
    const qsizetype n = html.size();
    while (i < n) {
        const QChar c = html[i];
        if (c == u'<') {
            qsizetype e = html.indexOf(u'>', i);
            // A tag that is not closed runs to the end of the text and is copied as it stands.
            e = e < 0 ? n : e + 1;
            r.append(QStringView(html).mid(i, e - i));
            i = e;
            continue;
        }
        if (c == u'&') {
            const qsizetype e = html.indexOf(u';', i);
            // Only a ";" fewer than 12 characters away makes this an entity; otherwise the "&" is
            // handled as an ordinary character.
            if (e > i && e - i < 12) {
                r.append(QStringView(html).mid(i, e + 1 - i));
                i = e + 1;
                continue;
            }
        }
        // No word boundary is asked for: "java" is also wrapped inside "javascript".
        if (QStringView(html).mid(i).startsWith(w, Qt::CaseInsensitive)) {
            // The match must not run into a tag or an entity.
            const QStringView m = QStringView(html).mid(i, w.size());
            if (!m.contains(u'<') && !m.contains(u'&')) {
                r.append(wrapped);
                i += w.size();
                continue;
            }
        }
        r.append(c);
        ++i;
    }
    return r;
}

void markLine(QString& l, qsizetype i, const QString& mots, const QString& couleurRecherche)
{
    if (mots.isEmpty())
        return;
    // The blanks added at both ends make this a test on whole words, even at the start or end of
    // the line: the search text must appear in one piece.
    bool marque = (u' ' + NormaliserMajuscules(l) + u' ').contains(u' ' + upper(mots) + u' ');
    if (l.size() > 2) {
        QString normal;
        QString haut;
        for (const QString& mot : splitBlanks(mots)) {
            if (mot.size() <= 1)
                continue;
            if (i < 300) {
                if (normal.isEmpty())
                    normal = u' ' + NormaliserTermes(l, false) + u' ';
                if (normal.contains(u' ' + mot + u' '))
                    marque = true;
            } else {
                if (haut.isEmpty())
                    haut = upper(l);
                if (haut.contains(mot))
                    marque = true;
            }
        }
    }
    // The span goes around all that the line has become, tables included, since the caller marks
    // after the layout.
    if (marque)
        l = QStringLiteral("<a name='motengras'></a><span style='background:")
            + safeColour(couleurRecherche)
            + QStringLiteral("'>") + l + QStringLiteral("</span>");
}

QString colourSearchWords(QString html, const ContexteRenduCV& contexte)
{
    // Word colouring goes with this one background only; with any other value the HTML is returned
    // unchanged.
    if (contexte.couleurRecherche != u"#FFD0A0")
        return html;
    const QString& mots = contexte.motsEnGras;
    // Cutting at the quotation marks tells the kind of search: no quote gives 1 piece, one quoted
    // phrase 3, two phrases 5. For "chef de projet" java, with the phrase quoted, piece 1 is the
    // phrase and piece 2 is " java" with its leading blank.
    const QStringList pieces = mots.split(u'"');
    if (pieces.size() == 1) {
        QStringList liste = splitBlanks(mots);
        if (!contexte.competences.isEmpty())
            liste = splitBlanks(NormaliserMajuscules(contexte.competences));
        // k also counts the words too short to be coloured, so a word's colour follows its place
        // in the list: in "C java", java gets the second colour.
        for (qsizetype k = 0; k < liste.size(); ++k)
            if (liste[k].size() > 2)
                html = wrapWord(html, liste[k], colourTag(k));
    } else if (pieces.size() == 3) {
        if (pieces[1].size() > 4)
            html = wrapWord(html, pieces[1], colourTag(0));
        if (pieces[2].size() > 3)
            html = wrapWord(html, pieces[2], colourTag(0));
    } else if (pieces.size() == 5) {
        // With two quoted phrases, piece 3 is the second phrase.
        if (pieces[3].size() > 4)
            html = wrapWord(html, pieces[3], colourTag(0));
    }
    return html;
}

QString entryTable(LineTests& tests, const QString& gauche, const QString& droite)
{
    // A period is shown in bold in the left column, any other label in italics.
    const bool periode = tests.periode(gauche);
    return QStringLiteral("<table width=95%><td valign=top width=25%><font face='Arial' size=2>")
           + (periode ? QStringLiteral("<b>") : QStringLiteral("<i>")) + gauche
           + (periode ? QStringLiteral("</b>") : QStringLiteral("</i>"))
           + QStringLiteral("</font></td><td valign=top width=75%><font  face='Arial' size=2>")
           + droite + QStringLiteral("</font></td></table>") + kCrLf;
}

}

// Quotes are not escaped, so the result fits the text between tags, not the value of an attribute.
QString echapperHtml(QStringView texte)
{
    // The entities' room counted first, then the text written once into it.
    qsizetype taille = texte.size();
    // These additions must match the entities written below: "&" grows from 1 to 5 characters, "<"
    // and ">" from 1 to 4. Thus "a<b" needs 3 + 3 = 6. A new entity has to be added to both loops,
    // or the writing would run past the buffer or leave part of it unset.
    for (QChar c : texte) {
        const char16_t u = c.unicode();
        if (u == u'&')
            taille += 4;
        else if (u == u'<' || u == u'>')
            taille += 3;
    }
    if (taille == texte.size())
        return texte.toString();
    QString r(taille, Qt::Uninitialized);
    char16_t* o = reinterpret_cast<char16_t*>(r.data());
    const auto ecrire = [&o](QStringView e) {
        for (QChar c : e)
            *o++ = c.unicode();
    };
    for (QChar c : texte) {
        switch (c.unicode()) {
        case u'&': ecrire(u"&amp;"); break;
        case u'<': ecrire(u"&lt;"); break;
        case u'>': ecrire(u"&gt;"); break;
        default: *o++ = c.unicode();
        }
    }
    return r;
}

// Example: 255 becomes "0000FF", and swapping the outer pairs gives "FF0000", pure red. "&H80FF&"
// is read as 80FF, padded to "0080FF" and returned as "FF8000".
QString CouleurCVHtml(const QString& couleurCV)
{
    const QString t = trimmed(couleurCV);
    qint64 valeur = 0;
    if (t.startsWith(u"&H", Qt::CaseInsensitive)) {
        for (QChar c : QStringView(t).mid(2)) {
            const int d = QStringLiteral("0123456789ABCDEF").indexOf(c.toUpper());
            // Reading stops at the first character that is not a hexadecimal digit, such as a
            // closing "&".
            if (d < 0)
                break;
            valeur = valeur * 16 + d;
            if (valeur > 0xFFFFFFFFLL)
                break;
        }
    } else {
        const double v = leadingValue(t);
        // A negative or too large number becomes 0 (black), which also keeps the conversion to an
        // integer defined.
        valeur = v > 0 && v < 4294967296.0 ? qint64(v) : 0;
    }
    QString h = QString::number(valeur, 16).toUpper();
    // The three pairs cut out below need at least six digits.
    while (h.size() < 6)
        h.prepend(u'0');
    return h.right(2) + h.mid(2, 2) + h.left(2);
}

// Looks for the last date mark near the start of the line and cuts after it. "2001-2004 Vendeur"
// is scanned from the right, meets the "200" of 2004 first and gives "2001-2004;Vendeur". Without
// a mark it falls back on a digit, then on a year at the end of the line.
QString DecouperPeriode(const QString& ligne)
{
    static const QStringView marques[] = {u"200", u"\u2019hu", u"jou", u"sen",
                                          u"moi", u"201", u"199", u"198"};
    QString periode;
    QString reste;
    bool resteFixe = false;
    // i counts from 1, so a mark is sought only from the first 25 positions. A line of 3
    // characters or fewer gives a bound of 0 or less and skips the loop.
    const qsizetype n = std::min<qsizetype>(ligne.size() - 3, 25);
    bool trouve = false;
    // Going from right to left keeps a range whole: a scan from the left would stop at its first
    // year.
    for (qsizetype i = n; i >= 1 && !trouve; --i) {
        const QStringView tri = QStringView(ligne).mid(i - 1, 3);
        for (QStringView m : marques) {
            if (tri != m)
                continue;
            qsizetype j = i;
            if (leadingValue(QStringView(ligne).mid(j + 4).left(2)) > 0)
                j += 2;
            periode = trimmed(QStringView(ligne).left(j + 4));
            reste = trimmed(QStringView(ligne).mid(j + 3));
            resteFixe = true;
            trouve = true;
            break;
        }
    }
    if (!trouve) {
        // Without a mark, a line under 25 characters is taken as the period in full; a longer one
        // is cut after the last digit found in the scanned part.
        if (ligne.size() >= 25) {
            for (qsizetype i = n; i >= 1; --i) {
                // isDigit also accepts the digits of other scripts; only 0 to 9 are wanted here.
                if (!ligne[i - 1].isDigit() || ligne[i - 1].unicode() > 127)
                    continue;
                qsizetype j = i;
                // A bracket that closes after the digit stays with the period.
                if (j < ligne.size() && ligne[j] == u')')
                    j += 1;
                periode = trimmed(QStringView(ligne).left(j + 1));
                reste = trimmed(QStringView(ligne).mid(j + 1));
                resteFixe = true;
                break;
            }
        } else {
            periode = ligne;
        }
    }
    // Reached by a long line with neither mark nor digit near its start. "Baccalauréat série
    // scientifique 1975" gives the period "1975", and the rest is the whole line, year included.
    if (periode.isEmpty() && !resteFixe && ligne.size() > 21) {
        const double v = leadingValue(NormaliserMajuscules(QStringView(ligne).right(5)));
        if (v > 1950) {
            periode = numberText(v);
            reste = ligne;
        }
    }
    // With no period the result is ";" followed by the whole line, so no text is lost.
    if (periode.isEmpty())
        reste = ligne;
    return periode + u';' + reste;
}

namespace {

// Spaced-out headings joined, stray characters and doubled blanks or line ends dropped.
void normaliseCvText(QString& texte)
{
    replaceSpacedHeadings(texte, true);
    replaceAll(texte, u"Â", u"");
    // Drops the possessive so that a heading such as "Mes compétences" starts with its key word;
    // the very first line has no line end before it and keeps its own.
    replaceAll(texte, u"\r\nMes ", kCrLf);
    replaceAll(texte, u"\r\nMa ", kCrLf);
    replaceAll(texte, u"\r\nMon ", kCrLf);
    // Underscores become blanks before the doubled blanks are reduced, since they can create some.
    replaceAll(texte, u"_", u" ");
    replaceAll(texte, u"  ", u" ");
    replaceAll(texte, u"  ", u" ");
    replaceAll(texte, u"\r\n.", kCrLf);
    replaceAll(texte, u"\r\n ", kCrLf);
    replaceAll(texte, u"\r\n\r\n", kCrLf);
    // Repeated because removing a leading blank just above can bring a "." to the start of a line,
    // and dropping that "." can leave an empty line.
    replaceAll(texte, u"\r\n.", kCrLf);
    replaceAll(texte, u"\r\n\r\n", kCrLf);
}

// Page furniture and links: a line holding "¥", the character 19, "http" or " Page ". Each
// looked for by the vector searches, which pass over a line faster than one reading that
// tests every character for the four.
bool lignePage(QStringView l)
{
    return l.contains(QChar(u'¥')) || l.contains(QChar(19)) || holds(l, u"http") || holds(l, u" Page ");
}

// Lines that repeat, page furniture and links emptied; a label's value brought up to it; a
// year that starts a long line followed by a colon, as a period.
void cleanLines(QStringList& l, LineTests& tests, bool modele)
{
    const qsizetype u = l.size() - 1;
    // The flag is shared with the heading tests and may still be set from an earlier text; it is
    // set again only once a line "FORMATION" has been passed.
    setVLigneFormation(false);
    const int annee = Clock::today().year();
    for (qsizetype i = 0; i <= u; ++i) {
        const bool suivante = i < u;
        if (suivante && l[i + 1] == l[i])
            l[i + 1].clear();
        // A value that starts with the colon goes back to its label: "Langues" then ": anglais"
        // become "Langues :" and "anglais". A label that already had its colon ends in ": :",
        // which finalCleanUp reduces.
        if (suivante && l[i + 1].startsWith(u": ")) {
            l[i].append(u" :");
            l[i + 1].remove(0, 2);
        }
        // The label has no value when a heading follows it directly.
        if (suivante && l[i] == u"Période :" && tests.titre(l[i + 1], 0))
            l[i].clear();
        if (lignePage(l[i]) || (modele && i == 0 && tests.titre(l[i], 0)))
            l[i].clear();
        // In a run of headings each is emptied in favour of the next, so the last one, the nearest
        // to the text, remains.
        if (suivante && tests.titre(l[i], 0) && tests.titre(l[i + 1], 0))
            l[i].clear();
        QString& li = l[i];
        const auto annee0 = [&] {
            const double lv = leadingValue(li);
            return lv > 1970 && lv <= annee;
        };
        // Gives a long dated line the colon that makes splitEntry cut it: "2005 Responsable ..."
        // becomes "2005 : Responsable ...". Years are tried from the current one back over 20, and
        // the first found in the front half of the line is used.
        if (li.size() > 50 && (holds(li, u" 200") || holds(li, u" 201") || annee0())
            && !li.contains(u':')) {
            for (int y = annee; y >= annee - 20; --y) {
                const QString ys = QString::number(y);
                const qsizetype p = pos(li, ys);
                if (p > 0 && double(p) < double(li.size()) / 2.0) {
                    replaceAll(li, ys, ys + QStringLiteral(" :"));
                    break;
                }
            }
        }
        // A contact label alone on its line takes the next line as its value, and that line is
        // emptied so that it is not shown twice.
        if (suivante && li.endsWith(u':')) {
            const QString bas = lower(li);
            if (bas.startsWith(u"tel") || bas.startsWith(u"tél") || bas.startsWith(u"email")
                || bas.startsWith(u"e mail") || bas.startsWith(u"e-mail")) {
                li = li + u' ' + l[i + 1];
                l[i + 1].clear();
            }
        }
        // The upper case keeps the length.
        if (l[i].size() == 9 && upper(l[i]) == u"FORMATION")
            setVLigneFormation(true);
    }
}

// An entry (a period or a label) gathers the lines after it, up to the next entry or heading,
// into its right-hand column.
QString layoutEntry(LineTests& tests, QStringList& l, qsizetype i, qsizetype u, QString L)
{
    QString gauche;
    QString droite;
    splitEntry(tests, L, gauche, droite);
    // The first five lines gather nothing, so the lines at the head of the CV stay separate.
    if (i > 4) {
        for (qsizetype k = 1; k <= 25 && i + k < u; ++k) {
            QString M = l[i + k];
            // While the right column is empty, no test stops the gathering: the next line is taken
            // even if it looks like a heading or a period.
            if (!droite.isEmpty()
                && (EstLigneLibelle(M) || tests.titre(M, relativePosition(i + k, u))
                    || tests.periode(M)))
                break;
            if (M.size() > 3) {
                // Up to 10 characters, the right column is still seen as a beginning and the next
                // text is joined by " - "; beyond that each line goes on a line of its own.
                if (droite.size() > 10) {
                    const QString mt = trimmed(M);
                    if (EstLignePuce(mt))
                        M = kBullet + QStringLiteral(" &nbsp;&nbsp;&nbsp;&nbsp;")
                            + mt.mid(2);
                    droite += QStringLiteral("<br>") + M;
                } else {
                    if (EstLignePuce(M))
                        M.remove(0, 2);
                    // The end date of a range written on two lines: "Janvier 2003" then "Mars
                    // 2005" give "Janvier 2003 - Mars 2005" on the left.
                    if (tests.periode(M) && M.size() < 15)
                        gauche += QStringLiteral(" - ") + M;
                    else
                        droite += QStringLiteral(" - ") + M;
                }
                // Emptied so that the loop in layoutLines, which reaches this line later, does not
                // write it again.
                l[i + k].clear();
            }
            // The bare label "Période" gives way to its value, just gathered on the right, which
            // becomes the left column; the right one starts again for the lines that follow.
            if (k == 1 && gauche == u"Période") {
                gauche = QStringLiteral("<br><b>") + droite + QStringLiteral("</b>");
                droite = QStringLiteral("<br>");
            }
        }
    }
    droite = trimmed(droite);
    // Text gathered into an empty column begins with the " - " joint; once trimmed it is tested as
    // a bullet, whose two characters go.
    if (EstLignePuce(droite))
        droite.remove(0, 2);
    // A left part without any text beside it goes into the wide column.
    if (droite.isEmpty() && !gauche.isEmpty())
        std::swap(droite, gauche);
    return entryTable(tests, gauche, droite);
}

// Each line as HTML: headings in bold and ruled, entries in two columns in the view, periods
// as the settings' choice of layout asks.
QString layoutLines(QStringList& l, LineTests& tests, const QString& couleur, bool modele, bool modeVue,
                    qsizetype tailleTexte, const ContexteRenduCV& contexte)
{
    const qsizetype u = l.size() - 1;
    QString resultat;
    resultat.reserve(tailleTexte * 3);
    // Until the first heading, lines outside an entry use the full width; after it they are
    // aligned with the right column of the entries.
    bool avantTitre = true;
    const int choix = int(leadingValue(state().setting(keys::ChoixMEF)));
    // The search words marked in the lines, read once for a rendering.
    const QString& mots = contexte.motsEnGras;
    for (qsizetype i = 0; i <= u; ++i) {
        QString L = l[i];
        if (i < 8 && !modele && EstIntitulePoste(L))
            L = QStringLiteral("<b><font color=#") + couleur + u'>' + upper(L)
                + QStringLiteral("</font></b>");
        L = trimmed(L);
        bool entree = false;
        if (tests.titre(L, relativePosition(i, u))) {
            avantTitre = false;
            const qsizetype p = pos(L, u":");
            // A heading with its colon in the first two thirds holds a value too, which is moved
            // to the front of the next line. "Langues : anglais, allemand" has 27 characters and
            // its colon at 9, below 18, so "Langues " stays as the heading and the loop lays out
            // the rest on its next turn.
            if (i < u && p > 0 && double(p) < double(L.size()) / 1.5) {
                l[i + 1] = L.mid(p) + kCrLf + l[i + 1];
                L = L.left(p - 1);
            }
            if (!modele && !tests.titre(lineAt(l, i + 1), 0))
                L = QStringLiteral("<br><b>") + upper(L) + QStringLiteral("</b><hr>");
        } else {
            if (tests.periode(L) && !tests.titre(lineAt(l, i + 1), 0)) {
                entree = true;
                // Separates a dated line from what precedes it, except just after a heading: the
                // last 7 characters cover "<hr>" and the line end written after it.
                if (!holds(QStringView(resultat).right(7), u"<hr"))
                    resultat.append(u"<br>");
                if (EstLignePuce(L))
                    L.remove(0, 2);
            } else if (EstLignePuce(L) && !EstLigneLibelle(L)) {
                L = kBullet + QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;") + L.mid(2);
            }
            if (EstLigneLibelle(L))
                entree = true;
        }
        // Outside a merge into a template, the first four lines are not laid out as entries, even
        // with a date or a label.
        if (i < 4 && !modele)
            entree = false;

        if (modeVue && entree) {
            // The entry empties the lines it takes further down in l, so l must be the list this
            // loop is walking.
            L = layoutEntry(tests, l, i, u, L);
        } else if (modeVue && !avantTitre && L.size() > 3 && !L.contains(u'<')) {
            // A line with a "<" already has its markup, as a heading does, and is not put into a
            // column.
            L = QStringLiteral("<table width=95%><td valign=top width=25%></td><td valign=top "
                               "width=75%><font  face='Arial' size=2>")
                + L + QStringLiteral("</font></td></table>") + kCrLf;
        } else {
            // Choices 2 and 3 put a period in bold; choice 1 draws it in the CV colour above a
            // rule, in a template merge only.
            const bool periode = tests.periode(L);
            if (choix == 3 && periode)
                L = QStringLiteral("<b>") + L + QStringLiteral("</b>");
            if (choix == 1 && periode && modele)
                L = QStringLiteral("<table width=100%><tr><td style=\"BORDER-BOTTOM: #D0D0D0 "
                                   "1pt solid\"><b><font color=#")
                    + couleur + u'>' + L
                    + QStringLiteral("</font></b></td></tr></table><br>");
            if (choix == 2 && periode)
                L = QStringLiteral("<b>") + L + QStringLiteral("</b>");
        }
        // Marked after the layout, so that the heading and period tests above read the line
        // without the span.
        markLine(L, i, mots, contexte.couleurRecherche);
        l[i] = L;
        // Drops what is left of emptied lines and of lines of one or two characters.
        if (L.size() > 2) {
            resultat.append(L);
            // Tables and rules already break the line by themselves.
            if (!holds(L, u"<table") && !holds(L, u"<hr"))
                resultat.append(u"<br>");
            resultat.append(kCrLf);
        }
    }
    return resultat;
}

void finalCleanUp(QString& resultat, bool modeVue)
{
    replaceAll(resultat, u": :", u":");
    replaceAll(resultat, u": :", u":");
    if (resultat.startsWith(u"<br>"))
        resultat.remove(0, 4);
    replaceAll(resultat, u"dir=ltr><br>", u"dir=ltr>");
    replaceAll(resultat, u"Période :<br>", u"");
    replaceAll(resultat, u"<b> -", u"<b>");
    replaceAll(resultat, u">? ", u">");
    replaceAll(resultat, u"dir=ltr>\r\n<br>", u"dir=ltr>");
    // Outside the view the rule under a heading becomes a plain line break.
    if (!modeVue)
        replaceAll(resultat, u"<hr>", u"<br>");
}

}

QString FormaterCVHtml(const QString& texteRecu, bool modeVue, const ContexteRenduCV& contexte)
{
    LineTests tests;
    // A view shows the CV itself: the candidate window's template has no part in it.
    const bool modele = contexte.modele && !modeVue;
    QString couleur = QStringLiteral("0");
    if (modele || contexte.editeurModeles)
        couleur = CouleurCVHtml(state().setting(keys::CouleurCV));

    // A cover letter is shown as it stands, in italics.
    QString texte = texteRecu + kCrLf;
    // Tested on the text as received, before escaping changes it.
    if (EstLettreMotivation(texte)) {
        QString t = echapperHtml(texte);
        replaceAll(t, kCrLf, u"<br>");
        return QStringLiteral("<i>") + t + QStringLiteral("</i>");
    }
    // Must come before any markup is added: escaping later would show the tags as text.
    texte = echapperHtml(texte);

    normaliseCvText(texte);
    QStringList l = splitCopies(texte, kCrLf);
    cleanLines(l, tests, modele);
    QString resultat = layoutLines(l, tests, couleur, modele, modeVue, texte.size(), contexte);
    finalCleanUp(resultat, modeVue);
    // Comes last because wrapWord steps over finished tags, while a tag added earlier would change
    // the lengths and forms the line tests rely on.
    return colourSearchWords(resultat, contexte);
}

// Unlike the whole CV, every line that remains starts an entry with a table of its own, and
// headings written with spaced letters are dropped, not joined.
QString FormaterSectionHtml(const QString& texteRecu, bool modele)
{
    LineTests tests;
    QString texte = echapperHtml(texteRecu);
    replaceSpacedHeadings(texte, false);
    replaceAll(texte, u"Â", u"");
    // The second pass deals with the pairs and leading dots that the first one brings together.
    for (int passe = 0; passe < 2; ++passe) {
        replaceAll(texte, u"_", u" ");
        replaceAll(texte, u"  ", u" ");
        replaceAll(texte, u"  ", u" ");
        replaceAll(texte, u"\r\n.", kCrLf);
        replaceAll(texte, u"\r\n\r\n", kCrLf);
    }
    const QString couleur = CouleurCVHtml(state().setting(keys::CouleurCV));
    QStringList l = splitCopies(texte, kCrLf);
    const qsizetype u = l.size() - 1;
    QString resultat;
    QString dernier;

    auto junk = [&](qsizetype i) { return lignePage(l[i]) || (modele && i == 0 && tests.titre(l[i], 0)); };

    for (qsizetype i = 0; i <= u; ++i) {
        bool fini = false;
        // Passes over at most two unwanted lines in a turn, moving i itself; when that goes beyond
        // the last line, what has been built so far is the result.
        for (int saut = 0; saut < 2; ++saut) {
            if (!junk(i))
                break;
            l[i].clear();
            if (++i > u) {
                fini = true;
                break;
            }
        }
        if (fini)
            return resultat;
        // A text of one line is returned escaped, without a table.
        if (u == 0)
            return texte;
        QString L = trimmed(l[i]);
        if (L.isEmpty())
            continue;
        if (tests.periode(L)) {
            if (EstLignePuce(L))
                L.remove(0, 2);
        } else if (EstLignePuce(L) && !EstLigneLibelle(L)) {
            L = kBullet + QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;") + L.mid(2);
        }
        QString gauche;
        QString droite;
        splitEntry(tests, L, gauche, droite);
        for (qsizetype k = 1; k <= 20 && i + k < u; ++k) {
            QString M = l[i + k];
            // Here a period ends the entry even when the right column is still empty; a label or a
            // heading ends it only once there is text on the right.
            if (tests.periode(M))
                break;
            if (!droite.isEmpty()
                && (EstLigneLibelle(M) || tests.titre(M, relativePosition(i + k, u))))
                break;
            if (M.size() <= 3)
                continue;
            if (droite.size() > 10) {
                const QString mt = trimmed(M);
                if (EstLignePuce(mt))
                    M = kBullet + QStringLiteral(" &nbsp;&nbsp;&nbsp;&nbsp;") + mt.mid(2);
                droite += QStringLiteral("<br>") + M;
            } else {
                if (EstLignePuce(M))
                    M.remove(0, 2);
                droite += QStringLiteral(" - ") + M;
            }
            l[i + k].clear();
        }
        SearchForm forme;
        // A blank line closes the entry when its text holds something once normalised. The "<br>"
        // it adds also marks the end of the first line for the colouring below.
        if (!NormaliserMajuscules(droite, forme).isEmpty())
            droite = trimmed(droite) + QStringLiteral("<br>&nbsp;");
        // A left part of more than 60 characters is too long for the narrow column and becomes the
        // first line on the right.
        if (gauche.size() > 60) {
            droite = gauche + QStringLiteral("<br>") + droite;
            gauche.clear();
        }
        if (EstLignePuce(droite))
            droite.remove(0, 2);
        if (droite.isEmpty() && !gauche.isEmpty())
            std::swap(droite, gauche);
        if (!tests.periode(gauche)) {
            L = QStringLiteral("<table cellpadding=4 width=100%><tr><td valign=top width=25% >"
                               "<font face='Arial' size=2><i>")
                + gauche + QStringLiteral("</i></font></td>") + kCrLf
                + QStringLiteral("<td valign=top width=75%><font  face='Arial' size=2>") + droite
                + QStringLiteral("</font></td></tr></table>") + kCrLf;
        } else {
            const qsizetype p = pos(droite, u"<br>");
            // Beside a period, the first line of the text takes the CV colour if it has 7 to 148
            // characters: p is the position of the "<br>" counted from 1, so p = 8 means 7
            // characters before it.
            if (p > 7 && p < 150)
                droite = QStringLiteral("<font color=#") + couleur + QStringLiteral("><b>")
                         + droite.left(p - 1) + QStringLiteral("</b></font>") + droite.mid(p - 1);
            L = QStringLiteral("<table cellpadding=4 width=100%><tr><td valign=top width=25%>"
                               "<font face='Arial' size=2><b>")
                + gauche + QStringLiteral("</b></font></td>") + kCrLf
                + QStringLiteral("<td valign=top width=75% ><font  face='Arial' size=2>")
                + droite + QStringLiteral("</font></td></tr></table>") + kCrLf;
        }
        l[i] = L;
        // A table identical to the last one written is skipped, so an entry repeated in succession
        // appears once.
        if (L.size() > 2 && L != dernier) {
            resultat.append(L);
            dernier = L;
        }
    }
    if (resultat.startsWith(u"<br>"))
        resultat.remove(0, 4);
    replaceAll(resultat, u"dir=ltr><br>", u"dir=ltr>");
    replaceAll(resultat, u"dir=ltr>\r\n<br>", u"dir=ltr>");
    return trimmed(resultat);
}

}
