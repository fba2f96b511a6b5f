/*
 * Scores a CV text against a fixed table of sectors and returns up to two of them with their
 * shares. The table is turned once, at first use, into a list of distinct phrases and a matcher,
 * and each sector keeps indexes into that list, so one scan of the text answers for all the
 * sectors. Scores are compared in table order, which makes the order of the rows part of the
 * result.
 */
#include "candidates/intake/Secteurs.h"

#include <QLocale>
#include <QStringList>

#include <optional>
#include <vector>

#include "cvanalysis/PhraseSet.h"
#include "cvanalysis/TexteAnalyse.h"

namespace orv {

namespace {

// One line per sector: its name, then its keywords (the name counts as a keyword too).
// Elements are compared as written, so "BÂTIMENT" and "AGRO-ALIMENTAIRE" can never match the
// normal form; that is how the list always behaved.
const char* const kSecteurs[] = {
    "SANTE,SANTE,CLINIQUE,CLINICAL,CHR,PHARMACEUTIQUE,MEDICATION,MEDICAL,HOPITAL,PHARMACIE,AMBULANCIER",
    "SOCIAL,SOCIAL,REINSERSION,DURABLE,DIFFICULTE,EDUCATEUR,PSYCHOLOGIE,HANDICAP,ADOLESCENT,ASSOCIATION,HUMANITAIRE",
    "ASSURANCE ET MUTUELLE,ASSURANCE,MUTUELLE,COUVERTURE,IARD,MUTUEL,PREVOYANCE,SANTE,MALADIE,CONTRAT,COLLECTIF",
    "BANQUE ET FINANCE,BANQUE,BANCAIRE,CREDIT,TAUX,FINANCE,RISK,FINANCIER,PLACEMENT,AMORTISSEMENT,EMPRUNT",
    "GESTION ENTREPRISE,RECOUVREMENT,SECRETARIAT,COMPTABILITE,ACCUEIL,DIRECTION,MANAGEMENT,APPROVISIONNEMENT,STOCK,ACHAT,QUALITE",
    "INDUSTRIE AGRO-ALIMENTAIRE,AGRONOMIE,AGRO-ALIMENTAIRE,CONDITIONNEMENT,ELEVAGE,BOVIN,OVIN,CEREALE,FRUIT,GRANDE DISTRIBUTION,HYPERMARCHE",
    "ART ET SPECTACLE,ART,SPECTACLE,THEATRE,SCENE,TELEVISION,ACCESSOIRISTE,ECLAIRAGISTE,INTERMITANT,ACTEUR,AUTEUR",
    "B\xc3\x82TIMENT ET TRAVAUX PUBLICS,BTP,COUVREUR,MACON,MANEUVRE,ELECTRICIEN,PLATRIER,PEINTRE,DPLG,CHANTIER",
    "SCIENTIFIQUES,SCIENTIFIQUE,SCIENCE,RECHERCHE,LABORATOIRE,DOCTORAT,THESE,PUBLICATION,SOUTENANCE,SIGNAL,DISCOVERY",
    "TRANSPORTS ET LOGISTIQUE,TRANSPORT,LOGISTIQUE,TRANSPORTEUR,ROUTIER,CONDITIONNEMENT,ENTREPOT,STOCKAGE,LIVREUR,LIVRAISON,STOCK",
    "ENSEIGNEMENT ET FORMATION,FORMATEUR,ENSEIGNEMENT,EDUCATION,ACCADEMIE,ENSEIGNANT,PROFESSEUR,EDUCATEUR",
    "INSTALLATION ET MAINTENANCE,CHAUFFAGE,CHAFFAGISTE,FRIGORISTE,CLIMATISATION,INSTALLATEUR,REPARATEUR,MAINTENANCE,SOLAIRE,CHALEUR,POMPE",
    "VENTE ET COMMERCE,COMMERCIAL,VENDEUR,PROSPECTEUR,TELEPROSPECTION,CLIENTELE,ANIMATEUR,VENTE,PROSPECTION,CLIENT,CRM",
    "INFORMATIQUE ET TELECOMMUNICATION,WINDOWS,JAVA,J2EE,COBOL,WINDEV,SQL,PHP,VISUAL,INFORMATIQUE,LINUX",
    "ENERGIE ET INDUSTRIE PETROLIERE,ENERGIE,PETROLIER,FLUIDE,GAZ,ELECTRICITE,NUCLEAIRE,FORAGE,OFFSHORE,PETROLEUM,EDF",
    "INDUSTRIE,INDUSTRIE,INDUSTRIEL,METALURGIE,METAL,NUMERIQUE,PROGRAMMATEUR,MACHINE,MECANIQUE,MECANICIEN,USINAGE",
    "IMMOBILIER,IMMOBILIER,IMMOBILIERE,SYNDIC,VIAGER,ESTIMATION,PERICLES,IMMOSTORE,IWS",
    "ENVIRONNEMENT,EAU,BIOTOPE,ECOSYSTEME,POLUTION,ENERGIE,IMPACT,ENVIRONNEMENTAL,SOL,GEOLOGIE,ICPE",
    "AGRICULTURE ET PECHE,AGRICULTURE,PECHE,AGRICOLE,BIO,CEREALE,FRUIT,LEGUME,BETAIL,BOVIN,FERMAGE",
    "LANGUES ET ECRIT,TRADUCTION,ECRIT,LIVRE,AUTEUR,LITTERATURE,PIGISTE,REDACTEUR,REDACTION,EDITORIAL,EDITORIALISTE",
    "COMMERCE ARTISANAL,COMMERCE,ARTISANAL,COMMERCANT,BOUCHER,CHARCUTIER,LIVREUR,ARTISANT,COIFFEUR",
    "MARKETING ET COMMUNICATION,MARKETING,COMMUNICATION,PRESSE,REDACTION,PUBLICATION,DIFFUSION,PUBLICITE,REFERENCEMENT,MEDIA,TELEVISION",
    "DROIT,DROIT,JURISTE,AVOCAT,TRIBUNAL,PENAL,CONTRAT,PROPRIETE,FISCALISTE,FISCALISTE,FISCAL",
};

struct Ligne {
    QString nom;
    std::vector<qsizetype> motifs;  // " KEYWORD " as searched, by its place in `Secteurs::motifs`
};

// Every sector's keywords are sought in one pass over the text: the 245 searches of a whole CV
// text, one a keyword, were an eighth of a CV's intake.
struct Secteurs {
    // In the order of `kSecteurs`, which decides between equal scores.
    std::vector<Ligne> lignes;
    // A phrase's position here is its number both in `Ligne::motifs` and in the matcher's answer,
    // so the list must not be reordered once built.
    QStringList motifs;  // each once
    // Filled last, when `motifs` is complete. CalculSecteurs() dereferences it without a test, so
    // secteurs() must not return before it is set.
    std::optional<cvtext::PhraseSet> recherche;
};

const Secteurs& secteurs()
{
    static const Secteurs l = [] {
        Secteurs v;
        for (const char* s : kSecteurs) {
            const QStringList parts = QString::fromUtf8(s).split(u',');
            Ligne ligne;
            ligne.nom = parts.value(0);
            // The loop starts at the name itself. A row that repeats its name as a keyword, such
            // as "SANTE,SANTE,...", stores the same index twice, so that one word found in the
            // text adds 2 to the score.
            for (const QString& p : parts) {
                const QString motif = u' ' + p + u' ';
                // CONDITIONNEMENT stands in two rows but gets one index, which both rows share.
                // The linear search runs only while the table is built.
                qsizetype k = v.motifs.indexOf(motif);
                if (k < 0) {
                    k = v.motifs.size();
                    v.motifs << motif;
                }
                ligne.motifs.push_back(k);
            }
            v.lignes.push_back(ligne);
        }
        // The views borrow the characters held by `motifs`, so they are taken after its last
        // insertion.
        const std::vector<QStringView> vues(v.motifs.cbegin(), v.motifs.cend());
        v.recherche.emplace(vues);
        return v;
    }();
    return l;
}

// The quotient as text without rounding to fewer digits: 15 significant digits, the user's
// decimal separator.
QString pourcentTexte(double v)
{
    // A share of 2 out of 3 gives 66.6666666666667, or 66,6666666666667 where the locale writes a
    // comma.
    QString t = QLocale().toString(v, 'g', 15);
    t.remove(QLocale().groupSeparator());
    return t;
}

}

SecteursCV CalculSecteurs(const QString& texte)
{
    // The length is tested before the analysis is built, so a short text does not pay for it. The
    // other overload tests again for callers that bring their own analysis.
    if (texte.size() <= 100)
        return {};
    return CalculSecteurs(TexteAnalyse(texte));
}

SecteursCV CalculSecteurs(const TexteAnalyse& texte)
{
    SecteursCV r;
    if (texte.size() <= 100)
        return r;
    int premier = 0, second = 0, troisieme = 0;
    const Secteurs& s = secteurs();
    const cvtext::PhraseSet::Found trouves = s.recherche->scan(texte.formeRecherche());
    for (const Ligne& l : s.lignes) {
        int score = 0;
        // Counts the keywords present, not their occurrences: a word written ten times in the CV
        // adds no more than a word written once.
        for (const qsizetype m : l.motifs)
            if (trouves.has(m))
                ++score;
        if (score <= 0)
            continue;
        // The comparisons are strict, so an equal score does not displace an earlier row: with 4
        // and then 4, the first row keeps first place and the later one takes second.
        if (score > premier) {
            premier = score;
            r.Secteur1 = l.nom;
        } else if (score > second) {
            second = score;
            r.Secteur2 = l.nom;
        } else if (score > troisieme) {
            troisieme = score;
        }
    }
    // The third score has no name in the result but weighs on the shares: 4, 3 and 1 give 50 and
    // 37.5, which do not add up to 100. With a single scoring sector the shares are 100 and 0. The
    // test below avoids dividing by zero.
    const int somme = premier + second + troisieme;
    if (somme > 0) {
        r.Pourcent1 = pourcentTexte(double(premier) / somme * 100.0);
        r.Pourcent2 = pourcentTexte(double(second) / somme * 100.0);
    }
    return r;
}

}
