#include "cvanalysis/ScoreCV.h"

#include <QFileInfo>
#include <algorithm>
#include <array>
#include <cmath>

#include "cvanalysis/TexteCV.h"
#include "shared/TextForms.h"

namespace orv {

namespace {

using cvtext::replaceAll;

struct Row {
    QStringView phrase;
    int weight;
};

// The text is read only for the phrases whose pairs of characters it all holds.
bool has(const QString& copy, const PairSet& paires, QStringView phrase)
{
    return paires.mayHold(phrase) && cvtext::indexOf(copy, phrase) >= 0;
}

int score(const QString& copy, const PairSet& paires, std::initializer_list<Row> rows)
{
    int s = 0;
    for (const Row& r : rows)
        if (has(copy, paires, r.phrase))
            s += r.weight;
    return s;
}

// n is half the length rounded to the nearest whole number, a half going to the even one.
bool inBothHalves(const QString& copy, QStringView phrase)
{
    const qsizetype n = qsizetype(std::nearbyint(double(copy.size()) / 2.0));
    if (n <= 0)
        return false;
    const QStringView v(copy);
    return v.left(n).contains(phrase) && v.right(n).contains(phrase);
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
    for (QStringView ligne : QStringView(texte).split(u'\n')) {
        ligne = cvtext::trimBlanks(ligne.trimmed());
        if (ligne.size() < 4 || ligne.size() > 40 || !ligne.front().isLetter())
            continue;
        QString forme = NormaliserMajuscules(ligne);
        forme += QLatin1Char(' ');
        replaceAll(forme, u"S ", u" ");
        forme = cvtext::trimmed(forme);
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

bool EstCV(const QString& texte, const QString& fichier)
{
    if (texte.size() < 10)
        return false;
    QString copy = cvtext::upper(texte);
    replaceAll(copy, u"\r\n", u" ");
    replaceAll(copy, u"É", u"E");
    replaceAll(copy, u"È", u"E");
    const PairSet paires(copy);

    static const QStringView vocabulaire[] = {
        u"COMPETENCES", u"CURRICULUM", u"CV", u"CELIBATAIRE", u"LYCEE", u"EMPLOI",
        u"UNIVERSITE", u"DIPLOME", u"QUALIFICATION", u"CONNAISSANCE", u"FORMATION", u"ETUDE",
        u"BACCALAUREAT", u"LANGUE", u"ANGLAIS", u"GESTION", u"DIVERS", u"LOISIRS",
        u"EXPERIENCE", u"PROFESSIONNELLE",
        u"STUDIES", u"BORN", u"CERTIFICATE", u"KNOWLEDGE", u"LANGUAGE", u"BIRTH", u"BORN",
        u"EDUCATION", u"SKILLS", u"INTEREST", u"PROFESSIONAL", u"PERSONAL", u"RESUME",
        u"CAREER", u"NATIONALITY", u"FRENCH", u"EMPLOYMENT",
        u"EXPERIENCIA", u"PROFESIONAL", u"PUESTO", u"IDIOMAS", u"FUNCTIONES", u"LOCALIDAD",
        u"TELEFONO", u"FORMACION", u"INFORMATICA", u"PERMISO", u"ESTUDIAS"};
    int s = 0;
    for (QStringView mot : vocabulaire)
        if (has(copy, paires, mot))
            ++s;
    // Each heading counts once, three at most.
    s += std::min(titresDeSection(texte), 3);

    if (!fichier.isEmpty()) {
        const QFileInfo fi(fichier);
        if (fi.exists() && NormaliserMajuscules(fi.fileName()).contains(u"CV "))
            s += 2;
    }

    const bool linkedin = has(copy, paires, u"WWW.LINKEDIN.") || has(copy, paires, u"WWW LINKEDIN ");
    if (has(copy, paires, u"PERMIS DE CONDUIRE"))
        s += 1;
    if (linkedin) {
        if (has(copy, paires, u"ORMATION"))
            s += 2;
    } else if (!has(copy, paires, u"EDUCATION") && !has(copy, paires, u"ORMATION") && !has(copy, paires, u"ETUDES")
               && !has(copy, paires, u"QUALIFICATION") && !has(copy, paires, u"STUDIE")) {
        s += 1;
    }
    s += score(copy, paires, {{u"BAC ", 1}, {u" NE LE ", 1}, {u" NEE LE ", 1}, {u"PARCOURS ", 1},
                      {u"XPERIENCE", 1}});
    if (has(copy, paires, u"XPERIENCE"))
        s += linkedin ? 2 : 1;
    s += score(copy, paires, {{u"SYNOPSI", 1}, {u"PROFILE", 1}, {u"RESPONSABLE", 1},
                      {u"VEUILLEZ", -1}, {u"ENVOYER", -1}, {u"FACTURE", -1},
                      {u"TOTAL HT", -2}, {u"TTC", -2}});
    if (!copy.contains(u'@'))
        s -= 1;
    for (QStringView p : {QStringView(u"NOUS "), QStringView(u" IL "), QStringView(u"VOUS"),
                          QStringView(u"VOTRE")})
        if (inBothHalves(copy, p))
            s -= 1;
    if (has(copy, paires, u"EUR PAR MIN") || has(copy, paires, u"EUR LA MIN"))
        s -= 2;
    return s > 3;
}

bool EstLettreMotivation(const QString& texte, const QString& fichier)
{
    if (texte.size() > 6000)
        return false;
    QString copy = texte;
    replaceAll(copy, u"é", u"e");
    copy = cvtext::upper(copy);
    replaceAll(copy, u"\r\n", u" ");
    replaceAll(copy, u"RETOURCHARIOT", u" ");
    const PairSet paires(copy);

    int s = 0;
    if (NormaliserMajuscules(fichier).contains(u"LETTRE"))
        s += 2;
    s += score(copy, paires, {{u" VOUS ", 1},         {u" MADAME", 1},        {u" MONSIEUR", 1},
                      {u" MESSIEUR", 2},      {u" MESDAME", 1},       {u" REMERCIANT ", 1},
                      {u" SALUTATION ", 1},   {u" VOTRE ", 1},        {u" CONSIDERATION ", 1},
                      {u" AGREER ", 1},       {u" DISTINGUEE", 1},    {u" AGREER", 1},
                      {u" VOS ", 1},          {u" MON ", 1},          {u" J'AI ", 1},
                      {u" I AM ", 1},         {u"RETROUVEZ", -2},     {u" I'VE ", 1},
                      {u" OBJET", 1},         {u"ATTENTION ", 1},     {u"RESPECTUEUSE", 1},
                      {u"CONSIDERATION", 1},  {u"CORDIALEMENT", 1},   {u"SINCERELY", 1},
                      {u"FELICITATION", -2},  {u"TTC", -2},           {u" EUR ", -2}});
    return s > 3;
}

QString LangueTexte(const QString& texte)
{
    if (texte.size() < 100)
        return QString();
    const QString debut = cvtext::upper(QStringView(texte).left(2000));
    const QList<QStringView> mots = QStringView(debut).split(u' ');
    // The last word is never counted; a text without a blank has nothing to count.
    const qsizetype l = mots.size() - 1;
    if (l <= 0)
        return QString();
    int fr = 0;
    int en = 0;
    for (qsizetype i = 0; i < l; ++i) {
        const QStringView m = mots[i];
        if (m == u"DE" || m == u"LE" || m == u"ET" || m == u"L")
            ++fr;
        else if (m == u"OF" || m == u"TO" || m == u"ON" || m == u"THE" || m == u"AND")
            ++en;
    }
    QString r;
    if (double(fr) / double(l) > 0.03)
        r = QStringLiteral("FR");
    if (double(en) / double(l) > 0.03)
        r = QStringLiteral("EN");
    return r;
}

}
