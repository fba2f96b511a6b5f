// The vacancy commands of the tree on both engines: duplicating with and without the
// candidates, closing twice (a Null remark), deleting after the question, the list of the
// tree's vacancies, the count per user, a new vacancy on a synchronised station and the
// export's statement; then the proposal by e-mail and the group menu's commands.
#include "DbTestSupport.h"
#include "TestEnv.h"

#include "database/SharedDatabase.h"
#include "shared/Clock.h"
#include "shared/ComposeWindow.h"
#include "shared/MessageBox.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shared/ReportHooks.h"
#include "vacancies/ClicsAO.h"
#include "vacancies/CommandesAO.h"
#include "vacancies/PropositionAO.h"

#include <QDir>

using namespace orv;

namespace {

// Runs each test once per engine. Message boxes, printing, export and the new-vacancy window are
// reached through replaceable global functions, so the fixture swaps them for lambdas that write
// text into messages and imprimes. The tests then compare those lists, or run the recorded SQL
// against db.
class Commandes : public test::EngineTest {
protected:
    void SetUp() override
    {
        test::EngineTest::SetUp();
        // This stands before the check on db so that a missing server gives a skipped test and not
        // a failed one.
        if (GetParam() == Engine::MySQL && !test::mysqlAvailable())
            GTEST_SKIP() << "no test MariaDB server";
        ASSERT_FALSE(db.isNull());
        // The state is one shared object, so it is reset before the folder, user, rights and
        // groups are filled in.
        state().reset();
        state().Chemin = test::freshFolder(QStringLiteral("data"));
        QDir().mkpath(state().Chemin + QStringLiteral("/PJ"));
        // The apostrophe is deliberate test data: it has to reach the closing remark unchanged and
        // be doubled inside the SQL text of the export.
        state().Utilisateur = QStringLiteral("O'Brien");
        state().Droits = QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;0;1;1;1");
        // Entries are separated by a bar, and each holds a group name, a semicolon and a second
        // field, left blank here. The accent in the third name also checks that group names
        // survive storage.
        state().setSetting(QStringLiteral("ListeGroupes"), QStringLiteral("Pressentis;|Retenus;|Convoqués;|;"));
        BaseCommune() = db;
        liste.setBase([this] { return db; });
        // The answer is read from reponse at the moment of the call, so a test can change it
        // between two commands: 6 lets the deletion go ahead, 7 stops it.
        ancienMessage_ = setMessageHandler([this](const QString& t, int) {
            messages << t;
            return reponse;
        });
        // The hooks are copied before any of them is replaced, because TearDown puts these copies
        // back. Copying later would save the test's own lambdas.
        rapports_ = reportHooks();
        // Title and statement are joined with a bar so that a test can separate them again:
        // section 0 gives the title, and everything from section 1 on gives the SQL, even if the
        // SQL itself contains a bar.
        reportHooks().ImprimerRequete = [this](const QString& t, const QString& sql) { imprimes << t + QLatin1Char('|') + sql; };
        reportHooks().ImprimerSituationAO = [this](qint32 n) { imprimes << QStringLiteral("situation:%1").arg(n); };
        crochets_ = crochetsCommandesAO();
        crochetsCommandesAO().ExporterCSV = [this](const QString& sql) {
            imprimes << QStringLiteral("export|") + sql;
            return QString();
        };
        crochetsCommandesAO().NouveauFormAO = [this](const QString& date) { imprimes << QStringLiteral("nouveau:") + date; };
        proposition_ = crochetsPropositionAO();
        compose_ = composeWindow();
        // The two vacancies differ in what the filters look at: 40000 is open, owned by 'Tous' and
        // created in May with a Null remark; 41 is closed, owned by 'Marc' and created in June.
        // Many expected counts below depend on this pair.
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (Num, RaisonSociale) values (3, 'Martin')")));
        ASSERT_TRUE(db.execute(QStringLiteral("insert into AO (Num, NumSoc, NumContact, ReferenceAO, Fonction, EtatAO, DateCreation, "
                                              "Utilisateur, Lieu, Remarques) values (40000, 3, 7, 'R-OLD', 'Comptable', 'Ouvert', ?, "
                                              "'Tous', '75', Null)"),
                               {QDateTime(QDate(2026, 5, 1), QTime(9, 0))}));
        ASSERT_TRUE(db.execute(QStringLiteral("insert into AO (Num, NumSoc, ReferenceAO, Fonction, EtatAO, DateCreation, Utilisateur) "
                                              "values (41, 3, 'R41', 'Soudeur', 'Clos', ?, 'Marc')"),
                               {QDateTime(QDate(2026, 6, 1), QTime(9, 0))}));
        // Three links but only two candidates: 6 sits in two groups, which is what shows whether a
        // copy lists a candidate once or once per link.
        const struct {
            int cv;
            const char* groupe;
        } liens[] = {{5, "Retenus"}, {6, "Pressentis"}, {6, "Convoqués"}};
        for (const auto& l : liens)
            ASSERT_TRUE(db.execute(QStringLiteral("insert into CVAO (NumCV, NumAO, Categorie, Utilisateur) values (?, 40000, ?, 'Anne')"),
                                   {l.cv, QString::fromUtf8(l.groupe)}));
    }
    // The lambdas installed by SetUp capture this, so they must be replaced before the fixture
    // object is destroyed; a later call would otherwise use a dead object.
    void TearDown() override
    {
        setMessageHandler(ancienMessage_);
        reportHooks() = rapports_;
        crochetsCommandesAO() = crochets_;
        crochetsPropositionAO() = proposition_;
        composeWindow() = compose_;
        BaseCommune() = Database();
        state().reset();
        test::EngineTest::TearDown();
    }
    int compte(const QString& sql, const QVariantList& v = {}) { return db.scalar(sql, v).toInt(); }

    // Fixes today at 15/06/2026, the date expected in the closing remark and on the new vacancy
    // card.
    FixedClock horloge{QDateTime(QDate(2026, 6, 15), QTime(10, 30))};
    MemoryTreeNodes arbre;
    // Members are built in the order of declaration, so the tree must stay above the list, and the
    // list above the two command objects built from it.
    ListeAO liste{arbre};
    CommandesAO commandes{liste};
    PropositionAO proposition{liste};
    QStringList messages, imprimes;
    int reponse = 6;
    MessageHandler ancienMessage_;
    ReportHooks rapports_;
    CrochetsCommandesAO crochets_;
    CrochetsPropositionAO proposition_;
    ComposeWindow compose_;
};

TEST_P(Commandes, DuplicateWithAndWithoutTheCandidates)
{
    // The menu index selects the variant: 1 copies the vacancy alone, 0 copies its candidates too.
    // The return value is the number of the new vacancy.
    const qint64 sans = commandes.MenuAODupAvec_Click(1, 40000);
    ASSERT_GT(sans, 40000);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Le poste a été dupliqué sous la référence : AO-%1").arg(sans)});
    Recordset a = db.openRecordset(QStringLiteral("select * from AO where Num = 40000"));
    Recordset b = db.openRecordset(QStringLiteral("select * from AO where Num = ?"), {sans});
    ASSERT_FALSE(b.Eof());
    // Column 0 is taken to be Num, which has to differ, so the comparison starts at 1. All the
    // other columns except the reference must be equal, so the copy keeps the creation date of 1
    // May and does not take the clock's.
    for (int i = 1; i < a.fieldCount(); ++i) {
        const QString col = a.fieldName(i);
        if (col.compare(QStringLiteral("ReferenceAO"), Qt::CaseInsensitive) == 0)
            EXPECT_EQ(b.text(col), QStringLiteral("AO-%1").arg(sans));
        else
            EXPECT_EQ(b.value(col), a.value(col)) << col.toStdString();
    }
    EXPECT_EQ(compte(QStringLiteral("select count(*) from CVAO where NumAO = ?"), {sans}), 0);

    // With the candidates: each once, in "Pressentis", without date or user.
    const qint64 avec = commandes.MenuAODupAvec_Click(0, 40000);
    Recordset l = db.openRecordset(QStringLiteral("select NumCV, Categorie, DateLien, Utilisateur from CVAO where NumAO = ? order by NumCV"),
                                   {avec});
    QStringList lignes;
    // A filled date or user adds a word to the line, so a wrong row shows in the failure message
    // which column was copied by mistake.
    for (; !l.Eof(); l.MoveNext())
        lignes << l.text(QStringLiteral("NumCV")) + QLatin1Char(' ') + l.text(QStringLiteral("Categorie"))
                      + (l.isNull(QStringLiteral("DateLien")) ? QString() : QStringLiteral(" date"))
                      + (l.text(QStringLiteral("Utilisateur")).isEmpty() ? QString() : QStringLiteral(" user"));
    // The source links were 5 in "Retenus" and 6 in both "Pressentis" and "Convoqués": three rows
    // become two, and the original group is not carried over.
    EXPECT_EQ(lignes, (QStringList{QStringLiteral("5 Pressentis"), QStringLiteral("6 Pressentis")}));
    // A closed vacancy gives a closed copy; an unknown one gives nothing.
    const qint64 close = commandes.MenuAODupAvec_Click(1, 41);
    EXPECT_EQ(db.scalar(QStringLiteral("select EtatAO from AO where Num = ?"), {close}).toString(), QStringLiteral("Clos"));
    EXPECT_EQ(commandes.MenuAODupAvec_Click(1, 999), 0);
    // Nothing in this test builds the tree, so the node can only come from the duplication command
    // itself.
    EXPECT_TRUE(arbre.contains(QStringLiteral("s%1").arg(avec)));
}

TEST_P(Commandes, CloseTwiceThenDeleteAfterTheQuestion)
{
    ASSERT_TRUE(commandes.MenuCloreAO_Click(40000));
    // The second call is not refused: the state stays the same but another remark line is added.
    ASSERT_TRUE(commandes.MenuCloreAO_Click(40000));
    EXPECT_EQ(db.scalar(QStringLiteral("select EtatAO from AO where Num = 40000")).toString(), QStringLiteral("Clos"));
    // The line break comes first, even when the remark was Null. In SQL, joining text to Null
    // gives Null, so the Null has to be treated as empty text for the first line to be stored.
    const QString ligne = QStringLiteral("\r\n15/06/2026 Clos par O'Brien");
    EXPECT_EQ(db.scalar(QStringLiteral("select Remarques from AO where Num = 40000")).toString(), ligne + ligne);
    EXPECT_EQ(compte(QStringLiteral("select count(*) from CVAO where NumAO = 40000")), 3);
    EXPECT_TRUE(messages.isEmpty());

    // This event names the vacancy in its text only. It must outlive the deletion, which removes
    // the vacancy and its links.
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Evenements (NumSoc, Detail) values (3, 'Référence interne : 40000')")));
    state().setField(fields::Principale::NumAO, QStringLiteral("40000"));
    // With the answer 7 the command returns false, and the row and the current vacancy number stay
    // as they were.
    reponse = 7;
    EXPECT_FALSE(commandes.MenuSupprimerAO_Click(40000));
    EXPECT_EQ(compte(QStringLiteral("select count(*) from AO where Num = 40000")), 1);
    EXPECT_EQ(state().fieldText(fields::Principale::NumAO), QStringLiteral("40000"));
    reponse = 6;
    EXPECT_TRUE(commandes.MenuSupprimerAO_Click(40000));
    // The question is asked on both calls, hence the same text twice; closing added none.
    EXPECT_EQ(messages, QStringList(2, commandes_ao::MessageSuppression));
    EXPECT_EQ(compte(QStringLiteral("select count(*) from AO where Num = 40000")), 0);
    EXPECT_EQ(compte(QStringLiteral("select count(*) from CVAO where NumAO = 40000")), 0);
    EXPECT_EQ(compte(QStringLiteral("select count(*) from Evenements")), 1);
    // The deleted vacancy was the current one, so the field must be emptied, or later commands
    // would act on a number that no longer exists.
    EXPECT_TRUE(state().fieldText(fields::Principale::NumAO).isEmpty());
}

TEST_P(Commandes, PrintsCountNewVacancyAndExport)
{
    // The vacancies of the tree, newest first; nothing for an empty tree.
    commandes.MenuImpAO_Click(0);
    EXPECT_TRUE(imprimes.isEmpty());
    // Both conditions are needed to see vacancy 41: closed vacancies shown, and its user ticked.
    // Without them only 40000 would be listed.
    liste.etat().MenuAOClos = true;
    liste.etat().MenuAOUtilisateur = {{liste_ao::TousSansResp, true}, {QStringLiteral("Marc"), true}};
    // The order matters: the clause is built from the ticked users, stored through a static
    // setter, and then used when the tree is loaded.
    ListeAO::setFiltreAO(liste.ClauseUtilisateursAO());
    liste.InitListeAO();
    commandes.MenuImpAO_Click(0);
    ASSERT_EQ(imprimes.size(), 1);
    const QString sql = imprimes[0].section(QLatin1Char('|'), 1);
    EXPECT_EQ(imprimes[0].section(QLatin1Char('|'), 0, 0), QStringLiteral("Liste des postes à pourvoir"));
    // Running the recorded statement, and not just comparing its text, proves that the engine
    // under test accepts it.
    Recordset rs = db.openRecordset(sql);
    QStringList refs;
    for (; !rs.Eof(); rs.MoveNext())
        refs << rs.text(QStringLiteral("ReferenceAO"));
    EXPECT_EQ(refs, (QStringList{QStringLiteral("R41"), QStringLiteral("R-OLD")}));
    // The detailed list and the state print the same report; the vacancy's own is 32-bit.
    commandes.MenuImpAO_Click(2);
    commandes.MenuImpAO_Click(3);
    commandes.MenuImprimerAO_Click(40000);
    // The first entry is the list checked above. Indexes 2 and 3 both pass -1 in place of a
    // vacancy number, while 40000 must arrive whole although it exceeds the 16-bit maximum of
    // 32767.
    EXPECT_EQ(imprimes.mid(1), (QStringList{QStringLiteral("situation:-1"), QStringLiteral("situation:-1"),
                                            QStringLiteral("situation:40000")}));
    // The count per user counts closed vacancies too.
    imprimes.clear();
    commandes.NbAO_Click();
    ASSERT_EQ(imprimes.size(), 1);
    Recordset n = db.openRecordset(imprimes[0].section(QLatin1Char('|'), 1));
    int total = 0;
    // Adds up the rows because the split is per user: one for 'Tous' and one for 'Marc' make 2.
    for (; !n.Eof(); n.MoveNext())
        total += n.toInt(QStringLiteral("Total"));
    EXPECT_EQ(total, 2);

    // "Nouveau poste": refused on a synchronised station, else a new card dated today.
    imprimes.clear();
    // A known value shows the difference: a refused command leaves 41 in place, an accepted one
    // replaces it with -1.
    state().setField(fields::Principale::NumAO, QStringLiteral("41"));
    state().setSetting(QStringLiteral("ModeSynchro"), QStringLiteral("1"));
    commandes.NouveauPoste_Click();
    EXPECT_EQ(messages, QStringList{QStringLiteral("En mode synchronisation cette action n'est pas autorisée")});
    EXPECT_EQ(state().fieldText(fields::Principale::NumAO), QStringLiteral("41"));
    state().setSetting(QStringLiteral("ModeSynchro"), QStringLiteral("0"));
    commandes.NouveauPoste_Click();
    EXPECT_EQ(imprimes, QStringList{QStringLiteral("nouveau:15/06/2026")});
    EXPECT_EQ(state().fieldText(fields::Principale::NumAO), QStringLiteral("-1"));

    // The export: the user's name quoted; an empty service matches every owned vacancy.
    imprimes.clear();
    commandes.Image2_Click(0);
    ASSERT_EQ(imprimes.size(), 1);
    const QString export_ = imprimes[0].section(QLatin1Char('|'), 1);
    EXPECT_EQ(export_, QStringLiteral("Select * from AO where Utilisateur = 'Tous' or Utilisateur = 'O''Brien' or Utilisateur like '*'"));
    // Vacancy 41 belongs to 'Marc' and can only match through the last condition, so two rows
    // prove that the star acts as a wildcard on both engines.
    EXPECT_EQ(db.openRecordset(export_).RecordCount(), 2);
    state().MonService = QStringLiteral("Ma");
    // The service is used as the start of a user name: "Ma" finds 'Marc', while "Xy" below leaves
    // only the vacancy of 'Tous'.
    EXPECT_EQ(db.openRecordset(CommandesAO::requeteExport()).RecordCount(), 2);  // "Tous" and "Marc"
    state().MonService = QStringLiteral("Xy");
    EXPECT_EQ(db.openRecordset(CommandesAO::requeteExport()).RecordCount(), 1);
}

TEST_P(Commandes, ProposalByMailAndTheGroupMenu)
{
    liste.InitListeAO();
    // The calls below use menu index 0, which needs at least one entry.
    ASSERT_FALSE(liste.etat().MenuMission.isEmpty());
    QStringList appels;
    // These lambdas hold a reference to the local appels and stay installed until TearDown, so
    // nothing may trigger them once the test body has ended.
    composeWindow().ouvrir = [&](const ComposeFields& c) {
        appels << QStringLiteral("compose:") + c.Destinataire.value_or(QString()) + QLatin1Char(':') + c.NumSoc.value_or(QString());
    };
    composeWindow().AfficherModele = [&](const QString& m) {
        appels << QStringLiteral("modele:") + m;
        return true;
    };
    // Reads the filter field at the time of the call, so the command must have stored the filter
    // before it starts the campaign.
    crochetsPropositionAO().TypeMailCV = [&] { appels << QStringLiteral("campagne:") + state().fieldText(fields::Principale::Filtre); };
    crochetsPropositionAO().AfficherCandidats = [&](const QString& f) { appels << QStringLiteral("liste:") + f; };
    crochetsPropositionAO().AfficherParam = [&](int p) { appels << QStringLiteral("param:%1").arg(p); };
    state().setField(QStringLiteral("FormCV.Num"), QStringLiteral("5"));
    state().setField(QStringLiteral("FormCV.NumSoc"), QStringLiteral("21"));
    state().setField(QStringLiteral("FormCV.NumContact"), QStringLiteral("8"));
    state().setField(QStringLiteral("FormCV.Nom"), QStringLiteral("DURAND"));
    state().setField(QStringLiteral("FormCV.Prenom"), QStringLiteral("Léa"));
    state().setField(QStringLiteral("FormCV.Email"), QStringLiteral("lea@example.org"));
    // With no selection the candidate on the card is used, and the compose window opens before the
    // template is loaded into it.
    proposition.MenuMission2_Click(0, QString());
    EXPECT_EQ(appels, (QStringList{QStringLiteral("compose:Léa DURAND<lea@example.org>:21"),
                                   QStringLiteral("modele:Cand - Proposition de poste")}));
    EXPECT_EQ(state().fieldText(fields::Principale::NumAO), QStringLiteral("40000"));
    // The contact is the card's 8 and not the vacancy's own 7.
    EXPECT_EQ(state().fieldText(proposition_ao::ChampNumContact), QStringLiteral("8"));
    // A multi-selection: a campaign on the selected candidates' contacts, whole numbers only.
    appels.clear();
    proposition.MenuMission2_Click(0, QStringLiteral("5 6 x7 "));
    EXPECT_EQ(appels, QStringList{QStringLiteral("campagne: NumSoc in (select NumSoc from CV where Num in (5,6))")});
    EXPECT_EQ(state().fieldText(fields::Principale::EcranEnCours), QStringLiteral("2"));

    // The group menu on "Retenus", the texts prepared by the right click on the group node.
    ASSERT_TRUE(db.execute(QStringLiteral("insert into CV (Num, NumSoc, Nom) values (5, 21, 'DURAND')")));
    // Candidate 6 is not in "Retenus". A filter that forgot the group would return two candidates
    // below where one is expected.
    ASSERT_TRUE(db.execute(QStringLiteral("insert into CV (Num, NumSoc, Nom) values (6, 22, 'MOREAU')")));
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (Num, RaisonSociale) values (21, 'DURAND Léa')")));
    // Expanding the vacancy places its candidates under the groups, which must happen before the
    // click on a group node.
    liste.ListeAO_Expand(QStringLiteral("s40000"));
    DepotAO depot(arbre);
    depot.setBase([this] { return db; });
    ClicsAO clics(liste, depot);
    // The press comes before the click, as with a real mouse.
    clics.boutonEnfonce(2, QStringLiteral("s40000Retenus Cat"));
    EXPECT_EQ(clics.clicNoeud(QStringLiteral("s40000Retenus Cat")).menu, SuiteClicAO::Menu::Groupe);
    appels.clear();
    proposition.MenuListeAOAffGroupe_Click();
    proposition.MenuListeAOEmail_Click();
    proposition.MenuListeAOImpList_Click();
    proposition.MenuListeAOMGr_Click();
    // Four commands but three calls: the printed list goes to imprimes.
    ASSERT_EQ(appels.size(), 3);
    // Skips the six characters of "liste:". The rest follows the table name directly, so it has to
    // bring its own keyword, unlike the campaign filter below, which is placed after "where".
    EXPECT_EQ(db.openRecordset(QStringLiteral("select Num from CV ") + appels[0].mid(6)).RecordCount(), 1);
    // Ten characters are skipped: nine for "campagne:" and one for the space that starts the
    // filter.
    EXPECT_EQ(db.openRecordset(QStringLiteral("select Num from Societes where ") + appels[1].mid(10)).RecordCount(), 1);
    EXPECT_EQ(appels[2], QStringLiteral("param:14"));
    ASSERT_EQ(imprimes.size(), 1);
    EXPECT_EQ(db.openRecordset(imprimes[0].section(QLatin1Char('|'), 1)).RecordCount(), 1);
}

ORV_BOTH_ENGINES(Commandes);

}
