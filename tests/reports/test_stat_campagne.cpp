// The results of a communication campaign, on both engines.
#include "DbTestSupport.h"

#include "reports/StatCampagne.h"

using namespace orv;
using namespace orv::stats;

namespace {

// The hour defaults to 10, since most cases depend on the day alone; the tests give it where the
// time within the campaign's day matters.
QDateTime quandCampagne(int y, int m, int d, int h = 10) { return QDateTime(QDate(y, m, d), QTime(h, 0)); }

// Helpers that insert the smallest rows the statistics need, through the db of the engine under
// test.
class StatCampagneTest : public test::EngineTest {
protected:
    // Every company is named 'S'; the tests tell them apart by the returned number and by
    // category. The check is an EXPECT because GoogleTest's ASSERT macros can't be used in a
    // function that returns a value.
    qint64 societe(const QString& categorie)
    {
        EXPECT_TRUE(db.execute(QStringLiteral("insert into Societes (RaisonSociale, Categorie) values ('S', ?)"), {categorie}));
        return db.lastInsertId();
    }
    // One moment fills both DateEvenement and DateCreationEvt, so these tests don't show which of
    // the two is read. A failing ASSERT leaves this helper only, and the calling test goes on.
    void evt(qint64 soc, const QDateTime& creation, const QString& user, const QString& detail)
    {
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, Utilisateur, Detail) "
                                              "values (?, ?, ?, ?, ?)"),
                               {soc, creation, creation, user, detail}))
            << db.lastError().description.toStdString();
    }
    // The amount is passed as text, so 1000.50 reaches the database without going through a binary
    // floating-point value.
    void finance(qint64 soc, const QDateTime& quand, const QString& type, const char* ttc)
    {
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Finance (NumSoc, DateCreation, TypeDocument, TotalTTC) values (?, ?, ?, ?)"),
                               {soc, quand, type, QString::fromUtf8(ttc)}));
    }
    // The closing bracket belongs to the marker: "(CPG12)" is not found inside "(CPG120)", which
    // the test with campaign 120 relies on.
    QString marque(int n, const char* suite) { return QStringLiteral("Mailing\r\nCode campagne : (CPG%1)%2").arg(n).arg(QString::fromUtf8(suite)); }
};

}

TEST_P(StatCampagneTest, SendsRepliesActionsCategoriesAndFinance)
{
    const QDateTime jour = quandCampagne(2027, 3, 15, 9);
    // The category of d has 40 characters, to show that the breakdown cuts it to 30.
    const qint64 a = societe(QStringLiteral("Prospect")), b = societe(QStringLiteral("Prospect")),
                 c = societe(QStringLiteral("Client")), d = societe(QString(40, u'X')), autre = societe(QStringLiteral("Autre"));
    evt(a, jour, QStringLiteral("Systeme"), marque(12, " : Envoi réussi 09:01"));
    evt(b, jour, QStringLiteral("Systeme"), marque(12, " : Envoi réussi 09:02"));
    evt(c, jour, QStringLiteral("Systeme"), marque(12, " : Echec d envoi"));
    // No success or failure text here: this event adds to the recipients, and to the completed
    // ones only when the campaign is counted as calls. At 23:00 it is still on the campaign's day.
    evt(d, quandCampagne(2027, 3, 15, 23), QStringLiteral("Systeme"), marque(12, " Etat : Appelé"));
    evt(autre, quandCampagne(2027, 3, 16), QStringLiteral("Systeme"), marque(12, " : Envoi réussi"));  // a later day: not counted
    evt(autre, jour, QStringLiteral("Systeme"), marque(120, " : Envoi réussi"));            // another campaign
    // After the campaign: a reply from a, actions on a (by a user) and b (by the program only).
    evt(a, quandCampagne(2027, 3, 17), QStringLiteral("Systeme"), QStringLiteral("Réception E-mail de a@x.fr"));
    evt(a, quandCampagne(2027, 3, 18), QStringLiteral("Anne"), QStringLiteral("Appel"));
    evt(b, quandCampagne(2027, 3, 18), QStringLiteral("Systeme"), QStringLiteral("Relance"));
    evt(c, quandCampagne(2027, 3, 15, 18), QStringLiteral("Anne"), QStringLiteral("Appel le jour même"));  // same day: not after
    finance(a, quandCampagne(2027, 4, 1), QStringLiteral("Devis"), "1000.50");
    finance(a, quandCampagne(2027, 4, 2), QStringLiteral("Proposition commerciale"), "1001.50");
    finance(b, quandCampagne(2027, 5, 1), QStringLiteral("Facture"), "300");
    finance(autre, quandCampagne(2027, 5, 1), QStringLiteral("Facture"), "9999");
    finance(c, quandCampagne(2027, 3, 15, 12), QStringLiteral("Facture"), "7");  // the campaign's own day

    const StatCampagne mail = CalculerStatCampagne(
        db, {QStringLiteral("12"), QStringLiteral("Mailing"), QStringLiteral("15/03/2027 08:30:00"), QStringLiteral("4")});
    ASSERT_TRUE(mail.calculee);
    EXPECT_EQ(mail.destinataires, 4);
    // Only a and b carry "Envoi réussi". The failed send to c and the call to d still make their
    // companies reached, hence 4 below.
    EXPECT_EQ(mail.realises, 2);
    EXPECT_EQ(mail.echecs, 1);
    EXPECT_EQ(mail.societesAtteintes, 4);
    EXPECT_EQ(mail.reponses, 1);
    // Only Anne's event of the 18th on a counts: the one on b is by "Systeme", and the one on c is
    // on the campaign's own day.
    EXPECT_EQ(mail.actions, 1);
    const QString attendu = QStringLiteral("Client                         1\r\nProspect                       2\r\n") + QString(30, u'X')
        + QStringLiteral(" 1\r\n");
    // Equal length together with every expected line being present rules out an extra line, while
    // leaving the order of the categories free.
    EXPECT_EQ(mail.repartition.size(), attendu.size());
    for (const QString& ligne : attendu.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        EXPECT_TRUE(mail.repartition.contains(ligne + QStringLiteral("\r\n"))) << ligne.toStdString();
    // Entries go in pairs, a count and then an amount: proposals first, invoices next. For a,
    // 1000.50 + 1001.50 = 2002. The invoice of 300 stands alone, because 9999 belongs to a company
    // not reached and 7 is dated on the campaign's day.
    EXPECT_EQ(mail.nbFinance[0], QStringLiteral(" 2"));
    EXPECT_EQ(mail.nbFinance[1], QStringLiteral(" 2002 €"));  // 2002,00
    EXPECT_EQ(mail.nbFinance[2], QStringLiteral(" 1"));
    EXPECT_EQ(mail.nbFinance[3], QStringLiteral(" 300 €"));

    // Every type name of an e-mail campaign; any other counts calls.
    for (const char* t : {"mailing", "Mailing", "MAILING", "E-mailing", "Emailing"})
        EXPECT_TRUE(campagneEmail(QString::fromUtf8(t))) << t;
    // The comparison is by exact spelling: "E-mailing" is accepted above, "e-mailing" is not.
    for (const char* t : {"Phoning", "Courrier", "SMS", "e-mailing"})
        EXPECT_FALSE(campagneEmail(QString::fromUtf8(t))) << t;
    const StatCampagne appels = CalculerStatCampagne(
        db, {QStringLiteral("12"), QStringLiteral("Phoning"), QStringLiteral("15/03/2027 08:30:00"), QStringLiteral("4")});
    // Same events, other type: now only the "Appelé" of d counts as completed, and the two
    // successful sends do not.
    EXPECT_EQ(appels.realises, 1);

    // No recipients, or not a number: nothing computed.
    for (const char* nb : {"0", "", "abc", "0,4"})
        EXPECT_FALSE(CalculerStatCampagne(db, {QStringLiteral("12"), QStringLiteral("Mailing"),
                                               QStringLiteral("15/03/2027 08:30:00"), QString::fromUtf8(nb)})
                         .calculee)
            << nb;
    // A campaign that reached nobody: sends counted, nothing after.
    const StatCampagne vide = CalculerStatCampagne(
        db, {QStringLiteral("77"), QStringLiteral("Mailing"), QStringLiteral("15/03/2027 08:30:00"), QStringLiteral("3")});
    EXPECT_TRUE(vide.calculee);
    EXPECT_EQ(vide.societesAtteintes, 0);
    // A zero amount is shown without the euro sign.
    EXPECT_EQ(vide.nbFinance[1], QStringLiteral(" 0"));

    const BarreCampagne haute = barreCampagne(6, 4, 1845, 120);
    // 6 / 4 × 1845 = 2767.5, cut to 2767. A value above the scale isn't clipped, so the bar's top
    // becomes negative: 1965 - 2767 = -802.
    EXPECT_EQ(haute.hauteur, 2767);
    EXPECT_EQ(haute.haut + haute.hauteur, 120 + 1845);  // the same base line, rising above
    EXPECT_EQ(barreCampagne(0, 4, 1845, 120).hauteur, 0);
}

TEST_P(StatCampagneTest, EveryReachedCompanyCountsHoweverMany)
{
    // Numbers of 800 companies make far more than 2,000 characters of list: all are counted.
    const QDateTime jour = quandCampagne(2027, 3, 15, 9);
    // One transaction holds the 2,400 inserts, which spares a commit for each row.
    ASSERT_TRUE(db.beginTransaction());
    for (int i = 0; i < 800; ++i) {
        const qint64 s = societe(QStringLiteral("Prospect"));
        evt(s, jour, QStringLiteral("Systeme"), marque(5, " : Envoi réussi"));
        evt(s, quandCampagne(2027, 3, 20), QStringLiteral("Anne"), QStringLiteral("Appel"));
    }
    ASSERT_TRUE(db.commit());
    // The date is given without seconds here, and the sends fall on exactly that minute; they must
    // still be counted.
    const StatCampagne s = CalculerStatCampagne(
        db, {QStringLiteral("5"), QStringLiteral("E-mailing"), QStringLiteral("15/03/2027 09:00"), QStringLiteral("800")});
    EXPECT_EQ(s.realises, 800);
    EXPECT_EQ(s.societesAtteintes, 800);
    EXPECT_EQ(s.actions, 800);
    // With a single category, the whole text can be compared: the name padded to 30, a space, then
    // the count without padding.
    EXPECT_EQ(s.repartition, QStringLiteral("Prospect                       800\r\n"));
}

// A TEST_P body runs only once its suite is instantiated, which is what this line does for the two
// engines.
ORV_BOTH_ENGINES(StatCampagneTest);
