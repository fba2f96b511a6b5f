// The "Missions" commands of the candidate menu on both engines: the group entries,
// "Associer à une mission" for one candidate and for a multi-selection, "Associer à" twice
// and for a placement group, and the detach with its counts.
#include "DbTestSupport.h"
#include "TestEnv.h"

#include "candidates/list/ListeCV.h"
#include "database/SharedDatabase.h"
#include "shared/Clock.h"
#include "shared/MessageBox.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shared/Triggers.h"
#include "vacancies/MissionsCV.h"

#include <QDir>

using namespace orv;

namespace {

// Five items give three entries: positions 1 and 4 name no group and are left out without
// renumbering the others, so "Rejetés" keeps index 2. An item with no ";" at all, "Sans modele",
// is a group too.
TEST(ChargerMenuCategories, NamedItemsKeepTheirPosition)
{
    state().reset();
    state().setSetting(QStringLiteral("ListeGroupes"), QString::fromUtf8("Pressentis;|;|Rejetés;Cand - Rejet|Sans modele|;\r\n"));
    const QList<EntreeCategorie> e = MissionsCV::ChargerMenuCategories();
    ASSERT_EQ(e.size(), 3);
    EXPECT_EQ(e[0].index, 0);
    EXPECT_EQ(e[1].index, 2);
    EXPECT_EQ(e[1].groupe, QString::fromUtf8("Rejetés"));
    EXPECT_EQ(e[2].groupe, QStringLiteral("Sans modele"));
    // The group list is a setting in the global state and must not be left to the tests that
    // follow.
    state().reset();
}

// Replaces message boxes, triggers, the placement window and the mails with recorders, so that the
// commands run to their end unattended and their effects can be compared as lists of text.
class Missions : public test::EngineTest {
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
        state().setSetting(QStringLiteral("ListeGroupes"),
                           QString::fromUtf8("Pressentis;|Retenus;|Candidats Placés;|;"));
        BaseCommune() = db;
        liste.setBase([this] { return db; });
        // A box with button code 4 is a question: it takes the next queued answer, 6 for yes or 7
        // for no, and yes when the queue is empty. Other boxes get 1. A test that needs a refusal
        // must queue it before the command.
        ancienMessage_ = setMessageHandler([this](const QString& t, int boutons) {
            messages << t;
            return boutons == 4 ? (reponses.isEmpty() ? 6 : reponses.takeFirst()) : 1;
        });
        // Writes trigger number, candidate and group as they stand when the trigger fires.
        // "8:5:Pressentis" therefore also shows that the context and the group field were set
        // beforehand.
        ancienDeclencheur_ = setProcessTrigger([this](int d, const QString&) {
            declenchements << QStringLiteral("%1:%2:%3").arg(d).arg(contexteDeclencheur().NumCVDeclencheur)
                                  .arg(state().fieldText(QStringLiteral("FormCV.CatAOec")));
        });
        // Empties all the hooks before two are installed, so none is left over from another test.
        crochetsDepotAO() = {};
        crochetsDepotAO().FormAffectationCV = [this](qint64 c, qint64 ct, qint64 ao, qint64 soc) {
            placements << QStringLiteral("%1:%2:%3:%4").arg(c).arg(ct).arg(ao).arg(soc);
        };
        crochetsDepotAO().PreparerMailCategorie = [this](qint64 c, const QString& g) {
            mails << QStringLiteral("%1:%2").arg(c).arg(g);
        };
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (Num, RaisonSociale) values (1, 'Acme')")));
        ASSERT_TRUE(db.execute(QStringLiteral("insert into AO (Num, NumSoc, ReferenceAO, Fonction, EtatAO, Utilisateur, "
                                              "DateCreation) values (40000, 1, 'R40', 'Comptable', 'Ouvert', 'Tous', ?)"),
                               {QDateTime(QDate(2026, 6, 1), QTime(0, 0))}));
        // Candidate n belongs to company 100 + n: 5 to 105, 6 to 106, 7 to 107. Events are looked
        // up by company, so each candidate's events can be read apart.
        for (int c : {5, 6, 7}) {
            ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (Num, RaisonSociale) values (?, ?)"),
                                   {100 + c, QStringLiteral("PARTICULIER %1").arg(c)}));
            ASSERT_TRUE(db.execute(QStringLiteral("insert into CV (Num, NumSoc, Nom, Prenom) values (?, ?, ?, 'X')"),
                                   {c, 100 + c, QStringLiteral("Nom%1").arg(c)}));
        }
        state().setField(QStringLiteral("FormCV.Num"), QStringLiteral("5"));
        state().setField(QStringLiteral("FormCV.NumSoc"), QStringLiteral("105"));
        state().setField(QStringLiteral("FormCV.NumContact"), QStringLiteral("9"));
        // Comes last because it fills the mission menu from the vacancies, so the base and the row
        // 40000 must already be in place. The first test relies on finding one entry there.
        liste.InitListeAO();
    }
    // The handlers capture this fixture and are global, so the earlier ones are put back before it
    // goes.
    void TearDown() override
    {
        setMessageHandler(ancienMessage_);
        setProcessTrigger(ancienDeclencheur_);
        crochetsDepotAO() = {};
        BaseCommune() = Database();
        state().reset();
        test::EngineTest::TearDown();
    }
    // One line per link as candidate:group:time, in candidate order. A link without a date ends at
    // the second colon, as in "6:Retenus:", while a date stored without a time gives 00:00.
    QStringList liens()
    {
        QStringList out;
        Recordset rs = db.openRecordset(QStringLiteral("select NumCV, Categorie, DateLien from CVAO order by NumCV"));
        for (; rs.isOpen() && !rs.Eof(); rs.MoveNext())
            out << rs.text(QStringLiteral("NumCV")) + QLatin1Char(':') + rs.text(QStringLiteral("Categorie")) + QLatin1Char(':')
                       + rs.toDateTime(QStringLiteral("DateLien")).toString(QStringLiteral("hh:mm"));
        return out;
    }
    QStringList evenements(int soc)
    {
        QStringList out;
        Recordset rs = db.openRecordset(QStringLiteral("select Detail from Evenements where NumSoc = ? order by Num"), {soc});
        for (; rs.isOpen() && !rs.Eof(); rs.MoveNext())
            out << rs.text(QStringLiteral("Detail"));
        return out;
    }

    // Fixes the time at 10:30 on 15 June 2026, which the expected link times and event texts
    // repeat. Time moves only when a test advances it.
    FixedClock horloge{QDateTime(QDate(2026, 6, 15), QTime(10, 30))};
    MemoryTreeNodes arbre;
    ListeAO liste{arbre};
    MissionsCV missions{liste};
    QList<int> reponses;
    QStringList messages, declenchements, placements, mails;
    MessageHandler ancienMessage_;
    ProcessTrigger ancienDeclencheur_;
};

TEST_P(Missions, AssociateWithAVacancyOfTheMenu)
{
    // A number past 16 bits stays the vacancy's own.
    ASSERT_EQ(liste.etat().MenuMission.size(), 1);
    EXPECT_EQ(liste.etat().MenuMission[0].numAO, 40000);
    // Linked beforehand to another group, so that the command has to ask first.
    ASSERT_TRUE(db.execute(QStringLiteral("insert into CVAO (NumCV, NumAO, Categorie) values (5, 40000, 'Retenus')")));
    // The first argument is the position in the menu, the second the multi-selection. With an
    // empty selection the command works on the candidate in the FormCV fields, here 5. The queue
    // is empty, so the question is answered with yes.
    missions.MenuMission_Click(0, QString());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Ce candidat est déjà lié à l'offre R40\r\n")));
    // Still one row: the existing link has moved from "Retenus" to "Pressentis" and taken the
    // current time, rather than a second one being added.
    EXPECT_EQ(liens(), QStringList{QStringLiteral("5:Pressentis:10:30")});
    EXPECT_EQ(evenements(105), QStringList{QStringLiteral("Référence interne : 40000\r\nAssocié à la mission Comptable (R40)")});
    EXPECT_EQ(declenchements, QStringList{QStringLiteral("8:5:Pressentis")});
    EXPECT_EQ(state().fieldText(liste_cv::ChampAffectationsPressenties), QStringLiteral(" 5 "));

    // A multi-selection: 6 linked already and passed over, 99 without a row.
    ASSERT_TRUE(db.execute(QStringLiteral("insert into CVAO (NumCV, NumAO, Categorie) values (6, 40000, 'Retenus')")));
    declenchements.clear();
    messages.clear();
    reponses = {6, 7};  // 5 again: yes; 6: no
    // The selection is a list of numbers separated by blanks, with one at the end. Only 5 and 6
    // are linked already, so two questions are asked; 7 is linked without one.
    missions.MenuMission_Click(0, QStringLiteral("5 6 7 99 "));
    EXPECT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[1].startsWith(QStringLiteral("Nom6 X est déjà lié à l'offre R40")));
    // Candidate 6 was refused and keeps both its group and its missing date, and 99 has gained no
    // link.
    EXPECT_EQ(liens(), (QStringList{QStringLiteral("5:Pressentis:10:30"), QStringLiteral("6:Retenus:"),
                                    QStringLiteral("7:Pressentis:10:30")}));
    EXPECT_EQ(declenchements, (QStringList{QStringLiteral("8:5:Pressentis"), QStringLiteral("8:7:Pressentis")}));
    // The form fields follow the candidate being handled and end on 7, the last one with a row; 99
    // has not changed them.
    EXPECT_EQ(state().fieldText(QStringLiteral("FormCV.NumSoc")), QStringLiteral("107"));
    EXPECT_TRUE(evenements(106).isEmpty());
}

TEST_P(Missions, PutIntoAGroupTwiceThenDetach)
{
    // The group commands take the vacancy from this field, not from a menu position, so it has to
    // be set before the click.
    state().setField(fields::Principale::NumAO, QStringLiteral("40000"));
    missions.MenuCatMissionX_Click(QStringLiteral("Retenus"));
    // Moves the clock to 11:30 on the same day, so a stored time would show in the link as
    // something other than 00:00.
    Clock::advance(3600 * 1000);
    missions.MenuCatMissionX_Click(QStringLiteral("Retenus"));
    // One row, dated today without time; one event, a second line with the date.
    EXPECT_EQ(liens(), QStringList{QStringLiteral("5:Retenus:00:00")});
    const QStringList ev = evenements(105);
    ASSERT_EQ(ev.size(), 1);
    EXPECT_EQ(ev[0], QStringLiteral("Référence interne : 40000\r\nAjouté aux Retenus de la mission Comptable (R40) par Anne"
                                    "\r\nAjouté aux Retenus de la mission Comptable (R40) par Anne le 15/06/2026"));
    // The mail is prepared on each click, even when the candidate is already in the group.
    EXPECT_EQ(mails, (QStringList{QStringLiteral("5:Retenus"), QStringLiteral("5:Retenus")}));
    EXPECT_EQ(declenchements.size(), 2);
    EXPECT_EQ(arbre.backColor(QStringLiteral("s40000")), couleurRGB(255, 230, 200));
    EXPECT_EQ(state().fieldText(liste_cv::ChampAffectations), QStringLiteral(" 5  "));

    // A placement group: the row and the trigger, the placement window, no event, no mail.
    state().setField(QStringLiteral("FormCV.Num"), QStringLiteral("6"));
    state().setField(QStringLiteral("FormCV.NumSoc"), QStringLiteral("106"));
    missions.MenuCatMissionX_Click(QString::fromUtf8("Candidats Placés"));
    // Reads candidate, contact, vacancy, company. The contact is still the 9 from SetUp, as only
    // the other two fields were changed.
    EXPECT_EQ(placements, QStringList{QStringLiteral("6:9:40000:106")});
    EXPECT_TRUE(evenements(106).isEmpty());
    EXPECT_EQ(mails.size(), 2);
    EXPECT_EQ(declenchements.last(), QString::fromUtf8("8:6:Candidats Placés"));

    // Detach 5 from the expanded vacancy: the group's count goes down, then away.
    state().setField(QStringLiteral("FormCV.Num"), QStringLiteral("5"));
    state().setField(QStringLiteral("FormCV.NumSoc"), QStringLiteral("105"));
    // Written straight to the table, before the node is expanded, so that the expansion counts two
    // candidates in the group.
    ASSERT_TRUE(db.execute(QStringLiteral("insert into CVAO (NumCV, NumAO, Categorie) values (7, 40000, 'Retenus')")));
    liste.ListeAO_Expand(QStringLiteral("s40000"));
    EXPECT_EQ(arbre.text(QStringLiteral("s40000Retenus Cat")), QStringLiteral("Retenus (2)"));
    // The detach needs both the selected node and the current candidate in the form to point at 5.
    arbre.setSelected(QStringLiteral("s5Det"));
    // The queued no is used up by the first click, which leaves the three links as they are. The
    // second click finds the queue empty, gets yes and detaches.
    reponses = {7};
    missions.MenuDetacherMission_Click();
    EXPECT_EQ(liens().size(), 3);
    missions.MenuDetacherMission_Click();
    EXPECT_EQ(arbre.text(QStringLiteral("s40000Retenus Cat")), QStringLiteral("Retenus (1)"));
    EXPECT_FALSE(arbre.contains(QStringLiteral("s5Det")));
    // The links of 6 and 7 to the same vacancy are untouched: the detach removes one candidate's
    // row, not the vacancy's.
    EXPECT_EQ(liens(), (QStringList{QString::fromUtf8("6:Candidats Placés:00:00"), QStringLiteral("7:Retenus:")}));
    EXPECT_TRUE(evenements(105).last().endsWith(QStringLiteral("Référence interne : 40000\r\nDétaché de la mission")));
    // With 7 gone the group is empty: its node stays in the tree, but without a count and no
    // longer in bold.
    state().setField(QStringLiteral("FormCV.Num"), QStringLiteral("7"));
    arbre.setSelected(QStringLiteral("s7Det"));
    missions.MenuDetacherMission_Click();
    EXPECT_EQ(arbre.text(QStringLiteral("s40000Retenus Cat")), QStringLiteral("Retenus"));
    EXPECT_FALSE(arbre.bold(QStringLiteral("s40000Retenus Cat")));
}

ORV_BOTH_ENGINES(Missions);

}
