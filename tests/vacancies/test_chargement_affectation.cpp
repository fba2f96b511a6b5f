// The placement window's numbers and commands without the window, on both engines: the
// candidate, contact, client and vacancy loaded by their numbers (a list of numbers and a
// missing candidate load nothing), the end proposed from the vacancy's months, an existing
// placement opened, saved and deleted, and "Valider" ignored without a company.
#include "DbTestSupport.h"
#include "TestEnv.h"

#include "shared/Clock.h"
#include "shared/MessageBox.h"
#include "vacancies/ChargementAffectation.h"

using namespace orv;

// Each test runs against a small seeded base: company 40 is the candidate's own row, company 50
// the client, and vacancies 12 and 13 belong to 50. Keeping the two companies apart lets the tests
// tell which one a placement is filed under.
class ChargerPlacement : public test::EngineTest {
protected:
    void SetUp() override
    {
        test::EngineTest::SetUp();
        // A skip here ends SetUp before messages_ is created and the test body does not run, but
        // TearDown still does.
        if (GetParam() == Engine::MySQL && !test::mysqlAvailable())
            GTEST_SKIP() << "no test MariaDB server";
        ASSERT_FALSE(db.isNull());
        // Messages are answered with ReponseOui and kept in shown, so a test can check both their
        // text and that none appeared.
        messages_ = std::make_unique<MessageRecorder>(ReponseOui);
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (Num, RaisonSociale, NomContact, Telephone, Email) values "
                                              "(40, 'PARTICULIER MOREAU', '', '', ''), "
                                              "(50, 'Dupont & Fils', 'M. Dupont', '01 02 03 04 05', 'rh@dupont.fr')")));
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Contacts (Num, NumSoc, Nom, Prenom, Fonction, Telephone, Mobile, Email) "
                                              "values (60, 40, 'MOREAU', 'Lise', 'Comptable', '', '06 11 22 33 44', 'lise@exemple.fr')")));
        // Candidate 7 carries both the company and the contact number, so giving the form 7 alone
        // must be enough to find 40 and 60.
        ASSERT_TRUE(db.execute(QStringLiteral("insert into CV (Num, NumSoc, NumContact, Nom, Prenom) values (7, 40, 60, 'MOREAU', 'Lise')")));
        // Tarif is deliberately blank while the other columns are filled, and the start date is
        // bound as a value so that both engines receive it the same way.
        ASSERT_TRUE(db.execute(QStringLiteral("insert into AO (Num, NumSoc, ReferenceAO, Fonction, TypeContrat, Lieu, Tarif, "
                                              "DateDebut, Duree) values (12, 50, 'AO-12', 'Comptable', 'CDD', 'Lyon', '', ?, 6)"),
                               {QDateTime(QDate(2024, 3, 1), QTime(0, 0))}));
        // The opposite case to vacancy 12: no start date, a blank Fonction and a duration of 0.
        ASSERT_TRUE(db.execute(QStringLiteral("insert into AO (Num, NumSoc, ReferenceAO, Fonction, Duree) "
                                              "values (13, 50, 'AO-13', '', 0)")));
    }
    void TearDown() override
    {
        // The pointer is still null when SetUp stopped early; reset then does nothing.
        messages_.reset();
        test::EngineTest::TearDown();
    }
    // The lambda captures the fixture and hands out its db when asked, so the returned object must
    // not outlive the test.
    ChargementAffectation charge() { return ChargementAffectation([this] { return db; }); }
    qint64 evenements() { return db.scalar(QStringLiteral("select count(*) from Evenements")).toLongLong(); }
    std::unique_ptr<MessageRecorder> messages_;
};

TEST_P(ChargerPlacement, NewPlacementFromTheVacancy)
{
    const QDate jour(2024, 2, 20);
    ChargementAffectation a = charge();
    a.setNumCV(QStringLiteral("7"));
    EXPECT_EQ(a.numSoc(), QStringLiteral("40"));
    EXPECT_EQ(a.numContact(), QStringLiteral("60"));
    EXPECT_EQ(a.etiquette(0), QStringLiteral("Lise MOREAU"));
    EXPECT_EQ(a.etiquette(1), QStringLiteral("Comptable"));
    EXPECT_EQ(a.etiquette(2), QStringLiteral("06 11 22 33 44"));
    EXPECT_EQ(a.etiquette(3), QStringLiteral("lise@exemple.fr"));
    // Typed before the vacancy is loaded, because the check is whether loading a blank Tarif
    // overwrites it.
    a.champs().montant = QStringLiteral("tapé avant");
    a.setNumAO(QStringLiteral("12"), jour);
    const ChampsAffectation& c = a.champs();
    EXPECT_EQ(c.typeContrat, QStringLiteral("CDD"));
    EXPECT_EQ(c.fonction, QStringLiteral("Comptable"));
    EXPECT_EQ(c.dateDeb, QStringLiteral("01/03/2024"));
    // Six months give 182.4 days, so 30.4 days a month; 182 whole days after 1 March is 30 August,
    // not 1 September.
    EXPECT_EQ(c.dateFin, QStringLiteral("30/08/2024"));  // 182.4 days later, the time cut off
    EXPECT_EQ(c.lieu, QStringLiteral("Lyon"));
    EXPECT_EQ(c.montant, QStringLiteral("tapé avant"));  // an empty column leaves its field
    EXPECT_EQ(c.referenceAO, QStringLiteral("AO-12"));
    // The client goes into its own number; numSoc keeps the candidate's 40, which the saved event
    // uses below.
    EXPECT_EQ(a.numSocDest(), QStringLiteral("50"));
    EXPECT_EQ(c.raisonSociale, QStringLiteral("Dupont & Fils"));
    EXPECT_EQ(a.etiquette(5), QStringLiteral("Contact principal M. Dupont"));
    EXPECT_EQ(a.etiquette(7), QStringLiteral("rh@dupont.fr"));
    ASSERT_EQ(a.valider(jour), IssueAffectation::Enregistree);
    Recordset rs = db.openRecordset(QStringLiteral("select * from Evenements"), {}, ReadOnly);
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.toLong(QStringLiteral("NumSoc")), 40);  // the candidate's own company row
    // The event is dated by the placement's start, not by the 20 February passed to valider.
    EXPECT_EQ(rs.toDateTime(QStringLiteral("DateEvenement")).date(), QDate(2024, 3, 1));
    EXPECT_TRUE(rs.text(QStringLiteral("Detail")).startsWith(QStringLiteral("AFFECTATION du 01/03/2024 au 30/08/2024\r\n"
                                                                          "Concernant : Lise MOREAU\r\n")));
    EXPECT_TRUE(messages_->shown.isEmpty());
}

TEST_P(ChargerPlacement, WhatLoadsNothing)
{
    const QDate jour(2024, 2, 20);
    ChargementAffectation a = charge();
    // Several candidates: nothing loaded, no message.
    a.setNumCV(QStringLiteral("7 8"));
    // Candidate 7 exists, yet a list containing it must not load even that one.
    EXPECT_TRUE(a.numSoc().isEmpty());
    EXPECT_TRUE(messages_->shown.isEmpty());
    // A missing candidate is reported.
    a.setNumCV(QStringLiteral("99"));
    // ASSERT rather than EXPECT, since the next line reads element 0. A count of 1 also shows the
    // list above added no message.
    ASSERT_EQ(messages_->shown.size(), 1);
    EXPECT_EQ(messages_->shown[0].texte, QStringLiteral("Erreur sur ce CV"));
    // No months: no end proposed; no start: today.
    a.setNumAO(QStringLiteral("13"), jour);
    EXPECT_TRUE(a.champs().dateFin.isEmpty());
    EXPECT_EQ(a.champs().dateDeb, QStringLiteral("20/02/2024"));
    EXPECT_TRUE(a.champs().fonction.isEmpty());
    // No company: "Valider" writes nothing, "0" included.
    a.setNumSoc(QStringLiteral("0"));
    EXPECT_EQ(a.valider(jour), IssueAffectation::SansSociete);
    EXPECT_EQ(evenements(), 0);
    // Deleting a new placement deletes nothing.
    EXPECT_TRUE(a.supprimer());
    EXPECT_EQ(nomContratAffectation(QStringLiteral("CDI")), QStringLiteral("Contrat à Durée Indéterminée"));
    // The contract code is matched with its case, and a code that is not found gives an empty
    // text.
    EXPECT_TRUE(nomContratAffectation(QStringLiteral("cdi")).isEmpty());
}

TEST_P(ChargerPlacement, ExistingPlacementOpenedSavedAndDeleted)
{
    const QDate jour(2024, 2, 20);
    ChargementAffectation nouveau = charge();
    // The company is set directly, with no candidate loaded, so the name and the client are typed
    // by hand below.
    nouveau.setNumSoc(QStringLiteral("40"));
    nouveau.champs().concernant = QStringLiteral("Lise MOREAU");
    nouveau.champs().raisonSociale = QStringLiteral("L'Atelier d'Isère, société de services aux entreprises");
    // No dates were typed: reopening the event shows the day passed here as the start and
    // 31/12/2099 as the end.
    ASSERT_EQ(nouveau.valider(jour), IssueAffectation::Enregistree);
    // The table holds only this event, so the highest number is the one just saved.
    const qint64 num = db.scalar(QStringLiteral("select max(Num) from Evenements")).toLongLong();
    // Opened by its event: the text read back whole, apostrophes as blanks.
    ChargementAffectation a = charge();
    // A fresh object is used so that the values checked below can only come from the stored event,
    // not from what was typed.
    a.setNumEvt(QString::number(num));
    EXPECT_EQ(a.numSoc(), QStringLiteral("40"));
    EXPECT_EQ(a.champs().dateDeb, QStringLiteral("20/02/2024"));
    EXPECT_EQ(a.champs().dateFin, QStringLiteral("31/12/2099"));
    EXPECT_EQ(a.champs().raisonSociale, QStringLiteral("L Atelier d Isère, société de services aux entreprises"));
    EXPECT_EQ(a.etiquette(4), a.champs().raisonSociale);
    // No candidate number was given, so this label is filled from the name saved in the event's
    // text.
    EXPECT_EQ(a.etiquette(0), QStringLiteral("Lise MOREAU"));
    // Saved again: the same row, its text rewritten.
    a.champs().montant = QStringLiteral("2 400 €");
    ASSERT_EQ(a.valider(jour), IssueAffectation::Enregistree);
    EXPECT_EQ(evenements(), 1);
    EXPECT_TRUE(db.scalar(QStringLiteral("select Detail from Evenements where Num = ?"), {num})
                    .toString()
                    .contains(QStringLiteral("Conditions financières : 2 400 €\r\n")));
    EXPECT_TRUE(a.supprimer());
    // The count matters because supprimer also returns true for a new placement, where there is
    // nothing to delete.
    EXPECT_EQ(evenements(), 0);
}

// TEST_P bodies run only once their suite is instantiated; the parameter given here is the engine
// SetUp reads with GetParam.
ORV_BOTH_ENGINES(ChargerPlacement);
