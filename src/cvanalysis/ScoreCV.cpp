#include "cvanalysis/ScoreCV.h"

#include <QFileInfo>
#include <QVarLengthArray>
#include <algorithm>
#include <array>
#include <cmath>

#include "cvanalysis/PhraseSet.h"
#include "cvanalysis/TexteAnalyse.h"
#include "cvanalysis/TexteCV.h"
#include "shared/TextForms.h"

namespace orv {

namespace {

// The phrases of a score, each with its weight, sought in one pass over the text.
struct Row {
    QStringView phrase;
    int weight;
};

// n is half the length rounded to the nearest whole number, a half going to the even one: a
// phrase is in the first half when an occurrence ends within its n characters, in the second
// when one starts within the last n.
bool inBothHalves(qsizetype taille, const cvtext::PhraseSet::Found& f, const cvtext::PhraseSet& set, qsizetype k)
{
    const qsizetype n = qsizetype(std::nearbyint(double(taille) / 2.0));
    if (n <= 0 || !f.has(k))
        return false;
    return f.first[k] + set.length(k) <= n && f.last[k] >= taille - n;
}

// The section headings of CVs as they are written, in the search form with the final S of
// each word dropped ("Expériences professionnelles" is "EXPERIENCE PROFESSIONNELLE").
constexpr QStringView kTitresSection[] = {
    u"ATOUT", u"BUREAUTIQUE", u"CENTRE D INTERET", u"CERTIFICATION", u"COMPETENCE",
    u"COMPETENCE CLE", u"COMPETENCE PROFESSIONNELLE", u"COMPETENCE TECHNIQUE",
    u"CONNAISSANCE INFORMATIQUE", u"CURSU", u"DIPLOME", u"DIVER", u"EDUCATION", u"EMPLOYMENT",
    u"ETAT CIVIL", u"ETUDE", u"EXPERIENCE", u"EXPERIENCE PROFESSIONNELLE", u"FORMATION",
    u"FORMATION PROFESSIONNELLE", u"HOBBIE", u"INFORMATIQUE", u"INTEREST", u"LANGUAGE", u"LANGUE",
    u"LANGUE ETRANGERE", u"LOGICIEL", u"LOISIR", u"PARCOUR", u"PARCOUR PROFESSIONNEL",
    u"PERSONAL INFORMATION", u"PROFESSIONAL EXPERIENCE", u"QUALITE", u"REFERENCE",
    u"SAVOIR FAIRE", u"SKILL", u"STAGE", u"WORK EXPERIENCE"};

// How many different section headings of a CV stand alone on a line of the text: a
// one-page CV whose sections are "Parcours", "Formation" and "Informatique" says few of the
// vocabulary's words, but its headings say what it is.
int titresDeSection(const QString& texte)
{
    int trouves = 0;
    std::array<bool, std::size(kTitresSection)> vus{};
    SearchForm pliee;
    QVarLengthArray<char16_t, 64> sansS;
    for (qsizetype debut = 0; debut <= texte.size();) {
        qsizetype fin = texte.indexOf(u'\n', debut);
        if (fin < 0)
            fin = texte.size();
        QStringView ligne = QStringView(texte).sliced(debut, fin - debut);
        debut = fin + 1;
        ligne = cvtext::trimBlanks(ligne.trimmed());
        if (ligne.size() < 4 || ligne.size() > 40 || !ligne.front().isLetter())
            continue;
        // The form with the S before each blank dropped (the line's end counts as a blank),
        // written in place: most lines are no heading.
        const QStringView p = NormaliserMajuscules(ligne, pliee);
        sansS.clear();
        for (qsizetype i = 0; i < p.size(); ++i)
            if (p[i] != u'S' || (i + 1 < p.size() && p[i + 1] != u' '))
                sansS.append(p[i].unicode());
        const QStringView forme = cvtext::trimBlanks(QStringView(sansS.constData(), sansS.size()));
        for (std::size_t k = 0; k < std::size(kTitresSection); ++k) {
            if (!vus[k] && forme == kTitresSection[k]) {
                vus[k] = true;
                ++trouves;
            }
        }
    }
    return trouves;
}

}

namespace {

// The phrases of EstCV, in the order the score reads them: the vocabulary (BORN twice, as
// its three lists give it), then the rows.
constexpr QStringView kVocabulaire[] = {
    u"COMPETENCES", u"CURRICULUM", u"CV", u"CELIBATAIRE", u"LYCEE", u"EMPLOI",
    u"UNIVERSITE", u"DIPLOME", u"QUALIFICATION", u"CONNAISSANCE", u"FORMATION", u"ETUDE",
    u"BACCALAUREAT", u"LANGUE", u"ANGLAIS", u"GESTION", u"DIVERS", u"LOISIRS",
    u"EXPERIENCE", u"PROFESSIONNELLE",
    u"STUDIES", u"BORN", u"CERTIFICATE", u"KNOWLEDGE", u"LANGUAGE", u"BIRTH", u"BORN",
    u"EDUCATION", u"SKILLS", u"INTEREST", u"PROFESSIONAL", u"PERSONAL", u"RESUME",
    u"CAREER", u"NATIONALITY", u"FRENCH", u"EMPLOYMENT",
    u"EXPERIENCIA", u"PROFESIONAL", u"PUESTO", u"IDIOMAS", u"FUNCTIONES", u"LOCALIDAD",
    u"TELEFONO", u"FORMACION", u"INFORMATICA", u"PERMISO", u"ESTUDIAS"};
constexpr qsizetype kNbVocabulaire = qsizetype(std::size(kVocabulaire));
namespace phraseCV {
enum : qsizetype {
    LinkedIn1 = kNbVocabulaire, LinkedIn2, Permis, Education, Ormation, Etudes, Qualification, Studie, Bac, NeLe, NeeLe,
    Parcours, Xperience, Synopsi, Profile, Responsable, Veuillez, Envoyer, Facture, TotalHt, Ttc,
    Arobase, Nous, Il, Vous, Votre, EurParMin, EurLaMin};
}

const cvtext::PhraseSet& phrasesCV()
{
    static const cvtext::PhraseSet set = [] {
        std::vector<QStringView> p(std::begin(kVocabulaire), std::end(kVocabulaire));
        for (QStringView r : {QStringView(u"WWW.LINKEDIN."), QStringView(u"WWW LINKEDIN "),
                              QStringView(u"PERMIS DE CONDUIRE"), QStringView(u"EDUCATION"),
                              QStringView(u"ORMATION"), QStringView(u"ETUDES"),
                              QStringView(u"QUALIFICATION"), QStringView(u"STUDIE"), QStringView(u"BAC "),
                              QStringView(u" NE LE "), QStringView(u" NEE LE "), QStringView(u"PARCOURS "),
                              QStringView(u"XPERIENCE"), QStringView(u"SYNOPSI"), QStringView(u"PROFILE"),
                              QStringView(u"RESPONSABLE"), QStringView(u"VEUILLEZ"), QStringView(u"ENVOYER"),
                              QStringView(u"FACTURE"), QStringView(u"TOTAL HT"), QStringView(u"TTC"),
                              QStringView(u"@"), QStringView(u"NOUS "), QStringView(u" IL "),
                              QStringView(u"VOUS"), QStringView(u"VOTRE"), QStringView(u"EUR PAR MIN"),
                              QStringView(u"EUR LA MIN")})
            p.push_back(r);
        return cvtext::PhraseSet(p);
    }();
    return set;
}

}

namespace {

// The CV score of the text alone, without what the file's name adds.
int pointsCV(const TexteAnalyse& analyse)
{
    const QString& copy = analyse.capitalesCV();
    const cvtext::PhraseSet& set = phrasesCV();
    const cvtext::PhraseSet::Found f = set.scan(copy);

    int s = 0;
    for (qsizetype k = 0; k < kNbVocabulaire; ++k)
        if (f.has(k))
            ++s;
    // Each heading counts once, three at most.
    s += std::min(titresDeSection(analyse.texte()), 3);

    const bool linkedin = f.has(phraseCV::LinkedIn1) || f.has(phraseCV::LinkedIn2);
    if (f.has(phraseCV::Permis))
        s += 1;
    if (linkedin) {
        if (f.has(phraseCV::Ormation))
            s += 2;
    } else if (!f.has(phraseCV::Education) && !f.has(phraseCV::Ormation) && !f.has(phraseCV::Etudes) && !f.has(phraseCV::Qualification)
               && !f.has(phraseCV::Studie)) {
        s += 1;
    }
    for (const qsizetype k : {qsizetype(phraseCV::Bac), qsizetype(phraseCV::NeLe), qsizetype(phraseCV::NeeLe), qsizetype(phraseCV::Parcours),
                              qsizetype(phraseCV::Xperience)})
        if (f.has(k))
            s += 1;
    if (f.has(phraseCV::Xperience))
        s += linkedin ? 2 : 1;
    for (const auto& [k, poids] : {std::pair<qsizetype, int>{phraseCV::Synopsi, 1}, {phraseCV::Profile, 1}, {phraseCV::Responsable, 1},
                                   {phraseCV::Veuillez, -1}, {phraseCV::Envoyer, -1}, {phraseCV::Facture, -1}, {phraseCV::TotalHt, -2}, {phraseCV::Ttc, -2}})
        if (f.has(k))
            s += poids;
    if (!f.has(phraseCV::Arobase))
        s -= 1;
    for (const qsizetype k : {qsizetype(phraseCV::Nous), qsizetype(phraseCV::Il), qsizetype(phraseCV::Vous), qsizetype(phraseCV::Votre)})
        if (inBothHalves(copy.size(), f, set, k))
            s -= 1;
    if (f.has(phraseCV::EurParMin) || f.has(phraseCV::EurLaMin))
        s -= 2;
    return s;
}

}

bool EstCV(const TexteAnalyse& texte, const QString& fichier)
{
    if (texte.size() < 10)
        return false;
    int s = texte.figure(TexteAnalyse::Figure::PointsCV, pointsCV);
    if (!fichier.isEmpty()) {
        const QFileInfo fi(fichier);
        if (fi.exists() && NormaliserMajuscules(fi.fileName()).contains(u"CV "))
            s += 2;
    }
    return s > 3;
}

bool EstCV(const QString& texte, const QString& fichier) { return EstCV(TexteAnalyse(texte), fichier); }

namespace {

constexpr Row kLettre[] = {
    {u" VOUS ", 1},        {u" MADAME", 1},       {u" MONSIEUR", 1},   {u" MESSIEUR", 2},
    {u" MESDAME", 1},      {u" REMERCIANT ", 1},  {u" SALUTATION ", 1}, {u" VOTRE ", 1},
    {u" CONSIDERATION ", 1}, {u" AGREER ", 1},    {u" DISTINGUEE", 1}, {u" AGREER", 1},
    {u" VOS ", 1},         {u" MON ", 1},         {u" J'AI ", 1},      {u" I AM ", 1},
    {u"RETROUVEZ", -2},    {u" I'VE ", 1},        {u" OBJET", 1},      {u"ATTENTION ", 1},
    {u"RESPECTUEUSE", 1},  {u"CONSIDERATION", 1}, {u"CORDIALEMENT", 1}, {u"SINCERELY", 1},
    {u"FELICITATION", -2}, {u"TTC", -2},          {u" EUR ", -2}};

const cvtext::PhraseSet& phrasesLettre()
{
    static const cvtext::PhraseSet set = [] {
        std::vector<QStringView> p;
        for (const Row& r : kLettre)
            p.push_back(r.phrase);
        return cvtext::PhraseSet(p);
    }();
    return set;
}

// The letter score of the text alone, without what the file's path adds.
int pointsLettre(const TexteAnalyse& analyse)
{
    int s = 0;
    const cvtext::PhraseSet::Found f = phrasesLettre().scan(analyse.capitalesLettre());
    for (qsizetype k = 0; k < qsizetype(std::size(kLettre)); ++k)
        if (f.has(k))
            s += kLettre[k].weight;
    return s;
}

}

bool EstLettreMotivation(const TexteAnalyse& texte, const QString& fichier)
{
    if (texte.size() > 6000)
        return false;
    int s = texte.figure(TexteAnalyse::Figure::PointsLettre, pointsLettre);
    if (NormaliserMajuscules(fichier).contains(u"LETTRE"))
        s += 2;
    return s > 3;
}

bool EstLettreMotivation(const QString& texte, const QString& fichier)
{
    return EstLettreMotivation(TexteAnalyse(texte), fichier);
}

QString LangueTexte(const QString& texte)
{
    if (texte.size() < 100)
        return QString();
    // The first 2000 characters in capitals, read in place: only words of three characters or
    // fewer are compared, each put in capitals on its own.
    const QStringView d = QStringView(texte).left(2000);
    // The words between single blanks, the last one never counted; a text without a blank
    // has nothing to count.
    const qsizetype l = std::count(d.begin(), d.end(), u' ');
    if (l <= 0)
        return QString();
    int fr = 0;
    int en = 0;
    qsizetype depart = 0;
    for (qsizetype i = 0; i < d.size(); ++i) {
        if (d[i] != u' ')
            continue;
        const qsizetype taille = i - depart;
        char16_t m[3];
        for (qsizetype k = 0; k < taille && k < 3; ++k)
            m[k] = cvtext::upperChar(d[depart + k].unicode());
        depart = i + 1;
        if (taille > 3)
            continue;
        const QStringView mot(m, taille);
        if (mot == u"DE" || mot == u"LE" || mot == u"ET" || mot == u"L")
            ++fr;
        else if (mot == u"OF" || mot == u"TO" || mot == u"ON" || mot == u"THE" || mot == u"AND")
            ++en;
    }
    QString r;
    if (double(fr) / double(l) > 0.03)
        r = QStringLiteral("FR");
    if (double(en) / double(l) > 0.03)
        r = QStringLiteral("EN");
    return r;
}

// A readable word: three letters or more, with a vowel and a consonant when it is written in
// Latin letters (any other script's word counts as it stands). A text is readable when such
// words make a tenth of its pieces between blanks at least: a CV's numbers, dates and signs
// stay well below nine tenths, and a few letters that happen to make a word among a page of
// single ones do not.
bool SansMotLisible(QStringView texte)
{
    static const QStringView voyelles = u"AEIOUYÀÂÄÉÈÊËÎÏÔÖÙÛÜŒÆ";
    qsizetype lisibles = 0, morceaux = 0;
    qsizetype lettres = 0;
    bool latin = true, voyelle = false, consonne = false, dansMorceau = false;
    const auto finMot = [&] {
        if (lettres >= 3 && (!latin || (voyelle && consonne)))
            ++lisibles;
        lettres = 0;
        latin = true;
        voyelle = consonne = false;
    };
    for (const QChar c : texte) {
        if (c.isLetter()) {
            ++lettres;
            const QChar u = c.toUpper();
            if (u.unicode() >= 0x250)
                latin = false;
            else if (voyelles.contains(u))
                voyelle = true;
            else
                consonne = true;
        } else {
            finMot();
        }
        const bool blanc = c.isSpace();
        if (!blanc && !dansMorceau)
            ++morceaux;
        dansMorceau = !blanc;
    }
    finMot();
    return lisibles == 0 || lisibles * 10 < morceaux;
}

}
