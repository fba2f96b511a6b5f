// The phoning round without its panel, on both engines: the walk over the campaign's events
// (next only on the campaign day, previous from that day on), the caption and names of a
// recipient, outcomes written into the event as it stands in the base, quick notes dated by
// their text and firing trigger 6.
#include "DbTestSupport.h"

#include "campaigns/PhoningCampagne.h"
#include "campaigns/TextesCampagne.h"
#include "shared/Clock.h"
#include "shared/ProgramState.h"
#include "shared/TreeNodes.h"
#include "shared/Triggers.h"

using namespace orv;
using namespace orv::campagnes;

// The plain test feeds literal recipient lines to the text functions and needs no base. The others
// drive one PhoningCampagne over events the fixture seeds in the base: loading a recipient sets
// the current event, and outcomes and notes then go through that object. Checks compare what the
// object holds in memory with what the base holds, as the two differ while lines are pending. A
// recipient must be loaded before an outcome can be saved. Clock, program state and trigger are
// global, so the fixture sets and restores them around each test.
TEST(PhoningTextes, RecipientLineAndCaption)
{
    struct Cas {
        const char* ligne;
        const char* tel;
        const char* prenom;
        const char* nom;
    };
    // The first word is the first name and the second the surname, so "Jean Paul Martin" gives
    // "Jean" and "Paul" and the third word is dropped. Case and accents are normalised too: "anne
    // ROUX" becomes "Anne Roux" and "Élodie Dupré" becomes "Elodie Dupre". A line with neither
    // comma nor parenthesis leaves the number empty.
    const Cas cas[] = {
        {"anne ROUX, Gérante (0472000000)[12]", "0472000000", "Anne", "Roux"},
        {"Jean Paul Martin, Directeur (06 11 22 33 44)[3]", "06 11 22 33 44", "Jean", "Paul"},
        {"Élodie Dupré, Assistante (0102030405)[4]", "0102030405", "Elodie", "Dupre"},
        {"Seul", "", "Seul", ""},
    };
    for (const Cas& c : cas) {
        const Destinataire d = lireDestinataire(QString::fromUtf8(c.ligne));
        EXPECT_EQ(d.telephone, QString::fromUtf8(c.tel)) << c.ligne;
        EXPECT_EQ(d.prenom, QString::fromUtf8(c.prenom)) << c.ligne;
        EXPECT_EQ(d.nom, QString::fromUtf8(c.nom)) << c.ligne;
    }
    // No second address line: no empty line; the number on a line of its own.
    EXPECT_EQ(legendeSociete(QStringLiteral("Acme"), QStringLiteral("1 rue Haute"), QString(), QStringLiteral("69001"),
                             QStringLiteral("Lyon"), QStringLiteral("Anne Roux, Gérante (0472000000)[12]")),
              QStringLiteral("Acme\r\n1 rue Haute\r\n69001 Lyon\r\nAnne Roux, Gérante\r\n(0472000000)[12]"));
    EXPECT_EQ(libellesResultats().size(), 6);
}

namespace {

// One company, number 7, owns every event, so the walks differ only by event number, date and
// campaign.
class PhoningBase : public test::EngineTest {
protected:
    void SetUp() override
    {
        test::EngineTest::SetUp();
        if (GetParam() == Engine::MySQL && !test::mysqlAvailable())
            GTEST_SKIP() << "no test MariaDB server";
        state().reset();
        // The fixed time makes the stamps exact: outcomes read "10/03/2027 15:00:00" and "demain"
        // means 11 March.
        Clock::setFixed(QDateTime(QDate(2027, 3, 10), QTime(15, 0)));
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (Num, RaisonSociale, Adresse1, CP, Ville) "
                                              "values (7, 'Acme', '1 rue Haute', '69001', 'Lyon')")));
        // Events 101 to 103 of campaign 5 saved today; 99 of campaign 5 the day before;
        // 104 of campaign 15.
        evenement(99, QDateTime(QDate(2027, 3, 9), QTime(10, 0)), 5, QStringLiteral("Zoé Hier, X (0100000000)[1]"));
        // The three events share one time, so their dates can't tell them apart; the walk is
        // expected in number order.
        evenement(101, QDateTime(QDate(2027, 3, 10), QTime(9, 0)), 5, QStringLiteral("Anne Roux, Gérante (0472000001)[11]"));
        evenement(102, QDateTime(QDate(2027, 3, 10), QTime(9, 0)), 5, QStringLiteral("Bob Lenoir, Acheteur (0472000002)[12]"));
        evenement(103, QDateTime(QDate(2027, 3, 10), QTime(9, 0)), 5, QStringLiteral("Cid Blanc, Chef (0472000003)[13]"));
        // Campaign 15 ends with the digit 5, so this event shows up any search of the first line
        // that takes 15 for 5.
        evenement(104, QDateTime(QDate(2027, 3, 10), QTime(9, 0)), 15, QStringLiteral("Dan Vert, Chef (0472000004)[14]"));
        for (qint64 n : {99, 101, 102, 103, 104})
            arbre.add(QString(), cleDestinataire(n, 7), QString::number(n));
    }
    void TearDown() override
    {
        // The trigger set by a test captures its local list by reference, so it must be gone once
        // that test ends.
        setProcessTrigger({});
        Clock::useSystem();
        state().reset();
        test::EngineTest::TearDown();
    }
    // The detail has three lines: the campaign's heading, the recipient's line and the initial
    // state. The function returns void because ASSERT_TRUE leaves with a bare return.
    void evenement(qint64 num, const QDateTime& quand, qint64 campagne, const QString& ligne)
    {
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Evenements (Num, NumSoc, DateEvenement, DateCreationEvt, "
                                              "Utilisateur, Detail) values (?, 7, ?, ?, 'Systeme', ?)"),
                               {num, quand, quand,
                                premiereLigneEvenement(QStringLiteral("Phoning"), campagne) + QStringLiteral("\r\n") + ligne
                                    + QStringLiteral("\r\n") + EtatInitialise}));
    }
    // Reads the base again at each call, so a test sees what was saved and not the copy held in
    // memory.
    QString detail(qint64 num)
    {
        return db.scalar(QStringLiteral("select Detail from Evenements where Num = ?"), {num}).toString();
    }
    const QDate jour{2027, 3, 10};
    MemoryTreeNodes arbre;
};

}

TEST_P(PhoningBase, WalkOverTheCampaignEvents)
{
    PhoningCampagne p;
    ASSERT_TRUE(p.chargerSuivant(db, 5, jour, &arbre));
    EXPECT_EQ(p.NumEvt, 101);
    EXPECT_EQ(p.NumSocDestinataire, 7);
    EXPECT_EQ(p.TelephoneDestinataire, u"0472000001");
    EXPECT_EQ(p.PrenomDestinataire, u"Anne");
    EXPECT_EQ(p.NomDestinataire, u"Roux");
    EXPECT_EQ(p.Societe, QStringLiteral("Acme\r\n1 rue Haute\r\n69001 Lyon\r\nAnne Roux, Gérante\r\n(0472000001)[11]"));
    // The tree's keys pair the event number with the company, as SetUp built them. Only the loaded
    // recipient takes the current colour; the next one is still white.
    EXPECT_EQ(arbre.backColor(cleDestinataire(101, 7)), CouleurDestinataireCourant);
    EXPECT_EQ(arbre.backColor(cleDestinataire(102, 7)), CouleurFondBlanc);
    ASSERT_TRUE(p.chargerSuivant(db, 5, jour, &arbre));
    EXPECT_EQ(p.NumEvt, 102);
    ASSERT_TRUE(p.chargerSuivant(db, 5, jour, &arbre));
    EXPECT_EQ(p.NumEvt, 103);
    EXPECT_FALSE(p.chargerSuivant(db, 5, jour, &arbre)) << "104 is another campaign's";
    // A walk that finds nothing leaves the position and the colour where they were, so going back
    // from here gives 102.
    EXPECT_EQ(p.NumEvt, 103);
    EXPECT_EQ(arbre.backColor(cleDestinataire(103, 7)), CouleurDestinataireCourant);
    ASSERT_TRUE(p.chargerPrecedent(db, 5, jour, &arbre));
    EXPECT_EQ(p.NumEvt, 102);
    ASSERT_TRUE(p.chargerPrecedent(db, 5, jour, &arbre));
    EXPECT_EQ(p.NumEvt, 101);
    EXPECT_FALSE(p.chargerPrecedent(db, 5, jour, &arbre)) << "the event of the day before is not walked back to";
    EXPECT_EQ(p.NumEvt, 101);

    // A campaign opened after another starts at its own first recipient.
    p.chargerSuivant(db, 5, jour);
    p.chargerSuivant(db, 5, jour);
    // The two calls above moved from 101 to 103, the last one. Without the reset the next call
    // would find nothing; with it, the walk starts again at 101.
    p.reinitialiser();
    ASSERT_TRUE(p.chargerSuivant(db, 5, jour));
    EXPECT_EQ(p.NumEvt, 101);
}

TEST_P(PhoningBase, OutcomesAreWrittenIntoTheEventAsItStands)
{
    PhoningCampagne p;
    EXPECT_FALSE(p.enregistrerResultat(db, QStringLiteral("Absent"), QStringLiteral("Paul"))) << "nobody loaded";
    ASSERT_TRUE(p.chargerSuivant(db, 5, jour));
    ASSERT_TRUE(p.enregistrerResultat(db, QStringLiteral("Messagerie"), QStringLiteral("Paul")));
    QString d = detail(101);
    // The first outcome replaces the initial state with the called state, then adds its own line
    // at the end.
    EXPECT_FALSE(d.contains(EtatInitialise));
    EXPECT_TRUE(d.contains(EtatAppele));
    EXPECT_TRUE(d.endsWith(QStringLiteral("\r\n10/03/2027 15:00:00 Paul : Messagerie"))) << d.toStdString();
    EXPECT_EQ(p.Detail, d);

    // A line written meanwhile elsewhere stays when the next outcome is recorded.
    ASSERT_TRUE(db.execute(QStringLiteral("update Evenements set Detail = ? where Num = 101"),
                           {d + QStringLiteral("\r\n15:01:00 : ligne d'ailleurs")}));
    // Five minutes later, the second outcome has a stamp of its own, 15:05:00.
    Clock::setFixed(QDateTime(QDate(2027, 3, 10), QTime(15, 5)));
    ASSERT_TRUE(p.enregistrerResultat(db, QStringLiteral("Intéressé"), QStringLiteral("Paul")));
    d = detail(101);
    EXPECT_TRUE(d.contains(QStringLiteral("ligne d'ailleurs")));
    EXPECT_TRUE(d.endsWith(QStringLiteral("Paul : Messagerie\r\n15:01:00 : ligne d'ailleurs\r\n10/03/2027 15:05:00 Paul : Intéressé")))
        << d.toStdString();
    // The second outcome adds its line but not a second called state.
    EXPECT_EQ(d.count(EtatAppele), 1);

    // An event deleted since it was loaded: the lines stay pending in the panel.
    ASSERT_TRUE(db.execute(QStringLiteral("delete from Evenements where Num = 101")));
    EXPECT_FALSE(p.enregistrerResultat(db, QStringLiteral("Absent"), QStringLiteral("Paul")));
    EXPECT_TRUE(p.Detail.endsWith(QStringLiteral("Paul : Absent")));
    // Only the refused outcome is pending: the two saved before it have left the list.
    EXPECT_EQ(p.lignesEnAttente().size(), 1);
}

TEST_P(PhoningBase, QuickNotesAreDatedByTheirTextAndFireTheTrigger)
{
    QList<std::pair<int, QString>> declenches;
    setProcessTrigger([&](int n, const QString& t) { declenches.append({n, t}); });
    PhoningCampagne p;
    ASSERT_TRUE(p.chargerSuivant(db, 5, jour));
    EXPECT_FALSE(p.noteRapide(db, QStringLiteral("ok"), QStringLiteral("Paul"))) << "2 characters are ignored";
    const int avant = db.scalar(QStringLiteral("select count(*) from Evenements")).toInt();
    ASSERT_TRUE(p.noteRapide(db, QStringLiteral("Rappeler demain à 9h, l'acheteur"), QStringLiteral("Paul")));
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from Evenements")).toInt(), avant + 1);
    // The seeded events belong to "Systeme", so this user name finds only the new note.
    Recordset rs = db.openRecordset(QStringLiteral("select * from Evenements where Utilisateur = 'Paul'"), {}, ReadOnly);
    ASSERT_TRUE(rs.isOpen() && !rs.Eof());
    EXPECT_EQ(rs.toLong(QStringLiteral("NumSoc")), 7);
    // "demain à 9h", counted from the fixed 10 March, gives 11 March at 9:00.
    EXPECT_EQ(rs.value(QStringLiteral("DateEvenement")).toDateTime(), QDateTime(QDate(2027, 3, 11), QTime(9, 0)));
    EXPECT_EQ(rs.text(QStringLiteral("Detail")), QStringLiteral("Rappeler demain à 9h, l'acheteur"));
    ASSERT_EQ(declenches.size(), 1);
    EXPECT_EQ(declenches[0].first, 6);
    EXPECT_EQ(declenches[0].second, QStringLiteral("Rappeler demain à 9h, l'acheteur"));
    // The trigger's context carries the company of the loaded recipient.
    EXPECT_EQ(contexteDeclencheur().NumSocDeclencheur.toInt(), 7);
    EXPECT_TRUE(p.Detail.endsWith(QStringLiteral("Rappeler demain à 9h, l'acheteur")));
    // The note reaches the campaign event with the next outcome.
    EXPECT_FALSE(detail(101).contains(QStringLiteral("Rappeler")));
    // Saving an outcome also writes the lines pending before it, here the quick note.
    ASSERT_TRUE(p.enregistrerResultat(db, QStringLiteral("Absent"), QStringLiteral("Paul")));
    EXPECT_TRUE(detail(101).contains(QStringLiteral("Rappeler demain")));

    // A note that names no day or time is dated now.
    ASSERT_TRUE(p.noteRapide(db, QStringLiteral("Note simple"), QStringLiteral("Paul")));
    // An exact comparison holds because the clock is fixed.
    EXPECT_EQ(db.scalar(QStringLiteral("select DateEvenement from Evenements where Detail = 'Note simple'")).toDateTime(),
              Clock::now());
}

// The TEST_P cases run once on each engine; the plain text test above runs once in all.
ORV_BOTH_ENGINES(PhoningBase);
