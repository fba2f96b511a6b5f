// The job-advertisement analyser over a small corpus of hand-written advertisements: the
// fields each rule fills, the keyword tables (last match wins), the company rules in their
// order, the defaults, what a second analysis keeps, and the one-second wait.
#include "vacancies/AnalyseAnnonce.h"

#include "QtPrint.h"

#include <gtest/gtest.h>

using namespace orv;

namespace {

// The date is fixed so that the default DateCreation can be compared with a literal: 10 March 2024
// gives "10/03/2024". The service and the user differ so that a test can tell which of them went
// into Utilisateur.
ContexteAnalyse contexteAnnonceTest()
{
    ContexteAnalyse ctx;
    ctx.aujourdhui = QDate(2024, 3, 10);
    ctx.monService = QStringLiteral("Paie");
    ctx.utilisateur = QStringLiteral("Anne");
    ctx.termesCompetences = QStringLiteral(" SAP EXCEL ");
    return ctx;
}

// The advertisement goes in as TexteOriginal, decoded from UTF-8 because the texts hold accents
// and the euro sign.
FicheAO ficheAnnonce(const char* texte)
{
    FicheAO f;
    f.setValeur(QStringLiteral("TexteOriginal"), QString::fromUtf8(texte));
    return f;
}

// Four characters are too few: the analysis returns false and does not even write the defaults, so
// TypeAO stays empty instead of becoming "En concurrence".
TEST(AnalyseAnnonce, ShortTextChangesNothing)
{
    FicheAO f = ficheAnnonce("CDI ");
    EXPECT_FALSE(AnalyserAnnonce(f, contexteAnnonceTest()));
    EXPECT_EQ(f[QStringLiteral("TypeAO")], QString());
    EXPECT_EQ(f[QStringLiteral("RaisonSociale")], QString());
}

// Six spaces are long enough, so the length is taken without trimming. With no word to match, what
// remains is the defaults: a Fonction already there is kept, while Langues is emptied because it
// is worked out again from the text.
TEST(AnalyseAnnonce, SixSpacesGiveOnlyTheDefaults)
{
    FicheAO f = ficheAnnonce("      ");
    f.setValeur(QStringLiteral("Fonction"), QStringLiteral("Magasinier"));
    f.setValeur(QStringLiteral("Langues"), QStringLiteral("Allemand"));
    ASSERT_TRUE(AnalyserAnnonce(f, contexteAnnonceTest()));
    const struct {
        const char* champ;
        const char* valeur;
    } attendus[] = {
        {"DateCreation", "10/03/2024"}, {"TypeAO", "En concurrence"}, {"EtatAO", "Ouvert"},
        {"Utilisateur", "Paie"},        {"NiveauEtude", "0"},         {"Duree", "0"},
        {"NumContact", "-1"},           {"Tarif", "0"},               {"RaisonSociale", "INDETERMINE"},
        {"Langues", ""},                {"Fonction", "Magasinier"},   {"TypeContrat", ""},
    };
    for (const auto& a : attendus)
        EXPECT_EQ(f[QString::fromUtf8(a.champ)], QString::fromUtf8(a.valeur)) << a.champ;

    // With no service in the context, Utilisateur falls back to the user's name, "Anne" instead of
    // "Paie".
    ContexteAnalyse sansService = contexteAnnonceTest();
    sansService.monService.clear();
    FicheAO g = ficheAnnonce("      ");
    AnalyserAnnonce(g, sansService);
    EXPECT_EQ(g[QStringLiteral("Utilisateur")], QStringLiteral("Anne"));
}

// Some rows set rules against each other: the third names a CDI first and a "durée déterminée"
// after it, and expects CDD. The two "Offre du jour" rows share one text; only the job-site
// address in Remarques lets the second line be taken as the company, and without it the result is
// INDETERMINE.
TEST(AnalyseAnnonce, CorpusOfAdvertisements)
{
    const struct {
        const char* texte;
        const char* remarques;
        std::vector<std::pair<const char*, const char*>> champs;
    } corpus[] = {
        {"Comptable confirmé (H/F) - Lyon\r\n"
         "Société : Dupont Industries\r\n"
         "Salaire : 45 K€\r\n"
         "Référence : AB12\r\n"
         "Contrat à durée indéterminée, temps plein, Bac+2 ou Bac + 5, anglais courant.\r\n"
         "Maîtrise de SAP et Excel, SAP avancé.\r\n"
         "Contact : jean.martin@dupont-industries.fr",
         "",
         {{"Fonction", "COMPTABLE CONFIRME"},
          {"RaisonSociale", "DUPONT INDUSTRIES"},
          {"Tarif", "45 K"},
          {"ReferenceAO", "AB12"},
          {"TypeContrat", "CDI"},
          {"Horaires", "Temps plein"},
          {"NiveauEtude", "2"},
          {"Email", "jean.martin@dupont-industries.fr"},
          {"NomContact", "Jean Martin"},
          {"Langues", "Anglais"},
          {"Competences", "SAP EXCEL "}}},
        {"Rejoignez-nous sur www.acme.fr\n"
         "Référence de l'offre numéro XK77\n"
         "Stage de fin d'études, contrat à durée déterminée\n"
         "Publiée le 05/02/2024 sur notre site",
         "",
         {{"RaisonSociale", "ACME"}, {"ReferenceAO", "XK77"}, {"TypeContrat", "CDD"}, {"DateCreation", "05/02/2024"}}},
        {"Nous recherchons un CDI de vendeur.\nContrat à durée déterminée possible, Bac + 3 exigé.\n"
         "Acme est un leader du meuble.",
         "",
         {{"TypeContrat", "CDD"}, {"NiveauEtude", "3"}, {"RaisonSociale", "ACME"}}},
        {"Ingénieur d'études, poste à mi-temps.\nRejoignez le groupe Zorro pour grandir.",
         "",
         {{"Diplome", "Ingénieur"}, {"NiveauEtude", "5"}, {"Horaires", "Mi-temps"}, {"RaisonSociale", "ZORRO"}}},
        {"Poste de magasinier.\nEcrire à : Zorro SA", "", {{"RaisonSociale", "ZORRO SA"}}},
        {"Lieu : Paris La Défense, Hauts-de-Seine\nRégion parisienne", "", {{"Lieu", "PARIS"}}},
        {"Offre du jour\nAcme Corp\nposte de magasinier a pourvoir", "Vu sur http://fr.indeed.test/o/1",
         {{"RaisonSociale", "ACME CORP"}}},
        {"Offre du jour\nAcme Corp\nposte de magasinier a pourvoir", "", {{"RaisonSociale", "INDETERMINE"}}},
        {"Profil sur www.linkedin.com/in/x\nEmplois pour Zeta Conseil dont 3 en CDI à Lyon", "",
         {{"RaisonSociale", "ZETA CONSEIL"}, {"TypeContrat", "CDI"}}},
        {"Annonceur : Omega\nRéf : 44B", "", {{"RaisonSociale", "OMEGA"}, {"ReferenceAO", "44B"}}},
    };
    for (const auto& c : corpus) {
        FicheAO f = ficheAnnonce(c.texte);
        f.setValeur(QStringLiteral("Remarques"), QString::fromUtf8(c.remarques));
        ASSERT_TRUE(AnalyserAnnonce(f, contexteAnnonceTest()));
        // Only the fields listed in the row are compared, so a field the analysis fills beyond
        // them does not fail the test. The message gives the field and the whole text, since the
        // rows have no names.
        for (const auto& [champ, valeur] : c.champs)
            EXPECT_EQ(f[QString::fromUtf8(champ)], QString::fromUtf8(valeur)) << champ << " of: " << c.texte;
    }
}

// Filled fields are treated in different ways: Tarif stays "à voir" despite "Salaire : 30 K", Lieu
// is cut down to the town, an overlong company name is replaced, and Langues is rebuilt from the
// text, which drops "Chinois".
TEST(AnalyseAnnonce, FieldsAlreadyFilledStay)
{
    FicheAO f = ficheAnnonce("Comptable (H/F)\nSalaire : 30 K\nContrat CDI, allemand et espagnol");
    f.setValeur(QStringLiteral("Tarif"), QStringLiteral("à voir"));
    // A place already on the card keeps its case when shortened, "Paris", whereas the one found in
    // the corpus text comes out as "PARIS".
    f.setValeur(QStringLiteral("Lieu"), QStringLiteral("Paris La Défense, Hauts-de-Seine"));
    f.setValeur(QStringLiteral("RaisonSociale"), QString(51, QLatin1Char('A')));
    f.setValeur(QStringLiteral("Email"), QStringLiteral("rh@zeta-conseil.fr"));
    f.setValeur(QStringLiteral("Langues"), QStringLiteral("Chinois"));
    const ContexteAnalyse ctx = contexteAnnonceTest();
    ASSERT_TRUE(AnalyserAnnonce(f, ctx));
    EXPECT_EQ(f[QStringLiteral("Tarif")], QStringLiteral("à voir"));
    EXPECT_EQ(f[QStringLiteral("Lieu")], QStringLiteral("Paris"));
    EXPECT_EQ(f[QStringLiteral("RaisonSociale")], QStringLiteral("ZETA CONSEIL"));  // too long, then from the e-mail
    EXPECT_EQ(f[QStringLiteral("Langues")], QStringLiteral("Allemand,Espagnol"));
    EXPECT_EQ(f[QStringLiteral("TypeContrat")], QStringLiteral("CDI"));

    // A second analysis of an edited text keeps what the first one wrote, except the languages.
    const FicheAO avant = f;
    // The new text contradicts the first results on purpose: CDD against the CDI already stored,
    // and 20 K against "à voir". An analysis that overwrote filled fields would show up in the
    // loop below.
    f.setValeur(QStringLiteral("TexteOriginal"), QStringLiteral("Magasinier, CDD, Bac+5, italien, Salaire : 20 K"));
    ASSERT_TRUE(AnalyserAnnonce(f, ctx));
    // Fields the first analysis left empty are skipped because the second may fill them.
    // TexteOriginal is skipped because the test itself changed it, and Langues is checked on its
    // own after the loop.
    for (const QString& nom : FicheAO::champs()) {
        if (avant[nom].isEmpty() || nom == QLatin1String("Langues") || nom == QLatin1String("TexteOriginal"))
            continue;
        EXPECT_EQ(f[nom], avant[nom]) << nom.toStdString();
    }
    EXPECT_EQ(f[QStringLiteral("Langues")], QStringLiteral("Italien"));
}

// Line ends, the colon and the spaced dash become the word RC, the text is put in capitals, and
// brackets and the euro sign disappear. The slash of "H/F" stays.
TEST(AnalyseAnnonce, PreparedTextMarksItsLines)
{
    EXPECT_EQ(preparerAnnonce(QStringLiteral("Comptable (H/F) - Lyon\r\nSalaire : 45 K€")),
              QStringLiteral("COMPTABLE H/F RC LYON RC SALAIRE RC 45 K"));
    // Runs collapse: three spaces become one, and three line feeds give a single RC, so blank
    // lines leave no empty segments.
    EXPECT_EQ(preparerAnnonce(QStringLiteral("a   b\n\n\nc")), QStringLiteral("A RC B RC C"));
}

// The two words are stored in different cases, the network's in capitals and the job site's in
// small letters, whatever the case in the file. The comment line and the unknown key "Autre" do
// not disturb the reading.
TEST(AnalyseAnnonce, WordsFileAndWait)
{
    ContexteAnalyse ctx;
    lireMotsAnalyse(QStringLiteral("# mots\nAnalyseMotReseau=viadeo\nAnalyseMotSiteEmplois=JobBoard\nAutre=1\n"), ctx);
    EXPECT_EQ(ctx.motReseau, QStringLiteral("VIADEO"));
    EXPECT_EQ(ctx.motSiteEmplois, QStringLiteral("jobboard"));

    AttenteAnalyse a;
    a.affichee(QStringLiteral("texte montré"));
    // Ticks on the text already shown do not count towards the wait: twenty of them, twice the ten
    // needed, still never fire.
    for (int i = 0; i < 20; ++i)
        EXPECT_FALSE(a.tick(QStringLiteral("texte montré")));
    for (int i = 0; i < 9; ++i)
        EXPECT_FALSE(a.tick(QStringLiteral("texte modifié")));
    a.changement();  // a key: the wait starts again
    // Had the key press not restarted the count, the first of these ticks would be the tenth on
    // the edited text and would return true.
    for (int i = 0; i < 9; ++i)
        EXPECT_FALSE(a.tick(QStringLiteral("texte modifié")));
    // The tenth tick after the restart fires and sets the count back to zero. The same text does
    // not fire again on the next tick, so one edit does not start an analysis on every tick.
    EXPECT_TRUE(a.tick(QStringLiteral("texte modifié")));
    EXPECT_EQ(a.tops(), 0);
    EXPECT_FALSE(a.tick(QStringLiteral("texte modifié")));
}

}  // namespace
