// Campaigns against a real base on both engines: the recipient tree of a selection per
// campaign type, the save of a campaign and its events, the tree of a created campaign on its
// day, the campaign list and the deletion that spares other campaigns' events.
#include "DbTestSupport.h"

#include "campaigns/ArbreDestinataires.h"
#include "campaigns/CreationCampagne.h"
#include "campaigns/ListeCampagnes.h"
#include "campaigns/TextesCampagne.h"
#include "database/FilterLiteral.h"
#include "shared/Clock.h"
#include "shared/ProgramState.h"
#include "shared/TreeNodes.h"

using namespace orv;
using namespace orv::campagnes;

namespace {

// Fixture run once per engine. Its insert helpers return the new row's number, because the tests
// build tree keys and event details from real numbers. The program state is global, so it is reset
// on both sides of each test.
class CampagnesBase : public test::EngineTest {
protected:
    void SetUp() override
    {
        test::EngineTest::SetUp();
        // The skip returns from SetUp, so the reset below is not reached. GoogleTest still calls
        // TearDown after a skipped SetUp, which is why TearDown must cope with a test that did not
        // start.
        if (GetParam() == Engine::MySQL && !test::mysqlAvailable())
            GTEST_SKIP() << "no test MariaDB server";
        state().reset();
    }
    void TearDown() override
    {
        state().reset();
        test::EngineTest::TearDown();
    }
    // The category is a QVariant so that a caller can store a real NULL. The helper returns a
    // value, which rules out ASSERT: a failed insert is reported and the test goes on.
    qint64 societe(const QString& rs, const QVariant& categorie, const QString& ville = QString())
    {
        EXPECT_TRUE(db.execute(QStringLiteral("insert into Societes (RaisonSociale, Categorie, Ville) values (?, ?, ?)"),
                               {rs, categorie, ville}))
            << db.lastError().description.toStdString();
        return db.lastInsertId();
    }
    qint64 contact(qint64 soc, const QString& prenom, const QString& nom, const QString& fonction,
                   const QString& email, const QString& tel = QString(), const QString& mobile = QString())
    {
        EXPECT_TRUE(db.execute(QStringLiteral("insert into Contacts (NumSoc, Prenom, Nom, Fonction, Email, Telephone, Mobile) "
                                              "values (?, ?, ?, ?, ?, ?, ?)"),
                               {soc, prenom, nom, fonction, email, tel, mobile}))
            << db.lastError().description.toStdString();
        return db.lastInsertId();
    }
    // One moment fills both the event date and the creation date. The company number is taken as
    // given: the deletion test passes 1 without creating that company.
    qint64 evenement(qint64 soc, const QDateTime& quand, const QString& detail)
    {
        EXPECT_TRUE(db.execute(QStringLiteral("insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, Utilisateur, Detail) "
                                              "values (?, ?, ?, 'Systeme', ?)"),
                               {soc, quand, quand, detail}));
        return db.lastInsertId();
    }
    int compte(const QString& sql, const QVariantList& v = {}) { return db.scalar(sql, v).toInt(); }
};

// Collects the texts of the nodes without children, in key order; keyAt counts from 1. A category
// or company node left without contacts would show up here too, so the exact lists below also
// prove that no empty parent remains.
QStringList textesFeuilles(const TreeNodes& t)
{
    QStringList out;
    for (int i = 1; i <= t.count(); ++i)
        if (t.childCount(t.keyAt(i)) == 0)
            out << t.text(t.keyAt(i));
    return out;
}

}

TEST_P(CampagnesBase, SelectionTreePerCampaignType)
{
    const qint64 acme = societe(QStringLiteral("Acme"), QStringLiteral("Clients"), QStringLiteral("Lyon"));
    const qint64 prive = societe(QStringLiteral("Moi"), QStringLiteral("Contacts PRIVES"), QStringLiteral("Nice"));
    // A QVariant built from a type alone is null, so this company has a NULL category rather than
    // an empty one.
    const qint64 nc = societe(QStringLiteral("Sans cat"), QVariant(QMetaType::fromType<QString>()));
    const qint64 anne = contact(acme, QStringLiteral("Anne"), QStringLiteral("D'Arc"), QStringLiteral("DRH"),
                                QStringLiteral("anne@acme.fr"), QStringLiteral("0472000000"));
    // Bob has a mobile number but neither e-mail nor landline, so he must be missing from the
    // e-mail tree and present in the phoning and SMS ones.
    contact(acme, QStringLiteral("Bob"), QStringLiteral("Lent"), QStringLiteral("DAF"), QString(), QString(),
            QStringLiteral("0611223344"));
    // The private contact has an e-mail, a phone and a city. His absence from the four lists below
    // therefore comes from his category, not from a missing detail.
    contact(prive, QStringLiteral("Moi"), QStringLiteral("Même"), QString(), QStringLiteral("moi@moi.fr.com"),
            QStringLiteral("0493000000"));
    contact(nc, QStringLiteral("Zoé"), QStringLiteral("Nul"), QString(), QStringLiteral("zoe@nul.fr"));

    // One tree serves all the builds. Each expected list is complete, so a build must replace what
    // the previous one left.
    MemoryTreeNodes t;
    ASSERT_TRUE(construireArbreSelection(db, t, TypeEmail, QString(), false));
    // The contact without category comes first. Zoé has no function, and its empty place leaves
    // two spaces after the comma.
    EXPECT_EQ(textesFeuilles(t), (QStringList{QStringLiteral("Zoé Nul,  (zoe@nul.fr)"),
                                              QStringLiteral("Anne D'Arc, DRH (anne@acme.fr)")}));
    EXPECT_TRUE(t.contains(cleDestinataire(acme, anne)));
    // A company node's key is the category in capitals followed by the company name: "Clients" and
    // "Acme" give "CLIENTSAcme".
    EXPECT_EQ(t.foreColor(QStringLiteral("CLIENTSAcme")), CouleurClient);

    // Phoning takes Anne's landline and falls back on the mobile for Bob. Zoé has no number at all
    // and drops out.
    ASSERT_TRUE(construireArbreSelection(db, t, TypePhoning, QString(), false));
    EXPECT_EQ(textesFeuilles(t), (QStringList{QStringLiteral("Anne D'Arc, DRH (0472000000)"),
                                              QStringLiteral("Bob Lent, DAF (0611223344)")}));
    // An SMS needs a mobile: Anne's 04 number does not qualify. Bob's leading 0 becomes 0033, so
    // 0611223344 gives 0033611223344.
    ASSERT_TRUE(construireArbreSelection(db, t, TypeSms, QString(), false));
    EXPECT_EQ(textesFeuilles(t), QStringList{QStringLiteral("Bob Lent, DAF (0033611223344)")});
    // The city is enough to keep Acme's contacts. The three parts before it are empty but keep
    // their separators, hence " -  -  - Lyon". Zoé's company has no city and is left out.
    ASSERT_TRUE(construireArbreSelection(db, t, TypeCourrier, QString(), false));
    EXPECT_EQ(textesFeuilles(t), (QStringList{QStringLiteral("Anne D'Arc, DRH ( -  -  - Lyon - Acme - D'Arc)"),
                                              QStringLiteral("Bob Lent, DAF ( -  -  - Lyon - Acme - Lent)")}));

    // The filter window's condition, a user's value quoted by the one helper.
    const QString filtre = QStringLiteral("Societes.RaisonSociale = ") + filterLiteral(QStringLiteral("Acme"));
    ASSERT_TRUE(construireArbreSelection(db, t, TypeEmail, filtre, false));
    EXPECT_EQ(textesFeuilles(t), QStringList{QStringLiteral("Anne D'Arc, DRH (anne@acme.fr)")});
    // An unknown column makes the query fail. The build must then return false and leave the tree
    // empty and visible, not still showing Anne from the previous build.
    EXPECT_FALSE(construireArbreSelection(db, t, TypeEmail, QStringLiteral("Colonne = 'nulle part'"), false));
    EXPECT_EQ(t.count(), 0);
    EXPECT_TRUE(t.isVisible());
}

TEST_P(CampagnesBase, SaveOpenCountAndDelete)
{
    const qint64 acme = societe(QStringLiteral("Acme"), QStringLiteral("Clients"));
    // The function has its own brackets, so the node text holds two bracketed parts, "Chef
    // (achats)" and then the address. Saving must still produce an event for Anne.
    const qint64 a = contact(acme, QStringLiteral("Anne"), QStringLiteral("D'Arc"), QStringLiteral("Chef (achats)"),
                             QStringLiteral("anne@acme.fr"));
    const qint64 b = contact(acme, QStringLiteral("Bob"), QStringLiteral("O'Neil"), QStringLiteral("DAF"),
                             QStringLiteral("bob@acme.fr"));
    contact(acme, QStringLiteral("Cid"), QStringLiteral("Non"), QStringLiteral("DG"), QStringLiteral("cid@acme.fr"));

    // One minute before midnight on the last day of a month: the slightest shift of the date would
    // move the campaign to 1 February.
    FixedClock horloge(QDateTime(QDate(2027, 1, 31), QTime(23, 59, 0)));
    MemoryTreeNodes t;
    ASSERT_TRUE(construireArbreSelection(db, t, TypeEmail, QString(), false));
    DemandeCreation d{QString(), QStringLiteral("Relance"), TypeEmail, QStringLiteral("Mailing"), QStringLiteral("s"),
                      QStringLiteral("Jean Dupont")};
    // Nothing is ticked and no count has been set yet, so the creation stops at the recipient
    // check.
    EXPECT_EQ(CreerCampagne(db, t, d).message, MessageSansDestinataire);
    // Ticking the category ticks the contacts below it, then Cid alone is unticked, which leaves
    // two. His key uses a + 2 because the three contacts were inserted one after the other: Anne
    // a, Bob a + 1, Cid a + 2.
    propagerCoche(t, QStringLiteral("CLIENTS"), true);
    propagerCoche(t, cleDestinataire(acme, a + 2), false);
    d.nbDestinataires = QString::number(compterDestinataires(t));
    d.modele.clear();
    EXPECT_EQ(CreerCampagne(db, t, d).message, MessageSansModele);
    // Both refusals must come before the first write, so no campaign row exists yet.
    EXPECT_EQ(compte(QStringLiteral("select count(*) from Campagnes")), 0);
    d.modele = QStringLiteral("Relance");

    const ResultatCreation r = CreerCampagne(db, t, d);
    ASSERT_TRUE(r.numCampagne);
    EXPECT_EQ(r.evenements, 2);
    const qint64 num = *r.numCampagne;
    const auto rec = lireCampagne(db, num);
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->NbDestinataires.toInt(), 2);
    EXPECT_EQ(rec->TypeModele.toString(), TypeEmail);
    // A new campaign has NULL here, not 0.
    EXPECT_TRUE(rec->NbRealise.isNull());
    EXPECT_EQ(jourCampagne(rec->DateCampagne.toDateTime()), QStringLiteral("31/01/2027"));

    // The names keep their apostrophes; the bracketed function does not lose the event.
    const QString detailB = db.scalar(QStringLiteral("select Detail from Evenements where NumSoc = ? and Detail like ?"),
                                      {acme, QStringLiteral("*O'Neil*")}).toString();
    EXPECT_EQ(detailB, detailEvenementCampagne(QStringLiteral("Mailing"), num,
                                               QStringLiteral("Bob O'Neil, DAF (bob@acme.fr)"), b));

    // Another campaign's events, one the next day and a result line on Bob.
    const qint64 evA = db.scalar(QStringLiteral("select Num from Evenements where Detail like ?"),
                                 {QStringLiteral("*[") + QString::number(a) + QStringLiteral("]*")}).toLongLong();
    // A result line added to the detail is what marks a recipient as done. Anne gets a success at
    // 10:00, Bob stays to be done.
    ASSERT_TRUE(db.execute(QStringLiteral("update Evenements set Detail = ? where Num = ?"),
                           {db.scalar(QStringLiteral("select Detail from Evenements where Num = ?"), {evA}).toString()
                                + ligneResultat(QTime(10, 0), MarqueReussi),
                            evA}));
    // Midnight of the next day is the first moment outside the campaign's day. The campaign number
    // is the right one, so the date alone must keep this event out.
    evenement(acme, QDateTime(QDate(2027, 2, 1), QTime(0, 0)),
              detailEvenementCampagne(QStringLiteral("Mailing"), num, QStringLiteral("X Y, Z (x@y.fr.com)"), 99));
    // Here the day is right and the number is close: campaign 1 gives 1 * 10 + 1 = 11, which
    // begins with the same digit. A search by partial number would list it.
    evenement(acme, QDateTime(QDate(2027, 1, 31), QTime(9, 0)),
              detailEvenementCampagne(QStringLiteral("Mailing"), num * 10 + num, QStringLiteral("X Y, Z (x@y.fr.com)"), 99));

    MemoryTreeNodes c;
    // The result is the number of recipients already done, 1 for Anne. It is empty when the
    // campaign does not exist, as checked further down with num + 1000.
    const auto realise = construireArbreCampagne(db, c, num, QStringLiteral("Mailing"), QDate(2027, 1, 31));
    ASSERT_TRUE(realise);
    EXPECT_EQ(*realise, 1);
    ASSERT_EQ(c.count(), 2) << "the next day's event and another campaign's are not listed";
    // In a campaign's tree the key is made of the event and the company, whereas the selection
    // tree uses the company and the contact.
    const QString cleA = cleDestinataire(evA, acme);
    // A recipient already done is unticked and coloured. Bob alone stays ticked, so the count of
    // ticked recipients is 1 although the tree has two nodes.
    EXPECT_FALSE(c.checked(cleA));
    EXPECT_EQ(c.foreColor(cleA), CouleurReussi);
    EXPECT_EQ(compterDestinataires(c), 1);
    EXPECT_FALSE(construireArbreCampagne(db, c, num + 1000, QStringLiteral("Mailing"), QDate(2027, 1, 31)));

    // The campaign list: one date node, "E-mails JD, 2Dest.".
    MemoryTreeNodes liste;
    EXPECT_EQ(InitListeCampagnes(db, liste), 1);
    EXPECT_EQ(liste.topKeys(), QStringList{QStringLiteral("31/01/2027")});
    EXPECT_TRUE(liste.bold(QStringLiteral("31/01/2027")));
    // The text combines the campaign type, the initials of the user Jean Dupont and the stored
    // count of 2.
    EXPECT_EQ(liste.text(cleNoeudCampagne(num)), QStringLiteral("E-mails JD, 2Dest."));
}

TEST_P(CampagnesBase, DeletingTwelveSparesOtherNumbers)
{
    const QDateTime quand(QDate(2027, 3, 1), QTime(10, 0));
    // Each other number shares digits with 12: 112 ends with it, 120 begins with it, 2 is its last
    // digit. Campaign 12 itself has two events.
    for (qint64 n : {12, 112, 120, 2, 12})
        evenement(1, quand, detailEvenementCampagne(QStringLiteral("SMS"), n, QStringLiteral("A B, C (0033600000000)"), 5));
    // This note names CPG12 without the brackets of the marker, so it must survive the deletion.
    evenement(1, quand, QStringLiteral("Note sur CPG12 sans marqueur"));
    for (int n : {2, 12, 112})
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Campagnes (Num, DateCampagne, Utilisateur, NbDestinataires, TypeModele) "
                                              "values (?, ?, 'Jean', 1, '6')"),
                               {n, quand}));
    ASSERT_TRUE(SupprimerCampagne(db, 12));
    EXPECT_EQ(compte(QStringLiteral("select count(*) from Campagnes where Num = 12")), 0);
    EXPECT_EQ(compte(QStringLiteral("select count(*) from Campagnes")), 2);
    // Five campaign events and one note make six; the two events of campaign 12 go and four
    // remain.
    EXPECT_EQ(compte(QStringLiteral("select count(*) from Evenements")), 4);
    EXPECT_EQ(compte(QStringLiteral("select count(*) from Evenements where Detail like ?"), {QStringLiteral("*(CPG12)*")}), 0);
}

TEST_P(CampagnesBase, TemplatesUsableByType)
{
    // The names are inserted out of alphabetical order, so the sorted list expected below cannot
    // come from the insertion order.
    const char* modeles[][2] = {{"Zeta", "1"}, {"Alpha", "4"}, {"Mail", "0"}, {"Beta", "2"}, {"Doc", "5"},
                                {"Texto", "6"}, {"Script", "3"}, {"Autre", "7"}};
    for (const auto& m : modeles)
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Modeles (NomModele, TypeModele) values (?, ?)"),
                               {QString::fromUtf8(m[0]), QString::fromUtf8(m[1])}));
    // A letter accepts the types 1, 2, 4 and 5, while SMS takes 6 and e-mail 0. Types 3 and 7
    // appear in none of the three lists.
    EXPECT_EQ(modelesUtilisables(db, TypeCourrier),
              (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Doc"), QStringLiteral("Zeta")}));
    EXPECT_EQ(modelesUtilisables(db, TypeSms), QStringList{QStringLiteral("Texto")});
    EXPECT_EQ(modelesUtilisables(db, TypeEmail), QStringList{QStringLiteral("Mail")});
}

ORV_BOTH_ENGINES(CampagnesBase);
