// Matching a vacancy to candidates through the CV search's criteria: keywords, the junior
// profile, places and regions, sector and education level derived from the vacancy; a saved
// search restored line by line; the whole road on both engines (an "flt-" reference in lower
// case is no saved search, an unknown vacancy still runs the search); and the road back from
// a candidate to the vacancies through the tree's search box.
#include "DbTestSupport.h"
#include "TestEnv.h"

#include "database/SharedDatabase.h"
#include "shared/Clock.h"
#include "shared/FormCVFields.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "cvanalysis/TermesCV.h"
#include "vacancies/Matching.h"

#include <QDir>

using namespace orv;

namespace {

// Builds the criteria from which each case starts. The lists must be filled before deriving or
// restoring, since choices are kept as positions in them: with these statuses, position 2 is
// "Placé".
CriteresCV depart()
{
    CriteresCV c;
    criteresDeDepart(c);
    c.ListeSecteurs = SecteursCarteCV();
    c.ListeStatuts = {QStringLiteral("Disponible"), QStringLiteral("En poste"), QStringLiteral("Placé")};
    return c;
}

// Turns the six education boxes into the list of ticked positions, so one comparison checks both
// the ticked and the unticked ones.
QList<int> niveaux(const CriteresCV& c)
{
    QList<int> out;
    for (int i = 0; i <= 5; ++i)
        if (c.NiveauEtude[i])
            out << i;
    return out;
}

}

TEST(MatchingCriteres, DerivedFromTheVacancysFields)
{
    // The vacancy's fields are filled by position: title, skills and languages come first, the
    // sector is fifth and the level sixth. Reordering ChampsAO would shift the values without a
    // compile error, as they are all texts.
    struct Cas {
        matching::ChampsAO ao;
        QString competences, nbExpMin, nbExpMax;
        QList<int> niveaux;
    };
    // The keywords join title, skills and languages with blanks: "Comptable H/f", "Sage paie" and
    // "Anglais,Français" give "Comptable Sage paie Anglais", without "H/f" and without French.
    // "Junior" becomes an experience of 0 to 2 years. Level 3 ticks 3 and 4, level 5 ticks only 5,
    // and "0" or no level ticks none.
    const QList<Cas> cas = {
        {{QStringLiteral("Comptable H/f"), QStringLiteral("Sage paie"), QStringLiteral("Anglais,Français"), {}, {}, {}},
         QStringLiteral("Comptable Sage paie Anglais"), {}, {}, {}},
        // Only the first "junior" goes, whatever its case, its two blanks kept.
        {{QStringLiteral("Assistant Junior"), QStringLiteral("paie JUNIOR"), {}, {}, {}, QStringLiteral("3")},
         QStringLiteral("Assistant  paie JUNIOR"), QStringLiteral("0"), QStringLiteral("2"), {3, 4}},
        {{QStringLiteral("Soudeur"), {}, {}, {}, {}, QStringLiteral("5")}, QStringLiteral("Soudeur"), {}, {}, {5}},
        {{QStringLiteral("Soudeur"), {}, {}, {}, {}, QStringLiteral("0")}, QStringLiteral("Soudeur"), {}, {}, {}},
        {{QStringLiteral("Soudeur"), {}, {}, {}, {}, QString()}, QStringLiteral("Soudeur"), {}, {}, {}},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.ao.Fonction.toStdString());
        CriteresCV c = depart();
        matching::deriverCriteres(k.ao, c);
        EXPECT_EQ(c.Competences, k.competences);
        EXPECT_EQ(c.NbExpMin, k.nbExpMin);
        EXPECT_EQ(c.NbExpMax, k.nbExpMax);
        EXPECT_EQ(niveaux(c), k.niveaux);
        EXPECT_TRUE(c.Strict);
    }
    // The sector: the item equal to it.
    CriteresCV c = depart();
    // Position 3 stands for any sector. value() gives an empty text when the list is too short,
    // which the next line catches before the sector is used.
    const QString secteur = c.ListeSecteurs.value(3);
    ASSERT_FALSE(secteur.isEmpty());
    matching::deriverCriteres({QStringLiteral("Soudeur"), {}, {}, {}, secteur, {}}, c);
    // The choices run parallel to the sector list, one flag per item. The sizes are asserted first
    // because the check of position 3 below would otherwise index outside the list.
    ASSERT_EQ(c.SecteursChoisis.size(), c.ListeSecteurs.size());
    EXPECT_EQ(c.SecteursChoisis.count(true), 1);
    EXPECT_TRUE(c.SecteursChoisis[3]);
}

// A place gives a region only when it is a single department or a region's name; the region then
// brings all its departments.
TEST(MatchingCriteres, PlacesChooseRegions)
{
    state().reset();
    struct Cas {
        QString lieu, region, departements;
    };
    // "6" is completed to "06" and found in PROVENCE. "75,92" names two departments, so no region
    // is chosen and the two are kept as written. "Paris" and the postcode "75001" are neither a
    // department nor a region and leave both fields empty.
    const QList<Cas> cas = {
        {QStringLiteral("75"), QStringLiteral("ILE-DE-FRANCE"), QStringLiteral("91,92,75,77,93,95,78,94")},
        {QStringLiteral("6"), QStringLiteral("PROVENCE"), QStringLiteral("04,06,13,05,83,84")},
        {QStringLiteral("75,92"), QString(), QStringLiteral("75,92")},
        {QStringLiteral("Bretagne"), QStringLiteral("BRETAGNE"), QStringLiteral("22,29,35,56")},
        // Two regions match: the later one in the list is chosen.
        {QStringLiteral("Normandie"), QStringLiteral("HAUTE-NORMANDIE"), QStringLiteral("27,76")},
        {QStringLiteral("Paris"), QString(), QString()},
        {QStringLiteral("75001"), QString(), QString()},
        {QString(), QString(), QString()},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.lieu.toStdString());
        CriteresCV c = depart();
        matching::choisirRegions(k.lieu, c);
        // The empty case needs its own check, since startsWith() with an empty text is true for
        // any region. Otherwise only the beginning is compared, so the item may carry more text
        // after the name.
        if (k.region.isEmpty())
            EXPECT_TRUE(c.Region.isEmpty());
        else
            EXPECT_TRUE(c.Region.startsWith(k.region)) << c.Region.toStdString();
        EXPECT_EQ(c.Departements, k.departements);
    }
}

TEST(MatchingCriteres, SavedSearchRestoredLineByLine)
{
    CriteresCV c = depart();
    // A key may come back on several lines, each adding a choice: the two NiveauEtude lines tick 3
    // and 5. For sectors and statuses the number at the start of the value is the position, and
    // the label after it is not needed to find the item.
    const QString texte = QStringLiteral(
        "Competences:comptable paie\r\nNom:DUR\r\nStrict:0\r\nNiveauEtude:3\r\nNiveauEtude:5\r\n"
        "ListeSecteurs:12 (Informatique)\r\nStatuts:2 Placé\r\nEstNestPas:1\r\nCondAvancee:0\r\n"
        "Utilisateur:Marc\r\nJuridique:1\r\nAgeMin:25\r\nNbExpMax:10\r\n");
    matching::restaurerRecherche(texte, c);
    EXPECT_EQ(c.Competences, QStringLiteral("comptable paie"));
    EXPECT_EQ(c.Nom, QStringLiteral("DUR"));
    EXPECT_FALSE(c.Strict);
    EXPECT_EQ(niveaux(c), (QList<int>{3, 5}));
    ASSERT_GT(c.SecteursChoisis.size(), 12);
    EXPECT_TRUE(c.SecteursChoisis[12]);
    // Position 1 must stay unticked: this tells "12" read as a whole number from "12" read digit
    // by digit.
    EXPECT_FALSE(c.SecteursChoisis[1]);
    EXPECT_EQ(c.StatutsChoisis, (QList<bool>{false, false, true}));
    // The values 1 and 0 are the reverse of those expected below when the lines are absent, so
    // each test can tell a restored value from a default one.
    EXPECT_EQ(c.EstNestPas, 1);
    EXPECT_EQ(c.CondAvancee, 0);
    // The text names "Marc", yet the user is not restored from a saved search.
    EXPECT_TRUE(c.Utilisateur.isEmpty());
    EXPECT_EQ(c.AgeMin, QStringLiteral("25"));
    EXPECT_EQ(c.NbExpMax, QStringLiteral("10"));

    // Without those lines: "Est rattaché" and "OU"; "Strict:1" keeps the box ticked.
    CriteresCV d = depart();
    matching::restaurerRecherche(QStringLiteral("Strict:1\r\nCP:69\r\n"), d);
    EXPECT_TRUE(d.Strict);
    EXPECT_EQ(d.CP, QStringLiteral("69"));
    EXPECT_EQ(d.EstNestPas, 0);
    EXPECT_EQ(d.CondAvancee, 1);
}

namespace {

// Runs the real matching against the test base, with the reset and the submission of the CV search
// replaced by recorders.
class Matching : public test::EngineTest {
protected:
    void SetUp() override
    {
        test::EngineTest::SetUp();
        if (GetParam() == Engine::MySQL && !test::mysqlAvailable())
            GTEST_SKIP() << "no test MariaDB server";
        ASSERT_FALSE(db.isNull());
        state().reset();
        state().Chemin = test::freshFolder(QStringLiteral("data"));
        QDir().mkpath(state().Chemin + QStringLiteral("/PJ"));
        state().Utilisateur = QStringLiteral("Anne");
        state().Droits = QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;0;1;1;1");
        // The shared handle is global and is emptied again in TearDown, so that no later test
        // works on this base.
        BaseCommune() = db;
        liste.setBase([this] { return db; });
        sauvegarde_ = crochetsMatching();
        // Takes the place of the form's reset and puts back the starting criteria. Nothing chosen
        // by one call can thus reach the next one in the same test.
        crochetsMatching().Reinitialiser = [this] {
            appels << QStringLiteral("reset");
            rechercheCV().criteres = depart();
        };
        // Records the keywords as they stand at the moment of submission, which shows that the
        // criteria were filled in before the search was started.
        crochetsMatching().Soumettre = [this] { appels << QStringLiteral("soumettre:") + rechercheCV().criteres.Competences; };
        crochetsMatching().Attendre = {};
        // The two rows share company and place, and both hold a text in the form of a saved
        // search. What sets them apart for the test is the case of the reference: "ignoré" must
        // never reach the keywords of 40002.
        const struct {
            int num;
            const char *ref, *fonction, *texte, *competences;
        } postes[] = {
            {40001, "FLT-40001", "Ma recherche", "Competences:soudeur tig\r\nStrict:0\r\n", ""},
            {40002, "flt-40002", "Soudeur", "Competences:ignoré\r\n", "tig"},
        };
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (Num, RaisonSociale) values (3, 'FILTRES PERSONNALISES')")));
        for (const auto& p : postes)
            ASSERT_TRUE(db.execute(QStringLiteral("insert into AO (Num, NumSoc, ReferenceAO, Fonction, TexteOriginal, Competences, "
                                                  "Langues, Lieu) values (?, 3, ?, ?, ?, ?, 'Anglais,Français', '35')"),
                                   {p.num, QString::fromLatin1(p.ref), QString::fromLatin1(p.fonction),
                                    QString::fromUtf8(p.texte), QString::fromLatin1(p.competences)}));
    }
    void TearDown() override
    {
        // The recorders capture this fixture, so they have to go before it is destroyed. The
        // search text of ListeAO is shared too and would otherwise still filter the tree in a
        // later test.
        crochetsMatching() = sauvegarde_;
        ListeAO::setRechercheAO(QString());
        BaseCommune() = Database();
        state().reset();
        test::EngineTest::TearDown();
    }
    // Members are built in the order of declaration: the tree must stand before the list that
    // takes it, and the list before the matching that takes the list.
    MemoryTreeNodes arbre;
    ListeAO liste{arbre};
    MatchingAO matching{liste};
    QStringList appels;
    CrochetsMatching sauvegarde_;
};

}

TEST_P(Matching, SavedSearchOrVacancyFieldsThenTheSearchRuns)
{
    matching.Matching(40001);
    EXPECT_EQ(appels, (QStringList{QStringLiteral("reset"), QStringLiteral("soumettre:soudeur tig")}));
    // "Strict:0" comes from the saved text. The departments checked next stay empty although the
    // row's place is 35, as a saved search does not draw on the vacancy's own fields.
    EXPECT_FALSE(rechercheCV().criteres.Strict);
    EXPECT_TRUE(rechercheCV().criteres.Departements.isEmpty());
    EXPECT_EQ(state().fieldText(fields::Principale::NumAO), QStringLiteral("40001"));
    EXPECT_EQ(liste.etat().MenuMissionXLibelle,
              QStringLiteral("Affecter à la mission ") + AbregerIntitule(QStringLiteral("Ma recherche"), 0)
                  + QStringLiteral(" (FLT-40001) en tant que "));
    EXPECT_FALSE(state().fieldText(fields::FormCV::MotsEnGras).isEmpty());

    // A reference in lower case is an ordinary vacancy: its own fields, its place's region.
    appels.clear();
    matching.Matching(40002);
    // Title, skills and the language other than French, in that order; the row's saved text plays
    // no part.
    EXPECT_EQ(appels, (QStringList{QStringLiteral("reset"), QStringLiteral("soumettre:Soudeur tig Anglais")}));
    // Strict is on again: the 0 restored by the previous call has not survived the reset.
    EXPECT_TRUE(rechercheCV().criteres.Strict);
    EXPECT_TRUE(rechercheCV().criteres.Region.startsWith(QStringLiteral("BRETAGNE")));

    // An unknown vacancy: the reset criteria are searched, the vacancy still made current.
    appels.clear();
    // A marker text: with no row to read a title from, the label must be left as it was, neither
    // rebuilt nor emptied.
    liste.etat().MenuMissionXLibelle = QStringLiteral("avant");
    matching.Matching(999);
    EXPECT_EQ(appels, (QStringList{QStringLiteral("reset"), QStringLiteral("soumettre:")}));
    EXPECT_EQ(state().fieldText(fields::Principale::NumAO), QStringLiteral("999"));
    EXPECT_EQ(liste.etat().MenuMissionXLibelle, QStringLiteral("avant"));
}

TEST_P(Matching, TheCandidatesTitleAndRegionSearchTheTree)
{
    // The postcode gives the region through its department, 75011 to 75 to Ile-de-France. Title
    // and region are put in lower case, and the blank at the end belongs to the result. Without a
    // region, as on the next check, the title stands alone with no comma and no blank.
    EXPECT_EQ(matching::rechercheMission(QStringLiteral("Comptable"), QStringLiteral("75011"), QStringLiteral("FR")),
              QStringLiteral("comptable, ile-de-france "));
    EXPECT_EQ(matching::rechercheMission(QStringLiteral("Soudeur"), QString(), QStringLiteral("ZZ")), QStringLiteral("soudeur"));
    // The menu command takes no argument and reads the candidate's title, postcode and country
    // from these fields, so they have to be set before the click.
    state().setField(QStringLiteral("FormCV.Fonction"), QStringLiteral("Soudeur"));
    state().setField(QStringLiteral("FormCV.CP"), QStringLiteral("35000"));
    state().setField(QStringLiteral("FormCV.CPays"), QStringLiteral("FR"));
    matching.MenuMatchMission_Click();
    EXPECT_EQ(ListeAO::RechercheAO(), QStringLiteral("soudeur, bretagne "));
    // Vacancy 40002 has the title "Soudeur" and the place 35, so it answers both words of the
    // search. The key of a vacancy's node is "s" followed by its number.
    EXPECT_TRUE(arbre.contains(QStringLiteral("s40002")));
    EXPECT_EQ(liste.etat().ToutAfficherAO, QStringLiteral("Réinitialiser"));
}

ORV_BOTH_ENGINES(Matching);
