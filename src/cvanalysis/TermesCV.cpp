/*
 * Finds languages, language levels, the top diploma and shorter or longer job titles by running
 * fixed word tables over a text in capitals. The order of a table carries meaning: it sets the
 * output order for languages, the rank for diplomas and the sequence of rewrites for
 * abbreviations. ExtraireDiplome and AbregerIntitule build the search form themselves with
 * NormaliserMajuscules, while ExtraireTermesFamille expects capitals from its caller. Positions
 * from pos count from 1, and 0 means not found. ExtraireDiplome also writes to the shared program
 * state while the import window is visible.
 */
#include "cvanalysis/TermesCV.h"

#include "cvanalysis/TexteCV.h"
#include "shared/Helpers.h"
#include "shared/ProgramState.h"
#include "shared/TextForms.h"
#include "shell/FormAssistImportFields.h"

#include <QHash>
#include <array>
#include <span>

namespace orv {

using namespace cvtext;

namespace {

// French and English names are separate entries, so a text holding both ANGLAIS and ENGLISH gives
// both words.
constexpr QStringView kLangues[] = {
    u"ANGLAIS", u"ALLEMAND", u"ESPAGNOL", u"FRANCAIS", u"ITALIEN", u"ARABE", u"SUEDOIS",
    u"RUSSE", u"POLONAIS", u"CHINOIS", u"MANDARIN", u"JAPONAIS", u"FLAMAND", u"NEERLANDAIS",
    u"DUTCH", u"ENGLISH", u"FRENCH", u"ITALIAN", u"SPANISH", u"PORTUGUAIS", u"PORTUGAIS",
    u"GREC", u"NORVEGIEN", u"CATALAN", u"HONGROIS", u"VIETNAMIEN",
};
static_assert(std::size(kLangues) == 26);

// "PROFESSIONEL" is written with one N on purpose: the list matches as written.
constexpr QStringView kNiveauxLangue[] = {
    u"NOTION", u"SCOLAIRE", u"COURANT", u"BILINGUE", u"FLUENT", u"PROFESSIONEL", u"TECHNIQUE",
    u"DEBUTANT", u"MATERNELLE",
};

// Highest degree first; "-" stands for a blank.
constexpr QStringView kDiplomes[] = {
    u"DOCTORAT", u"DEA", u"MASTER", u"MASTERE", u"D-INGENIEUR", u"DIPLOME-D", u"INGENIEUR-D",
    u"ECOLE-SUPERIEURE", u"CYCLE-INGENIEUR", u"DIPLOME-SUPERIEUR", u"BAC-+", u"BAC+",
    u"ECOLE-DE", u"ECOLE-NATIONALE", u"MIAGE", u"MBA", u"DESS", u"D-E-S-S", u"DEST",
    u"D-E-S-T", u"THESE", u"LICENCE", u"3EME-CYCLE", u"CLASSE-PREPARATOIRE",
    u"DIPLOME-EUROPEEN", u"DECF", u"DEUG", u"DUT", u"D-U-T", u"IUT", u"I-U-T", u"BTS", u"B-T-S",
    u"BACCALAUREAT", u"BAC", u"BAKU", u"BEP", u"CAP", u"BT", u"FORMATION-D", u"BACHELORS",
    u"UNIVERSITY", u"HIGH-SCHOOL", u"INGENIEUR",
};
static_assert(std::size(kDiplomes) == 44);

// One rewrite: each `de` found becomes `par`, and an empty `par` deletes it.
struct Remplacement {
    QStringView de;
    QStringView par;
};

// Applied top to bottom, each entry on the result of the ones before, so long phrases must precede
// their parts. With DIRECTEUR first, "DIRECTEUR DE PROJET" would become "DIR. DE PROJET" and never
// reach DP; likewise " D " must follow the D OUVRAGE and D OEUVRE phrases. Entries without blanks
// also match inside longer words.
constexpr Remplacement kAbreviations[] = {
    {u"CHEF DE PROJET", u"CP"},
    {u"PROJECT MANAGER", u"CP"},
    {u"RESPONSABLE DE PROJET", u"CP"},
    {u"DIRECTEUR DE PROJET", u"DP"},
    {u"ASSISTANT A MAITRISE D OUVRAGE", u"AMO"},
    {u"ASSISTANCE A MAITRISE D OUVRAGE", u"AMO"},
    {u"MAITRE D OUVRAGE", u"MOA"},
    {u"MAITRE D OEUVRE", u"MOE"},
    {u"ANALYSTE PROGRAMMEUR", u"IED"},
    {u"ANALYSTE CONCEPTEUR", u"IED"},
    {u"ANALYSTE REALISATEUR", u"IED"},
    {u"CONCEPTEUR REALISATEUR", u"IED"},
    {u"COMMERCIAL", u"CIAL"},
    {u"HELPDESK", u"HOTLINER"},
    {u"SUPPORT TECHNIQUE", u"HOTLINER"},
    {u"SUPPORT TELEPHONIQUE", u"HOTLINER"},
    {u"SUPPORT UTILISATEUR", u"HOTLINER"},
    {u"TELECONSEILLE", u"HOTLINER"},
    {u"DIRECTEUR", u"DIR."},
    {u"ADMINISTRATEUR", u"ADMIN."},
    {u"ASSISTANTE ", u"ASSIST."},
    {u"ASSISTANT ", u"ASSIST."},
    {u"ATTACHEE ", u""},
    {u"ATTACHE ", u""},
    {u"RESPONSABLE", u"RESP."},
    {u"COMMUNICATION", u"COMM."},
    {u"INGENIEUR ", u"ING. "},
    {u"INGE ", u"ING. "},
    {u"CONSULTANT ", u"CONS. "},
    {u"CONSULTANTE ", u"CONS. "},
    {u"SYSTEME ", u"SYST "},
    {u"SYSTEMES ", u"SYST "},
    {u"BANQUE ", u"BQ "},
    {u"TECHNIQUE ", u"TECH. "},
    {u"FINANCE ", u"FNCE "},
    {u"PROJETS ", u"PRJ "},
    {u"BASES DE DONNEES ", u"BD "},
    {u" D ", u" "},
    {u"TECHNICIEN ", u"TECH "},
    {u"CONDUCTEUR", u"CDTEUR "},
    {u"INSTALLATION ", u"INST. "},
    {u"EMPLOYE ", u""},
    {u"NIVEAU ", u"NIV "},
    {u"ETUDE ", u""},
    {u"ENTRETIEN ", u"ENTR "},
    {u"TRAVAUX ", u"TRV "},
    {u"MAINTENANCE ", u"MAINT "},
    {u"STATISTIQUES ", u"STAT "},
    {u"GESTION ", u"GEST "},
    {u"AFFAIRE ", u"AFF "},
    {u"DEVELOPPEUR ", u"DEV "},
    {u"APPLICATION", u"APP"},
    {u"SPECIALISTE", u"SPSTE"},
    {u"MARKETING", u"MKT"},
    {u"OPERATIONNEL", u"OPE"},
    {u"TELECOMMUNICATION", u"TELECOM"},
    {u"INSTALLATION", u"INST"},
    {u"INFORMATIQUE ", u"INFO "},
    {u"RESSOURCE HUMAINE", u"RH"},
};
static_assert(std::size(kAbreviations) == 59);

// Blanks on both sides restrict these to whole words, so CP is left alone inside CPAM. No
// expansion contains another key as a word, so the order is free here.
constexpr Remplacement kExpansions[] = {
    {u" INGE ", u" INGENIEUR "},
    {u" PROD ", u" PRODUCTION "},
    {u" CP ", u" CHEF DE PROJET "},
    {u" DP ", u" DIRECTEUR DE PROJET "},
    {u" DBA ", u" ADMINISTRATEUR BASES DE DONNEES "},
    {u" AMO ", u" ASSISTANT A MAITRISE D OUVRAGE "},
    {u" AMOA ", u" ASSISTANT A MAITRISE D OUVRAGE "},
    {u" MOA ", u" MAITRE D OUVRAGE "},
    {u" MOE ", u" MAITRE D OEUVRE "},
    {u" IED ", u" INGENIEUR D'ETUDE ET DEVELOPPEMENT "},
    {u" AP ", u" INGENIEUR D'ETUDE ET DEVELOPPEMENT "},
    {u" DIR ", u" DIRECTEUR "},
    {u" ASS ", u" ASSISTANT "},
};


}

// The family name selects the table and the casing of the result. The comparison is
// case-sensitive, so text in small letters finds nothing.
QString ExtraireTermesFamille(const QString& famille, const QString& texte)
{
    std::span<const QStringView> mots;
    bool langues = false;
    if (famille == QLatin1String("Langues")) {
        mots = kLangues;
        langues = true;
    } else if (famille == QLatin1String("Niveau langue")) {
        mots = kNiveauxLangue;
    } else {
        return QString();
    }
    QString r;
    for (QStringView mot : mots) {
        // A plain substring test: NOTIONS gives "notion" and ITALIENNE gives "Italien". Looping
        // over the table rather than the text lists a word once however often it occurs.
        if (!texte.contains(mot))
            continue;
        if (!r.isEmpty())
            r += QLatin1Char(',');
        r += langues ? NomPropre(mot) : cvtext::lower(mot);
    }
    return r;
}

// Takes the text from the best-ranked diploma word onwards, then shortens it step by step. The
// cuts come before the year search, which needs the position of the final wording in the prepared
// text.
QString ExtraireDiplome(const QString& texte)
{
    // Prepared text: line ends, "(" and " - " become the word "RC".
    QString t = texte;
    // Both separators first become line ends so that one last replacement marks all the breaks.
    // This precedes the capitals form, where the mark survives as an ordinary word to cut at.
    replaceAll(t, u"(", kCrLf);
    replaceAll(t, u" - ", kCrLf);
    replaceAll(t, kCrLf, u" RC ");
    t = NormaliserMajuscules(t);

    QString diplome;
    // Rank beats position: in "BTS 1998 MASTER 2001" MASTER is reached first in the table and
    // wins. The blanks around the word keep CAP from matching inside CAPACITE, and the extract
    // starts at the blank before the word.
    for (QStringView cle : kDiplomes) {
        QString mot = cle.toString();
        mot.replace(QLatin1Char('-'), QLatin1Char(' '));
        const qsizetype p = pos(t, QString(QLatin1Char(' ') + mot + QLatin1Char(' ')));
        if (p > 0) {
            diplome = mid(t, p);
            break;
        }
    }
    if (diplome.isEmpty()) {
        const qsizetype p = pos(t, u"MAITRISE");
        // MAITRISE can also mean mere command of a skill, so it counts only when a number starts
        // five characters earlier, as in "1998 MAITRISE": p is 6, reading starts at 1 and gives
        // 1998. The lower bound of 1 covers a word near the start of the text.
        if (p > 0 && leadingValue(mid(t, std::max<qsizetype>(1, p - 5))) > 0)
            diplome = mid(t, p);
    }
    // Last resorts, tried in order until one is found. They ask for no blank in front, so this
    // extract starts at the word itself.
    for (QStringView repli : {QStringView(u"ENGINEER "), QStringView(u"BAC "),
                              QStringView(u"BREVET D")}) {
        if (!diplome.isEmpty())
            break;
        const qsizetype p = pos(t, repli);
        if (p > 0)
            diplome = mid(t, p);
    }

    if (!diplome.isEmpty()) {
        qsizetype p = pos(diplome, u" RC ");
        if (p > 0)
            diplome = left(diplome, p - 1);
        for (QStringView mot : {QStringView(u"MENTION"), QStringView(u"OPTION")}) {
            if (holds(diplome, QString(QLatin1Char(' ') + mot.toString() + QLatin1Char(' '))))
                diplome = left(diplome, pos(diplome, mot) - 1);
        }
        // Each cut works on what the previous one left, so the earliest connecting word decides: "
        // DUT INFORMATIQUE A LYON" ends as " DUT INFORMATIQUE".
        for (QStringView coupe : {QStringView(u" A "), QStringView(u" ET "), QStringView(u" EN "),
                                  QStringView(u" AVEC "), QStringView(u" WITH ")}) {
            p = pos(diplome, coupe);
            if (p > 0)
                diplome = left(diplome, p - 1);
        }
        // An early DE belongs to the diploma's name: in " DIPLOME DE" it sits at 9 and stays. In "
        // BTS COMPTABILITE DE GESTION" it sits at 18, so the text stops before it.
        p = pos(diplome, u" DE ");
        if (p > 12)
            diplome = left(diplome, p - 1);

        // The year: the nearest plausible year among the 100 characters before the diploma.
        p = pos(t, diplome);
        // The window is the 100 characters ending just before the diploma; with fewer in front, no
        // year is added.
        if (p > 100) {
            const QStringList morceaux = splitBlanks(mid(t, p - 100, 100));
            const int annee = currentYear();
            // Read backwards, so the first year accepted is the closest one; 1961 is the earliest
            // that passes.
            for (qsizetype k = morceaux.size() - 1; k >= 0; --k) {
                const double v = leadingValue(morceaux[k]);
                if (v > 1960 && v <= annee) {
                    diplome += kCrLf + QStringLiteral("Année ") + morceaux[k];
                    break;
                }
            }
        }
    }

    if (FormVisible(fields::FormAssistImport::Window)) {
        const QString champ = fields::FormAssistImport::NiveauBac;
        ProgramState& etat = state();
        diplome = trimmed(diplome) + QLatin1Char(' ');
        // These three tests write 5 whatever the box already holds; the rules after them only fill
        // a box that reads zero.
        if (holds(diplome, u"DIPLOME D INGENIEUR"))
            etat.setField(champ, QStringLiteral("5"));
        if (holds(t, u"3EME CYCLE"))
            etat.setField(champ, QStringLiteral("5"));
        if (holds(t, u"3IEME CYCLE"))
            etat.setField(champ, QStringLiteral("5"));
        const struct {
            QStringView mot;
            QStringView niveau;
        } regles[] = {{u"UNIVERSIT", u"4"},
                      {u"INGENIEUR", u"5"},
                      {u"ECOLE SUPERIEURE", u"5"},
                      {u"NIVEAU II", u"4"}};
        // The first rule that matches fills the box and so shuts out the rest: a text with both
        // UNIVERSITE and INGENIEUR gets 4 if the box was still at zero.
        for (const auto& r : regles) {
            if (leadingValue(etat.fieldText(champ)) == 0 && holds(t, r.mot))
                etat.setField(champ, r.niveau.toString());
        }
    }

    // An extract found through D-INGENIEUR begins with " D INGENIEUR"; dropping three characters
    // leaves "INGENIEUR". The exception keeps "D E S S" whole.
    if (diplome.startsWith(QLatin1String(" D ")) && !diplome.startsWith(QLatin1String(" D E ")))
        diplome = diplome.mid(3);
    return diplome;
}

namespace {

// The words of a title worked in the search form (upper case without accents) given back the
// accents they were written with: "Secrétaire médicale" is shown so, not "Secretaire
// Medicale". A word the abbreviations made, or one of the title's words the search form splits
// in two ("d'études"), stays as it is.
QString accentsRendus(const QString& travaille, const QString& intitule)
{
    // Maps the search form of a word to its written spelling, for words whose capitals differ from
    // that form. The first spelling wins when a word recurs.
    QHash<QString, QString> ecrits;
    for (const QString& mot : intitule.split(u' ', Qt::SkipEmptyParts)) {
        const QString forme = NormaliserMajuscules(mot).trimmed();
        if (!forme.isEmpty() && !forme.contains(u' ') && forme != mot.toUpper() && !ecrits.contains(forme))
            ecrits.insert(forme, mot);
    }
    if (ecrits.isEmpty())
        return travaille;
    // Empty parts are kept so that joining restores the same spacing; they match nothing, as no
    // key is empty.
    QStringList mots = travaille.split(u' ');
    for (QString& m : mots) {
        const auto it = ecrits.constFind(m.toUpper());
        if (it == ecrits.constEnd())
            continue;
        const QString& o = *it;
        // The worked word decides the case and the title only supplies the letters: "Secretaire"
        // with "SECRÉTAIRE" gives "Secrétaire".
        if (m == m.toUpper())
            m = o.toUpper();
        else if (m == m.toLower())
            m = o.toLower();
        else
            m = o.left(1).toUpper() + o.mid(1).toLower();
    }
    return mots.join(u' ');
}

}

QString AbregerIntitule(const QString& intitule, int mode)
{
    // The added blanks let table entries that contain blanks match the first and last words too.
    QString t = QLatin1Char(' ') + NormaliserMajuscules(intitule) + QLatin1Char(' ');
    if (mode == 0) {
        for (const Remplacement& r : kAbreviations)
            replaceAll(t, r.de, r.par);
        // The length includes the framing blanks. The cut falls on the first blank from position
        // 20 on, so no word is split.
        if (t.size() > 30) {
            const qsizetype p = pos(t, u" ", 20);
            if (p > 0)
                t = left(t, p);
        }
    } else if (mode == 1) {
        for (const Remplacement& r : kExpansions)
            replaceAll(t, r.de, r.par);
    }
    const QString r = trimmed(t);
    // Results of up to five characters, such as "CP", skip NomPropre and stay in capitals.
    return accentsRendus(r.size() > 5 ? NomPropre(r) : r, intitule);
}

}
