/*
 * Turns free text into a single upper-case string in which " RC " separates the items, then tells
 * what one such item holds. DecouperLignesContenu does the cutting in passes that depend on their
 * order: abbreviations first, then characters while the original case still shows, then
 * separators, labels and words. The Ligne... tests and their neighbours each take one line and
 * return a text, empty when the line does not qualify. They share no changing state; the company
 * test calls the address and postcode tests to rule their lines out.
 */
#include "documents/LignesContenu.h"

#include "cvanalysis/TexteCV.h"
#include "shared/TextForms.h"

#include <QStringList>

namespace orv {

using namespace cvtext;

namespace {


// One pass that does not look again at its own result: four blanks with "  " to " " leave two. The
// search first spares building two strings when there is nothing to replace.
void rep(QString& s, QStringView from, QStringView to)
{
    if (s.contains(from))
        s.replace(from.toString(), to.toString());
}

bool isCapital(QChar c)
{
    return c.unicode() >= u'A' && c.unicode() <= u'Z';
}
bool isSmall(QChar c)
{
    return c.unicode() >= u'a' && c.unicode() <= u'z';
}
// Only ASCII digits count, where QChar::isDigit would also take those of other scripts.
bool isDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

QString dashesAsBlanks(const QString& line)
{
    QString s = line;
    s.replace(QChar(u'-'), QChar(u' '));
    return s;
}

// Looks one character ahead, so the last character is never written; the caller's added word takes
// that loss. Small letters are tested on the original character, since the upper-cased copy no
// longer shows "GarnierDirecteur" as two words.
QString characterPass(const QString& text)
{
    QString out;
    out.reserve(text.size() + text.size() / 8);
    const qsizetype n = text.size();
    for (qsizetype k = 0; k + 1 < n; ++k) {
        const QChar c = text[k];
        const QChar C = upper(QStringView(text).sliced(k, 1)).front();
        const QChar next = text[k + 1];
        out.append(C);
        // A letter glued to a number ("TEL0123") starts a new line, unless it belongs to
        // an e-mail address.
        if (isCapital(C) && (isDigit(next) || next == u'+') && !QStringView(text).sliced(k, std::min<qsizetype>(10, n - k)).contains(u'@'))
            out.append(kCrLf);
        // Words glued by a page layout: "GarnierDirecteur".
        if (isSmall(c) && isCapital(next))
            out.append(kCrLf);
        // Phone groups written "01.42.33" become "01 42 33". The last character written is still
        // the dot, because neither break above applies to one.
        if (C == u'.' && isDigit(next))
            out.back() = u' ';
    }
    return out;
}

// Order matters: dots and dashes next to blanks or line ends become breaks first, and those left
// inside words are then spelled as letters to pass through NormaliserMajuscules.
// DecouperLignesContenu turns the three placeholders back into signs afterwards.
void separators(QString& s)
{
    rep(s, u"@", u"AROBAVP");
    rep(s, u":", u"\r\n");
    rep(s, u". ", u"\r\n");
    rep(s, u" . ", u"\r\n");
    rep(s, u" .", u"\r\n");
    rep(s, u"\r\n.", u"\r\n");
    rep(s, u".\r\n", u"\r\n");
    rep(s, u".\t", u"\r\n");
    rep(s, u" - ", u"\r\n");
    rep(s, u".", u"POINTVP");
    rep(s, u"-", u"TIRETVP");
    rep(s, u"\r", u"\r\n");
    rep(s, u"\n", u"\r\n");
    rep(s, u"\t", u"\r\n");
    rep(s, u"\r\n\r\n", u"\r\n");
    rep(s, u"\r\n\r\n", u"\r\n");
    rep(s, u"\r\n", u" RC ");
    rep(s, u"  ", u" ");
}

void labels(QString& s)
{
    static const QStringList list = [] {
        // The underscore holds a two-word label together through the split. "FORME JURIDIQUE" must
        // come before "FORME", or "JURIDIQUE" would stay behind in the text.
        QStringList l = QStringLiteral("TELEPHONE DENOMINATION REPRESENTANT SIEGE_SOCIAL FORME_JURIDIQUE FORME "
                                       "SIGLE NOM_COMMERCIALE ADDRESS ADMIN-C E-MAIL COUNTRY")
                            .split(u' ');
        for (QString& label : l)
            label.replace(u'_', u' ');
        return l;
    }();
    for (const QString& label : list)
        rep(s, label, u" RC ");
    // A building belongs to the address before it, so the break in front of it is taken out.
    rep(s, u" RC BAT", u" BAT");
    rep(s, u"  ", u" ");
    for (int k = 0; k < 3; ++k)
        rep(s, u" RC RC ", u" RC ");
}

// Starts a new line at a number that follows a word: "12 RUE DU BAC 75007 PARIS" gets "RC" before
// "75007". Later groups of a phone number stay together because the word before them is a number,
// and a number that ends its line stays with its word. The last word is read only as a neighbour
// and is not written.
QString wordPass(const QString& s)
{
    const QStringList w = s.split(u' ');
    QString out = w[0] + u' ';
    for (qsizetype k = 1; k + 1 < w.size(); ++k) {
        const QString& before = w[k - 1];
        if (EstChiffres(w[k]) && w[k + 1] != u"RC" && !EstChiffres(before) && before.size() > 2
            && before != u"RN" && before != u"CEDEX" && before != u"BP")
            out += QStringLiteral("RC ");
        out += w[k] + u' ';
    }
    return out;
}

}

QString DecouperLignesContenu(const QString& texte)
{
    if (texte.isEmpty())
        return QString();
    QString s = texte;
    rep(s, u"(at)", u"@");
    // A sentinel: characterPass drops its last letter and wordPass drops what is left of it, so
    // the real end of the text is kept.
    s += QStringLiteral(" rien");
    // Abbreviations lose their dots before separators would take ". " for the end of a sentence
    // and cut "Av. Foch" in two.
    rep(s, u"Bât.", u"BAT ");
    rep(s, u"Av.", u"Av");
    rep(s, u"av.", u"av");
    rep(s, u"[arobase]", u"@");
    rep(s, u"PDG", u"PDG\r\n");
    rep(s, u"S.A.S.", u"SAS");
    rep(s, u"B.P.", u"BP ");
    // With the blank, "RN20" is no longer a letter glued to a number, which characterPass would
    // break.
    rep(s, u" RN", u" RN ");

    s = characterPass(s);
    separators(s);
    s = NormaliserMajuscules(s);

    rep(s, u"TIRETVP", u"-");
    rep(s, u" .", u"");
    rep(s, u"POINTVP", u".");
    rep(s, u"AROBAVP", u"@");
    rep(s, u" RC RC ", u" RC ");
    rep(s, u"EMAIL", u"EMAIL ");

    labels(s);
    return wordPass(s);
}

bool EstChiffres(QStringView texte)
{
    if (texte.isEmpty())
        return false;
    for (const QChar c : texte)
        if (!isDigit(c) && c != u'+')
            return false;
    return true;
}

bool EstMotDeVoie(QStringView mot)
{
    static const QString list = QStringLiteral(
        " RUE AVENUE QUAI ZA ZAC ZI AV R RTE CHEM SQ IMP PARC BOULEVARD SQUARE BD BLV BVD BV BAT ALLEE "
        "ESPLANADE PLACE BP ROUTE TSA CHEMIN LOT RN ALL COURS IMPASSE ");
    const QString form = NormaliserMajuscules(mot);
    if (form.isEmpty() || form.contains(u' '))
        return false;
    // The blanks around the word make it match whole entries only. A form with a blank inside was
    // refused above because two neighbouring entries would match as one.
    return list.contains(u' ' + form + u' ');
}

QString LigneAdresse(const QString& ligne)
{
    const QStringList w = splitBlanks(ligne);
    if (w.size() < 3)
        return QString();
    if (EstMotDeVoie(w[0]) || (leadingValue(w[0]) > 0 && EstMotDeVoie(w[1])))
        return ligne;
    return QString();
}

QString LigneCodePostalVille(const QString& ligne)
{
    const QStringList w = splitBlanks(ligne);
    if (w.size() < 2 || ligne.size() >= 35)
        return QString();
    // Either a number of four digits or more, or a postcode split after the department, as in "75
    // 008 PARIS".
    if (leadingValue(w[0]) > 999
        || (w[0].size() == 2 && leadingValue(w[0]) > 0 && w[1].size() == 3 && leadingValue(w[1]) > 0))
        return ligne;
    return QString();
}

QString LigneRaisonSociale(const QString& ligne)
{
    if (!LigneCodePostalVille(ligne).isEmpty() || !LigneAdresse(ligne).isEmpty())
        return QString();
    if (ligne.contains(u"WWW") || ligne.size() < 3 || ligne.size() > 49)
        return QString();
    const QString up = upper(ligne);
    for (const char16_t* word : {u"HORAIRES", u"AFFICHE", u"ITINERAIRE", u"ECONOMIQUE", u"LISTE", u"DETAIL"})
        if (up.contains(QStringView(word)))
            return QString();
    if (lower(ligne).contains(u"itinéraire"))
        return QString();
    // Directories number their entries: "1 ACME", "12 ACME".
    QString t = NormaliserMajuscules(ligne);
    // A blank at index 1 means a one-digit number, at index 2 a two-digit one; longer numbers
    // stay, as they may belong to the name.
    if (leadingValue(t) > 0 && t.indexOf(u' ') == 1)
        t.remove(0, 2);
    if (leadingValue(t) > 0 && t.indexOf(u' ') == 2)
        t.remove(0, 3);
    return t;
}

QString LigneNomPersonne(const QString& ligne)
{
    const QString s = dashesAsBlanks(ligne);
    const QStringList w = splitBlanks(s);
    if (w.size() < 2)
        return QString();
    // The second test finds a first name placed just before the last word, as in "M JEAN DUPONT",
    // and only in short lines.
    if (EstPrenom(w[0]) || (s.size() < 25 && EstPrenom(w[w.size() - 2])))
        return NomPropre(s);
    return QString();
}

QString LigneFonction(const QString& ligne)
{
    const QString s = dashesAsBlanks(ligne);
    const QStringList w = splitBlanks(s);
    if (w.size() >= 2 && EstIntitulePoste(w[0]))
        return NomPropre(s);
    return QString();
}

QString TelephoneDeLigne(const QString& ligne)
{
    QString s = dashesAsBlanks(ligne);
    const qsizetype fax = s.indexOf(u"FAX");
    if (fax >= 0 && fax < 10)
        return QString();
    // Longer labels come before those they contain: removing "TEL" first would leave "EPHONE" from
    // "TELEPHONE".
    for (const char16_t* label : {u"TELEPHONE", u"TEL", u"PHONE", u"CEL", u"MOBILE", u"MOB", u"PORTABLE"})
        s.remove(QString::fromUtf16(label));
    s = trimmed(s);
    const QStringList w = splitBlanks(s);
    if (w.size() < 4)
        return QString();
    // The first four groups must be numbers; "+33" passes because EstChiffres accepts the plus
    // sign.
    for (int k = 0; k < 4; ++k)
        if (!EstChiffres(w[k]))
            return QString();
    if (s.size() <= 15)
        return s.remove(QStringLiteral("RIEN"));
    // The number ends at the first letter (or sign after "9") from the tenth character on.
    for (qsizetype p = 9; p < s.size(); ++p) {
        if (s[p] != u' ' && s[p].unicode() > u'9')
            return trimmed(QStringView(s).first(p));
    }
    return trimmed(s);
}

QString EmailDeLigne(const QString& ligne)
{
    const QStringList w = splitBlanks(ligne);
    // Searched from the end, so the last address of the line wins.
    for (qsizetype k = w.size() - 1; k >= 0; --k)
        if (w[k].contains(u'@') && w[k].contains(u'.'))
            return lower(w[k]);
    return QString();
}

QString SiteWebDeLigne(const QString& ligne)
{
    const qsizetype at = ligne.indexOf(u"WWW");
    if (at < 0)
        return QString();
    const qsizetype blank = ligne.indexOf(u' ', at);
    return lower(QStringView(ligne).sliced(at, (blank < 0 ? ligne.size() : blank) - at));
}

}
