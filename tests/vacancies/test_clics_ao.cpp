// The node click of the vacancy tree: the kinds of node, the carry handed to the drop or
// turned into an ordinary click, the candidate menu's states, the group menu's texts, the web
// offers (only http(s) addresses reach the browser) and the job-board launchers.
#include "DbTestSupport.h"
#include "TestEnv.h"

#include "database/SharedDatabase.h"
#include "shared/Clock.h"
#include "shared/MessageBox.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "vacancies/ClicsAO.h"

#include <QDir>

using namespace orv;

namespace {

class Clics : public test::EngineTest {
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
        state().setSetting(QStringLiteral("ListeGroupes"), QStringLiteral("Pressentis;|Retenus;|;"));
        BaseCommune() = db;
        liste.setBase([this] { return db; });
        depot.setBase([this] { return db; });
        ancienMessage_ = setMessageHandler([this](const QString& t, int) {
            messages << t;
            return 6;
        });
        sauvegarde_ = crochetsClicsAO();
        crochetsClicsAO() = {};
        crochetsClicsAO().AfficherItem = [this](qint64 n) { appels << QStringLiteral("cv:%1").arg(n); };
        crochetsClicsAO().FormAOAfficherAO = [this](qint64 n) { appels << QStringLiteral("ao:%1").arg(n); };
        crochetsClicsAO().FormProspectAfficherItem = [this](qint64 n) { appels << QStringLiteral("soc:%1").arg(n); };
        crochetsClicsAO().ouvrirUrl = [this](const QString& u) {
            appels << QStringLiteral("url:") + u;
            return true;
        };
        crochetsClicsAO().ImporterOffreWeb = [this](const QString& u) { appels << QStringLiteral("import:") + u; };
        crochetsClicsAO().RechercherOffresWeb = [this](TreeNodes&, const QString& t, const QString& r) {
            appels << QStringLiteral("recherche:") + t + QLatin1Char(':') + r;
        };
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (Num, RaisonSociale) values (3, 'L''Oréal')")));
        ASSERT_TRUE(db.execute(QStringLiteral("insert into AO (Num, NumSoc, ReferenceAO, Fonction, EtatAO, DateCreation) "
                                              "values (12, 3, 'R12', 'Comptable', 'Ouvert', ?)"),
                               {QDateTime(QDate(2026, 6, 1), QTime(0, 0))}));
        for (int c : {5, 6}) {
            ASSERT_TRUE(db.execute(QStringLiteral("insert into CV (Num, NumSoc, Nom, Prenom) values (?, 3, ?, 'X')"),
                                   {c, QStringLiteral("Nom%1").arg(c)}));
            ASSERT_TRUE(db.execute(QStringLiteral("insert into CVAO (NumCV, NumAO, Categorie) values (?, 12, 'Pressentis')"),
                                   {c}));
        }
        liste.InitListeAO();
        liste.ListeAO_Expand(QStringLiteral("s12"));
        ASSERT_TRUE(arbre.contains(QStringLiteral("s5Det")));
    }
    void TearDown() override
    {
        setMessageHandler(ancienMessage_);
        crochetsClicsAO() = sauvegarde_;
        BaseCommune() = Database();
        state().reset();
        test::EngineTest::TearDown();
    }
    SuiteClicAO clic(int bouton, const QString& cle)
    {
        clics.boutonEnfonce(bouton, cle);
        return clics.clicNoeud(cle);
    }

    FixedClock horloge{QDateTime(QDate(2026, 6, 15), QTime(10, 30))};
    MemoryTreeNodes arbre;
    ListeAO liste{arbre};
    DepotAO depot{arbre};
    ClicsAO clics{liste, depot};
    QStringList messages, appels;
    MessageHandler ancienMessage_;
    CrochetsClicsAO sauvegarde_;
};

TEST_P(Clics, KindsOfNodeAndTheirClicks)
{
    EXPECT_EQ(genreNoeudAO(arbre, QStringLiteral("s5Det"), 0), GenreNoeudAO::Candidat);
    EXPECT_EQ(genreNoeudAO(arbre, QStringLiteral("s12"), 0), GenreNoeudAO::Poste);
    EXPECT_EQ(genreNoeudAO(arbre, QStringLiteral("s12Retenus Cat"), 0), GenreNoeudAO::Groupe);
    EXPECT_EQ(genreNoeudAO(arbre, QString::fromUtf8("L'Oréal"), 0), GenreNoeudAO::Societe);
    EXPECT_EQ(genreNoeudAO(arbre, QString::fromUtf8("L'Oréal"), 2), GenreNoeudAO::Autre);
    EXPECT_EQ(genreNoeudAO(arbre, QStringLiteral("AOroot3"), 0), GenreNoeudAO::Autre);

    // A press and click on one candidate node opens it: no drop on its own group.
    EXPECT_EQ(clic(1, QStringLiteral("s5Det")).menu, SuiteClicAO::Menu::Aucun);
    EXPECT_EQ(appels, QStringList{QStringLiteral("cv:5")});
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(clics.CVGlisse, -1);
    // A vacancy opens its card; a company (grouped by company) its company card, found by
    // its name bound as a value.
    clic(1, QStringLiteral("s12"));
    clic(1, QString::fromUtf8("L'Oréal"));
    EXPECT_EQ(appels.mid(1), (QStringList{QStringLiteral("ao:12"), QStringLiteral("soc:3")}));
    EXPECT_EQ(clic(2, QStringLiteral("s12")).menu, SuiteClicAO::Menu::AO);
    EXPECT_EQ(state().fieldInt(clics_ao::ChampNumAOec), 12);
}

TEST_P(Clics, CandidateMenuStatesAndGroupMenu)
{
    state().setField(QStringLiteral("FormCV.Num"), QStringLiteral("5"));
    clics.CVSelectionnes = QStringLiteral("6 ");
    // The candidate on the card, right-clicked: no reload, the multi-selection kept.
    SuiteClicAO s = clic(2, QStringLiteral("s5Det"));
    EXPECT_EQ(s.menu, SuiteClicAO::Menu::Candidat);
    EXPECT_TRUE(appels.isEmpty());
    EXPECT_TRUE(s.fusionner);
    EXPECT_FALSE(s.modifier);
    EXPECT_FALSE(s.associerA);
    EXPECT_TRUE(s.missionsActives);
    EXPECT_EQ(state().fieldText(fields::Principale::NumAO), QStringLiteral("12"));
    // Another candidate: loaded, the multi-selection emptied.
    s = clic(2, QStringLiteral("s6Det"));
    EXPECT_EQ(appels, QStringList{QStringLiteral("cv:6")});
    EXPECT_FALSE(s.fusionner);
    EXPECT_TRUE(s.modifier);
    EXPECT_TRUE(s.associerA);
    EXPECT_EQ(liste.etat().MenuMissionXLibelle, QString::fromUtf8("Affecter à Comptable (R12) dans "));

    // A group shown in bold: its menu, the texts made with the group as a quoted value.
    arbre.setText(QStringLiteral("s12Retenus Cat"), QStringLiteral("Retenus"));
    EXPECT_EQ(clic(2, QStringLiteral("s12Retenus Cat")).menu, SuiteClicAO::Menu::Aucun);
    ASSERT_TRUE(arbre.bold(QStringLiteral("s12Pressentis Cat")));
    EXPECT_EQ(clic(2, QStringLiteral("s12Pressentis Cat")).menu, SuiteClicAO::Menu::Groupe);
    EXPECT_EQ(state().fieldText(clics_ao::ChampFiltreGroupe),
              QStringLiteral("where Num in (select NumCV from CVAO wHere NumAO = 12 and Categorie = 'Pressentis')"));
    EXPECT_EQ(db.openRecordset(QStringLiteral("select Num from CV ") + state().fieldText(clics_ao::ChampFiltreGroupe)).RecordCount(),
              2);
}

TEST_P(Clics, CarriesWebOffersAndLaunchers)
{
    // A candidate carried from the candidate tree onto a group: the drop.
    clics.CVGlisse = 6;
    EXPECT_EQ(clics.clicNoeud(QStringLiteral("s12Retenus Cat")).menu, SuiteClicAO::Menu::Aucun);
    EXPECT_EQ(db.scalar(QStringLiteral("select Categorie from CVAO where NumCV = 6")).toString(), QStringLiteral("Retenus"));
    EXPECT_EQ(clics.CVGlisse, -1);
    EXPECT_FALSE(liste.etat().ListeAOOccupee);

    // "Offres" nodes are ignored, also while carrying.
    ListeAO::setRechercheAO(QStringLiteral("soudeur"));
    liste.InitListeAO();
    clics.CVGlisse = 5;
    EXPECT_TRUE(clics.clicNoeud(liste_ao::RacineWeb).ignore);
    EXPECT_EQ(clics.CVGlisse, 5);
    clics.CVGlisse = -1;

    // A launcher searches its board.
    clic(1, QStringLiteral("AOdet3"));
    EXPECT_EQ(appels, QStringList{QStringLiteral("recherche:soudeur:AOroot3")});

    // Web offers: imported by a left click, opened by a right click when an http(s) address.
    arbre.add(QStringLiteral("AOroot3"), QStringLiteral("https://emploi.example/offre/1"), QStringLiteral("Soudeur"));
    arbre.add(QStringLiteral("AOroot3"), QStringLiteral("file:///etc/passwd?http:"), QStringLiteral("Piège"));
    clic(1, QStringLiteral("https://emploi.example/offre/1"));
    EXPECT_EQ(arbre.foreColor(QStringLiteral("https://emploi.example/offre/1")), couleurRGB(128, 128, 128));
    clic(2, QStringLiteral("https://emploi.example/offre/1"));
    clic(2, QStringLiteral("file:///etc/passwd?http:"));
    EXPECT_EQ(appels.mid(1), (QStringList{QStringLiteral("import:https://emploi.example/offre/1"),
                                          QStringLiteral("url:https://emploi.example/offre/1")}));
}

ORV_BOTH_ENGINES(Clics);

}
