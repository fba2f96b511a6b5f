// Duplicate removal of contacts and events, on both engines: which row of a run is kept, what
// counts as the same contact or the same event, the question of the search over every event
// and the report text.
#include "DbTestSupport.h"
#include "TestEnv.h"

#include "import/Doublons.h"
#include "shared/Clock.h"
#include "shared/Footer.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"

#include <QSet>

using namespace orv;
using namespace orv::import;

namespace {

// The 30 recent days are counted back from this moment, so they reach to 18 February 2026. The
// events of 18 March fall inside; those of January 2026 and June 2025 fall outside.
const QDateTime kMaintenantDoublons(QDate(2026, 3, 20), QTime(15, 0));

// Runs each test on an engine given as parameter, with a fixed clock and with message boxes
// answered by the fixture instead of a user. Both are global, so TearDown puts them back for the
// tests that follow.
class DoublonsBase : public test::EngineTest {
protected:
    void SetUp() override
    {
        test::EngineTest::SetUp();
        if (GetParam() == Engine::MySQL && !test::mysqlAvailable())
            GTEST_SKIP() << "no test MariaDB server";
        Clock::setFixed(kMaintenantDoublons);
        // The handler reads reponse when a box is shown, so a test can change its answer between
        // two calls.
        precedent_ = setMessageHandler([this](const QString& texte, int boutons) {
            questions << texte;
            EXPECT_EQ(boutons, 4);
            return reponse;
        });
    }
    void TearDown() override
    {
        setMessageHandler(std::move(precedent_));
        Clock::useSystem();
        test::EngineTest::TearDown();
    }
    // Returns the new row's number, by which the tests tell which row of a run was kept. An empty
    // QVariant is stored as NULL. The check is an EXPECT because an ASSERT can't be used in a
    // function that returns a value.
    qint64 contactDbl(qint32 soc, const QVariant& nom, const QVariant& prenom, const QVariant& email,
                      const QVariant& tel, const QString& remarques = QString())
    {
        EXPECT_TRUE(db.execute(QStringLiteral("insert into Contacts (NumSoc, Nom, Prenom, Email, Telephone, Remarques) "
                                              "values (?, ?, ?, ?, ?, ?)"),
                               {soc, nom, prenom, email, tel, remarques}))
            << db.lastError().description.toStdString();
        return db.lastInsertId();
    }
    // Both dates get the same value and the user is fixed, so events differ only by company, time
    // and detail.
    qint64 evtDbl(qint32 soc, const QDateTime& quand, const QString& detail)
    {
        EXPECT_TRUE(db.execute(QStringLiteral("insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, "
                                              "Utilisateur, Detail) values (?, ?, ?, 'Anne', ?)"),
                               {soc, quand, quand, detail}))
            << db.lastError().description.toStdString();
        return db.lastInsertId();
    }
    // Collects the row numbers still in the table, as a set because the query gives no order. A
    // recordset that fails to open gives an empty set.
    QSet<qint64> restants(const QString& table)
    {
        QSet<qint64> s;
        Recordset rs = db.openRecordset(QStringLiteral("select Num from ") + table, {}, ReadOnly);
        for (; rs.isOpen() && !rs.Eof(); rs.MoveNext())
            s.insert(rs.toLong(QStringLiteral("Num")));
        return s;
    }

    QStringList questions;
    // Yes by default: a test that doesn't set it accepts the search over the whole period.
    int reponse = ReponseOui;

private:
    // The handler in place before the test, handed back by TearDown.
    MessageHandler precedent_;
};

// A moment in March 2026, the month of the fixed clock.
QDateTime jourDbl(int jour, int h, int m) { return QDateTime(QDate(2026, 3, jour), QTime(h, m)); }

}

// Two events count as the same hour when these texts are equal: 10:05:12 and 10:40 both give
// "05/03/2026 10:". Midnight gives the date alone, so an event at 00:00 doesn't match one at
// 00:30.
TEST(CoupeDateDoublons, CutsAtTheHourAndKeepsTheDateAloneAtMidnight)
{
    EXPECT_EQ(coupeDate(QDateTime(QDate(2026, 3, 5), QTime(10, 5, 12))), QStringLiteral("05/03/2026 10:"));
    EXPECT_EQ(coupeDate(QDateTime(QDate(2026, 3, 5), QTime(10, 40))), QStringLiteral("05/03/2026 10:"));
    EXPECT_EQ(coupeDate(QDateTime(QDate(2026, 3, 5), QTime(0, 0))), QStringLiteral("05/03/2026"));
    EXPECT_NE(coupeDate(QDateTime(QDate(2026, 3, 5), QTime(0, 0))),
              coupeDate(QDateTime(QDate(2026, 3, 5), QTime(0, 30))));
}

TEST_P(DoublonsBase, ContactsOfOneCompanyRepeatingTheRowBeforeAreDeleted)
{
    const qint64 premier = contactDbl(1, "Martin", "Paul", "p.martin@ex.fr", "0102030405");
    // Only the first name differs from the row before, and it isn't part of the comparison, so
    // this row is the duplicate and the earlier one is kept.
    const qint64 copie = contactDbl(1, "Martin", "Pierre", "p.martin@ex.fr", "0102030405");
    const qint64 autreSociete = contactDbl(2, "Martin", "Paul", "p.martin@ex.fr", "0102030405");
    // Fields joined without a separator would make these two the same key.
    const qint64 colle1 = contactDbl(3, "Martin0102", QVariant(), QVariant(), QVariant());
    const qint64 colle2 = contactDbl(3, "Martin", QVariant(), QVariant(), "0102");
    // A contact with nothing to compare is never a duplicate, nor is the row after it.
    const qint64 vide1 = contactDbl(4, QVariant(), "A", QVariant(), QVariant());
    const qint64 vide2 = contactDbl(4, QVariant(), "B", QVariant(), QVariant());
    // The user's own text "DELETED" is no mark: the contact stays.
    const qint64 note = contactDbl(5, "Durand", "Luc", "l@d.fr", "06", QStringLiteral("DELETED"));

    // The search only lists the rows to delete; the deletion is checked separately below.
    const PasseDoublons p = chercherContactsDoublons(db);
    EXPECT_EQ(p.doublons, QList<qint64>{copie});

    SupprimerDoublons(db, false);
    EXPECT_EQ(restants(QStringLiteral("Contacts")),
              (QSet<qint64>{premier, autreSociete, colle1, colle2, vide1, vide2, note}));
}

// The count of 2 stands for b and f. Events to come belong to the recent pass, which has no upper
// limit at the present moment. Since that pass finds duplicates, the longer search isn't offered
// even though the argument allows it, and g and h stay although they repeat each other.
TEST_P(DoublonsBase, RecentEventsOfTheSameHourAreDeletedAndCounted)
{
    const qint64 a = evtDbl(7, jourDbl(18, 10, 5), "Appel client");
    const qint64 b = evtDbl(7, jourDbl(18, 10, 40), "Appel client");        // same hour: duplicate
    const qint64 c = evtDbl(7, jourDbl(18, 11, 5), "Appel client");         // next hour: kept
    const qint64 d = evtDbl(8, jourDbl(18, 11, 20), "Appel client");        // other company: kept
    const qint64 e = evtDbl(7, jourDbl(25, 9, 0), "Rendez-vous à venir");  // future
    const qint64 f = evtDbl(7, jourDbl(25, 9, 30), "Rendez-vous à venir");  // future duplicate
    // Older than 30 days: out of the recent pass.
    const qint64 g = evtDbl(7, QDateTime(QDate(2026, 1, 2), QTime(9, 0)), "Ancien");
    const qint64 h = evtDbl(7, QDateTime(QDate(2026, 1, 2), QTime(9, 10)), "Ancien");

    EXPECT_EQ(SupprimerDoublons(db, true), QStringLiteral("2 enregistrement(s) supprimé(s)"));
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_EQ(restants(QStringLiteral("Evenements")), (QSet<qint64>{a, c, d, e, g, h}));
    Q_UNUSED(b);
    Q_UNUSED(f);
}

TEST_P(DoublonsBase, WithoutRecentDuplicatesTheWholePeriodIsOffered)
{
    // This single recent event is needed: with none in the last 30 days the run would end without
    // asking anything.
    const qint64 recent = evtDbl(7, jourDbl(18, 10, 5), "Appel");
    const qint64 vieux1 = evtDbl(7, QDateTime(QDate(2025, 6, 2), QTime(9, 0)), "Relance devis");
    const qint64 vieux2 = evtDbl(7, QDateTime(QDate(2025, 6, 2), QTime(9, 10)), "Relance devis");

    // Without the extension nothing is asked.
    EXPECT_EQ(SupprimerDoublons(db, false), QString());
    EXPECT_TRUE(questions.isEmpty());

    // Refusing gives an empty report and deletes nothing, so all three events are still there.
    reponse = ReponseNon;
    EXPECT_EQ(SupprimerDoublons(db, true), QString());
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].startsWith(QStringLiteral("Aucun doublon sur les 30 derniers jours")));
    EXPECT_EQ(restants(QStringLiteral("Evenements")).size(), 3);

    // The same call, now accepted, reaches the events of June 2025 and keeps the first of the two.
    reponse = ReponseOui;
    EXPECT_EQ(SupprimerDoublons(db, true), QStringLiteral("1 enregistrement(s) supprimé(s)"));
    EXPECT_EQ(restants(QStringLiteral("Evenements")), (QSet<qint64>{recent, vieux1}));
    Q_UNUSED(vieux2);

    // Nothing left to find: the count 0 is still reported.
    EXPECT_EQ(SupprimerDoublons(db, true), QStringLiteral("0 enregistrement(s) supprimé(s)"));
}

// The two events repeat each other within the same hour, yet they stay: with no recent event the
// run stops before it would offer the whole period.
TEST_P(DoublonsBase, NoRecentEventAtAllEndsSilently)
{
    evtDbl(7, QDateTime(QDate(2025, 6, 2), QTime(9, 0)), "Relance");
    evtDbl(7, QDateTime(QDate(2025, 6, 2), QTime(9, 5)), "Relance");
    EXPECT_EQ(SupprimerDoublons(db, true), QString());
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_EQ(restants(QStringLiteral("Evenements")).size(), 2);
}

TEST_P(DoublonsBase, TheWholePeriodComparesTheFirst200CharactersOfDetail)
{
    // Makes the recent pass find an event but no duplicate, which leads to the question; the
    // default answer accepts it.
    evtDbl(7, jourDbl(18, 10, 5), "Seul");
    // The details of a and b differ only at character 201, past the part compared, so b is
    // deleted. The third has the same beginning but belongs to another company, and is kept.
    const QString debut(200, QLatin1Char('x'));
    const qint64 a = evtDbl(9, QDateTime(QDate(2025, 6, 2), QTime(9, 0)), debut + QStringLiteral("A"));
    const qint64 b = evtDbl(9, QDateTime(QDate(2025, 6, 2), QTime(9, 0)), debut + QStringLiteral("B"));
    const qint64 autre = evtDbl(10, QDateTime(QDate(2025, 6, 2), QTime(9, 0)), debut + QStringLiteral("C"));
    EXPECT_EQ(SupprimerDoublons(db, true), QStringLiteral("1 enregistrement(s) supprimé(s)"));
    const QSet<qint64> r = restants(QStringLiteral("Evenements"));
    EXPECT_TRUE(r.contains(a));
    EXPECT_FALSE(r.contains(b));
    EXPECT_TRUE(r.contains(autre));
}

TEST_P(DoublonsBase, StartedWithAnArgumentTheMainWindowIsHiddenAndTheFooterLeftAlone)
{
    evtDbl(7, jourDbl(18, 10, 5), "Appel client");
    evtDbl(7, jourDbl(18, 10, 40), "Appel client");
    QStringList pied;
    FooterHandler footer = setFooterHandler([&](const QString& t) { pied << t; });
    int masquages = 0;
    // This callback and the footer's capture local variables by reference, so both must be
    // replaced before the test returns.
    masquerPrincipaleDoublons() = [&] { ++masquages; };
    // Interactive: the footer tells each pass, the window stays.
    EXPECT_EQ(SupprimerDoublons(db, false), QStringLiteral("1 enregistrement(s) supprimé(s)"));
    EXPECT_EQ(pied, (QStringList{"Suppression dbl Contacts", "Suppression dbl evt"}));
    EXPECT_EQ(masquages, 0);
    // Started with an argument: the window is hidden, the footer gets nothing.
    pied.clear();
    // A non-empty Commande stands for a start with an argument. It is shared state, so it is
    // cleared straight after the call. The duplicate is already gone by now; this second call only
    // checks the window and the footer.
    state().Commande = QStringLiteral("Maintenance");
    SupprimerDoublons(db, false);
    state().Commande.clear();
    EXPECT_EQ(masquages, 1);
    EXPECT_TRUE(pied.isEmpty());
    masquerPrincipaleDoublons() = {};
    setFooterHandler(std::move(footer));
}

// The TEST_P bodies above run only once they are instantiated with their engines.
ORV_BOTH_ENGINES(DoublonsBase);
