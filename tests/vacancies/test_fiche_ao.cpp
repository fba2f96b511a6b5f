// The vacancy card's record without its window: visibility, the mission's months of 30.4
// days, the age marker, the change test, and the opening of a stored vacancy on both engines
// (company box and contact rules, refusals, an end date kept on display).
#include "DbTestSupport.h"
#include "TestEnv.h"

#include "shared/Clock.h"
#include "shared/MessageBox.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "vacancies/FicheAO.h"

using namespace orv;

namespace {

// Checks the card's rules first on plain values, then through AfficherAO on a base. Dates and
// durations are handled as the texts held in the fields, and the key handlers write their result
// back into the card. EstAOModifie compares the card with its last snapshot, so whether a value is
// recomputed before or after that snapshot decides if a vacancy just opened counts as changed. The
// database fixture fixes the clock, the user, the service and the rights, since visibility and
// displayed values depend on them, and puts the global ones back afterwards.
TEST(FicheAOVisibilite, OwnerRuleForAUserWithoutTheRight)
{
    // The user is "Anne" in the service "Paie". An owner that is empty, "Tous", the service or the
    // user is visible. The comparison is exact, so "paie" and "Anne " with a trailing space are
    // refused, while the right opens even another user's vacancy.
    const struct {
        const char* proprietaire;
        bool droit;
        bool visible;
    } cas[] = {
        {"Tous", false, true},     {"", false, true},          {"Paie", false, true},
        {"Anne", false, true},     {"Bruno", false, false},    {"paie", false, false},
        {"Anne ", false, false},   {"Bruno", true, true},
    };
    for (const auto& c : cas)
        EXPECT_EQ(aoVisible(QString::fromUtf8(c.proprietaire), c.droit, QStringLiteral("Paie"), QStringLiteral("Anne")),
                  c.visible)
            << c.proprietaire;
}

TEST(FicheAODuree, MonthsOfThirtyPointFourDays)
{
    // Five months are 5 x 30.4 = 152 days, exactly 31 July. One month is 30.4 days, and the 0.4
    // day shows as 09:36 on 31 March. A zero, empty or negative duration, or a start that is not a
    // date, gives an empty text.
    const struct {
        const char* debut;
        const char* duree;
        const char* fin;
    } cas[] = {
        {"01/03/2024", "5", "31/07/2024"},
        {"01/03/2024", "1", "31/03/2024 09:36:00"},
        {"01/03/2024", "0", ""},
        {"01/03/2024", "", ""},
        {"01/03/2024", "-2", ""},
        {"mars", "3", ""},
        {"", "3", ""},
    };
    for (const auto& c : cas)
        EXPECT_EQ(finMission(QString::fromUtf8(c.debut), QString::fromUtf8(c.duree)), QString::fromUtf8(c.fin))
            << c.debut << " + " << c.duree;

    // Halves go to the even number: 76 / 30.4 = 2.5 gives 2, while 7.5 on the next line gives 8.
    // Plain rounding up would give 3 here.
    EXPECT_EQ(dureeMission(QStringLiteral("01/03/2024"), QStringLiteral("16/05/2024")), 2);  // 76 days: 2.5
    EXPECT_EQ(dureeMission(QStringLiteral("01/03/2024"), QStringLiteral("15/10/2024")), 8);  // 228 days: 7.5
    // An unreadable end gives no value at all, which differs from a duration of 0.
    EXPECT_EQ(dureeMission(QStringLiteral("01/03/2024"), QStringLiteral("bientôt")), std::nullopt);
}

TEST(FicheAODuree, KeyRulesAndTheEndKeptOnDisplay)
{
    FicheAO f;
    f.setValeur(QStringLiteral("DateDebut"), QStringLiteral("01/03/2024"));
    f.setValeur(QStringLiteral("DateFin"), QStringLiteral("30/06/2024"));
    f.setValeur(QStringLiteral("Duree"), QStringLiteral("0"));
    // Display and typing treat a duration of 0 differently: showing the card keeps the stored end,
    // while the key handler called next clears it.
    recalculerFinAffichage(f);
    EXPECT_EQ(f[QStringLiteral("DateFin")], QStringLiteral("30/06/2024"));  // stored end kept
    Duree_KeyUp(f);
    EXPECT_EQ(f[QStringLiteral("DateFin")], QString());  // typed 0: the end goes
    f.setValeur(QStringLiteral("Duree"), QStringLiteral("5"));
    Duree_KeyUp(f);
    EXPECT_EQ(f[QStringLiteral("DateFin")], QStringLiteral("31/07/2024"));
    // The reverse direction: the end typed here is 76 days after the start, so the duration
    // becomes 2.
    f.setValeur(QStringLiteral("DateFin"), QStringLiteral("16/05/2024"));
    DateFin_KeyUp(f);
    EXPECT_EQ(f[QStringLiteral("Duree")], QStringLiteral("2"));
    f.setValeur(QStringLiteral("DateFin"), QStringLiteral("xx"));
    // An end that cannot be read leaves the duration as it was, so a date half typed does not wipe
    // it.
    DateFin_KeyUp(f);
    EXPECT_EQ(f[QStringLiteral("Duree")], QStringLiteral("2"));
}

TEST(FicheAOAge, MarkerAndCreationDate)
{
    const QDate jour(2024, 6, 10);
    const QString cent = jour.addDays(-100).toString(QStringLiteral("dd/MM/yyyy"));
    EXPECT_EQ(positionMarqueurAge(cent, jour, 9000, 100), 6740);
    // The same 100 days give 6740 with 9000 and 5700 with 6000, so the position stays below the
    // third argument. At zero days it is 100.
    EXPECT_EQ(positionMarqueurAge(cent, jour, 6000, 100), 5700);
    EXPECT_EQ(positionMarqueurAge(QStringLiteral("10/06/2024"), jour, 9000, 100), 100);

    // Anything short of a full date is replaced by the given day, including "10/06", which has a
    // day and a month but no year.
    for (const char* texte : {"", "1", "10/06", "n'importe"}) {
        FicheAO f;
        f.setValeur(QStringLiteral("DateCreation"), QString::fromUtf8(texte));
        DateCreation_Change(f, jour);
        EXPECT_EQ(f[QStringLiteral("DateCreation")], QStringLiteral("10/06/2024")) << texte;
    }
    FicheAO f;
    f.setValeur(QStringLiteral("DateCreation"), QStringLiteral("02/01/2023"));
    DateCreation_Change(f, jour);
    EXPECT_EQ(f[QStringLiteral("DateCreation")], QStringLiteral("02/01/2023"));

    // The link is taken out of the surrounding remark; a remark without one gives an empty text.
    EXPECT_EQ(lienAnnonce(QStringLiteral("vu sur http://emplois.test/o?1")), QStringLiteral("http://emplois.test/o?1"));
    EXPECT_EQ(lienAnnonce(QStringLiteral("appel du client")), QString());
}

TEST(FicheAOModif, SnapshotAndChangeTest)
{
    FicheAO f;
    f.setValeur(QStringLiteral("Lieu"), QStringLiteral("Lyon"));
    EXPECT_FALSE(f.EstAOModifie());  // no title
    f.setValeur(QStringLiteral("Fonction"), QStringLiteral("Comptable"));
    EXPECT_TRUE(f.EstAOModifie());  // never saved
    f.prendreInstantane();
    EXPECT_FALSE(f.EstAOModifie());
    // The company's name is not part of the comparison; its number is, as the next change shows.
    f.setValeur(QStringLiteral("RaisonSociale"), QStringLiteral("Acme"));
    EXPECT_FALSE(f.EstAOModifie());  // labels have no text of their own
    f.setValeur(QStringLiteral("NumSoc"), QStringLiteral("4"));
    EXPECT_TRUE(f.EstAOModifie());
    f.prendreInstantane();
    // A text moved from one field to the next is still a change.
    f.setValeur(QStringLiteral("Lieu"), QStringLiteral("Lyo"));
    // Joined end to end, "Lyo" and "n" read the same as "Lyon" followed by an empty field, so
    // comparing the fields glued together would miss this change.
    f.setValeur(QStringLiteral("Horaires"), QStringLiteral("n"));
    EXPECT_TRUE(f.EstAOModifie());
}

// Prepares one company and a user whose rights leave the owner rule in force, and offers helpers
// that insert contacts and vacancies and return their numbers. Message boxes go to a recorder, so
// a refusal can be checked by its text.
class AfficherFiche : public test::EngineTest {
protected:
    void SetUp() override
    {
        test::EngineTest::SetUp();
        if (GetParam() == Engine::MySQL && !test::mysqlAvailable())
            GTEST_SKIP() << "no test MariaDB server";
        ASSERT_FALSE(db.isNull());
        state().reset();
        state().Utilisateur = QStringLiteral("Anne");
        state().MonService = QStringLiteral("Paie");
        // With this list the owner rule applies: the visibility test expects a vacancy owned by
        // "Bruno" to be refused.
        state().Droits = QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;1;0;1;1;1;1;1;1;1;1");
        Clock::setFixed(QDateTime(QDate(2024, 6, 10), QTime(10, 0)));
        messages_ = std::make_unique<MessageRecorder>(ReponseNon);
        // The company's own contact, telephone and e-mail differ from the values used for Contacts
        // rows, so a test can tell which source filled the card.
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (RaisonSociale, Adresse1, CP, Ville, Telephone, Email, "
                                              "NomContact) values ('Acme', '1 rue', '69001', 'Lyon', '0400', "
                                              "'rh@acme.fr', 'Mme Chef')")));
        soc = db.scalar(QStringLiteral("select max(Num) from Societes")).toLongLong();
    }
    void TearDown() override
    {
        messages_.reset();
        Clock::useSystem();
        crochetsFicheAO() = {};
        state().reset();
        test::EngineTest::TearDown();
    }
    qint64 contact(const char* tel, const char* mobile)
    {
        // An empty argument is stored as empty text, while the e-mail is NULL; the card must show
        // both as blank.
        EXPECT_TRUE(db.execute(QStringLiteral("insert into Contacts (NumSoc, Nom, Prenom, Telephone, Mobile, Email) values "
                                              "(?, 'Durand', 'Luc', ?, ?, NULL)"),
                               {soc, QString::fromUtf8(tel), QString::fromUtf8(mobile)}));
        return db.scalar(QStringLiteral("select max(Num) from Contacts")).toLongLong();
    }
    // The start is fixed at 1 March 2024, the date on which the expected ends are worked out. By
    // default the duration is 0 and the end is NULL.
    qint64 poste(const QVariant& numContact, const QString& proprietaire = QStringLiteral("Tous"),
                 const QVariant& duree = 0, const QVariant& fin = QVariant())
    {
        EXPECT_TRUE(db.execute(QStringLiteral("insert into AO (NumSoc, NumContact, ReferenceAO, Fonction, Utilisateur, "
                                              "DateCreation, DateDebut, DateFin, Duree) values (?, ?, 'R1', 'Comptable', ?, ?, ?, ?, ?)"),
                               {soc, numContact, proprietaire, QDateTime(QDate(2024, 3, 2), QTime(0, 0)),
                                QDateTime(QDate(2024, 3, 1), QTime(0, 0)), fin, duree}))
            << db.lastError().description.toStdString();
        return db.scalar(QStringLiteral("select max(Num) from AO")).toLongLong();
    }
    std::unique_ptr<MessageRecorder> messages_;
    qint64 soc = 0;
};

TEST_P(AfficherFiche, CompanyBoxByContactNumber)
{
    const qint64 c1 = contact("0401", "");
    const qint64 c2 = contact("0401", "0601");
    const qint64 c3 = contact("", "0601");
    // Contact numbers 0 and -1 mean no contact: the boxes stay blank and the number is kept. NULL
    // and the unknown 9999 fall back on the company's own values, and 9999 becomes -1. A real
    // contact gives first name then surname, both telephones joined by five spaces when both
    // exist, and a blank e-mail even though the company has one.
    const struct {
        QVariant numContact;
        QString nom, tel, email, numApres;
    } cas[] = {
        {0, "", "", "", "0"},
        {-1, "", "", "", "-1"},
        {QVariant(), "Mme Chef", "0400", "rh@acme.fr", ""},
        {9999, "Mme Chef", "0400", "rh@acme.fr", "-1"},
        {c1, "Luc Durand", "0401", "", QString::number(c1)},
        {c2, "Luc Durand", "0401     0601", "", QString::number(c2)},
        {c3, "Luc Durand", "0601", "", QString::number(c3)},
    };
    for (const auto& c : cas) {
        FicheAO f;
        ASSERT_EQ(AfficherAO(db, f, poste(c.numContact)), AffichageAO::Affichee);
        EXPECT_EQ(f[QStringLiteral("RaisonSociale")], QStringLiteral("Acme"));
        EXPECT_EQ(f[QStringLiteral("Ville")], QStringLiteral("Lyon"));
        EXPECT_EQ(f[QStringLiteral("NomContact")], c.nom) << c.numContact.toString().toStdString();
        EXPECT_EQ(f[QStringLiteral("Telephone")], c.tel) << c.numContact.toString().toStdString();
        EXPECT_EQ(f[QStringLiteral("Email")], c.email) << c.numContact.toString().toStdString();
        EXPECT_EQ(f[QStringLiteral("NumContact")], c.numApres) << c.numContact.toString().toStdString();
        EXPECT_EQ(f[QStringLiteral("DateCreation")], QStringLiteral("02/03/2024"));
    }
}

TEST_P(AfficherFiche, VisibilityAndSecondCall)
{
    FicheAO f;
    // "Bruno" is neither the user nor the service, so the card is refused and the message
    // recorded.
    EXPECT_EQ(AfficherAO(db, f, poste(0, QStringLiteral("Bruno"))), AffichageAO::Refusee);
    ASSERT_EQ(messages_->shown.size(), 1);
    EXPECT_EQ(messages_->shown[0].texte, fiche_ao::MessageRefus);
    // A number without a row is refused as well, and the card stays a new one.
    EXPECT_EQ(AfficherAO(db, f, 9999), AffichageAO::Refusee);
    EXPECT_TRUE(f.estNouvelle());

    const qint64 n = poste(0, QStringLiteral("Paie"));
    ASSERT_EQ(AfficherAO(db, f, n), AffichageAO::Affichee);
    // Opening a vacancy also puts its number in the shared program state.
    EXPECT_EQ(state().fieldText(fields::Principale::NumAO), QString::number(n));
    EXPECT_FALSE(f.EstAOModifie());
    f.setValeur(QStringLiteral("Lieu"), QStringLiteral("Brest"));
    // Asking again for the vacancy already on the card does not reload it, so "Brest", not yet
    // saved, is not lost.
    EXPECT_EQ(AfficherAO(db, f, n), AffichageAO::DejaAffichee);
    EXPECT_EQ(f[QStringLiteral("Lieu")], QStringLiteral("Brest"));  // edits kept
}

TEST_P(AfficherFiche, EndDateOnDisplay)
{
    FicheAO f;
    // No duration: the stored end stays and the card is unchanged.
    ASSERT_EQ(AfficherAO(db, f, poste(0, QStringLiteral("Tous"), 0, QDateTime(QDate(2024, 6, 30), QTime(0, 0)))),
              AffichageAO::Affichee);
    EXPECT_EQ(f[QStringLiteral("DateFin")], QStringLiteral("30/06/2024"));
    EXPECT_FALSE(f.EstAOModifie());
    // An end that does not match the duration is recomputed after the snapshot: a change.
    FicheAO g;
    // Five months from 1 March end on 31 July, not on the stored 30 June, so the displayed end
    // moves away from the snapshot.
    ASSERT_EQ(AfficherAO(db, g, poste(0, QStringLiteral("Tous"), 5, QDateTime(QDate(2024, 6, 30), QTime(0, 0)))),
              AffichageAO::Affichee);
    EXPECT_EQ(g[QStringLiteral("DateFin")], QStringLiteral("31/07/2024"));
    EXPECT_TRUE(g.EstAOModifie());
}

ORV_BOTH_ENGINES(AfficherFiche);

}  // namespace
