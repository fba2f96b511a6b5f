#include "cvanalysis/SectionsCV.h"

#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

#include "cvanalysis/EmailIntitule.h"
#include "cvanalysis/PhraseSet.h"
#include "cvanalysis/ScoreCV.h"
#include "cvanalysis/TexteAnalyse.h"
#include "cvanalysis/TexteCV.h"
#include "shared/TextForms.h"

namespace orv {

namespace {

using cvtext::replaceAll;

bool in(QStringView w, std::span<const QStringView> mots)
{
    for (QStringView m : mots)
        if (w == m)
            return true;
    return false;
}

// The first words (w0) and second words (w1) of the headings, list by list; kept as tables
// rather than written at each test, which would lay every list out again at every line.
namespace titres {
constexpr QStringView kFormation[] = {u"DIPLOME", u"EDUCATION", u"ETUDE", u"FORMATION",
    u"ACADEMIC", u"AUSBILDUNG", u"QUALIFIKATIONEN", u"QUALIFICATION"};
constexpr QStringView kFormationDetaillee[] = {u"DIPLOME", u"EDUCATION", u"ETUDE", u"LICENCE",
    u"AUSBILDUNG"};
constexpr QStringView kExperience[] = {u"EXPERIENCE", u"EXPERIENCIA", u"PARCOUR", u"DEPUI",
    u"EMPLOI", u"PROFESSIONAL", u"PROFESSIONNELLE", u"ERFAHRUNG"};
constexpr QStringView kCompetences[] = {u"COMPETENCE", u"APTITUDE", u"CONNAISSANCE", u"SKILL",
    u"DOMAINE", u"COMPTENCIE", u"FÄHIGKEITEN", u"FAHIGKEITEN"};
constexpr QStringView kInformatique[] = {u"BUREAUTIQUE", u"INFORMATIQUE", u"DOMAINE"};
constexpr QStringView kLangues[] = {u"LANGUE", u"LANGUAGE", u"ANGLAI", u"IDIOMA", u"SPRACHEN"};
constexpr QStringView kDivers[] = {u"DIVER", u"AUTRE", u"INTEREST", u"LOISIR", u"HOBBIE",
    u"VERSCHIEDEN", u"PERSONAL"};
constexpr QStringView kDiversSecondeMoitie[] = {u"SPORT", u"AUTRE", u"VOYAGE", u"KEY",
    u"INFORMATION", u"RECOMMANDATION"};
constexpr QStringView kDiversDernierTiers[] = {u"SPORT", u"AUTRE", u"VOYAGE", u"OTRO",
    u"CONTACTER", u"RECOMMANDATION"};
constexpr QStringView kReferences[] = {u"PUBLICATION", u"REFERENCE", u"RECOMPENSE", u"ARTICLE"};
constexpr QStringView kObjectif[] = {u"SOUHAIT", u"OBJECTIF", u"OBJECTIVE"};
constexpr QStringView kExperienceQualifiee[] = {u"PROFESSIONNELLE", u"PROFESIONAL",
    u"PROFESSIONNEL", u"PROFESSIONELLE", u"PROFESSIONEL", u"EXPERIENCE", u"HISTORIQUE", u"PARCOUR",
    u"ELEVE"};
constexpr QStringView kFormationQualifiee[] = {u"UNIVERSITAIRE", u"ACADEMIQUE", u"FORMATION",
    u"ECOLE", u"OPTION", u"ACADEMIC"};
constexpr QStringView kScolarite[] = {u"SCOLAIRE", u"ACADEMIQUE"};
constexpr QStringView kInterets[] = {u"ACTIVITE", u"INTERET", u"KEY"};
}

// The upper-case copy whose lines are classified, lines still joined by the marker.
QString classificationCopy(const QString& texte)
{
    // Each line break, with the blank after it when there is one, becomes the marker: the
    // marker holds neither CR nor LF, so no break is made or unmade on the way.
    QString c;
    {
        const qsizetype n = texte.size();
        const char16_t* t = reinterpret_cast<const char16_t*>(texte.constData());
        qsizetype i = 0;
        while (i + 1 < n && !(t[i] == u'\r' && t[i + 1] == u'\n'))
            ++i;
        if (i + 1 >= n) {
            c = texte;
        } else {
            c.resize(2 * n);
            char16_t* const debut = reinterpret_cast<char16_t*>(c.data());
            char16_t* o = std::copy(t, t + i, debut);
            for (; i < n; ++i) {
                if (t[i] == u'\r' && i + 1 < n && t[i + 1] == u'\n') {
                    *o++ = u'9';
                    *o++ = u'R';
                    *o++ = u'C';
                    *o++ = u'9';
                    i += (i + 2 < n && t[i + 2] == u' ') ? 2 : 1;
                } else {
                    *o++ = t[i];
                }
            }
            c.truncate(o - debut);
        }
    }
    replaceAll(c, u"F O R M A T I O N", u"FORMATION");
    replaceAll(c, u"E X P E R I E N C E", u"EXPERIENCE");
    replaceAll(c, u"C O M P E T E N C E S", u"COMPETENCES");
    replaceAll(c, u"L A N G U E S", u"LANGUES");
    replaceAll(c, u"\u2013", u"-");
    replaceAll(c, u"\r", u" ");
    replaceAll(c, u"\n", u" ");
    c = NormaliserMajuscules(c);
    replaceAll(c, u"/", u" ");
    replaceAll(c, u"  ", u" ");
    // The S before a blank, then the S before a marker, go: the two never make or unmake a
    // place of each other (the character after the S stays), so one pass takes both.
    {
        const qsizetype n = c.size();
        const char16_t* t = reinterpret_cast<const char16_t*>(c.constData());
        const auto part = [&](qsizetype i) {
            return t[i] == u'S' && i + 1 < n
                   && (t[i + 1] == u' '
                       || (i + 4 < n && t[i + 1] == u'9' && t[i + 2] == u'R' && t[i + 3] == u'C' && t[i + 4] == u'9'));
        };
        qsizetype i = 0;
        while (i < n && !part(i))
            ++i;
        if (i < n) {
            QString r(n, Qt::Uninitialized);
            char16_t* o = reinterpret_cast<char16_t*>(r.data());
            o = std::copy(t, t + i, o);
            for (; i < n; ++i)
                if (!part(i))
                    *o++ = t[i];
            r.truncate(o - reinterpret_cast<const char16_t*>(r.constData()));
            c = std::move(r);
        }
    }
    return c;
}

// Whether a short text holds a phrase: the anchored search, set up in a few instructions,
// costs less than the library's search for a line of a few words.
bool contient(QStringView texte, QStringView phrase)
{
    return cvtext::indexOf(texte, phrase) >= 0;
}

// The phrases of the last two rules, each framed by blanks, sought in one pass over the line.
namespace phraseLigne {
enum : qsizetype {
    AnDExperience, CeJour, Present, Bac, Stage, Baccalaureat, Universite, Dut, Education, Anglai,
    Competence, Competencie, Skill, Autre};
}

const cvtext::PhraseSet& phrasesLigne()
{
    static const QStringView p[] = {u" AN D EXPERIENCE ", u" CE JOUR ", u" PRESENT ", u" BAC ",
                                    u" STAGE ", u" BACCALAUREAT ", u" UNIVERSITE ", u" DUT ",
                                    u" EDUCATION ", u" ANGLAI ", u" COMPETENCE ", u" COMPETENCIE ",
                                    u" SKILL ", u" AUTRE "};
    static const cvtext::PhraseSet set(p);
    return set;
}

QChar classify(QStringView ligne, qsizetype i, qsizetype n, const QString& codes)
{
    using namespace titres;
    const QStringView t = cvtext::trimBlanks(ligne);
    if (t.size() < 3)
        return u' ';
    // The words between single blanks: the first two, and the number of the last one.
    const auto blanc = [&](qsizetype from) {
        const auto it = std::find(t.begin() + from, t.end(), u' ');
        return it == t.end() ? qsizetype(-1) : qsizetype(it - t.begin());
    };
    const qsizetype b1 = blanc(0);
    const qsizetype b2 = b1 < 0 ? -1 : blanc(b1 + 1);
    const qsizetype u = std::count(t.begin(), t.end(), u' ');
    const QStringView w0 = b1 < 0 ? t : t.first(b1);
    const QStringView w1 = b1 < 0 ? QStringView() : (b2 < 0 ? t.sliced(b1 + 1) : t.sliced(b1 + 1, b2 - b1 - 1));
    const double di = double(i);
    const double nd = double(n);
    QChar c = u' ';

    if (in(w0, kFormation)
        && u < 4 && !contient(ligne, u" DE "))
        c = u'F';
    if (in(w0, kFormationDetaillee) && u > 3
        && u < 10)
        c = u'f';
    if (in(w0, kExperience))
        c = u'E';
    if (in(w0, kCompetences))
        c = u'C';
    if (in(w0, kInformatique) && u < 3)
        c = u'C';
    if (in(w0, kInformatique) && u > 2)
        c = u'c';
    if (in(w0, kLangues))
        c = u'L';
    if (in(w0, kDivers)
        && u < 5 && di > double(u) / 2.0)
        c = u'D';
    if (in(w0, kDiversSecondeMoitie)
        && di > nd / 2.0)
        c = u'd';
    if (in(w0, kDiversDernierTiers)
        && di > nd / 1.5)
        c = u'D';
    if (in(w0, kReferences) && di > nd / 1.5)
        c = u'R';
    if (in(w0, kObjectif) && i < 20 && !codes.contains(u'E'))
        c = u'O';
    if (w0 == u"CURSU")
        c = codes.contains(u'E') ? u'f' : u'e';
    if (u > 0) {
        if (in(w1, kExperienceQualifiee)
            && u < 4)
            c = u'E';
        if (in(w1, kFormationQualifiee)
            && u < 4)
            c = u'f';
        if (in(w1, kScolarite) && u < 4 && !codes.right(3).contains(u'L'))
            c = u'f';
        if (w0 == u"CENTRE" && di > nd / 1.5)
            c = u'd';
        if (ligne == u"CENTRE D INTERET")
            c = u'D';
        if (w1 == u"LINGUISTIQUE")
            c = u'L';
        if (in(w1, kInterets) && di > nd / 1.5)
            c = u'd';
        if (contient(ligne, u" A CE JOUR ") || contient(ligne, u"AUJOURD HUI"))
            c = u'e';
        if (w0 == u"ETUDE" && w1 != u"DE" && u < 4)
            c = u'f';
        if (w0 == u"FROM" || w0 == u"PRINCIPALE")
            c = u'e';
    } else if (w0 == u"LOGICIEL") {
        c = u'c';
    }
    cvtext::PhraseSet::Found f;
    if (c == u' ' && ligne.size() < 100) {
        QVarLengthArray<char16_t, 104> b;
        b.append(u' ');
        b.append(ligne.utf16(), ligne.size());
        b.append(u' ');
        f = phrasesLigne().scan(QStringView(b.constData(), b.size()));
        if (f.has(phraseLigne::AnDExperience))
            c = u'c';
        if (f.has(phraseLigne::CeJour))
            c = u'e';
        if (f.has(phraseLigne::Present))
            c = u'e';
        if (f.has(phraseLigne::Bac))
            c = u'f';
        if (f.has(phraseLigne::Stage))
            c = u'e';
        if (f.has(phraseLigne::Baccalaureat))
            c = u'f';
        if (f.has(phraseLigne::Universite))
            c = u'f';
        if (f.has(phraseLigne::Dut))
            c = u'f';
    }
    if (c == u' ' && ligne.size() < 40) {
        if (f.has(phraseLigne::Education))
            c = u'f';
        if (w0 == u"SPOKEN")
            c = u'l';
        if (f.has(phraseLigne::Anglai))
            c = u'l';
        if (f.has(phraseLigne::Competence))
            c = u'c';
        if (f.has(phraseLigne::Competencie))
            c = u'c';
        if (f.has(phraseLigne::Skill))
            c = u'c';
        if (w0 == u"MANAGEMENT")
            c = u'c';
        if (f.has(phraseLigne::Autre))
            c = u'd';
    }
    if (t == u"FORMATION")
        c = u'X';
    return c;
}

void replaceChar(QString& s, QChar from, QChar to)
{
    s.replace(from, to);
}

QString sectionStarts(QString codes)
{
    static const char16_t pairs[][2] = {{u'E', u'e'}, {u'C', u'c'}, {u'L', u'l'},
                                        {u'F', u'f'}, {u'D', u'd'}};
    for (const auto& p : pairs) {
        const QString open = QString(QChar(p[0])) + u' ';
        if (!codes.contains(open))
            replaceChar(codes, QChar(p[1]), QChar(p[0]));
    }
    if (codes.contains(u'E'))
        replaceChar(codes, u'e', u' ');
    if (codes.contains(u'F'))
        replaceChar(codes, u'f', u' ');
    if (codes.contains(u'X')) {
        replaceChar(codes, u'f', u' ');
        replaceChar(codes, u'F', u' ');
        replaceChar(codes, u'X', u'F');
    }
    if (codes.contains(u'L'))
        replaceChar(codes, u'l', u' ');
    if (codes.contains(u'C'))
        replaceChar(codes, u'c', u' ');
    if (codes.contains(u'D'))
        replaceChar(codes, u'd', u' ');
    for (QChar& ch : codes)
        if (ch.isLower())
            ch = ch.toUpper();
    if (codes.size() >= 30) {
        bool blanks = true;
        for (qsizetype k = 0; k < 30 && blanks; ++k)
            blanks = codes[k] == u' ';
        const qsizetype firstE = codes.indexOf(u'E') + 1;
        if (blanks && (firstE == 0 || double(firstE) > double(codes.size()) / 1.2))
            codes[4] = u'E';
    }
    return codes;
}

// English job titles put their head noun last, after the words that qualify it ("Senior
// project manager", "Financial analyst"): nouns the French title words miss or cut off.
constexpr QStringView kTitresAnglais[] = {
    u"ACCOUNTANT", u"ADMINISTRATOR", u"ANALYST", u"ARCHITECT", u"ASSISTANT", u"CONSULTANT",
    u"COORDINATOR", u"DESIGNER", u"DEVELOPER", u"DIRECTOR", u"ENGINEER", u"MANAGER", u"OFFICER",
    u"PARTNER", u"SCIENTIST", u"SPECIALIST", u"SUPERVISOR", u"TECHNICIAN"};
// Words that label a title rather than qualify it (the Europass CV's "JOB APPLIED FOR",
// "PREFERRED JOB").
constexpr QStringView kEtiquettesTitre[] = {u"ACTUEL", u"APPLIED", u"CURRENT", u"DESIRED", u"EMPLOI",
                                            u"EMPLOYMENT", u"FOR", u"JOB", u"OBJECTIF", u"OBJECTIVE",
                                            u"POSITION", u"POSTE", u"PREFERRED", u"RECHERCHE", u"TITLE",
                                            u"TITRE"};
// The family status names no role of the candidate's ("Marié, deux enfants à charge"): its
// words, in small letters with their accents, so that "Marié" is not "Marie".
constexpr QStringView kMotsFamille[] = {
    u" marié ", u" mariée ", u" married ", u" enfant ", u" enfants ", u" child ", u" children ",
    u" célibataire ", u" pacsé ", u" pacsée ", u" divorcé ", u" divorcée ", u" divorced ",
    u" veuf ", u" veuve ", u" single ", u" à charge "};
// The headings of the interests section, whose lines name roles held outside work.
constexpr QStringView kTitresInterets[] = {u"INTERET", u"INTEREST", u"LOISIR", u"HOBBIE", u"SPORT",
                                           u"VOYAGE"};

// A word of five digits: a French postcode.
bool tientCodePostal(QStringView ligne)
{
    qsizetype chiffres = 0;
    for (qsizetype k = 0; k <= ligne.size(); ++k) {
        if (k < ligne.size() && ligne[k].isDigit()) {
            ++chiffres;
            continue;
        }
        if (chiffres == 5 && (k == ligne.size() || !ligne[k].isLetterOrNumber()))
            return true;
        chiffres = 0;
        if (k < ligne.size() && ligne[k].isLetter())
            while (k + 1 < ligne.size() && ligne[k + 1].isDigit())
                ++k;
    }
    return false;
}

bool parmi(QStringView mot, std::span<const QStringView> liste)
{
    return std::find(liste.begin(), liste.end(), mot) != liste.end();
}

// The title ending `ligne` goes on with the words of `suivante` when they finish it: one or two
// words in small letters alone on their line, after a blank, or after a hyphen that cut the
// title's last word.
void prolongerIntitule(QStringView ligne, QString& titre, QStringView suivante)
{
    if (!cvtext::upper(cvtext::trimBlanks(ligne)).endsWith(titre))
        return;
    // What follows a bracket ("logistique (CDI)") is no part of the title; an elision may
    // open the line ("d’études").
    QStringView t = cvtext::trimBlanks(suivante);
    if (const qsizetype crochet = t.indexOf(u'('); crochet > 0)
        t = cvtext::trimBlanks(t.first(crochet));
    // "de vie sociale", "de maintenance – CDI": a preposition opens three words, and a
    // contract or "H/F" after them is no part of the title.
    QList<QStringView> mots = cvtext::splitWords(t);
    static const QStringView kFins[] = {u"–", u"-", u"H/F", u"F/H", u"CDI", u"CDD"};
    while (mots.size() > 1 && std::find(std::begin(kFins), std::end(kFins), mots.last()) != std::end(kFins))
        mots.removeLast();
    const bool preposition = !mots.isEmpty() && (mots[0] == u"de" || mots[0] == u"du" || mots[0] == u"des" || mots[0] == u"en");
    if (mots.isEmpty() || mots.size() > (preposition ? 3 : 2))
        return;
    t = QStringView(t.data(), mots.last().data() + mots.last().size() - t.data());
    for (QStringView m : mots)
        if (!m.front().isLower()
            || !std::all_of(m.begin(), m.end(), [](QChar c) { return c.isLetter() || c == u'\'' || c == u'\u2019'; }))
            return;
    // A word the line's end cut at a syllable ("Assistante commer-" / "ciale") is whole again.
    if (titre.size() >= 3 && titre.endsWith(u'-') && titre[titre.size() - 2].isLetter())
        titre.chop(1);
    else
        titre += QLatin1Char(' ');
    titre += cvtext::upper(t);
}

// A line of a dated job ("2017 – 2025 Assistant, Crédit Mutuel, Tours"): it opens with a year.
bool ligneDatee(QStringView ligne)
{
    const QStringView t = cvtext::trimBlanks(ligne);
    if (t.size() < 5 || !std::all_of(t.begin(), t.begin() + 4, [](QChar c) { return c.isDigit(); }))
        return false;
    const int annee = t.first(4).toInt();
    return annee > 1950 && annee < 2100 && !t[4].isDigit();
}

// The job title a line gives the CV, or nothing when the line does not read as a title line:
// a line of the languages, interests (section -1) or references sections, a line of the
// family status, or a sentence (its title word after its fifth word, or more than fourteen
// words) names roles that are not the candidate's.
QString intituleDeLigne(QStringView ligne, int section)
{
    if (section < 0 || section == 4 || section == 7)
        return QString();
    // An e-mail address ("remi.vasseur@…" ends like a trade) or a postal line ("8 avenue Jean
    // Médecin, 06000 Nice") names no role.
    if (ligne.contains(u'@') || tientCodePostal(ligne))
        return QString();
    // "Rémi Vasseur", "VASSEUR NATHALIE", "VASSEUR Nathalie": a surname ending like a trade,
    // beside a first name, is the name line.
    {
        const QList<QStringView> deux = cvtext::splitWords(cvtext::trimBlanks(ligne));
        if (deux.size() == 2 && deux[0].front().isUpper() && deux[1].front().isUpper() && deux[1].size() > 1
            && deux[0].size() > 1) {
            const bool prenom0 = EstPrenom(deux[0].toString()), prenom1 = EstPrenom(deux[1].toString());
            const bool capitales0 = deux[0][1].isUpper(), capitales1 = deux[1][1].isUpper();
            if ((prenom0 && !prenom1 && (deux[1][1].isLower() || !capitales0 || capitales1))
                || (prenom1 && !prenom0 && capitales0))
                return QString();
        }
    }
    // A diploma names a trade the training leads to ("Diplôme d'ingénieur en mécanique", "BTS
    // Assistant de manager"), not one the person holds: no line of the training, and no line
    // that names a diploma before its title word, gives the title.
    if (section == 3)
        return QString();
    const QString majuscules = cvtext::upper(ligne);
    QString titre = ExtraireIntitulePoste(majuscules);
    // The same cut as the title's: what follows "(", " chez " and " pour " is not read.
    QStringView coupe(majuscules);
    for (QStringView fin : {QStringView(u"("), QStringView(u" CHEZ "), QStringView(u" POUR ")})
        if (const qsizetype p = cvtext::indexOf(coupe, fin); p >= 0)
            coupe = coupe.first(p);
    // Words between blanks: a layout in columns pads the line with runs of them.
    const QList<QStringView> mots = cvtext::splitWords(coupe);
    // The title's first word, when a word made it: the first word that reads as a title (the
    // same word earlier in the line would have made it).
    qsizetype i = mots.size();
    if (!titre.isEmpty()) {
        const qsizetype blanc = titre.indexOf(u' ');
        const QStringView premier = blanc < 0 ? QStringView(titre) : QStringView(titre).first(blanc);
        for (qsizetype k = 0; k < mots.size(); ++k) {
            if (mots[k] == premier) {
                if (EstIntitulePoste(mots[k]))
                    i = k;
                break;
            }
        }
    }
    bool anglais = false;
    SearchForm forme;
    if (i >= mots.size()) {
        i = 0;
        while (i < mots.size() && !parmi(NormaliserMajuscules(mots[i], forme), kTitresAnglais))
            ++i;
        if (i >= mots.size())
            return titre;
        anglais = true;
    } else {
        anglais = parmi(NormaliserMajuscules(mots[i], forme), kTitresAnglais);
    }
    if (titre.isEmpty() && !anglais)
        return titre;
    // Where the title's word stands counts from after the years of a dated entry ("2017 – 2025
    // Supply chain manager, …") and after a surname in capitals ("Sandrine LE CORRE Supply
    // chain manager"): a sentence is what puts it far from the line's start.
    // The written words, when they are as many as the upper-case ones (each then at its place).
    const QList<QStringView> ecrits = cvtext::splitWords(ligne.first(std::min(ligne.size(), coupe.size())));
    const bool casse = ecrits.size() == mots.size();
    // An acronym of two or three letters qualifies the title ("HR business partner").
    auto enCapitales = [](QStringView m) { return m.size() > 3 && cvtext::upper(m) == m && cvtext::lower(m) != m; };
    // The dates of an entry: years, dashes, months in digits or words ("janv. 2017 – déc.
    // 2025", "01/2017 – 12/2025", "Septembre 2017 - aujourd'hui", "Depuis 2017").
    auto anneeOuTiret = [](QStringView m) {
        static const QStringView kMois[] = {u"JANV", u"JANVIER", u"FEV", u"FEVR", u"FEVRIER", u"MARS", u"AVR", u"AVRIL",
                                            u"MAI", u"JUIN", u"JUIL", u"JUILLET", u"AOUT", u"SEPT", u"SEPTEMBRE", u"OCT",
                                            u"OCTOBRE", u"NOV", u"NOVEMBRE", u"DEC", u"DECEMBRE", u"DEPUIS", u"AUJOURD",
                                            u"HUI", u"A", u"AU", u"DE", u"DU"};
        const bool chiffres = !m.isEmpty() && m.size() <= 7
                              && std::all_of(m.begin(), m.end(), [](QChar c) { return c.isDigit() || c == u'/' || c == u'.'; })
                              && m.front().isDigit();
        return m == u"-" || m == u"–" || chiffres || parmi(NormaliserMajuscules(m), kMois);
    };
    qsizetype debutLigne = 0;
    while (debutLigne < i && anneeOuTiret(mots[debutLigne]))
        ++debutLigne;
    static const QStringView kDiplomes[] = {u"DIPLOME", u"BTS", u"DUT", u"BUT", u"MASTER", u"LICENCE", u"CAP",
                                            u"BEP", u"BAC", u"DOCTORAT", u"CERTIFICAT", u"TITRE", u"DEUST",
                                            u"MASTERE", u"MBA", u"DEA", u"DESS", u"BACHELOR", u"FORMATION"};
    for (qsizetype k = debutLigne; k <= i && k < mots.size(); ++k)
        if (parmi(NormaliserMajuscules(mots[k], forme), kDiplomes))
            return QString();
    if (casse && anglais) {
        for (qsizetype k = i - 1; k > debutLigne; --k) {
            if (enCapitales(ecrits[k])) {
                debutLigne = k + 1;
                break;
            }
        }
    }
    if (i - debutLigne > 4 || mots.size() > 14)
        return QString();
    // "Clémence VASSEUR Expérience professionnelle": a surname in capitals after a known first
    // name, ending like a trade, is the name.
    if (casse && i >= 1 && i < ecrits.size() && ecrits[i].size() > 1 && ecrits[i][1].isUpper()
        && ecrits[i - 1].size() > 1 && ecrits[i - 1][1].isLower() && EstPrenom(ecrits[i - 1].toString()))
        return QString();
    QString cadre = QLatin1Char(' ') + cvtext::lower(ligne) + QLatin1Char(' ');
    for (QChar& c : cadre)
        if (c == u',' || c == u';' || c == u'.' || c == u':' || c == u'(' || c == u')')
            c = u' ';
    for (QStringView mot : kMotsFamille)
        if (cvtext::indexOf(cadre, mot) >= 0)
            return QString();
    // A trade that is also a common surname stays out of the title words, so a name line
    // never reads as a title; opening a line before the title, in small letters after its
    // capital, it is the first trade of the title ("Boulanger pâtissier").
    if (!anglais && i == 1) {
        static const QStringView metiersNoms[] = {u"BOUCHER", u"BOUCHERE", u"BOULANGER", u"BOULANGERE",
                                                  u"CHARPENTIER", u"MEUNIER"};
        const QStringView premier = cvtext::splitWords(cvtext::trimBlanks(ligne)).value(0);
        if (premier.size() > 1 && premier[1].isLower() && parmi(NormaliserMajuscules(mots[0]), metiersNoms))
            return mots[0].toString() + QLatin1Char(' ') + titre;
    }
    if (!anglais) {
        // An acronym ends the title as its fourth word ("Chargée de mission RSE"): a short word
        // the line writes in capitals, the rest of the line not.
        const QList<QStringView> motsTitre = cvtext::splitWords(titre);
        if (casse && motsTitre.size() == 3 && i + 3 < ecrits.size() && mots[i] == motsTitre[0]) {
            const QStringView sigle = ecrits[i + 3];
            const bool enSigle = sigle.size() >= 2 && sigle.size() <= 4
                                 && std::all_of(sigle.begin(), sigle.end(), [](QChar c) { return c.isLetter() && c.isUpper(); });
            if (enSigle && ecrits[i].size() > 1 && ecrits[i][1].isLower())
                return titre + QLatin1Char(' ') + mots[i + 3].toString();
        }
        return titre;
    }
    // The words that qualify an English title stand before it, up to a label, a date or the
    // name: a header of two cells gives its row as one line ("Juliette PERRIN Sales manager"),
    // and a word in capitals before a title that is not in capitals is the surname.
    qsizetype debut = i;
    while (debut > 0 && i - debut < 3) {
        const QStringView m = mots[debut - 1];
        const bool lettres = !m.isEmpty() && std::all_of(m.begin(), m.end(), [](QChar c) { return c.isLetter(); });
        if (!lettres || parmi(NormaliserMajuscules(m, forme), kEtiquettesTitre))
            break;
        if (casse && enCapitales(ecrits[debut - 1]) && !enCapitales(ecrits[i]))
            break;
        --debut;
    }
    qsizetype fin = i + 1;  // the words after it, three at most, a short third one left out
    while (fin < mots.size() && fin <= i + 3 && !(fin == i + 3 && mots[fin].size() <= 3))
        ++fin;
    QString t;
    for (qsizetype k = debut; k < fin; ++k) {
        if (k > debut)
            t += QLatin1Char(' ');
        t += mots[k];
    }
    return t;
}

// A line that reads as the candidate's name: two to four words without digits, a known first
// name beside a surname in capitals ("Romain LEROY"). It opens the main column of a CV whose
// side column was read first, and so ends an interests section for the title's search.
bool ligneDeNom(QStringView ligne)
{
    const QStringList mots = cvtext::splitBlanks(cvtext::trimmed(ligne));
    if (mots.size() < 2 || mots.size() > 4)
        return false;
    bool prenom = false;
    bool capitales = false;
    for (const QString& m : mots) {
        if (std::any_of(m.begin(), m.end(), [](QChar c) { return c.isDigit(); }))
            return false;
        if (m.size() >= 2 && m == cvtext::upper(m) && m != cvtext::lower(m))
            capitales = true;
        else if (!m.isEmpty() && m[0].isUpper() && EstPrenom(m))
            prenom = true;
    }
    return prenom && capitales;
}

// A line that is a job title alone (six words at most, no digit) standing by the contact block
// (an e-mail address within six lines of it): the title a side column gives under the name.
bool titreDuContact(const QList<QStringView>& lignes, qsizetype i)
{
    // A line opening in small letters goes on from the line above it.
    const QStringView l = cvtext::trimBlanks(lignes[i]);
    if (l.isEmpty() || !l.front().isUpper() || std::any_of(l.begin(), l.end(), [](QChar c) { return c.isDigit(); })
        || l.count(u' ') > 5 || intituleDeLigne(l, 0).isEmpty())
        return false;
    for (qsizetype k = std::max<qsizetype>(0, i - 6); k < lignes.size() && k <= i + 6; ++k)
        if (lignes[k].contains(u'@'))
            return true;
    return false;
}

int partOf(QChar code)
{
    switch (code.unicode()) {
    case u'C': return 1;
    case u'E': return 2;
    case u'F': return 3;
    case u'L': return 4;
    case u'O': return 5;
    case u'D': return 6;
    case u'R': return 7;
    default: return 0;
    }
}

}

QString DecouperSections(const QString& texte, const YieldFn& pendant)
{
    const cvtext::YearOfWork annee;
    const QString copy = classificationCopy(texte);
    const QList<QStringView> lignes = cvtext::splitViews(copy, u"9RC9");
    const qsizetype n = lignes.size() - 1;
    QString codes;
    codes.reserve(lignes.size());
    for (qsizetype i = 0; i <= n; ++i) {
        yieldNow(pendant);
        codes.append(classify(lignes[i], i, n, codes));
    }
    codes = sectionStarts(codes);

    std::array<QString, 8> parts;
    bool titreDatee = false;  // the title is the role of a dated line of the body
    int enCours = 0;  // no section
    bool interets = false;  // the miscellaneous section in force is the interests
    const QList<QStringView> texteLignes = cvtext::splitViews(texte, u"\r\n");
    for (qsizetype i = 0; i < texteLignes.size(); ++i) {
        const QStringView ligne = texteLignes[i];
        if (i < codes.size()) {
            if (codes[i] != u' ') {
                enCours = partOf(codes[i]);
                interets = codes[i] == u'D'
                           && std::any_of(std::begin(kTitresInterets), std::end(kTitresInterets),
                                          [&](QStringView m) { return lignes.value(i).contains(m); });
            }
        } else {
            enCours = 0;
        }
        if (parts[0].isEmpty()) {
            if (interets && ligneDeNom(ligne))
                interets = false;
            // A surname in capitals alone on its line under the first name ("Jordan" /
            // "VASSEUR") is the name, however it ends.
            const QStringView seul = cvtext::trimBlanks(ligne);
            const QStringView prenomAvant = i > 0 ? cvtext::trimBlanks(texteLignes[i - 1]) : QStringView();
            const bool nomSeul = seul.size() > 1 && !seul.contains(u' ') && seul[1].isUpper()
                                 && !prenomAvant.isEmpty() && !prenomAvant.contains(u' ')
                                 && EstPrenom(prenomAvant.toString()) && !EstPrenom(seul.toString());
            parts[0] = nomSeul ? QString() : intituleDeLigne(ligne, interets ? -1 : enCours);
            // A title that opens its line in small letters began on the line above, which a
            // narrow column wrapped ("European project" / "manager"), perhaps after the name
            // a CV class's header sets before it ("Sébastien COLLET Supply chain" / "manager").
            if (!parts[0].isEmpty() && i > 0 && !cvtext::trimBlanks(ligne).isEmpty()
                && cvtext::trimBlanks(ligne).front().isLower()) {
                const QStringView avant = cvtext::trimBlanks(texteLignes[i - 1]);
                if (!avant.isEmpty() && avant.count(u' ') < 5
                    && std::all_of(avant.begin(), avant.end(), [](QChar c) { return c.isLetter() || c == u' ' || c == u'-'; })) {
                    const QString joint = avant.toString() + QLatin1Char(' ') + cvtext::trimBlanks(ligne).toString();
                    const QString long_ = intituleDeLigne(joint, interets ? -1 : enCours);
                    if (long_.size() > parts[0].size())
                        parts[0] = long_;
                }
            }
            // A title that ends its line may go on at the next one, which a narrow header
            // wrapped ("Sophie Marchand Responsable" / "qualité").
            if (!parts[0].isEmpty() && i + 1 < texteLignes.size())
                prolongerIntitule(ligne, parts[0], texteLignes[i + 1]);
            titreDatee = !parts[0].isEmpty() && ligneDatee(ligne);
        } else if (titreDatee && titreDuContact(texteLignes, i)) {
            // The title came from a dated job of the body, which the reading gave before the
            // side column: the side column's own title line, by the contact block, is the CV's,
            // with the words a narrow column wrapped to the next line.
            parts[0] = intituleDeLigne(ligne, 0);
            if (i + 1 < texteLignes.size())
                prolongerIntitule(ligne, parts[0], texteLignes[i + 1]);
            titreDatee = false;
        }
        if (enCours > 0) {
            parts[enCours].append(cvtext::trimBlanks(ligne));
            parts[enCours].append(u"\r\n");
        }
    }

    const TexteAnalyse analyseCopie(copy);
    if (!EstCV(analyseCopie) && EstLettreMotivation(analyseCopie))
        for (int k = 1; k <= 7; ++k)
            parts[k].clear();

    QString r;
    qsizetype total = texte.size() + 8;
    for (const QString& p : parts)
        total += p.size();
    r.reserve(total);
    for (QString& p : parts) {
        // A "|" inside a part would shift every later part for the readers that take the
        // parts by position.
        p.replace(u'|', u'/');
        r.append(p);
        r.append(u'|');
    }
    r.append(texte);
    return r;
}

}
