#include "cvanalysis/IdentiteCV.h"

#include "cvanalysis/AnalyseIdentite.h"
#include "cvanalysis/EmailIntitule.h"
#include "cvanalysis/LignesCV.h"
#include "cvanalysis/MotsIdentite.h"
#include "cvanalysis/NormaliserTermes.h"
#include "shared/Clock.h"
#include "shared/HtmlText.h"
#include "shared/TextForms.h"

#include <QRegularExpression>
#include <QVarLengthArray>

#include <array>
#include <deque>

// The identity parser's pipeline: the steps over the whole text, the line and word loops that
// each family of fields joins, and the record at the end.
namespace orv::identitecv {

using namespace cvtext;

namespace {

bool blancSeparateur(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\u00A0' || c == u'\u202F' || c == u'\u2009';
}

bool signeSeparateur(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'|' || (u >= 0xB7 && (u == 0xB7 || u == 0x2013 || u == 0x2014 || u == 0x2022));
}

}

// Five digits, a blank and a letter: a French postcode and its town, perhaps behind the
// country's letters ("F-78000 Versailles").
static bool codePostalEtVille(QStringView t)
{
    if (t.startsWith(u"F-"))
        t = t.sliced(2);
    else if (t.startsWith(u"FR-"))
        t = t.sliced(3);
    if (t.size() < 7 || t[5] != u' ' || !t[6].isLetter())
        return false;
    return std::all_of(t.begin(), t.begin() + 5, [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// A contact block written on one line ("118 chemin des Vignes – 69003 Lyon – 06 68 42 68 46")
// holds several items that the line steps expect one to a line. A separator is a run of
// blanks holding a tab, or a dash, bar, middle dot or bullet with blanks on both sides; a
// line holding two or more of them between words is cut there. A single separator ("2012 –
// 2025") or a hyphen inside a word ("Boulogne-Billancourt") cuts nothing, unless a postcode
// and its town follow it ("94 place du Marché – 85000 La Roche-sur-Yon", a CV class's footer).
// The text comes back shared, without a copy, when no line is cut.
QString lignesDesSeparateurs(const QString& texte)
{
    const qsizetype n = texte.size();
    const QChar* t = texte.constData();
    auto membre = [&](qsizetype i) { return blancSeparateur(t[i]) || signeSeparateur(t[i]); };
    QString r;
    qsizetype copie = 0;  // texte[0, copie) is in r
    QVarLengthArray<std::pair<qsizetype, qsizetype>, 8> coupes;
    qsizetype debut = 0;  // start of the current line
    for (qsizetype i = 0; i <= n; ++i) {
        if (i == n || t[i] == u'\n' || t[i] == u'\r') {
            if (coupes.size() >= 2 || (coupes.size() == 1 && codePostalEtVille(QStringView(texte).sliced(coupes[0].second, i - coupes[0].second)))) {
                if (r.isEmpty())
                    r.reserve(n + 2 * coupes.size() + 16);
                for (const auto& [a, b] : coupes) {
                    r.append(QStringView(texte).sliced(copie, a - copie));
                    r.append(CRLF);
                    copie = b;
                }
            }
            coupes.clear();
            debut = i + 1;
            continue;
        }
        // Most characters are neither a tab nor a separating sign: one test passes them.
        if (t[i] != u'\t' && !signeSeparateur(t[i]))
            continue;
        qsizetype a = i;
        while (a > debut && membre(a - 1))
            --a;
        qsizetype b = i;
        bool tab = false;
        while (b < n && t[b] != u'\n' && t[b] != u'\r' && membre(b)) {
            tab = tab || t[b] == u'\t';
            ++b;
        }
        const bool separateur = tab || (!signeSeparateur(t[a]) && !signeSeparateur(t[b - 1]));
        const bool entreMots = a > debut && b < n && t[b] != u'\n' && t[b] != u'\r';
        if (separateur && entreMots && (coupes.isEmpty() || coupes.back().second <= a))
            coupes.append({a, b});
        i = b - 1;
    }
    if (copie == 0)
        return texte;
    r.append(QStringView(texte).sliced(copie));
    return r;
}

// The country code of a phone number written from abroad: "+33", "0033", "+262".
static bool indicatifPays(QStringView mot)
{
    qsizetype debut = mot.startsWith(u'+') ? 1 : mot.startsWith(u"00") ? 2 : -1;
    if (debut < 0 || mot.size() - debut < 1 || mot.size() - debut > 3)
        return false;
    return std::all_of(mot.begin() + debut, mot.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Phone numbers written with brackets, as French CVs do: "+33 (0)6 12 34 56 78" and "+33 (0) 6 …"
// hold the trunk zero one dials only inside France, which the international number drops
// ("+33 6 12 34 56 78"); "(+33) 6 …" brackets its country code. Both are numbers one can dial
// once the brackets go. A "(0)" that follows no country code is the number's own first digit.
static void zeroDeTroncEntreParentheses(QString& t)
{
    for (qsizetype at = t.indexOf(u'('); at >= 0 && at < t.size(); at = t.indexOf(u'(', at + 1)) {
        const QStringView reste = QStringView(t).sliced(at);
        if (reste.startsWith(u"(0)")) {
            qsizetype fin = at;
            while (fin > 0 && t[fin - 1] == u' ')
                --fin;
            qsizetype debut = fin;
            while (debut > 0 && t[debut - 1] != u' ' && t[debut - 1] != u'\n' && t[debut - 1] != u'(')
                --debut;
            const bool apresIndicatif = indicatifPays(QStringView(t).sliced(debut, fin - debut));
            const qsizetype n = reste.startsWith(u"(0) ") ? 4 : 3;
            t.replace(at, n, apresIndicatif ? QStringLiteral(" ") : QStringLiteral("0"));
            continue;
        }
        // "(+33)": the country code without its brackets.
        const qsizetype ferme = t.indexOf(u')', at + 1);
        if (ferme > at + 2 && indicatifPays(QStringView(t).sliced(at + 1, ferme - at - 1))) {
            t[at] = u' ';
            t[ferme] = u' ';
        }
    }
}

// Whether the two halves of a name a line's end cut ("COR-" / "DIER") are one word that the
// cut broke, not a compound name: an e-mail address of the text, or the text itself
// elsewhere, writes them as one word ("cordier@…", "Cordier") and never with their hyphen.
// Without a word of either, and for two first names, the hyphen is a compound's ("DUBOIS-" /
// "LAMBERT", "JEAN-" / "MARC").
static bool couperDansLeMot(const QString& texte, QStringView avant, QStringView apres)
{
    // Capitals without accents, hyphens kept (the search form reads a hyphen as a blank).
    const auto forme = [](QStringView t) {
        QString r;
        for (const QChar c : t.toString().normalized(QString::NormalizationForm_D)) {
            const QChar u = c.toUpper();
            if ((u >= u'A' && u <= u'Z') || u == u'-')
                r += u;
        }
        return r;
    };
    const QString mot = forme(avant) + forme(apres);
    const QString compose = forme(avant) + u'-' + forme(apres);
    // Two first names ("JEAN-" / "MARC") are a compound first name, however the address runs
    // them together.
    if (mot.size() < 4 || (EstPrenom(avant) && EstPrenom(apres)))
        return false;
    static const QRegularExpression adresse(QStringLiteral("([A-Za-z0-9._-]+)@[A-Za-z0-9-]+\\."));
    bool seul = false;
    for (auto it = adresse.globalMatch(texte); it.hasNext();) {
        // The address's parts run together, but for their own hyphens.
        const QString local = forme(it.next().capturedView(1));
        if (local.contains(compose))
            return false;
        seul = seul || local.contains(mot);
    }
    if (seul)
        return true;
    // The text elsewhere: the word whole, in any case, with blanks around it.
    const QString normal = QLatin1Char(' ') + NormaliserMajuscules(texte) + QLatin1Char(' ');
    return normal.contains(QLatin1Char(' ') + mot + QLatin1Char(' '));
}

// "F-49000 Angers", "FR-75008 Paris": the country's letters before a French postcode, written
// for mail from abroad, are no part of the postal line.
static void paysAvantCodePostal(QString& t)
{
    for (qsizetype at = t.indexOf(u'-'); at >= 0; at = t.indexOf(u'-', at + 1)) {
        qsizetype debut = at;
        while (debut > 0 && t[debut - 1].isUpper())
            --debut;
        const QStringView pays = QStringView(t).sliced(debut, at - debut);
        if ((pays != u"F" && pays != u"FR") || (debut > 0 && t[debut - 1].isLetterOrNumber()))
            continue;
        const QStringView suite = QStringView(t).sliced(at + 1);
        if (suite.size() < 6 || !std::all_of(suite.begin(), suite.begin() + 5, [](QChar c) { return c >= u'0' && c <= u'9'; })
            || suite[5].isDigit())
            continue;
        t.remove(debut, at + 1 - debut);
        at = debut;
    }
}

// A compound name that a narrow column cut at its hyphen ("Yannick DUBOIS-" / "LAMBERT"):
// a short line ending in a letter and a hyphen, and a next line opening with a capital
// letter, are one line, the hyphen kept; a name that TeX's hyphenation cut inside the word
// ("Margaux COR-" / "DIER", the address "margaux.cordier@…") is one word again, without it. A
// word cut elsewhere than in a name goes on in small letters, and the document reader joins
// it already.
static QString nomsCoupesAuTrait(const QString& texte)
{
    if (!holds(texte, u"-\r\n"))
        return texte;
    QStringList lignes = texte.split(CRLF);
    bool joint = false;
    for (qsizetype k = 0; k + 1 < lignes.size(); ++k) {
        const QString& l = lignes[k];
        const QString suivante = trimmed(lignes[k + 1]);
        if (l.size() < 3 || !l.endsWith(u'-') || !l[l.size() - 2].isLetter() || suivante.isEmpty()
            || !suivante[0].isUpper() || splitBlanks(l).size() > 4)
            continue;
        const QString premier = splitBlanks(suivante).value(0);
        if (!std::all_of(premier.begin(), premier.end(), [](QChar c) { return c.isLetter(); })
            || !EstMotNom(premier))
            continue;
        const QStringList avant = splitBlanks(l.chopped(1));
        if (!avant.isEmpty() && couperDansLeMot(texte, avant.last(), premier))
            lignes[k].chop(1);
        lignes[k] += suivante;
        lignes.removeAt(k + 1);
        joint = true;
    }
    return joint ? lignes.join(CRLF) : texte;
}

// The last word of a line that may be an address's name part cut before or after its "@":
// small letters or digits at both ends, dots, hyphens and underscores between, one "@" at
// most after it. Every line's last word is tested, and the expression's engine costs more
// than the word; a word holding a line feed, where the expression's end may stand before it,
// is left to the expression.
static bool finAvantArobase(QStringView w)
{
    static const QRegularExpression forme(QStringLiteral("^[a-z0-9][a-z0-9._-]*[a-z0-9]@?$"));
    if (std::find(w.begin(), w.end(), u'\n') != w.end())
        return forme.match(w).hasMatch();
    if (w.endsWith(u'@'))
        w.chop(1);
    const auto bout = [](QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'); };
    if (w.size() < 2 || !bout(w.front()) || !bout(w.back()))
        return false;
    return std::all_of(w.begin() + 1, w.end() - 1,
                       [&](QChar c) { return bout(c) || c == u'.' || c == u'_' || c == u'-'; });
}

// An e-mail address that a narrow column wrapped: after its "@" ("sarah.martin@" /
// "exemple.fr"), inside its name part ("pierre-louis.royer-delor" / "me@courriel.fr") or
// inside its domain ("…@e" / "xemple.com"). The two pieces are one word again.
static QString adressesCoupees(const QString& texte)
{
    if (!texte.contains(u'@'))
        return texte;
    static const QRegularExpression suiteDomaine(QStringLiteral("^[a-z0-9][a-z0-9-]*(\\.[a-z0-9-]+)*\\.[a-z]{2,}\\b"));
    static const QRegularExpression suiteArobase(QStringLiteral("^[a-z0-9._-]*@[a-z0-9-]+\\."));
    static const QStringView etiquettes[] = {u"email", u"e-mail", u"mail", u"courriel", u"mel"};
    static const QRegularExpression finDomaine(QStringLiteral("^\\.?[a-z][a-z.-]*$"));
    static const QRegularExpression domaineComplet(QStringLiteral("@[a-z0-9-]+(\\.[a-z0-9-]+)*\\.(fr|com|net|org|eu|be|ch|uk|de|es|it|info|biz|io|co)$"));
    // The lines are views of the text; a line made of two lives in `joints`, whose
    // elements stay in place as it grows. The text is written again only when a line joined.
    QList<QStringView> lignes = splitViews(texte, CRLF);
    std::deque<QString> joints;
    const auto accoler = [](QStringView a, QStringView b) {
        QString r;
        r.reserve(a.size() + b.size());
        r.append(a);
        r.append(b);
        return r;
    };
    bool joint = false;
    for (qsizetype k = 0; k + 1 < lignes.size(); ++k) {
        // The last word of the line (an icon or a label may stand before it).
        const QStringView ligne = lignes[k];
        const qsizetype blanc = ligne.lastIndexOf(u' ');
        const QStringView fin = ligne.sliced(blanc + 1);
        if (std::find(fin.begin(), fin.end(), u'@') != fin.end() && !fin.endsWith(u'@')) {
            // Cut inside its domain ("…@e" / "xemple.com", "….co" / "m", "…@exemple" / ".fr"): a
            // line of one word of small letters that gives the domain its suffix, or the last
            // letter of one.
            const QStringView suite = lignes[k + 1].trimmed();
            const bool complet = domaineComplet.match(fin).hasMatch();
            if (finDomaine.match(suite).hasMatch() && domaineComplet.match(accoler(fin, suite)).hasMatch()
                && (!complet || (suite.size() <= 2 && !suite.contains(u'.')))) {
                joints.push_back(accoler(ligne, suite));
                lignes[k] = joints.back();
                lignes.removeAt(k + 1);
                joint = true;
            }
            continue;
        }
        // The reading order may set the label letter a CV class writes before the address
        // ("E") just after the address's first piece ("floE" / "rian_gauthier@gmail.com"):
        // the letter is no part of it.
        if (fin.size() >= 3 && (fin.back() == u'E' || fin.back() == u'M') && finAvantArobase(fin.first(fin.size() - 1))
            && suiteArobase.match(lignes[k + 1].trimmed()).hasMatch()) {
            joints.push_back(accoler(ligne.first(ligne.size() - 1), lignes[k + 1].trimmed()));
            lignes[k] = joints.back();
            lignes.removeAt(k + 1);
            joint = true;
            continue;
        }
        if (!finAvantArobase(fin)
            || std::find(std::begin(etiquettes), std::end(etiquettes), fin) != std::end(etiquettes))
            continue;
        const QStringView suivante = lignes[k + 1].trimmed();
        const bool apres = fin.endsWith(u'@') && suiteDomaine.match(suivante).hasMatch();
        // A name part holds letters and its own separators ("royer-delor"), never a phone's
        // last group ("… 13 80" over "melissa.vidal@…").
        const bool nomDAdresse = std::any_of(fin.begin(), fin.end(), [](QChar c) { return c.isLetter(); })
                                 && (fin.contains(u'.') || fin.contains(u'-') || fin.contains(u'_'));
        const bool avant = !fin.endsWith(u'@') && nomDAdresse && suiteArobase.match(suivante).hasMatch();
        if (!apres && !avant)
            continue;
        joints.push_back(accoler(ligne, suivante));
        lignes[k] = joints.back();
        lignes.removeAt(k + 1);
        joint = true;
    }
    if (!joint)
        return texte;
    QString r;
    r.reserve(texte.size());
    for (qsizetype k = 0; k < lignes.size(); ++k) {
        if (k > 0)
            r.append(CRLF);
        r.append(lignes[k]);
    }
    return r;
}

// A family status a narrow column wrapped after its number ("Célibataire, 2" / "enfants à
// charge"): the count and its word are one line again, as the status is read from them.
static QString enfantsCoupes(const QString& texte)
{
    static const QRegularExpression coupe(QStringLiteral("( [1-9]),?\\r\\n((enfant|child)[a-z]*)"),
                                          QRegularExpression::CaseInsensitiveOption);
    // The library's search without case folds every character of the text; this one looks
    // for the rarest letter of the word first.
    if (pos(texte, u"nfant", 1, Qt::CaseInsensitive) == 0 && pos(texte, u"child", 1, Qt::CaseInsensitive) == 0)
        return texte;
    QString r = texte;
    r.replace(coupe, QStringLiteral("\\1 \\2"));
    return r;
}

// A surname a narrow column cut inside the word, without a hyphen: a line break the writer
// forced to fit the column ("Claire MAR" / "TINEAU"), or a writer that breaks a word wider
// than its column ("Jean-Luc BRUN" / "ET-LECOMTE"). A short line ending with a word in
// capitals and a next line of one word in capitals are one when an e-mail address of the
// text writes the two halves as one of its parts; without that, the next line may be a
// title in capitals ("Paul DURAND" / "COMPTABLE"), or the surname under a first name in
// capitals ("MARIE-PIERRE" / "GUILLOT", whose address is "marie-pierre.guillot").
QString AnalyseIdentite::nomsCoupesDansLeMot(const QString& texte)
{
    if (!texte.contains(u'@'))
        return texte;
    const auto enCapitales = [](QStringView w) {
        return w.size() >= 2 && w[0].isLetter()
               && std::all_of(w.begin(), w.end(), [](QChar c) { return (c.isLetter() && c.isUpper()) || c == u'-'; });
    };
    // The name stands in the head of the text. Its lines are looked at first, without a copy:
    // most texts hold no line ending in capitals over a word in capitals, and their addresses
    // are then never read.
    constexpr qsizetype kLignesEnTete = 40;
    QVarLengthArray<QStringView, kLignesEnTete + 1> tete;
    for (qsizetype debut = 0;;) {
        const qsizetype fin = indexOf(texte, CRLF, debut);
        tete.append(QStringView(texte).sliced(debut, (fin < 0 ? texte.size() : fin) - debut));
        if (fin < 0 || tete.size() > kLignesEnTete)
            break;
        debut = fin + CRLF.size();
    }
    const auto candidate = [&](qsizetype k) {
        const QStringView ligne = trimBlanks(tete[k]);
        const qsizetype blanc = ligne.lastIndexOf(u' ');
        return ligne.count(u' ') <= 3 && enCapitales(ligne.sliced(blanc + 1)) && enCapitales(trimBlanks(tete[k + 1]));
    };
    bool aucune = true;
    for (qsizetype k = 0; k + 1 < tete.size() && k < kLignesEnTete && aucune; ++k)
        aucune = !candidate(k);
    if (aucune)
        return texte;
    const auto lettres = [](QStringView t) { return lettresDuNom(t); };
    // The parts of the addresses' names ("jean-luc.brunet-lecomte": "JEANLUC", "BRUNETLECOMTE"):
    // the halves make one of them, not a first name and a surname run together.
    static const QRegularExpression adresse(QStringLiteral("([A-Za-z0-9._-]+)@[A-Za-z0-9-]+\\."));
    QStringList parties;
    for (auto it = adresse.globalMatch(texte); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        for (QStringView partie : m.capturedView(1).tokenize(u'.'))
            for (QStringView morceau : partie.tokenize(u'_', Qt::SkipEmptyParts))
                parties << lettres(morceau);
    }
    if (parties.isEmpty())
        return texte;
    QStringList lignes = texte.split(CRLF);
    bool joint = false;
    for (qsizetype k = 0; k + 1 < lignes.size() && k < kLignesEnTete; ++k) {
        const QStringList mots = splitBlanks(lignes[k]);
        const QString suite = trimmed(lignes[k + 1]);
        if (mots.isEmpty() || mots.size() > 4 || !enCapitales(mots.last()) || !enCapitales(suite))
            continue;
        const QString ensemble = lettres(mots.last() + suite);
        if (ensemble.size() < 5 || !parties.contains(ensemble))
            continue;
        // A particle the line's end parted from its surname ("Nicolas LE" / "GOFF") keeps its blank.
        lignes[k] = trimmed(lignes[k]) + (particuleNom(mots.last()) ? QStringLiteral(" ") : QString()) + suite;
        lignes.removeAt(k + 1);
        joint = true;
    }
    return joint ? lignes.join(CRLF) : texte;
}

AnalyseIdentite::AnalyseIdentite(const QString& texteLu, const YieldFn& yield,
                                 const std::optional<QString>& fichierAffiche)
    : yield_(yield), fichierAffiche_(fichierAffiche), annee_(currentYear())
{
    const QString texte = enfantsCoupes(nomsCoupesDansLeMot(adressesCoupees(nomsCoupesAuTrait(texteLu))));
    // A "|" would shift every field of the record; it is a blank for the parser, once
    // it has cut a one-line contact block into its items.
    source_ = texte;
    source_.replace(QLatin1Char('|'), QLatin1Char(' '));
    sourceMin_ = lower(source_);
    travail_ = lignesDesSeparateurs(texte);
    if (travail_.isSharedWith(texte))
        travail_ = source_;
    else
        travail_.replace(QLatin1Char('|'), QLatin1Char(' '));
}

QString AnalyseIdentite::executer()
{
    step([&] { demarrer(); });
    etiquettes();
    indiceNom();
    versEtiquettesNom();
    if (!holds(QString(QLatin1Char(' ') + lower(left(travail_, 100))), u"prénom")
        && !holds(QString(QLatin1Char(' ') + lower(left(travail_, 100))), u"name "))
        nomsEnTete();
    if (f(C::Nom).isEmpty() && f(C::Prenom).isEmpty())
        step([&] { nomsEtiquetesVirgule(); });
    texteNormalise();
    situationPersonnelle();
    listeLignes();
    boucleLignes();
    replisNom();
    step([&] { nomDeLAdresse(); });
    boucleMots();
    step([&] {
        if (f(C::DateNaissance).isEmpty())
            f(C::DateNaissance) = QStringLiteral("01/01/") + numberText(anneeMin_ - 20);
    });
    nettoyageAdresse();
    numeros();
    step([&] { traitDuNom(); });
    step([&] { ordreDuNom(); });
    step([&] { nomCommeEcrit(); });
    verificationNom();
    step([&] {
        if (f(C::DateModification).isEmpty())
            f(C::DateModification) = shortDateText(Clock::today().addDays(-365));
    });
    sexe();
    accentsPrenom();
    return assembler();
}

void AnalyseIdentite::demarrer()
{
    email_ = ExtraireEmail(travail_);
    f(C::Email) = email_;
}

void AnalyseIdentite::etiquettes()
{
    // The four English labels all hold "name", and what replaces them does not: a text without
    // it is searched once instead of four times.
    if (pos(travail_, u"name", 1, Qt::CaseInsensitive) > 0) {
        step([&] { replaceAll(travail_, u"\r\nname ", u"\r\nNom ", Qt::CaseInsensitive); });
        step([&] { replaceAll(travail_, u"\r\nname\r\n", u"\r\nNom ", Qt::CaseInsensitive); });
        step([&] {
            replaceAll(travail_, u"\r\nsurname\r\n", u"\r\nPrénom ", Qt::CaseInsensitive);
        });
        step([&] { replaceAll(travail_, u"\r\nsurname ", u"\r\nPrénom ", Qt::CaseInsensitive); });
    }
    step([&] {
        if (holds(travail_, u"circ;"))
            travail_ = DecoderEntites(travail_);
    });
}

void AnalyseIdentite::indiceNom()
{
    step([&] {
        const qsizetype a = pos(email_, u"@");
        if (a > 0)
            indice_ = NormaliserMajuscules(left(email_, a));
    });
    step([&] {
        if (!EstEmail(email_))
            f(C::Email).clear();
    });
    step([&] {
        if (!fichierAffiche_ || indice_.size() > 14)
            return;
        const QString& fichier = *fichierAffiche_;
        if (fichier.size() > 4 && !holds(indice_, u"EUR") && !holds(indice_, u"ISTE"))
            indice_ = NormaliserMajuscules(left(fichier, fichier.size() - 4));
        replaceAll(indice_, u"CV", u"");
        replaceAll(indice_, u"CANDIDAT", u" ");
        indice_ = trimmed(indice_);
    });
}

void AnalyseIdentite::versEtiquettesNom()
{
    step([&] {
        const qsizetype p = pos(travail_, u"\r\nNom ");
        if (p > 0 && !holds(travail_, u"\r\nPrénom"))
            travail_ = mid(travail_, p) + left(travail_, p - 1);
    });
    step([&] {
        const QString tete = left(travail_, 150);
        auto ci = [&](QStringView s) { return pos(tete, s, 1, Qt::CaseInsensitive); };
        qsizetype p = ci(u"\r\n nom") + ci(u"\r\nnom ") + ci(u"- nom") + ci(u", nom");
        if (p == 0)
            p = ci(u" nom ") + ci(u" nom:");
        const qsizetype q = pos(travail_, u"prénom", 1, Qt::CaseInsensitive);
        if (p > 0 && p < 150 && q < 150) {
            if (q < p && q > 0)
                travail_ = mid(travail_, q);
            else if (q != 0)
                travail_ = mid(travail_, p + 6);
        }
    });
    step([&] {
        replaceAll(travail_, u" - ", CRLF);
        replaceAll(travail_, u"\u2022", CRLF);
        replaceAll(travail_, u"Curriculum Vitae", u"", Qt::CaseInsensitive);
        replaceAll(travail_, u" \r\n", CRLF);
    });
}

void AnalyseIdentite::texteNormalise()
{
    step([&] {
        QString& t = travail_;
        // The replacements write only blanks, "RC" and "0": a key holding a character the
        // text lacks never matches, at any point of the chain, and is not sought. The signs
        // the keys hold are looked for in one reading of the text.
        std::array<bool, 128> tient{};
        bool puce = false;
        for (const QChar c : std::as_const(t)) {
            const char16_t u = c.unicode();
            if (u < 128)
                tient[u] = true;
            else if (u == 0x2022)
                puce = true;
        }
        const bool parentheses = tient['('] && tient[')'];
        if (tient['-'])
            paysAvantCodePostal(t);
        if (tient['\r'])
            replaceAll(t, u"\r\n", u" RC ");
        if (tient['\t'])
            replaceAll(t, u"\t", u" RC ");
        if (puce)
            replaceAll(t, u"\u2022", u" RC ");
        if (tient['.'])
            replaceAll(t, u". ", u" RC ");
        if (tient['/']) {
            replaceAll(t, u" / ", u" RC ");
            replaceAll(t, u"/", u" ");
        }
        if (parentheses)
            zeroDeTroncEntreParentheses(t);
        if (tient[0x01])
            replaceAll(t, u"\x01", u" ");
        if (tient['-'])
            replaceAll(t, u" - ", u" RC ");
        if (tient[':']) {
            replaceAll(t, u": ", u" RC ");
            replaceAll(t, u" :", u" RC ");
        }
        if (parentheses)
            replaceAll(t, u"(s)", u"");
        if (tient['('])
            replaceAll(t, u"(", u" RC ");
        if (tient[')'])
            replaceAll(t, u")", u" RC ");
        replaceAll(t, u" ou ", u" RC ");
        replaceAll(t, u"    ", u" RC ");
        if (tient['.'])
            replaceAll(t, u".", u" ");
        if (tient['-'])
            replaceAll(t, u"-", u" ");
        if (tient['!'])
            replaceAll(t, u"!!", u" RC ");
    });
    step([&] {
        travail_ = NormaliserMajuscules(travail_);
        replaceAll(travail_, u" TROIS ", u" 3 ");
        replaceAll(travail_, u" DEUX ", u" 2 ");
        // The same numbers in English CVs ("Married, two children").
        replaceAll(travail_, u" THREE ", u" 3 ");
        replaceAll(travail_, u" TWO ", u" 2 ");
        // One child is counted as the French CV says it.
        replaceAll(travail_, u" 1 CHILD ", u" 1 ENFANT ");
        replaceAll(travail_, u" ONE CHILD ", u" 1 ENFANT ");
    });
    step([&] {
        const QString e = f(C::Email);
        if (!e.isEmpty()) {
            const QString forme = NormaliserMajuscules(e);
            if (!forme.isEmpty())
                replaceAll(travail_, forme, u"");
        }
    });
    step([&] { remiseEnPageTete(); });
}

// Numbers of the head that start a line (a postcode, a street number) get a line mark
// before them; a postcode written as 2 + 3 digits is joined.
void AnalyseIdentite::remiseEnPageTete()
{
    if (travail_.size() <= 150)
        return;
    // The words as views of the text; a postcode joined again lives in `joints`.
    BlankPieces w;
    splitBlanks(QStringView(travail_).left(150), w);
    std::vector<QString> joints;
    joints.reserve(std::size_t(w.size()));
    const qsizetype dernier = w.size() - 1;
    QString tete;
    tete.reserve(170);
    // Each word's value is read once, as the word after, the word and the word before, and
    // again only where a joined postcode changed the word.
    QVarLengthArray<double, 64> valeurs(w.size());
    QVarLengthArray<bool, 64> lues(w.size(), false);
    const auto valeur = [&](qsizetype j) {
        if (!lues[j]) {
            valeurs[j] = leadingValue(w[j]);
            lues[j] = true;
        }
        return valeurs[j];
    };
    for (qsizetype k = 0; k <= dernier; ++k) {
        if (1 < k && k < dernier - 2) {
            const double avant = valeur(k - 1);
            const double ici = valeur(k);
            const double apres = valeur(k + 1);
            // A group of zeros ("00" of "+33 6 17 18 00 23") is a number too: a phone
            // number is never cut before its last group.
            const bool avantNombre = avant != 0 || w[k - 1].startsWith(u'0');
            const bool apresNombre = apres != 0 || w[k + 1].startsWith(u'0');
            if (!avantNombre && !apresNombre && w[k - 1] != u"LE"
                && w[k - 1] != u"RC"
                && ((w[k + 1] != u"RC" && ici > 3000) || (ici > 0 && ici < 1940)))
                tete += QLatin1String("RC ");
            // A postcode follows a word ("… VICTOR HUGO 75 008 PARIS"); two digit groups
            // after another one are part of a phone number ("+41 22 345 67 80").
            if (ici > 0 && apres > 0 && w[k].size() == 2 && w[k + 1].size() == 3
                && !EstGroupeChiffres(w[k - 1])) {
                joints.push_back(concat({w[k], w[k + 1]}));
                w[k] = joints.back();
                w[k + 1] = QStringView();
                lues[k] = lues[k + 1] = false;
            }
        }
        tete += w[k];
        tete += QLatin1Char(' ');
    }
    // A word cut at the 150th character is joined again; a blank standing there stays,
    // so that the re-layout never glues two words together.
    const QString separation = travail_[149] == u' ' ? QStringLiteral(" ") : QString();
    travail_ = trimmed(tete) + separation + mid(travail_, 151);
}

// Seven passes of " RC RC " -> " RC " over the text, in one. In each pass, a run of j line
// marks one blank apart (" RC RC … RC ") loses one mark for each place found from its start:
// the place after a replaced pair has lost its leading blank, so the places are the marks
// 0, 3, 6… of the run, (j + 1) / 3 of them; what stands around a run never joins it.
static void fusionnerMarques(QString& t)
{
    auto passes = [](qsizetype j) {
        for (int k = 0; k < 7; ++k)
            j -= (j + 1) / 3;
        return j;
    };
    const qsizetype n = t.size();
    const QChar* c = t.constData();
    auto marque = [&](qsizetype i) {  // " RC" at i, followed by a blank
        return i + 3 < n && c[i] == u' ' && c[i + 1] == u'R' && c[i + 2] == u'C' && c[i + 3] == u' ';
    };
    QString r;
    qsizetype copie = 0;
    for (qsizetype i = QStringView(t).indexOf(u" RC RC "); i >= 0 && i < n;) {
        if (!marque(i)) {
            ++i;
            continue;
        }
        qsizetype j = 0;
        while (marque(i + 3 * j))
            ++j;
        if (j >= 2) {
            if (r.isEmpty())
                r.reserve(n);
            r.append(c + copie, i - copie);
            for (qsizetype k = passes(j); k > 0; --k)
                r.append(u" RC");
            copie = i + 3 * j;
        }
        i += 3 * j;
    }
    if (copie == 0)
        return;
    r.append(c + copie, n - copie);
    t = std::move(r);
}

// Five passes of "  " -> " " over the text, in one: each halves a run of blanks (k blanks
// give k / 2 + k % 2), so five leave (k + 31) / 32.
static void reduireBlancs(QString& t)
{
    const qsizetype n = t.size();
    const QChar* c = t.constData();
    qsizetype i = 0;
    while (i + 1 < n && !(c[i] == u' ' && c[i + 1] == u' '))
        ++i;
    if (i + 1 >= n)
        return;
    QString r(n, Qt::Uninitialized);
    QChar* o = r.data();
    o = std::copy(c, c + i, o);
    while (i < n) {
        if (c[i] != u' ') {
            *o++ = c[i++];
            continue;
        }
        qsizetype k = i;
        while (k < n && c[k] == u' ')
            ++k;
        for (qsizetype b = (k - i + 31) / 32; b > 0; --b)
            *o++ = u' ';
        i = k;
    }
    r.truncate(o - r.constData());
    t = std::move(r);
}

void AnalyseIdentite::listeLignes()
{
    step([&] {
        reduireBlancs(travail_);
        fusionnerMarques(travail_);
        for (int k = 0; k < 2; ++k) {
            if (travail_.startsWith(QLatin1String("RC")))
                travail_ = mid(travail_, 4);
        }
    });
    lignes_ = splitCopies(QString(travail_ + QStringLiteral(" RC  RC ")), u" RC ");
}

void AnalyseIdentite::boucleLignes()
{
    const QString tete200 = left(travail_, 200);
    etiquettesNom_ = holds(tete200, u"PRENOM") || holds(tete200, u"NOMBRE")
                     || holds(QString(QLatin1Char(' ') + tete200), u" NAME ");
    const bool madame = holds(sourceMin_, u"madame");
    for (qsizetype i = 0; i <= lignes_.size() - 3; ++i) {
        yieldNow(yield_);
        QString courante = trimmed(lignes_[i]);
        if (i == 0)
            replaceAll(courante, u" DE ", u" ");
        nomsLigne(i, courante, madame);
        adresseLigne(i, courante);
        telephoneLigne(i);
    }
}

void AnalyseIdentite::boucleMots()
{
    // Views into the normalised text: the word loop reads every word, and copies of a
    // thousand words would cost more than the loop.
    mots_.clear();
    if (!travail_.isEmpty()) {
        const QStringView t(travail_);
        mots_.reserve(t.size() / 5 + 1);
        qsizetype debut = 0;
        for (qsizetype i = 0; i < t.size(); ++i) {
            if (t[i] == u' ') {
                mots_.append(t.sliced(debut, i - debut));
                debut = i + 1;
            }
        }
        mots_.append(t.sliced(debut));
    }
    valeursMots_.resize(mots_.size());
    for (qsizetype k = 0; k < mots_.size(); ++k)
        valeursMots_[k] = leadingValue(mots_[k]);
    // A birth date written with the age it gives ("06/12/1993 (32 ans)"), wherever the reading
    // set it: written, it wins over the guess from the baccalaureate too.
    bool dateEtAge = false;
    for (qsizetype i = 3; i + 1 < mots_.size() && !dateEtAge; ++i)
        dateEtAge = W(i + 1) == QLatin1String("ANS") && !dateAvantAge(i).isEmpty();
    const bool nee = holds(travail_, u" NEE ");
    // An English CV's written date ("Date of birth", "Born 5 May 1983") wins over a guess
    // from the baccalaureate as the French labels do.
    const bool dateNaissanceEcrite = holds(travail_, u" NE LE ") || holds(travail_, u"NAISSANCE")
                                     || holds(travail_, u" NEE LE ") || holds(travail_, u" NE RC E RC LE ")
                                     || holds(travail_, u" BIRTH ") || holds(travail_, u" BORN ") || dateEtAge;
    anneeMax_ = 1950;
    anneeMin_ = annee_;
    for (qsizetype i = 0; i <= mots_.size() - 3; ++i) {
        yieldNow(yield_);
        if (f(C::DateNaissance).isEmpty())
            datesNaissance(i, nee, dateNaissanceEcrite);
        nationaliteEtDateCV(i);
        etiquettesAdresse(i);
    }
}

QString AnalyseIdentite::assembler()
{
    // "BRUNET-LECOMTE, Marie-Claire": the comma of the European CV's name is no part of it.
    while (!f(C::Nom).isEmpty() && QStringView(u",;:.").contains(f(C::Nom).back()))
        f(C::Nom).chop(1);
    f(C::Nom) = upper(f(C::Nom));
    f(C::Prenom) = NomPropre(f(C::Prenom));
    f(C::Ville) = upper(f(C::Ville));
    QString r;
    for (int k = 0; k < NombreChampsCV; ++k) {
        if (k > 0)
            r += QLatin1Char('|');
        r += champs_[k];
    }
    return r;
}

}

namespace orv {

void reinitialiserAnalyseCV()
{
    setVLigneFormation(false);
    oublierDernierNormaliserTermes();
}

QString ExtraireIdentiteCV(const QString& texte, const YieldFn& yield, const std::optional<QString>& fichierAffiche)
{
    const cvtext::YearOfWork annee;
    reinitialiserAnalyseCV();
    try {
        identitecv::AnalyseIdentite analyse(texte, yield, fichierAffiche);
        return analyse.executer();
    } catch (const cvtext::StepFailure&) {
        // Every step guards itself; should one slip through, the record is still whole.
        return QString(NombreChampsCV - 1, QLatin1Char('|'));
    }
}

}
