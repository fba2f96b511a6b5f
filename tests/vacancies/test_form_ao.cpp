// The vacancy card window driven by real mouse and key events: a stored vacancy opened from
// the tree's hook with its company box and buttons, the duration typed into the card, saves
// and deletion through the button bar, the refusal, a web advertisement's link, and the
// closing questions. With ORV_SCREENSHOT_DIR set it draws the card.
#include "CarteAOTestSupport.h"
#include "WindowInput.h"
#include "DbTestSupport.h"
#include "TestEnv.h"

#include "database/SharedDatabase.h"
#include "shared/Clock.h"
#include "shared/MessageBox.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shared/VacancyCardHook.h"
#include "shared/ui/BoutonOrv.h"
#include "vacancies/ClicsAO.h"
#include "vacancies/CommandesAO.h"
#include "vacancies/EnregistrementAO.h"
#include "vacancies/FicheAO.h"
#include "vacancies/ui/FormAO.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

using namespace orv;

namespace {

// Drives the vacancy card through the program's global hooks, as the tree, the menu commands and
// the web offers would, on a base with two stored vacancies. The base fixture collects message
// texts in messages and takes the answers from reponses, so a test sets the answers before the
// click that asks. Checks then compare three places that must agree: the card's fields, the shared
// program state and the AO table. Closing destroys the card later, through a posted event, so
// tests that close it flush that event before looking.
class CarteAO : public test::CarteAOFixture {
protected:
    void SetUp() override
    {
        // Every right but 12 (others' information).
        preparerCarteAO(QStringLiteral("carteao"), QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;1;0;1;1;1;1;1;1;1;1"), QStringLiteral("Paris"));
        // An ASSERT failing inside the helper would leave just the helper; this wrapper stops
        // SetUp as well.
        ASSERT_NO_FATAL_FAILURE(ouvrirBaseCarteAO());
        ecouterMessagesCarteAO();
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (Num, RaisonSociale, Adresse1, CP, Ville, Telephone, Email) "
                                              "values (3, 'Boulangerie Martin', '2 rue Haute', '35000', 'Rennes', '0299', 'b@m.fr')")));
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Contacts (Num, NumSoc, Prenom, Nom, Telephone, Mobile, Email) "
                                              "values (8, 3, 'Lise', 'Roux', '0201', '', 'lise@m.fr')")));
        // The duration starts at 0 with a known start date, which gives the date arithmetic of the
        // first test a fixed origin.
        ASSERT_TRUE(db.execute(QStringLiteral("insert into AO (Num, NumSoc, NumContact, ReferenceAO, Fonction, EtatAO, "
                                              "DateCreation, DateDebut, Duree, Utilisateur) "
                                              "values (12, 3, 8, 'R12', 'Comptable', 'Ouvert', ?, ?, 0, 'Anne')"),
                               {QDateTime(QDate(2026, 3, 1), QTime(0, 0)), QDateTime(QDate(2024, 3, 1), QTime(0, 0))}));
        // Its Utilisateur differs from vacancy 12's; with the right to others' information off,
        // this is the one whose opening is refused.
        ASSERT_TRUE(db.execute(QStringLiteral("insert into AO (Num, NumSoc, Fonction, Utilisateur) values (13, 3, 'Caviste', 'Bruno')")));
        installFormAO();
    }
    void TearDown() override
    {
        // A card left open by a test is destroyed before the base fixture is taken down.
        if (FormAO* f = formAO())
            delete f;
        fermerCarteAO();
    }
    // The click is aimed at the caption inside the button, at its centre. Events queued by the
    // click are then run, but processEvents leaves deferred deletions pending, which is why
    // closing tests flush them separately.
    static void cliquer(BoutonOrv* b)
    {
        input::mouseClick(b->caption(), Qt::LeftButton, {}, b->caption()->rect().center());
        QApplication::processEvents();
    }
    // Typing goes in at the cursor and does not clear the field, so a caller that wants to replace
    // a value selects it all first.
    static void taper(QWidget* champ, const QString& texte)
    {
        champ->setFocus();
        input::keyClicks(champ, texte);
        QApplication::processEvents();
    }
    // Gives null when the named field is not a QLineEdit.
    static QLineEdit* ligne(FormAO* f, const char* nom) { return qobject_cast<QLineEdit*>(f->champ(QString::fromLatin1(nom))); }
    FormAO* ouvrir(qint64 num)
    {
        crochetsClicsAO().FormAOAfficherAO(num);
        FormAO* f = formAO();
        // A refused card exists but stays hidden, and waiting for it to be exposed would last
        // until the timeout.
        if (f && f->isVisible())
            (void)QTest::qWaitForWindowExposed(f);
        return f;
    }

};

TEST_F(CarteAO, StoredVacancyShownTypedAndSaved)
{
    FormAO* f = ouvrir(12);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->texte(QStringLiteral("Fonction")), QStringLiteral("Comptable"));
    EXPECT_EQ(f->etiquette(QStringLiteral("RaisonSociale"))->text(), QStringLiteral("Boulangerie Martin"));
    EXPECT_EQ(f->etiquette(QStringLiteral("NomContact"))->text(), QStringLiteral("Lise Roux"));
    // The number shown is the contact's, 0201, and not the company's, 0299.
    EXPECT_EQ(f->etiquette(QStringLiteral("Telephone"))->text(), QStringLiteral("0201"));
    // The card publishes its visibility, its number and its company in the shared state, where
    // other parts of the program can read them without the window.
    EXPECT_TRUE(state().fieldOn(fiche_ao::ChampVisible));
    EXPECT_EQ(state().fieldText(fiche_ao::ChampNum), QStringLiteral("12"));
    EXPECT_EQ(state().fieldText(fiche_ao::ChampNumSoc), QStringLiteral("3"));
    EXPECT_EQ(state().fieldText(fields::Principale::NumAO), QStringLiteral("12"));
    EXPECT_TRUE(f->Supprimer()->isVisible());
    EXPECT_TRUE(f->Publier()->isVisible());
    EXPECT_TRUE(f->Imprimer()->isVisible());

    // Unchanged: "Sauvegarder" writes nothing and says so.
    cliquer(f->BoutonOrv1());
    EXPECT_EQ(messages, QStringList{enregistrement_ao::MessageMiseAJour});

    // A duration typed: the end follows at 30.4 days a month (5 months: 152 days, no time).
    QLineEdit* duree = ligne(f, "Duree");
    // Selected so that the 5 replaces the stored 0 instead of standing beside it.
    duree->selectAll();
    taper(duree, QStringLiteral("5"));
    // 5 times 30.4 is 152, which leads to 31 July 2024. Comparing dates alone leaves any time of
    // day out.
    EXPECT_EQ(lireDateFiche(f->texte(QStringLiteral("DateFin"))).date(), QDate(2024, 3, 1).addDays(152));
    // And back: an end 76 days after the start gives 2 months (2.5 rounds to even).
    QLineEdit* fin = ligne(f, "DateFin");
    fin->selectAll();
    taper(fin, QStringLiteral("16/05/2024"));
    // 76 divided by 30.4 is exactly 2.5, the tie that tells rounding to even (2) from rounding up
    // (3).
    EXPECT_EQ(f->texte(QStringLiteral("Duree")), QStringLiteral("2"));

    messages.clear();
    cliquer(f->BoutonOrv1());
    EXPECT_EQ(messages, QStringList{enregistrement_ao::MessageMiseAJour});
    // The message is the same one the unchanged card gave, so the row itself has to be read to
    // prove the write.
    EXPECT_EQ(db.scalar(QStringLiteral("select Duree from AO where Num = 12")).toInt(), 2);
    EXPECT_FALSE(f->EstAOModifie());

    // The same vacancy again: nothing reloaded, the edit kept.
    taper(f->champ(QStringLiteral("Lieu")), QStringLiteral("Rennes"));
    crochetsClicsAO().FormAOAfficherAO(12);
    // The typed place was never saved and the stored row has none, so a reload would have emptied
    // the field.
    EXPECT_EQ(f->texte(QStringLiteral("Lieu")), QStringLiteral("Rennes"));
}

TEST_F(CarteAO, NewVacancySavedThenDeletedByTheButtons)
{
    crochetsCommandesAO().NouveauFormAO(QStringLiteral("10/03/2026"));
    FormAO* f = formAO();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    EXPECT_EQ(f->texte(QStringLiteral("DateCreation")), QStringLiteral("10/03/2026"));
    // There is no row yet, hence nothing to delete or publish; both depend on the first save.
    EXPECT_FALSE(f->Supprimer()->isVisible());
    EXPECT_FALSE(f->Publier()->isVisible());

    cliquer(f->BoutonOrv1());
    // Without a Fonction the save is refused, and the focus moves to the missing field.
    EXPECT_EQ(messages, QStringList{enregistrement_ao::MessageFonction});
    EXPECT_TRUE(f->champ(QStringLiteral("Fonction"))->hasFocus());

    messages.clear();
    taper(f->champ(QStringLiteral("Fonction")), QStringLiteral("Chef de rang"));
    cliquer(f->BoutonOrv1());
    EXPECT_EQ(messages, QStringList{enregistrement_ao::MessageCreation});
    // The number comes into the card with the save, and the queries below rely on it.
    const QString num = f->texte(QStringLiteral("Num"));
    ASSERT_FALSE(num.isEmpty());
    EXPECT_EQ(db.scalar(QStringLiteral("select Fonction from AO where Num = ?"), {num.toLongLong()}).toString(),
              QStringLiteral("Chef de rang"));
    // The reference was left blank and is built from the new number: vacancy 14 would get AO-14.
    EXPECT_EQ(f->texte(QStringLiteral("ReferenceAO")), QStringLiteral("AO-") + num);
    EXPECT_EQ(state().fieldText(fiche_ao::ChampNum), num);
    EXPECT_TRUE(f->Supprimer()->isVisible());
    EXPECT_FALSE(f->Imprimer()->isVisible());

    // "Supprimer" answered "Non" keeps it, "Oui" deletes it and closes the card unasked.
    messages.clear();
    reponses = {ReponseNon};
    cliquer(f->Supprimer());
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from AO where Num = ?"), {num.toLongLong()}).toInt(), 1);
    reponses = {ReponseOui};
    // f dangles once the card is destroyed; the guard turns null instead and can be tested.
    QPointer<FormAO> garde(f);
    cliquer(f->Supprimer());
    // Deferred deletions wait for a return to the event loop, which a test body does not make, so
    // they are carried out here by hand.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The list covers both clicks. A closing question after the deletion would show up as a third
    // entry.
    EXPECT_EQ(messages, (QStringList{enregistrement_ao::QuestionSupprimer, enregistrement_ao::QuestionSupprimer}));
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from AO where Num = ?"), {num.toLongLong()}).toInt(), 0);
    EXPECT_TRUE(garde.isNull());
    EXPECT_FALSE(state().fieldOn(fiche_ao::ChampVisible));
}

TEST_F(CarteAO, RefusedVacancyHidesTheCard)
{
    FormAO* f = ouvrir(13);
    ASSERT_NE(f, nullptr);
    // The card object is created all the same; the refusal hides it and leaves the shared state
    // saying that no card is visible.
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(messages, QStringList{fiche_ao::MessageRefus});
    EXPECT_FALSE(state().fieldOn(fiche_ao::ChampVisible));
}

// Each case opens a new card, types a Fonction so that there is something unsaved, and closes it
// with the second button. What is checked is which questions were asked and whether a row was
// added.
TEST_F(CarteAO, ClosingQuestions)
{
    struct Cas {
        const char* nom;
        bool web;
        QList<int> reponses;
        QStringList attendus;
        int lignesAO;  // AO rows after closing (2 before)
    };
    const QList<Cas> cas{
        {"web advertisement: nothing asked", true, {}, {}, 2},
        {"Non then Oui: saved by the unload", false, {ReponseNon, ReponseOui},
         {enregistrement_ao::QuestionFermer, enregistrement_ao::QuestionUnload, enregistrement_ao::MessageCreation}, 3},
        {"Oui: saved, nothing more asked", false, {ReponseOui}, {enregistrement_ao::QuestionFermer}, 3},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // Removes what an earlier case saved, so each starts from vacancies 12 and 13; without it
        // the last case would count 4 rows instead of 3.
        db.execute(QStringLiteral("delete from AO where Num > 13"));
        messages.clear();
        reponses = c.reponses;
        if (c.web)
            crochetOffreWeb()(QStringLiteral("Boulanger H/F\r\nCDI à Rennes"), QStringLiteral("Lien : http://emplois.test/42"));
        else
            crochetsCommandesAO().NouveauFormAO(QStringLiteral("10/03/2026"));
        FormAO* f = formAO();
        ASSERT_NE(f, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
        if (c.web) {
            EXPECT_EQ(f->TitreRemarques()->text(), fiche_ao::TitreAnnonceWeb);
            EXPECT_TRUE(f->LienAdrUrl()->isVisible());
            // The hook received the link with "Lien : " in front, and the card shows the bare
            // address.
            EXPECT_EQ(f->LienAdrUrl()->text(), QStringLiteral("http://emplois.test/42"));
            QString ouverte;
            // Takes the place of the real opening, so the address is recorded and no browser
            // starts; true reports success.
            crochetsClicsAO().ouvrirUrl = [&](const QString& u) {
                ouverte = u;
                return true;
            };
            input::mouseClick(f->LienAdrUrl(), Qt::LeftButton);
            EXPECT_EQ(ouverte, QStringLiteral("http://emplois.test/42"));
        }
        // The web card is modified too, so its silence on closing is not due to an untouched card.
        taper(f->champ(QStringLiteral("Fonction")), QStringLiteral("Boulanger"));
        QPointer<FormAO> garde(f);
        cliquer(f->BoutonOrv2());
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(garde.isNull());
        // A save's own message comes only from "Sauvegarder"; the questions are what is asked.
        QStringList questions;
        // Both lists pass through the same filter, so an entry without a question mark in the
        // table of cases has no effect on the comparison.
        for (const QString& m : messages)
            if (m.contains(QLatin1Char('?')))
                questions << m;
        QStringList attendues;
        for (const QString& m : c.attendus)
            if (m.contains(QLatin1Char('?')))
                attendues << m;
        EXPECT_EQ(questions, attendues);
        // Two rows mean nothing was saved, three mean one save. After "Non" then "Oui" the row
        // comes from the second question, not the first.
        EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from AO")).toInt(), c.lignesAO);
    }
}

TEST_F(CarteAO, Screenshot)
{
    const QString dir = qEnvironmentVariable("ORV_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "ORV_SCREENSHOT_DIR not set";
    FormAO* f = ouvrir(12);
    ASSERT_NE(f, nullptr);
    // Set directly and not typed, as these texts just fill the picture.
    f->setTexte(QStringLiteral("TexteOriginal"), QStringLiteral("Boulangerie Martin recherche un comptable H/F.\nCDI, Rennes."));
    f->setTexte(QStringLiteral("Remarques"), QStringLiteral("Annonce reçue par courrier"));
    const QSize ecran = QGuiApplication::primaryScreen()->availableGeometry().size();
    // Caps the card at 1200 by 760 and keeps it within a smaller screen: 1024 by 768 available
    // gives 984 by 708.
    f->resize(qMin(1200, ecran.width() - 40), qMin(760, ecran.height() - 60));
    f->move(10, 10);
    QTest::qWait(200);
    const QString nom = QStringLiteral("%1/formao-%2x%3.png").arg(dir).arg(ecran.width()).arg(ecran.height());
    // The card draws itself into the picture, so other windows on the screen do not appear in it.
    EXPECT_TRUE(f->grab().save(nom));
}

}
