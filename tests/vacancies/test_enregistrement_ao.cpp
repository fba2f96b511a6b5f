// Saving and deleting the card's vacancy on both engines: a new vacancy's company found or
// created, its number from its own row and its "AO-" reference, the creation event, values a
// column refuses, a failed first save that leaves nothing behind, the button rules, and the
// deletion of the row with its selection rows and marked events.
#include "DbTestSupport.h"
#include "TestEnv.h"

#include "shared/Clock.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "vacancies/EnregistrementAO.h"


using namespace orv;
using namespace enregistrement_ao;

namespace {

// Builds vacancy cards in memory, sends them through the save, close and delete calls, then reads
// the tables back with plain SQL to compare the card with its rows. The fixture holds what the
// tests share: a fixed clock, a known user and service, the context passed to the save calls, and
// a message handler that records texts and replies from a prepared list. Clock, handler, hooks and
// program state are global, so they are set before each test and put back after it. A test that
// expects a question fills the list of replies before the call that asks it.
class EnregistrerFiche : public test::EngineTest {
protected:
    void SetUp() override
    {
        test::EngineTest::SetUp();
        // Checked before the null test below, so a machine without the server skips the MySQL
        // variant and does not report it as failed.
        if (GetParam() == Engine::MySQL && !test::mysqlAvailable())
            GTEST_SKIP() << "no test MariaDB server";
        ASSERT_FALSE(db.isNull());
        state().reset();
        state().Chemin = test::freshFolder(QStringLiteral("data"));
        // The apostrophe is deliberate: the name ends up in an event row, and it would break any
        // SQL that pasted it between quotes.
        state().Utilisateur = QStringLiteral("Anne d'Arc");
        state().MonService = QStringLiteral("Paie");
        // The date checks rest on this day: creation dates must read 10 March 2024, and the
        // deletion test places its events just before and just after the start of 9 March.
        Clock::setFixed(QDateTime(QDate(2024, 3, 10), QTime(14, 30)));
        // The context takes a copy of the date, so the clock must be fixed first; otherwise it
        // would hold the real day.
        ctx.aujourdhui = Clock::today();
        ctx.utilisateur = state().Utilisateur;
        ctx.monService = state().MonService;
        ancien_ = setMessageHandler([this](const QString& t, int boutons) {
            messages << t;
            // Only a message with button value 4 uses up a prepared reply, taken from the front.
            // With the list empty the answer is ReponseNon, so an unexpected question never
            // confirms anything. Other messages are recorded and leave the list as it is.
            if (boutons == 4)
                return reponses.isEmpty() ? int(ReponseNon) : reponses.takeFirst();
            return int(ReponseNon);
        });
    }
    void TearDown() override
    {
        // The handler installed by SetUp captures this fixture, so it must be replaced before the
        // object is destroyed.
        setMessageHandler(ancien_);
        Clock::useSystem();
        crochetsFicheAO() = {};
        state().reset();
        test::EngineTest::TearDown();
    }
    // Returns the highest Num, which is the row just inserted as long as numbers grow and nothing
    // else inserts in between.
    qint64 societe(const QString& nom, const QString& email = {})
    {
        // EXPECT and not ASSERT: a fatal GoogleTest assertion returns without a value, so it does
        // not compile in a function that returns a number.
        EXPECT_TRUE(db.execute(QStringLiteral("insert into Societes (RaisonSociale, Email) values (?, ?)"), {nom, email}));
        return db.scalar(QStringLiteral("select max(Num) from Societes")).toLongLong();
    }
    qint64 compter(const QString& sql, const QVariantList& v = {}) { return db.scalar(sql, v).toLongLong(); }
    // Gives a card without a Num, which the save treats as a new vacancy. Tests that need an empty
    // company or missing fields pass an empty name or start from a bare FicheAO.
    FicheAO nouvelle(const QString& fonction, const QString& raison)
    {
        FicheAO f;
        f.setValeur(QStringLiteral("Fonction"), fonction);
        f.setValeur(QStringLiteral("RaisonSociale"), raison);
        f.setValeur(QStringLiteral("DateCreation"), QStringLiteral("10/03/2024"));
        // No contact row is created for 7; the number serves to show that the save stores the
        // card's own value and not the -1 of a card without a contact.
        f.setValeur(QStringLiteral("NumContact"), QStringLiteral("7"));
        return f;
    }

    ContexteAnalyse ctx;
    QStringList messages;
    // Replies in the order the questions will be asked.
    QList<int> reponses;
    MessageHandler ancien_;
};

// Two workstations show the same vacancy: one changes the place, the other the rate; each
// save writes only its own change, so both stay.
TEST_P(EnregistrerFiche, TwoWorkstationsKeepEachOthersChanges)
{
    FicheAO poste1 = nouvelle(QStringLiteral("Comptable"), QStringLiteral("Dupont & Fils"));
    poste1.setValeur(QStringLiteral("Lieu"), QStringLiteral("Rennes"));
    ASSERT_TRUE(EnregistrerAO(db, poste1, ctx));
    FicheAO poste2 = poste1;  // shown on the other workstation as saved
    Database autre;
    // Opens a second connection to the same base, by its pooled name on the server or by its file
    // path for SQLite, so the second save comes from a separate session.
    if (GetParam() == Engine::MySQL) {
        autre = Database::mysql(test::mysqlTarget(pooled->name()));
    } else {
        SqliteTarget t;
        t.path = sqlitePath;
        autre = Database::sqlite(t);
    }
    ASSERT_TRUE(autre.open());

    poste1.setValeur(QStringLiteral("Lieu"), QStringLiteral("Brest"));
    ASSERT_TRUE(EnregistrerAO(db, poste1, ctx));
    poste2.setValeur(QStringLiteral("Tarif"), QStringLiteral("450 € / jour"));
    // This card still says "Rennes", the value it was copied with. Writing all of its fields would
    // put "Rennes" back over "Brest"; the check on Lieu below catches that.
    ASSERT_TRUE(EnregistrerAO(autre, poste2, ctx));

    const qint64 num = poste1[QStringLiteral("Num")].toLongLong();
    EXPECT_EQ(db.scalar(QStringLiteral("select Lieu from AO where Num = ?"), {num}).toString(), QStringLiteral("Brest"));
    EXPECT_EQ(db.scalar(QStringLiteral("select Tarif from AO where Num = ?"), {num}).toString(), QStringLiteral("450 € / jour"));
    autre.close();
}

// Both workstations change the place: the second saver is asked; "Non" puts the other's place
// on the card and in the base, "Oui" writes its own. Its other change is written either way.
TEST_P(EnregistrerFiche, TheSameFieldChangedOnBothIsAskedAbout)
{
    // Each pass creates its own vacancy and reads it back by its own number, so the row left by
    // the first pass does not disturb the second.
    for (const int reponse : {int(ReponseNon), int(ReponseOui)}) {
        SCOPED_TRACE(reponse);
        FicheAO poste1 = nouvelle(QStringLiteral("Comptable"), QStringLiteral("Dupont & Fils"));
        poste1.setValeur(QStringLiteral("Lieu"), QStringLiteral("Rennes"));
        ASSERT_TRUE(EnregistrerAO(db, poste1, ctx));
        // The copy is taken after the save, so it carries the vacancy's number and "Rennes" as its
        // starting value. The conflict is found against that value: "Rennes" at opening, "Brest"
        // in the base, "Vannes" typed.
        FicheAO poste2 = poste1;
        poste1.setValeur(QStringLiteral("Lieu"), QStringLiteral("Brest"));
        ASSERT_TRUE(EnregistrerAO(db, poste1, ctx));
        // Emptied so that the first recorded text is the one from the conflicting save.
        messages.clear();
        reponses = {reponse};
        poste2.setValeur(QStringLiteral("Lieu"), QStringLiteral("Vannes"));
        // A change without a conflict in the same save: it must reach the base whichever way the
        // question is answered.
        poste2.setValeur(QStringLiteral("Tarif"), QStringLiteral("450 € / jour"));
        ASSERT_TRUE(EnregistrerAO(db, poste2, ctx));
        // Must stop the test here when nothing was asked, since the next check reads the first
        // element.
        ASSERT_FALSE(messages.isEmpty());
        EXPECT_TRUE(messages[0].startsWith(
            QStringLiteral("Offre « Comptable » :\r\nLe champ « Lieu d'exécution » a été modifié sur un autre poste depuis l'ouverture de la fiche.")))
            << messages[0].toStdString();
        const qint64 num = poste1[QStringLiteral("Num")].toLongLong();
        const QString attendu = reponse == ReponseOui ? QStringLiteral("Vannes") : QStringLiteral("Brest");
        EXPECT_EQ(db.scalar(QStringLiteral("select Lieu from AO where Num = ?"), {num}).toString(), attendu);
        EXPECT_EQ(poste2[QStringLiteral("Lieu")], attendu) << "the card shows what the base holds";
        EXPECT_EQ(db.scalar(QStringLiteral("select Tarif from AO where Num = ?"), {num}).toString(), QStringLiteral("450 € / jour"));
    }
}

TEST_P(EnregistrerFiche, NewVacancyCreatesItsCompanyAndEvents)
{
    // A row made then deleted: the next key is not "largest number + 1".
    ASSERT_TRUE(db.execute(QStringLiteral("insert into AO (Fonction) values ('x')")));
    ASSERT_TRUE(db.execute(QStringLiteral("delete from AO")));
    FicheAO f = nouvelle(QStringLiteral("Comptable"), QStringLiteral("Dupont & Fils"));
    f.setValeur(QStringLiteral("Email"), QStringLiteral("rh@dupont.fr"));
    f.setValeur(QStringLiteral("Telephone"), QStringLiteral("0102"));
    ASSERT_TRUE(EnregistrerAO(db, f, ctx));

    const qint64 num = f[QStringLiteral("Num")].toLongLong();
    // Finds the row by its title, independently of the number on the card, so a number guessed
    // from the rows still present would show as a difference.
    EXPECT_EQ(compter(QStringLiteral("select Num from AO where Fonction = 'Comptable'")), num);
    // With row number 2, for example, the reference must be "AO-2", on the card here and in the
    // table below.
    EXPECT_EQ(f[QStringLiteral("ReferenceAO")], QStringLiteral("AO-") + QString::number(num));
    Recordset ao = db.openRecordset(QStringLiteral("select * from AO where Num = ?"), {num}, ReadOnly);
    ASSERT_FALSE(ao.Eof());
    EXPECT_EQ(ao.text(QStringLiteral("ReferenceAO")), QStringLiteral("AO-") + QString::number(num));
    EXPECT_EQ(ao.toLong(QStringLiteral("NumContact")), 7);
    const qint64 soc = ao.toLong(QStringLiteral("NumSoc"));
    EXPECT_EQ(QString::number(soc), f[QStringLiteral("NumSoc")]);

    Recordset s = db.openRecordset(QStringLiteral("select * from Societes where Num = ?"), {soc}, ReadOnly);
    ASSERT_FALSE(s.Eof());
    EXPECT_EQ(s.text(QStringLiteral("RaisonSociale")), QStringLiteral("Dupont & Fils"));
    EXPECT_EQ(s.text(QStringLiteral("Categorie")), CategorieCreee);
    EXPECT_EQ(s.text(QStringLiteral("Email")), QStringLiteral("rh@dupont.fr"));
    EXPECT_EQ(s.toDateTime(QStringLiteral("DateCreation")).date(), QDate(2024, 3, 10));
    // Creating the company also creates a first contact with a fixed name and function; the
    // telephone typed on the card goes to it.
    Recordset c = db.openRecordset(QStringLiteral("select * from Contacts where NumSoc = ?"), {soc}, ReadOnly);
    ASSERT_FALSE(c.Eof());
    EXPECT_EQ(c.text(QStringLiteral("Nom")), QStringLiteral("Contact"));
    EXPECT_EQ(c.text(QStringLiteral("Fonction")), QStringLiteral("Ressources Humaines"));
    EXPECT_EQ(c.text(QStringLiteral("Telephone")), QStringLiteral("0102"));

    // Sorted by Num to fix the order of writing: the company's event comes first, under "Systeme",
    // then the vacancy's, under the user's name.
    Recordset e = db.openRecordset(QStringLiteral("select Utilisateur, Detail from Evenements where NumSoc = ? order by Num"),
                                   {soc}, ReadOnly);
    ASSERT_EQ(e.RecordCount(), 2);
    EXPECT_EQ(e.text(QStringLiteral("Utilisateur")), QStringLiteral("Systeme"));
    EXPECT_EQ(e.text(QStringLiteral("Detail")), EvenementSociete);
    e.MoveNext();
    EXPECT_EQ(e.text(QStringLiteral("Utilisateur")), QStringLiteral("Anne d'Arc"));
    // The single argument fills both places: number 2 gives "AO-2 - Comptable" and then "Référence
    // interne : 2". The text ends right after the number, and the deletion test depends on that.
    EXPECT_EQ(e.text(QStringLiteral("Detail")), QStringLiteral("Appel d offre référence : AO-%1 - Comptable\r\n"
                                                               "Référence interne : %1")
                                                    .arg(num));
    // A successful save must leave the card equal to its new starting values; otherwise closing it
    // would count it as changed.
    EXPECT_FALSE(f.EstAOModifie());
    EXPECT_FALSE(f.estNouvelle());
}

TEST_P(EnregistrerFiche, FoundCompanyAndTypedReference)
{
    // Two companies share this name, and the save must settle on the first one created.
    const qint64 premier = societe(QStringLiteral("Acme"));
    societe(QStringLiteral("Acme"));
    const qint64 parEmail = societe(QStringLiteral("Zeta"), QStringLiteral("rh@zeta.fr"));
    const qint64 avant = compter(QStringLiteral("select count(*) from Societes"));

    FicheAO f = nouvelle(QStringLiteral("Vendeur"), QStringLiteral("Acme"));
    // The number points to Zeta while the name says Acme: the name wins, as the check on NumSoc
    // below shows.
    f.setValeur(QStringLiteral("NumSoc"), QString::number(parEmail));  // set by the picker
    f.setValeur(QStringLiteral("ReferenceAO"), QStringLiteral("R-1"));
    ASSERT_TRUE(EnregistrerAO(db, f, ctx));
    EXPECT_EQ(f[QStringLiteral("NumSoc")], QString::number(premier));
    EXPECT_EQ(f[QStringLiteral("ReferenceAO")], QStringLiteral("R-1"));

    // No company has this name, but the e-mail is Zeta's, so the search falls back on the e-mail
    // and links the vacancy to Zeta.
    FicheAO g = nouvelle(QStringLiteral("Vendeur"), QStringLiteral("Inconnue"));
    g.setValeur(QStringLiteral("Email"), QStringLiteral("rh@zeta.fr"));
    g.setValeur(QStringLiteral("ReferenceAO"), QStringLiteral("R-1"));  // a twin reference is kept
    ASSERT_TRUE(EnregistrerAO(db, g, ctx));
    EXPECT_EQ(g[QStringLiteral("NumSoc")], QString::number(parEmail));
    // Both saves found an existing company, so the count must not have moved.
    EXPECT_EQ(compter(QStringLiteral("select count(*) from Societes")), avant);
    EXPECT_EQ(compter(QStringLiteral("select count(*) from AO where ReferenceAO = 'R-1'")), 2);
}

TEST_P(EnregistrerFiche, TitleOnlyGetsTheAnalyserDefaults)
{
    // Built by hand because nouvelle() would already fill the company, creation date and contact
    // that this test wants left out.
    FicheAO f;
    f.setValeur(QStringLiteral("Fonction"), QStringLiteral("Magasinier"));
    ASSERT_TRUE(EnregistrerAO(db, f, ctx));
    Recordset ao = db.openRecordset(QStringLiteral("select * from AO"), {}, ReadOnly);
    ASSERT_EQ(ao.RecordCount(), 1);
    EXPECT_EQ(ao.text(QStringLiteral("TypeAO")), QStringLiteral("En concurrence"));
    EXPECT_EQ(ao.text(QStringLiteral("EtatAO")), QStringLiteral("Ouvert"));
    // The owner of a vacancy without one is the service from the context, not the user's name.
    EXPECT_EQ(ao.text(QStringLiteral("Utilisateur")), QStringLiteral("Paie"));
    EXPECT_EQ(ao.toLong(QStringLiteral("NumContact")), -1);
    EXPECT_EQ(ao.toDateTime(QStringLiteral("DateCreation")).date(), QDate(2024, 3, 10));
    // With no company name to look for, the vacancy is attached to a company created under this
    // name.
    EXPECT_EQ(compter(QStringLiteral("select count(*) from Societes where RaisonSociale = 'INDETERMINE'")), 1);
}

TEST_P(EnregistrerFiche, RefusedValuesOfAnExistingVacancy)
{
    FicheAO f = nouvelle(QStringLiteral("Comptable"), QStringLiteral("Acme"));
    f.setValeur(QStringLiteral("DateDebut"), QStringLiteral("01/04/2024"));
    f.setValeur(QStringLiteral("Duree"), QStringLiteral("3"));
    // This first save puts valid values in the row; the checks on date and duration below look for
    // them after the refused ones.
    ASSERT_TRUE(EnregistrerAO(db, f, ctx));
    const qint64 num = f[QStringLiteral("Num")].toLongLong();

    f.setValeur(QStringLiteral("DateDebut"), QString());           // a date column refuses an empty text
    f.setValeur(QStringLiteral("Duree"), QStringLiteral("trois"));  // a number column refuses a word
    f.setValeur(QStringLiteral("Lieu"), QString(300, QLatin1Char('L')));  // too long: its first 20
    f.setValeur(QStringLiteral("Tarif"), QStringLiteral("45 K€ l'an"));
    f.setValeur(QStringLiteral("Competences"), QString(2000, QLatin1Char('c')));
    // The save succeeds although two values do not fit their columns: each refusal leaves that
    // column at its earlier value, and the other fields are still written.
    ASSERT_TRUE(EnregistrerAO(db, f, ctx));
    Recordset ao = db.openRecordset(QStringLiteral("select * from AO where Num = ?"), {num}, ReadOnly);
    ASSERT_FALSE(ao.Eof());
    EXPECT_EQ(ao.toDateTime(QStringLiteral("DateDebut")).date(), QDate(2024, 4, 1));
    EXPECT_EQ(ao.toLong(QStringLiteral("Duree")), 3);
    EXPECT_EQ(ao.text(QStringLiteral("Lieu")), QString(20, QLatin1Char('L')));
    EXPECT_EQ(ao.text(QStringLiteral("Tarif")), QStringLiteral("45 K€ l'an"));
    // The long text comes back whole, so the cut to 20 characters applied to Lieu does not apply
    // to this field.
    EXPECT_EQ(ao.text(QStringLiteral("Competences")).size(), 2000);
    // Still one row: the second save updated the vacancy and did not insert another.
    EXPECT_EQ(compter(QStringLiteral("select count(*) from AO")), 1);
}

TEST_P(EnregistrerFiche, FailedFirstSaveLeavesNothing)
{
    // Dropping the table would break the later tests that use the same server base.
    if (GetParam() == Engine::MySQL)
        GTEST_SKIP() << "the pooled server bases keep their tables";
    // Makes the vacancy's own row impossible to write, so a company or event written along with it
    // would be left orphaned unless the save undoes it.
    ASSERT_TRUE(db.execute(QStringLiteral("drop table AO")));
    FicheAO f = nouvelle(QStringLiteral("Comptable"), QStringLiteral("Nouvelle"));
    // The second attempt shows that the card is still a new one after a failure and meets the same
    // outcome, with nothing piling up from the first.
    for (int essai = 0; essai < 2; ++essai) {
        messages.clear();
        EXPECT_FALSE(EnregistrerAO(db, f, ctx));
        ASSERT_EQ(messages.size(), 2);
        EXPECT_EQ(messages[1], MessageEchec);
        EXPECT_TRUE(f.estNouvelle());
        // A reference or company number left on the card would point to rows that no longer exist.
        EXPECT_EQ(f[QStringLiteral("ReferenceAO")], QString());
        EXPECT_EQ(f[QStringLiteral("NumSoc")], QString());
        EXPECT_EQ(compter(QStringLiteral("select count(*) from Societes")), 0);
        EXPECT_EQ(compter(QStringLiteral("select count(*) from Evenements")), 0);
    }
}

TEST_P(EnregistrerFiche, SaveButtonRules)
{
    FicheAO vide;
    EXPECT_EQ(BoutonSauvegarder(db, vide, ctx), IssueSauvegarde::SansFonction);
    EXPECT_EQ(messages, QStringList{MessageFonction});

    // A title of 60 characters, longer than what is stored: the count below finds it by its first
    // 50.
    FicheAO f = nouvelle(QString(60, QLatin1Char('T')), QStringLiteral("Acme"));
    messages.clear();
    EXPECT_EQ(BoutonSauvegarder(db, f, ctx), IssueSauvegarde::Cree);
    EXPECT_EQ(messages, QStringList{MessageCreation});
    EXPECT_EQ(compter(QStringLiteral("select count(*) from AO where Fonction = ?"), {QString(50, QLatin1Char('T'))}), 1);

    messages.clear();
    // Nothing was typed since the save, so the result is Inchange, yet the user still sees the
    // update message.
    EXPECT_EQ(BoutonSauvegarder(db, f, ctx), IssueSauvegarde::Inchange);
    EXPECT_EQ(messages, QStringList{MessageMiseAJour});
    f.setValeur(QStringLiteral("Lieu"), QStringLiteral("Nantes"));
    messages.clear();
    EXPECT_EQ(BoutonSauvegarder(db, f, ctx), IssueSauvegarde::MisAJour);
    EXPECT_EQ(compter(QStringLiteral("select count(*) from AO where Lieu = 'Nantes'")), 1);
}

TEST_P(EnregistrerFiche, ClosingQuestions)
{
    // A new card from the web: nothing asked, nothing written.
    FicheAO web = nouvelle(QStringLiteral("Comptable"), QString());
    web.setValeur(QStringLiteral("Remarques"), QStringLiteral("http://offres.test/1"));
    FermerFiche(db, web, ctx, true);
    EXPECT_TRUE(messages.isEmpty());

    // "Non" to "Fermer", then "Oui" to the unload question: saved once.
    FicheAO f = nouvelle(QStringLiteral("Comptable"), QStringLiteral("Acme"));
    // Taken in order: the first reply goes to QuestionFermer, the second to QuestionUnload.
    reponses = {ReponseNon, ReponseOui};
    FermerFiche(db, f, ctx, true);
    // The extra parentheses are needed: the preprocessor would otherwise split the braced list at
    // its comma and see three macro arguments.
    EXPECT_EQ(messages, (QStringList{QuestionFermer, QuestionUnload}));
    // One row in all: the card from the web wrote nothing and this one was not saved twice.
    EXPECT_EQ(compter(QStringLiteral("select count(*) from AO")), 1);
}

TEST_P(EnregistrerFiche, DeletionRemovesRowLinksAndMarkedEvents)
{
    FicheAO vide;
    // A card that was never saved has no row to delete; the call returns false with a message.
    EXPECT_FALSE(SupprimerAO(db, vide));
    EXPECT_EQ(messages, QStringList{MessagePasCree});

    FicheAO f = nouvelle(QStringLiteral("Comptable"), QStringLiteral("Acme"));
    ASSERT_TRUE(EnregistrerAO(db, f, ctx));
    const qint64 num = f[QStringLiteral("Num")].toLongLong();
    const qint64 soc = f[QStringLiteral("NumSoc")].toLongLong();
    // The line break after the number is part of the mark by which the deletion recognises an
    // event.
    const QString marque = QStringLiteral("Référence interne : %1\r\nAjouté aux Retenus").arg(num);
    // Writes the same moment in both date columns, so the result does not depend on which one the
    // deletion compares.
    auto evenement = [&](const QDateTime& quand, const QString& detail) {
        EXPECT_TRUE(db.execute(QStringLiteral("insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, Detail) "
                                              "values (?, ?, ?, ?)"),
                               {soc, quand, quand, detail}));
    };
    // Midnight at the start of the day before the fixed date is the earliest moment still deleted;
    // the next event, one minute earlier, stays.
    evenement(QDateTime(QDate(2024, 3, 9), QTime(0, 0)), marque);                 // from the day before: deleted
    evenement(QDateTime(QDate(2024, 3, 8), QTime(23, 59)), marque);               // older: kept
    // For vacancy 1 this writes 11, which begins with the same digit. A search for the number
    // without the line break after it would delete this event too.
    evenement(QDateTime(QDate(2024, 3, 11), QTime(9, 0)),
              QStringLiteral("Référence interne : %1\r\nautre").arg(num * 10 + 1));  // another vacancy: kept
    ASSERT_TRUE(db.execute(QStringLiteral("insert into CVAO (NumCV, NumAO, Categorie) values (5, ?, 'Retenus')"), {num}));
    // The same candidate selected for another vacancy; this row must survive.
    ASSERT_TRUE(db.execute(QStringLiteral("insert into CVAO (NumCV, NumAO, Categorie) values (5, ?, 'Retenus')"), {num + 1}));

    messages.clear();
    // Answering "Non" must leave the vacancy in place, and the same card is then used for the real
    // deletion.
    reponses = {ReponseNon};
    EXPECT_FALSE(SupprimerAO(db, f));
    EXPECT_EQ(compter(QStringLiteral("select count(*) from AO")), 1);

    reponses = {ReponseOui};
    ASSERT_TRUE(SupprimerAO(db, f));
    EXPECT_EQ(compter(QStringLiteral("select count(*) from AO")), 0);
    EXPECT_EQ(compter(QStringLiteral("select count(*) from CVAO")), 1);
    // Left: the company's event, the vacancy's creation event (no line break after its
    // number), the older marked event and the other vacancy's.
    EXPECT_EQ(compter(QStringLiteral("select count(*) from Evenements")), 4);
    // The card is emptied along with the row, so saving it again could not update a vacancy that
    // is gone.
    EXPECT_TRUE(f.estNouvelle());
    EXPECT_TRUE(f[QStringLiteral("Fonction")].isEmpty());
}

// Runs the suite above once per engine; parameterised tests do not run without an instantiation.
ORV_BOTH_ENGINES(EnregistrerFiche);

}  // namespace
