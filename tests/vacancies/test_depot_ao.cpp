// Dropping carried candidates on the vacancy tree, on both engines: the link rows, the
// reference event created then appended to, the node moves and counts, the marks of the
// candidate tree, the hooks of later windows, trigger 8 per link written, and the refusals.
#include "DbTestSupport.h"
#include "TestEnv.h"

#include "candidates/list/ListeCV.h"
#include "database/SharedDatabase.h"
#include "shared/Clock.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/Triggers.h"
#include "vacancies/DepotAO.h"
#include "vacancies/ListeAO.h"

#include <QDir>

using namespace orv;

namespace {

// Checks how the carried list is put together: the selection is read in order, then the dragged
// candidate is added if it is not there yet.
TEST(ListeDepot, SelectionThenCarriedNumbersOnce)
{
    const struct {
        const char* selection;
        qint64 glisse;
        // Tokens are compared as whole numbers. Carrying 123 with "12 " selected gives both, "012"
        // and "12" count as one candidate, and tokens with letters or doubled spaces are skipped.
        QList<qint64> attendu;
    } cas[] = {
        {"5 12 ", 12, {5, 12}},
        {"", 7, {7}},
        {"12 ", 123, {12, 123}},
        {"a 5  5 x1 ", 9, {5, 9}},
        {"012 12 ", 3, {12, 3}},
    };
    for (const auto& c : cas)
        EXPECT_EQ(listeDepot(QString::fromUtf8(c.selection), c.glisse), c.attendu) << c.selection;
}

// The target is worked out from the node key and the node's ancestors, without a database, so a
// small hand-made tree is enough.
TEST(CibleDepot, TargetFromTheNodeKind)
{
    MemoryTreeNodes a;
    // The levels are company, vacancy, group and candidate. The key endings " Cat" and "Det" mark
    // the last two, and a vacancy key is just "s" and its number.
    a.add(QString(), QStringLiteral("Acme"), QStringLiteral("Acme"));
    a.add(QStringLiteral("Acme"), QStringLiteral("s12"), QStringLiteral("Comptable (R1)"));
    a.add(QStringLiteral("s12"), QStringLiteral("s12Retenus Cat"), QStringLiteral("Retenus (2)"));
    a.add(QStringLiteral("s12"), QStringLiteral("s12Detenus Cat"), QStringLiteral("Detenus"));
    a.add(QStringLiteral("s12Retenus Cat"), QStringLiteral("s5Det"), QStringLiteral("Martin Paul - Comptable"));
    const struct {
        const char* cle;
        const char* groupe;
        qint64 numAO;
        const char* texte;
    } cas[] = {
        {"s12", "Pressentis", 12, "Comptable (R1)"},
        {"s12Retenus Cat", "Retenus", 12, "Comptable (R1)"},
        // "Det" inside a group name: the group rule comes last and wins.
        {"s12Detenus Cat", "Detenus", 12, "Comptable (R1)"},
        {"s5Det", "Retenus", 12, "Comptable (R1)"},
        {"Acme", "", 0, ""},
    };
    for (const auto& c : cas) {
        const CibleDepot r = cibleDepot(a, QString::fromUtf8(c.cle));
        EXPECT_EQ(r.groupe, QString::fromUtf8(c.groupe)) << c.cle;
        EXPECT_EQ(r.numAO, c.numAO) << c.cle;
        EXPECT_EQ(r.texteAO, QString::fromUtf8(c.texte)) << c.cle;
    }
    EXPECT_EQ(numeroNoeudAO(QStringLiteral("s12Pressentis Cat")), 12);
    // A key without the leading "s" and digits is no vacancy and gives 0.
    EXPECT_EQ(numeroNoeudAO(QStringLiteral("AOroot0")), 0);
    // Eleven nines go beyond the 32-bit range, so the key is treated as having no number and is
    // not cut to a wrong one.
    EXPECT_EQ(numeroNoeudAO(QStringLiteral("s99999999999Det")), 0);
}

// Drops are made by calling DeposerCandidats with a node key, the dragged candidate and the
// selection text; no window is needed. The numbers are chosen to collide: vacancies 12, 123 and
// 1234 begin alike, and 12 is also a candidate.
class Depot : public test::EngineTest {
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
        state().Utilisateur = QStringLiteral("Anne d'Arc");
        state().Droits = QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;0;1;1;1");
        // The third entry fills the second field after the semicolon, the others leave it blank.
        state().setSetting(QStringLiteral("ListeGroupes"),
                           QString::fromUtf8("Pressentis;|Retenus;|Rejetés;Cand - Rejet|Candidats Placés;|;"));
        BaseCommune() = db;
        liste.setBase([this] { return db; });
        depot.setBase([this] { return db; });
        // Only a box opened with button value 4 receives reponse; other boxes get 1, so changing
        // the answer to the question does not affect plain notices.
        ancienMessage_ = setMessageHandler([this](const QString& t, int boutons) {
            messages << t;
            return boutons == 4 ? reponse : 1;
        });
        // The context is read while the trigger runs, so each line shows what had been filled in
        // before the firing: trigger number, candidate, vacancy, company and contact.
        ancienDeclencheur_ = setProcessTrigger([this](int d, const QString&) {
            declenchements << QStringLiteral("%1:%2:%3:%4:%5")
                                  .arg(d)
                                  .arg(contexteDeclencheur().NumCVDeclencheur)
                                  .arg(contexteDeclencheur().NumAODeclencheur.toString())
                                  .arg(contexteDeclencheur().NumSocDeclencheur.toString())
                                  .arg(contexteDeclencheur().NumContactDeclencheur);
        });
        // Emptied first so that no hook set elsewhere remains; only the two hooks assigned below
        // are then present.
        crochetsDepotAO() = {};
        crochetsDepotAO().PreparerMailCategorieAO = [this](qint64 n, const QString& g, qint64 ao) {
            mails << QStringLiteral("%1:%2:%3").arg(n).arg(g).arg(ao);
        };
        crochetsDepotAO().FormAffectation = [this](const QString& n, qint64 ao) {
            placements << n + QLatin1Char(':') + QString::number(ao);
        };

        // The company must exist first, because poste() writes its number into every vacancy.
        acme = societe(QStringLiteral("Acme"));
        ao12 = poste(12, QStringLiteral("Comptable"), QStringLiteral("R12"), 0);
        ao123 = poste(123, QStringLiteral("Magasinier"), QStringLiteral("R123"), 0);
        // The only vacancy with a contact. The trigger tests use it to tell a filled company and
        // contact from the blank ones of the other two.
        ao1234 = poste(1234, QStringLiteral("Vendeur"), QStringLiteral("R1234"), 77);
        cv5 = candidat(5, QStringLiteral("Martin"), QStringLiteral("Paul"));
        cv12 = candidat(12, QStringLiteral("O'Hara"), QStringLiteral("Lise"));
        // The candidate tree gets one node per candidate with a neutral image, which a drop then
        // replaces according to the group.
        for (qint64 n : {cv5, cv12}) {
            listeCV.add(QString(), QLatin1Char('s') + QString::number(n), QStringLiteral("x"), 2);
        }
        // Comes last because the nodes are built from the rows inserted above.
        liste.InitListeAO();
    }
    // The handler, the trigger and the hooks all capture this, so they are taken out before the
    // fixture goes away.
    void TearDown() override
    {
        setMessageHandler(ancienMessage_);
        setProcessTrigger(ancienDeclencheur_);
        crochetsDepotAO() = {};
        BaseCommune() = Database();
        state().reset();
        test::EngineTest::TearDown();
    }
    qint64 societe(const QString& nom)
    {
        // EXPECT and not ASSERT: the fatal form needs a function that returns void, and this one
        // returns a number. The same holds for the two helpers below.
        EXPECT_TRUE(db.execute(QStringLiteral("insert into Societes (RaisonSociale) values (?)"), {nom}));
        // The highest number is the row just added, since numbers grow and nothing else inserts at
        // the same time.
        return db.scalar(QStringLiteral("select max(Num) from Societes")).toLongLong();
    }
    qint64 poste(qint64 num, const QString& fonction, const QString& ref, qint64 contact)
    {
        EXPECT_TRUE(db.execute(QStringLiteral("insert into AO (Num, NumSoc, NumContact, ReferenceAO, Fonction, EtatAO, "
                                              "Utilisateur, DateCreation) values (?, ?, ?, ?, ?, 'Ouvert', 'Tous', ?)"),
                               {num, acme, contact, ref, fonction, maintenant.addDays(-2)}))
            << db.lastError().description.toStdString();
        return num;
    }
    qint64 candidat(qint64 num, const QString& nom, const QString& prenom)
    {
        // Each candidate gets a company of its own. Events are stored against that company, so
        // evenements() can tell the candidates apart.
        const qint64 soc = societe(QStringLiteral("PARTICULIER ") + nom);
        EXPECT_TRUE(db.execute(QStringLiteral("insert into CV (Num, NumSoc, Nom, Prenom, Fonction) values (?, ?, ?, ?, ?)"),
                               {num, soc, nom, prenom, QStringLiteral("Comptable unique")}));
        return num;
    }
    qint64 socDe(qint64 cv) { return db.scalar(QStringLiteral("select NumSoc from CV where Num = ?"), {cv}).toLongLong(); }
    // Renders each link as vacancy, group, user and time to the minute, so one comparison covers
    // the whole row. Sorting by vacancy keeps the result stable.
    QStringList liens(qint64 cv)
    {
        QStringList out;
        Recordset rs = db.openRecordset(
            QStringLiteral("select NumAO, Categorie, Utilisateur, DateLien from CVAO where NumCV = ? order by NumAO"), {cv});
        // The test for an open recordset turns a failed query into an empty list, which then fails
        // the comparison.
        for (; rs.isOpen() && !rs.Eof(); rs.MoveNext())
            out << rs.text(QStringLiteral("NumAO")) + QLatin1Char(':') + rs.text(QStringLiteral("Categorie")) + QLatin1Char(':')
                       + rs.text(QStringLiteral("Utilisateur")) + QLatin1Char(':')
                       + rs.toDateTime(QStringLiteral("DateLien")).toString(QStringLiteral("yyyy-MM-dd hh:mm"));
        return out;
    }
    QStringList evenements(qint64 cv)
    {
        QStringList out;
        // The order by number gives the events in the order they were created; tests rely on that
        // when they index the list.
        Recordset rs = db.openRecordset(QStringLiteral("select Detail from Evenements where NumSoc = ? order by Num"),
                                        {socDe(cv)});
        for (; rs.isOpen() && !rs.Eof(); rs.MoveNext())
            out << rs.text(QStringLiteral("Detail"));
        return out;
    }

    // Must stay above horloge, which is initialised from it.
    const QDateTime maintenant{QDate(2026, 6, 15), QTime(10, 0)};
    FixedClock horloge{maintenant};
    MemoryTreeNodes arbre;
    MemoryTreeNodes listeCV;
    // The list and the drop share one tree, so a drop changes the same nodes that the list built.
    // The trees must be declared before both.
    ListeAO liste{arbre};
    DepotAO depot{arbre, &listeCV};
    qint64 acme = 0, ao12 = 0, ao123 = 0, ao1234 = 0, cv5 = 0, cv12 = 0;
    int reponse = 6;
    QStringList messages, declenchements, mails, placements;
    MessageHandler ancienMessage_;
    ProcessTrigger ancienDeclencheur_;
};

TEST_P(Depot, DropOnAVacancyThenMoveToAnotherGroup)
{
    ASSERT_TRUE(arbre.contains(QStringLiteral("s12")));
    EXPECT_EQ(depot.DeposerCandidats(QStringLiteral("s12"), cv5, QString()), IssueDepot::Depose);
    ASSERT_EQ(messages.size(), 1);
    // The vacancy is named by its node text, function and reference together, and the count is
    // that of the carried candidates.
    EXPECT_EQ(messages[0], QStringLiteral("confirmez-vous l'affectation de(s) 1 CV sur ce poste :\r\nComptable (R12) ?"));
    EXPECT_EQ(liens(cv5), QStringList{QStringLiteral("12:Pressentis:Anne d'Arc:2026-06-15 10:00")});
    EXPECT_EQ(evenements(cv5), QStringList{QString::fromUtf8("Référence interne : 12\r\nAjouté aux Pressentis de la mission "
                                                             "Comptable (R12) par Anne d'Arc")});
    // The node under its group, the count shown, the group bold.
    EXPECT_EQ(arbre.parentKey(QStringLiteral("s5Det")), QStringLiteral("s12Pressentis Cat"));
    EXPECT_EQ(arbre.text(QStringLiteral("s5Det")), QStringLiteral("Martin Paul - Comptable unique"));
    EXPECT_EQ(arbre.text(QStringLiteral("s12Pressentis Cat")), QStringLiteral("Pressentis (1)"));
    EXPECT_TRUE(arbre.bold(QStringLiteral("s12Pressentis Cat")));
    EXPECT_EQ(arbre.backColor(QStringLiteral("s5Det")), depot_ao::GrisDepose);
    // The image depends on the group: "Pressentis" has its own, and the move to "Retenus" below
    // switches to the other.
    EXPECT_EQ(listeCV.image(QStringLiteral("s5")), liste_cv::ImagePressenti);
    // The number is stored with a space on each side, so a search for " 5 " cannot match 15 or 51.
    EXPECT_EQ(state().fieldText(liste_cv::ChampAffectationsPressenties), QStringLiteral(" 5 "));
    // One candidate: the group's mail; the vacancy has no contact: an empty company.
    EXPECT_EQ(mails, QStringList{QStringLiteral("5:Pressentis:12")});
    // Reads as trigger 8, candidate 5, vacancy 12, no company and contact 0.
    EXPECT_EQ(declenchements, QStringList{QStringLiteral("8:5:12::0")});
    EXPECT_EQ(state().fieldText(depot_ao::ChampCatAOec), QStringLiteral("Pressentis"));
    EXPECT_EQ(depot.CVGlisse(), QStringLiteral("5"));

    // Pressed in "Pressentis", clicked on "Retenus" of the same vacancy: the link moves.
    state().setField(depot_ao::ChampGroupeDepart, QStringLiteral("Pressentis"));
    // One hour in milliseconds, so the rewritten link must carry 11:00 where the first had 10:00.
    Clock::advance(3600 * 1000);
    EXPECT_EQ(depot.DeposerCandidats(QStringLiteral("s12Retenus Cat"), cv5, QString()), IssueDepot::Depose);
    // A single row: the move replaces the link to this vacancy and does not add a second one.
    EXPECT_EQ(liens(cv5), QStringList{QStringLiteral("12:Retenus:Anne d'Arc:2026-06-15 11:00")});
    const QStringList ev = evenements(cv5);
    ASSERT_EQ(ev.size(), 1);
    // The same event grows by one line. Unlike the first line, an added one ends with the date.
    EXPECT_TRUE(ev[0].endsWith(QStringLiteral("\r\nAjouté aux Retenus de la mission Comptable (R12) par Anne d'Arc le 15/06/2026")))
        << ev[0].toStdString();
    // A group that becomes empty shows a zero; the number is not dropped from its text.
    EXPECT_EQ(arbre.text(QStringLiteral("s12Pressentis Cat")), QStringLiteral("Pressentis (0)"));
    EXPECT_EQ(arbre.text(QStringLiteral("s12Retenus Cat")), QStringLiteral("Retenus (1)"));
    EXPECT_EQ(listeCV.image(QStringLiteral("s5")), liste_cv::ImageAffecte);
    EXPECT_EQ(state().fieldText(liste_cv::ChampAffectations), QStringLiteral(" 5 "));

    // A press and click on the same group is an ordinary click: nothing written.
    state().setField(depot_ao::ChampGroupeDepart, QStringLiteral("Retenus"));
    // The candidate node now sits under "Retenus", so the target group equals the group of the
    // press and the drop stops before any question or write.
    EXPECT_EQ(depot.DeposerCandidats(QStringLiteral("s5Det"), cv5, QString()), IssueDepot::ClicOrdinaire);
    EXPECT_EQ(declenchements.size(), 2);
}

TEST_P(Depot, SeveralCandidatesMissingRowsAndPlacement)
{
    // 999 has no CV row: no link, no trigger.
    EXPECT_EQ(depot.DeposerCandidats(QStringLiteral("s1234Candidats Placés Cat"), cv12,
                                     QStringLiteral("5 999 12 ")),
              IssueDepot::Depose);
    // The number asked about is that of the carried list, 999 included; whether a candidate exists
    // is only found out when the links are written.
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("confirmez-vous l'affectation de(s) 3 CV sur ce poste :\r\n")));
    EXPECT_EQ(liens(cv5).size(), 1);
    EXPECT_EQ(liens(cv12).size(), 1);
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from CVAO where NumCV = 999")).toInt(), 0);
    // The vacancy's contact and company in the context, one firing per link written.
    EXPECT_EQ(declenchements, (QStringList{QStringLiteral("8:5:1234:%1:77").arg(acme),
                                           QStringLiteral("8:12:1234:%1:77").arg(acme)}));
    EXPECT_TRUE(mails.isEmpty());
    // The placement hook receives the whole carried list in one call, in selection order and
    // without a trailing space. 999 is still in it, though it got no link.
    EXPECT_EQ(placements, QStringList{QStringLiteral("5 999 12:1234")});
    // Each number brings its own two spaces, hence the double space in the middle, and 999 is not
    // recorded as assigned.
    EXPECT_EQ(state().fieldText(liste_cv::ChampAffectations), QStringLiteral(" 5  12 "));
}

TEST_P(Depot, EventsOfNeighbourNumbersStayApart)
{
    // "Référence interne : 123" is also the beginning of the text for 1234, so a loose search by
    // text could mix the two vacancies. Two drops must give two events.
    depot.DeposerCandidats(QStringLiteral("s123"), cv5, QString());
    depot.DeposerCandidats(QStringLiteral("s1234"), cv5, QString());
    const QStringList ev = evenements(cv5);
    ASSERT_EQ(ev.size(), 2);
    // The line break right after the number makes sure that 123 was matched in full.
    EXPECT_TRUE(ev[0].startsWith(QStringLiteral("Référence interne : 123\r\n")));
    EXPECT_TRUE(ev[1].startsWith(QStringLiteral("Référence interne : 1234\r\n")));
    EXPECT_FALSE(ev[0].contains(QStringLiteral("Vendeur")));
}

TEST_P(Depot, RefusalsWriteNothing)
{
    // The answer 7 cancels, and the carried list is cleared so that the next click does not drop
    // it again.
    reponse = 7;
    EXPECT_EQ(depot.DeposerCandidats(QStringLiteral("s12"), cv5, QStringLiteral("12 ")), IssueDepot::Annule);
    EXPECT_TRUE(depot.CVGlisse().isEmpty());
    // A web CV on the card.
    reponse = 6;
    // A card number of -1 blocks the drop even though the answer would now be yes.
    state().setField(depot_ao::ChampNumCV, QStringLiteral("-1"));
    EXPECT_EQ(depot.DeposerCandidats(QStringLiteral("s12"), cv5, QString()), IssueDepot::RefusCVWeb);
    EXPECT_EQ(messages.last(), depot_ao::MessageCVWeb);
    // No group under the click: the first node is selected.
    state().setField(depot_ao::ChampNumCV, QStringLiteral("5"));
    // A departure group is set, so this is a real move and not an ordinary click, but the company
    // node offers no group to drop on.
    state().setField(depot_ao::ChampGroupeDepart, QStringLiteral("Retenus"));
    EXPECT_EQ(depot.DeposerCandidats(QStringLiteral("Acme"), cv5, QString()), IssueDepot::SansCible);
    // Node positions start at 1, so this is the first node of the tree.
    EXPECT_EQ(arbre.selectedKey(), arbre.keyAt(1));
    // Checked once at the end, which covers all three refusals: a single row from one of them
    // would show here.
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from CVAO")).toInt(), 0);
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from Evenements")).toInt(), 0);
    EXPECT_TRUE(declenchements.isEmpty());
}

TEST_P(Depot, AFailedInsertKeepsTheOldLink)
{
    if (GetParam() != Engine::SQLite)
        GTEST_SKIP() << "the failing insert is made by an SQLite trigger";
    // Creates the link that must survive. It goes in before the trigger exists and into a group
    // that the trigger lets through.
    depot.DeposerCandidats(QStringLiteral("s12"), cv5, QString());
    // The statement is SQLite's own syntax, hence the native form. It aborts only inserts into
    // "Retenus", so the move fails halfway while other writes would succeed.
    ASSERT_TRUE(db.execute(QStringLiteral("create trigger refus before insert on CVAO when new.Categorie = 'Retenus' "
                                          "begin select raise(abort, 'refus'); end"),
                           {}, StatementForm::Native));
    // Removes the firing of the first drop, so that the list can only show one caused by the
    // failed move.
    declenchements.clear();
    depot.DeposerCandidats(QStringLiteral("s12Retenus Cat"), cv5, QString());
    // The old group and the old time are both still there: the removal of the old link must not
    // take effect unless the new one is stored.
    EXPECT_EQ(liens(cv5), QStringList{QStringLiteral("12:Pressentis:Anne d'Arc:2026-06-15 10:00")});
    EXPECT_TRUE(declenchements.isEmpty());
}

TEST_P(Depot, ExpansionPutsTheLinkedCandidatesUnderTheirGroups)
{
    // Shares its surname with candidate 5, so the order between the two has to be settled by
    // something other than the surname.
    const qint64 cv7 = candidat(7, QStringLiteral("Martin"), QStringLiteral("Alice"));
    const qint64 cv8 = candidat(8, QStringLiteral("Blanc"), QStringLiteral("Jo"));
    const qint64 cv9 = candidat(9, QStringLiteral("Zola"), QStringLiteral("Emile"));
    // 42 characters long, so the 35 kept below are a real cut that ends inside "le".
    const QString longNom = QStringLiteral("Candidats vus en entretien client le matin");
    state().setSetting(QStringLiteral("ListeGroupes"), QStringLiteral("Pressentis;|") + longNom
                                                          + QString::fromUtf8(";|Candidats Placés;|;"));
    // SetUp built the tree with other groups; it is built again so that the nodes follow the new
    // setting.
    liste.InitListeAO();
    // The last argument is the age of the link in days before the fixed clock. A failed ASSERT
    // leaves only this lambda, not the test.
    const auto lien = [&](qint64 cv, qint64 ao, const QString& cat, int jours) {
        ASSERT_TRUE(db.execute(QStringLiteral("insert into CVAO (NumCV, NumAO, Categorie, DateLien) values (?, ?, ?, ?)"),
                               {cv, ao, cat, maintenant.addDays(-jours)}));
    };
    lien(cv5, 12, QStringLiteral("Pressentis"), 5);
    lien(cv7, 12, QStringLiteral("Pressentis"), 1);
    lien(cv12, 12, QString::fromUtf8("Candidats Placés"), 2);
    lien(cv8, 12, QString::fromUtf8("Candidatures reçues"), 3);
    lien(cv9, 12, longNom.left(35), 3);
    lien(cv5, 12, QStringLiteral("Retenus"), 9);  // a second link: shown once
    lien(cv12, 123, QStringLiteral("Pressentis"), 1);
    // Makes 7 the candidate on the card. Its node must stand out by its background, while 5 keeps
    // the normal colour.
    state().setField(depot_ao::ChampNumCV, QStringLiteral("7"));

    liste.ListeAO_Expand(QStringLiteral("s12"));
    EXPECT_EQ(state().fieldText(QStringLiteral("Principale.NumAO")), QStringLiteral("12"));
    EXPECT_EQ(liste.etat().MenuMissionXLibelle, QString::fromUtf8("Affecter à Comptable (R12) dans "));
    EXPECT_TRUE(liste.etat().MenuMissionXActif);
    // Same name: the most recent link first.
    QStringList pressentis;
    // Walks the tree by position, so the keys are collected in the order in which they are shown.
    for (int i = 1; i <= arbre.count(); ++i)
        if (arbre.parentKey(arbre.keyAt(i)) == QStringLiteral("s12Pressentis Cat"))
            pressentis << arbre.keyAt(i);
    EXPECT_EQ(pressentis, (QStringList{QStringLiteral("s7Det"), QStringLiteral("s5Det")}));
    EXPECT_EQ(arbre.text(QStringLiteral("s12Pressentis Cat")), QStringLiteral("Pressentis (2)"));
    EXPECT_TRUE(arbre.bold(QStringLiteral("s12Pressentis Cat")));
    EXPECT_EQ(arbre.image(QStringLiteral("s12Pressentis Cat")), 15);
    EXPECT_EQ(arbre.text(QString::fromUtf8("s12Candidats Placés Cat")), QString::fromUtf8("Candidats Placés (1)"));
    EXPECT_EQ(arbre.image(QString::fromUtf8("s12Candidats Placés Cat")), 17);
    // A category of its own; a 35-character cut taking its group's long name.
    const QString propre = QString::fromUtf8("s12Candidatures reçues Cat");
    // This category is not in the setting, so a group node is made for it and opened; otherwise
    // the candidate would have no parent to hang on.
    EXPECT_EQ(arbre.parentKey(QStringLiteral("s8Det")), propre);
    EXPECT_TRUE(arbre.expanded(propre));
    // The stored category has only the first 35 characters. It is matched to the configured group
    // that begins with them, so no second node with the short name appears.
    EXPECT_EQ(arbre.parentKey(QStringLiteral("s9Det")), QStringLiteral("s12") + longNom + QStringLiteral(" Cat"));
    EXPECT_EQ(arbre.text(QStringLiteral("s12") + longNom + QStringLiteral(" Cat")), longNom + QStringLiteral(" (1)"));
    EXPECT_TRUE(arbre.text(QStringLiteral("s7Det")).startsWith(QStringLiteral("Martin Alice - ")));
    EXPECT_EQ(arbre.image(QStringLiteral("s7Det")), liste_ao::ImagePoste);
    EXPECT_EQ(arbre.backColor(QStringLiteral("s7Det")), couleurRGB(224, 224, 224));
    EXPECT_EQ(arbre.backColor(QStringLiteral("s5Det")), CouleurArbre);
    // The flag must be released after the load, or the next expansion would do nothing, as the
    // last step of this test shows.
    EXPECT_FALSE(liste.etat().ListeAOOccupee);

    // A group node loads nothing; a second vacancy at once shows its own candidates.
    liste.ListeAO_Expand(QStringLiteral("s12Pressentis Cat"));
    EXPECT_TRUE(arbre.contains(QStringLiteral("s7Det")));
    liste.ListeAO_Expand(QStringLiteral("s123"));
    // Candidate keys hold the candidate number alone, and 12 is linked to both vacancies. The
    // nodes of the first vacancy must go before those of the second are added, or s12Det would
    // exist twice.
    EXPECT_FALSE(arbre.contains(QStringLiteral("s7Det")));
    EXPECT_EQ(arbre.parentKey(QStringLiteral("s12Det")), QStringLiteral("s123Pressentis Cat"));
    EXPECT_FALSE(arbre.expanded(QStringLiteral("s12Pressentis Cat")));
    // The count stays in the text although the candidate nodes are gone; it describes the links,
    // not the loaded nodes.
    EXPECT_EQ(arbre.text(QStringLiteral("s12Pressentis Cat")), QStringLiteral("Pressentis (2)"));
    EXPECT_EQ(state().fieldText(QStringLiteral("Principale.NumAO")), QStringLiteral("123"));
    // The flag held by someone else (a build, a drop): nothing.
    liste.etat().ListeAOOccupee = true;
    // With the flag held, the call returns without touching the tree, so the candidates of 12 do
    // not come back.
    liste.ListeAO_Expand(QStringLiteral("s12"));
    EXPECT_FALSE(arbre.contains(QStringLiteral("s7Det")));
}

TEST_P(Depot, AssignmentListsFromTheLinks)
{
    ListeAO::ChargerAffectations(db);
    // With no link the first list is two spaces and the second is one. These are the bare
    // delimiters around which the numbers are placed.
    EXPECT_EQ(state().fieldText(liste_cv::ChampAffectations), QStringLiteral("  "));
    EXPECT_EQ(state().fieldText(liste_cv::ChampAffectationsPressenties), QStringLiteral(" "));
    const auto lien = [&](qint64 cv, qint64 ao, const QString& cat, int jours) {
        ASSERT_TRUE(db.execute(QStringLiteral("insert into CVAO (NumCV, NumAO, Categorie, DateLien) values (?, ?, ?, ?)"),
                               {cv, ao, cat, maintenant.addDays(-jours)}));
    };
    lien(5, 12, QStringLiteral("Pressentis"), 1);
    lien(5, 123, QStringLiteral("Retenus"), 2);
    lien(12, 12, QStringLiteral("pressentis"), 3);
    ListeAO::ChargerAffectations(db);
    // Candidate 5 has two links but appears once. The text is a space, then "5 " and "12 ", then
    // the closing space.
    EXPECT_EQ(state().fieldText(liste_cv::ChampAffectations), QStringLiteral(" 5 12  "));
    // Candidate 12 is missing because its category is written in lower case: the comparison
    // respects case on both engines, including one whose own text comparison might not.
    EXPECT_EQ(state().fieldText(liste_cv::ChampAffectationsPressenties), QStringLiteral(" 5 "));
}

// TEST_P bodies only run through an instantiation, which this line provides for the fixture.
ORV_BOTH_ENGINES(Depot);

}

namespace {

// Removing several nodes at once shifts the positions of those that remain, so the position index
// and the key lookup must still agree afterwards.
TEST(RemoveKeys, SeveralNodesInOnePass)
{
    MemoryTreeNodes a;
    a.add(QString(), QStringLiteral("g"), QStringLiteral("g"));
    a.add(QStringLiteral("g"), QStringLiteral("c1"), QStringLiteral("1"));
    a.add(QStringLiteral("g"), QStringLiteral("c2"), QStringLiteral("2"));
    a.add(QStringLiteral("g"), QStringLiteral("c3"), QStringLiteral("3"));
    a.add(QString(), QStringLiteral("h"), QStringLiteral("h"));
    a.add(QStringLiteral("h"), QStringLiteral("h1"), QStringLiteral("h1"));
    a.setSelected(QStringLiteral("h1"));
    // Mixes the cases: two children of a parent that stays, a parent whose child is not named, and
    // a key that does not exist and must be ignored.
    a.removeKeys({QStringLiteral("c1"), QStringLiteral("c3"), QStringLiteral("h"), QStringLiteral("inconnu")});
    EXPECT_EQ(a.count(), 2);
    EXPECT_EQ(a.childCount(QStringLiteral("g")), 1);
    // c2 moves from position 3 to 2 once c1 is gone; the next check asks the same in the other
    // direction.
    EXPECT_EQ(a.keyAt(2), QStringLiteral("c2"));
    EXPECT_EQ(a.indexOf(QStringLiteral("c2")), 2);
    EXPECT_FALSE(a.contains(QStringLiteral("h1")));
    // The selected node disappeared together with its parent, so the selection must be empty and
    // not point to a removed key.
    EXPECT_TRUE(a.selectedKey().isEmpty());
}

}
