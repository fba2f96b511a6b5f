// The contact card's follow-up without its window: which events name the contact, the nodes
// of the tree (dates, bold, colours, wrapped lines, the closing node, the 1,000-node stop),
// what a click on a node means, marking an event done, and the quick entry text. The
// database cases run on both engines.
#include "DbTestSupport.h"
#include "TestEnv.h"

#include "companies/SuiviContact.h"
#include "shared/ProgramState.h"

using namespace orv;
using namespace orv::suivi_contact;

namespace {

// Checks how a contact's events become a tree and what a click on one of its nodes means. SetUp
// inserts one company; the tests add events to it, describe the contact in a ContexteSuivi, let
// InitSuiviContact fill an in-memory tree, then look nodes up by key. An event's key is "s" and
// its row number, and a line that fits adds " L " and the line index, so the number returned by
// each insert has to be kept. Text rules that need no database are in plain tests, while the
// others run once for each engine.
class SuiviContactTest : public test::EngineTest {
protected:
    void SetUp() override
    {
        test::EngineTest::SetUp();
        // Decided before the check on db, so that a machine without a server reports a skip and
        // not a failure.
        if (GetParam() == Engine::MySQL && !test::mysqlAvailable())
            GTEST_SKIP() << "no test MariaDB server";
        ASSERT_FALSE(db.isNull());
        state().reset();
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (RaisonSociale) values ('ALPHA')")));
        // Read straight after the insert, since the next insert would replace it. The other
        // helpers use this company by default.
        soc = qint32(db.lastInsertId());
    }
    void TearDown() override
    {
        state().reset();
        test::EngineTest::TearDown();
    }
    // Adds an event and returns its row number, from which the tests build node keys. A numSoc of
    // 0 means the fixture's company. The check is an EXPECT because an ASSERT cannot be used in a
    // function that returns a value.
    qint64 evenement(const QString& detail, const QDateTime& date, const QDateTime& creation, qint32 numSoc = 0)
    {
        EXPECT_TRUE(db.execute(QStringLiteral("insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, Utilisateur, "
                                              "Detail) values (?, ?, ?, 'Anne', ?)"),
                               {numSoc ? numSoc : soc, date, creation, detail}));
        return db.lastInsertId();
    }
    ContexteSuivi contexte(const QString& nom, const QString& prenom, int largeur = 5340)
    {
        ContexteSuivi c;
        c.numSoc = QString::number(soc);
        c.nom = nom;
        c.prenom = prenom;
        c.largeurTwips = largeur;
        return c;
    }
    // Day first, then month, always in 2024: le(10, 3, 14, 30) is 10 March at 14:30.
    static QDateTime le(int j, int m, int h = 0, int mn = 0) { return QDateTime(QDate(2024, m, j), QTime(h, mn)); }
    qint32 soc = 0;
};

TEST(SuiviContactRegles, WhichEventsNameTheContact)
{
    // LEFEVRE is found in "Lefèvre" although Paul appears nowhere. ROY is too short to stand
    // alone, so the same surname is refused without Anne in the text and accepted with her.
    const struct {
        const char* detail;
        const char* nom;
        const char* prenom;
        bool montre;
    } cas[] = {
        {"Appeler M. Lefèvre demain", "LEFEVRE", "Paul", true},   // 5 letters: the surname alone
        {"Appeler roy demain", "ROY", "Anne", false},              // 4 letters or fewer: the first name too
        {"Appeler Anne Roy demain", "ROY", "Anne", true},
        {"Appeler Hélène ROY", "Roy", "helene", true},             // search forms on both sides
        {"Rien sur lui", "DURAND", "Marc", false},
    };
    for (const auto& c : cas)
        EXPECT_EQ(evenementDuContact(QString::fromUtf8(c.detail), QString::fromUtf8(c.nom), QString::fromUtf8(c.prenom)),
                  c.montre)
            << c.detail;
}

TEST(SuiviContactRegles, QuickEntryTextAndVacancyReferences)
{
    // An assignee is a leading @name followed by a blank. It stays in front of the added words,
    // and its repeats leave the body: "@Paul voir @Paul demain" keeps only "voir demain" after the
    // contact's name.
    const struct {
        const char* saisie;
        const char* attendu;
    } cas[] = {
        {"ok", ""},  // 2 characters: nothing is logged
        {"Rappeler lundi", "Concernant Anne ROY, Rappeler lundi"},
        {"@Paul rappeler lundi", "@Paul Concernant Anne ROY, rappeler lundi"},
        {"@Paul", "Concernant Anne ROY, @Paul"},  // no blank: no assignee
        {"@Paul voir @Paul demain", "@Paul Concernant Anne ROY, voir demain"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(texteSaisieRapide(QString::fromUtf8(c.saisie), QStringLiteral("Anne"), QStringLiteral("ROY")),
                  QString::fromUtf8(c.attendu))
            << c.saisie;

    // The number is read after the label, and a label with nothing behind it gives 0.
    EXPECT_EQ(offreDeReference(QStringLiteral("Référence interne : 42")), 42);
    EXPECT_EQ(offreDeReference(QStringLiteral("Référence interne : ")), 0);
    // The job title may have parentheses of its own: "(de)" comes first here and is not taken for
    // the reference.
    EXPECT_EQ(referenceAjout(QStringLiteral("Ajouté aux Retenus de la mission Chef (de) projet (AO-17) par Anne")),
              QStringLiteral("AO-17"));
    EXPECT_EQ(referenceAjout(QStringLiteral("Ajouté aux Retenus de la mission Chef de projet")), QString());
    // The digits after the "s" are enough, so the key of a piece of a wrapped line leads back to
    // its event too. A key without a number gives 0.
    EXPECT_EQ(numeroEvenement(QStringLiteral("s1234L 2  7")), 1234);
    EXPECT_EQ(numeroEvenement(QStringLiteral("Vide")), 0);
}

TEST_P(SuiviContactTest, TreeOfTheContactsEvents)
{
    const qint64 e1 = evenement(QStringLiteral("(Contact téléphonique) Anne Roy\r\n\r\n   \r\nRéférence interne : 42"),
                                le(10, 3, 14, 30), le(10, 3, 9));
    // Dated after its creation, which would make it bold, but its second line says that the task
    // was done.
    const qint64 e2 = evenement(QStringLiteral("Revoir Anne ROY\r\nTâche exécutée par Marc le 01/04/2024"), le(1, 4),
                                le(20, 3));
    evenement(QStringLiteral("Autre contact"), le(2, 4), le(2, 4));
    // An undated task shows its creation date and stays bold until done.
    const qint64 e3 = evenement(QStringLiteral("Envoyer la plaquette à Anne Roy"), le(1, 1).addYears(6), le(5, 4, 11, 15));
    // Dated the day before its creation: not bold.
    const qint64 e4 = evenement(QStringLiteral("Anne ROY a appelé hier"), le(6, 4, 18), le(7, 4, 8));
    // Another company's event never shows.
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (RaisonSociale) values ('BETA')")));
    evenement(QStringLiteral("Anne Roy chez BETA"), le(1, 5), le(1, 5), qint32(db.lastInsertId()));

    MemoryTreeNodes arbre;
    // A node left from an earlier filling, to prove that the tree is emptied first.
    arbre.add(QString(), QStringLiteral("ancien"), QStringLiteral("reste d'un autre contact"));
    const ResultatSuivi r = InitSuiviContact(db, arbre, contexte(QStringLiteral("ROY"), QStringLiteral("Anne")));
    EXPECT_TRUE(r.ok);
    // The four events that name Anne Roy. "Autre contact" and the event of BETA are left out.
    EXPECT_EQ(r.evenements, 4);
    const QString k1 = QStringLiteral("s%1").arg(e1), k2 = QStringLiteral("s%1").arg(e2);
    const QString k3 = QStringLiteral("s%1").arg(e3), k4 = QStringLiteral("s%1").arg(e4);
    // The order follows the stored dates, so k3 comes last because of its 2030 date even though
    // its title reads 5 April. The closing node ends the list.
    EXPECT_EQ(arbre.topKeys(), (QStringList{k1, k2, k4, k3, QStringLiteral("Vide")}));
    // The type in parentheses at the start of the text moves into the title, and the user who
    // entered the event follows in brackets.
    EXPECT_EQ(arbre.text(k1), QStringLiteral("10/03/2024 14:30 Contact téléphonique [Anne]"));
    EXPECT_EQ(arbre.text(k3).left(17), QStringLiteral("05/04/2024 11:15 "));
    EXPECT_TRUE(arbre.bold(k1));
    EXPECT_FALSE(arbre.bold(k2));  // done
    EXPECT_TRUE(arbre.bold(k3));
    EXPECT_FALSE(arbre.bold(k4));
    EXPECT_EQ(arbre.foreColor(k1), CouleurContact);
    // Blank lines give no node; the keys carry the line index.
    EXPECT_EQ(arbre.childCount(k1), 2);
    EXPECT_TRUE(arbre.contains(k1 + QStringLiteral(" L 0")));
    EXPECT_TRUE(arbre.contains(k1 + QStringLiteral(" L 3")));
    EXPECT_EQ(arbre.foreColor(k1 + QStringLiteral(" L 0")), 0);
    EXPECT_EQ(arbre.foreColor(k1 + QStringLiteral(" L 3")), CouleurLienOffre);
    EXPECT_FALSE(arbre.contains(QStringLiteral("ancien")));
    EXPECT_EQ(arbre.text(QStringLiteral("Vide")), QStringLiteral(" "));
    // The last line of the last event is selected, its event folded.
    EXPECT_EQ(arbre.selectedKey(), k3 + QStringLiteral(" L 0"));
    EXPECT_FALSE(arbre.expanded(k3));
    EXPECT_TRUE(arbre.isVisible());

    // A short surname alone is not enough; the candidate screen lists every event.
    InitSuiviContact(db, arbre, contexte(QStringLiteral("ROY"), QStringLiteral("Paul")));
    // The events name Anne and not Paul, so only the closing node is left.
    EXPECT_EQ(arbre.topKeys(), QStringList{QStringLiteral("Vide")});
    ContexteSuivi cv = contexte(QStringLiteral("ROY"), QStringLiteral("Paul"));
    cv.ecranCandidats = true;
    // The four above and "Autre contact": the name no longer filters, but the company still does.
    EXPECT_EQ(InitSuiviContact(db, arbre, cv).evenements, 5);

    // "Déployer" unfolds every event with lines, "Réduire" folds them.
    EXPECT_EQ(deployer(arbre, QStringLiteral("Déployer")), QStringLiteral("Réduire"));
    EXPECT_TRUE(arbre.expanded(k1));
    EXPECT_EQ(deployer(arbre, QStringLiteral("Réduire")), QStringLiteral("Déployer"));
    EXPECT_FALSE(arbre.expanded(k1));
}

TEST_P(SuiviContactTest, WrappingNullTextsAndTheNodeLimit)
{
    const QString quarante = QStringLiteral("Anne Roy rappeler pour la proposition ok");  // 40 characters
    const QString trente = QStringLiteral("Anne Roy rappeler la semaine p");             // 30 characters
    ASSERT_EQ(quarante.size(), 40);
    ASSERT_EQ(trente.size(), 30);
    const qint64 e = evenement(quarante + QStringLiteral("\r\n") + trente, le(1, 3), le(1, 3));
    // Detail is not among the columns, so the row is stored with a null text.
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, Utilisateur) "
                                          "values (?, ?, ?, 'Anne')"),
                           {soc, le(2, 3), le(2, 3)}));
    MemoryTreeNodes arbre;
    // 3000 twips wide: 90 x 40 is too wide, 90 x 30 fits.
    InitSuiviContact(db, arbre, contexte(QStringLiteral("ROY"), QStringLiteral("Anne"), 3000));
    const QString k = QStringLiteral("s%1").arg(e);
    EXPECT_TRUE(arbre.contains(k + QStringLiteral(" L 1")));
    // A wrapped line has no node under its plain key. Its pieces have keys without the blank
    // before the "L", which is how the loop below finds them.
    EXPECT_FALSE(arbre.contains(k + QStringLiteral(" L 0")));
    QStringList morceaux;
    for (int i = 1; i <= arbre.count(); ++i)
        if (arbre.keyAt(i).startsWith(k + QStringLiteral("L 0 ")))
            morceaux << arbre.text(arbre.keyAt(i));
    ASSERT_EQ(morceaux.size(), 2);
    // Joined again, the pieces give the whole line with one blank in front, so wrapping loses no
    // word.
    EXPECT_EQ(morceaux.join(QString()), QLatin1Char(' ') + quarante);
    // The piece that ended the line is black; the one before keeps the tree's colour.
    EXPECT_EQ(arbre.foreColor(k + QStringLiteral("L 0  7")), 0);
    // The node right after the event is the first piece of its first line.
    EXPECT_EQ(arbre.foreColor(arbre.keyAt(arbre.indexOf(k) + 1)), CouleurArbre);

    // The event without text shows (candidate screen) with no line.
    ContexteSuivi cv = contexte(QString(), QString(), 3000);
    cv.ecranCandidats = true;
    EXPECT_EQ(InitSuiviContact(db, arbre, cv).evenements, 2);

    // Reading stops after the event that took the tree past 1,000 nodes.
    ASSERT_TRUE(db.execute(QStringLiteral("delete from Evenements")));
    // One transaction for the 300 rows, so that they are not committed one by one.
    ASSERT_TRUE(db.beginTransaction());
    // The dates are a minute apart, which gives the events a definite reading order.
    for (int i = 0; i < 300; ++i)
        evenement(QStringLiteral("Anne Roy\r\nligne 1\r\nligne 2\r\nligne 3"), le(1, 1).addSecs(60 * i), le(1, 1));
    ASSERT_TRUE(db.commit());
    const ResultatSuivi r = InitSuiviContact(db, arbre, contexte(QStringLiteral("ROY"), QStringLiteral("Anne")));
    // Each event makes 5 nodes, itself and 4 lines. After 200 events the tree holds exactly 1000,
    // which is not past the limit, so one more is read: 1005 nodes, then the closing one.
    EXPECT_EQ(r.evenements, 201);
    EXPECT_EQ(arbre.count(), 201 * 5 + 1);

    // An unreadable company number leaves the closing node alone.
    ContexteSuivi vide = contexte(QStringLiteral("ROY"), QStringLiteral("Anne"));
    vide.numSoc = QStringLiteral("x");
    InitSuiviContact(db, arbre, vide);
    EXPECT_EQ(arbre.count(), 1);
    EXPECT_TRUE(arbre.selectedKey().isEmpty() || arbre.selectedKey() == QLatin1String("Vide"));
}

TEST_P(SuiviContactTest, NodeClicksAndMarkingDone)
{
    ASSERT_TRUE(db.execute(QStringLiteral("insert into AO (ReferenceAO, Fonction) values ('AO-17', 'Chef de projet')")));
    const qint64 ao = db.lastInsertId();
    const qint64 e = evenement(QStringLiteral("(Contact téléphonique) Anne Roy\r\nRéférence interne : 42\r\n"
                                              "Ajouté aux Retenus de la mission Chef de projet (AO-17) par Anne\r\n"
                                              "Ajouté aux Retenus de la mission Chef de projet (AO-99) par Anne"),
                               le(1, 3), le(1, 3));
    const qint64 autre = evenement(QStringLiteral("Divers pour Anne Roy"), le(2, 3), le(2, 3));
    MemoryTreeNodes arbre;
    // The width is large enough that no line wraps, so the keys used below stay in their plain
    // form.
    InitSuiviContact(db, arbre, contexte(QStringLiteral("ROY"), QStringLiteral("Anne"), 100000));
    const QString k = QStringLiteral("s%1").arg(e);
    // The click function reaches the database only through this lookup, used for lines that give a
    // reference rather than a number.
    const auto parRef = [this](const QString& ref) { return offreParReference(db, ref); };
    // The columns are the node, whether the right button was used, then the expected result. The
    // 42 comes from the text alone, without a row behind it. The closing node reacts and offers
    // the menu with event number 0.
    const struct {
        QString cle;
        bool droit;
        bool reagit;
        qint64 numAO;
        bool introuvable;
        qint64 numEvt;
        bool menu;
    } cas[] = {
        {k, true, true, 0, false, e, true},                           // coloured event, right button: the menu
        {k, false, true, 0, false, e, false},
        {k + QStringLiteral(" L 0"), true, false, 0, false, 0, false},  // a black line: nothing
        {k + QStringLiteral(" L 1"), true, true, 42, false, e, true},   // vacancy 42, and the menu
        {k + QStringLiteral(" L 2"), false, true, ao, false, e, false}, // found by its reference
        {k + QStringLiteral(" L 3"), false, false, 0, true, 0, false},  // no such vacancy
        {QStringLiteral("s%1").arg(autre), true, false, 0, false, 0, false},  // a black event
        {QStringLiteral("Vide"), true, true, 0, false, 0, true},
    };
    for (const auto& c : cas) {
        const ClicSuivi r = clicNoeud(arbre, c.cle, c.droit, parRef);
        EXPECT_EQ(r.reagit, c.reagit) << c.cle.toStdString();
        EXPECT_EQ(r.numAO, c.numAO) << c.cle.toStdString();
        EXPECT_EQ(r.offreIntrouvable, c.introuvable) << c.cle.toStdString();
        EXPECT_EQ(r.numEvt, c.numEvt) << c.cle.toStdString();
        EXPECT_EQ(r.menu, c.menu) << c.cle.toStdString();
    }

    // Marked done twice: two lines, values bound (an apostrophe in the user's name).
    ASSERT_TRUE(marquerEffectue(db, e, QStringLiteral("Anne O'Neil"), QStringLiteral("05/04/2024")));
    ASSERT_TRUE(marquerEffectue(db, e, QStringLiteral("Paul"), QStringLiteral("06/04/2024")));
    const QString detail = db.scalar(QStringLiteral("select Detail from Evenements where Num = ?"), {e}).toString();
    EXPECT_TRUE(detail.endsWith(QStringLiteral("par Anne\r\nTâche exécutée par Anne O'Neil le 05/04/2024\r\n"
                                               "Tâche exécutée par Paul le 06/04/2024")))
        << detail.toStdString();
    InitSuiviContact(db, arbre, contexte(QStringLiteral("ROY"), QStringLiteral("Anne"), 100000));
    // The tree is filled again from the base, and the lines just added take the bold away.
    EXPECT_FALSE(arbre.bold(k));
    QString erreur;
    // No row has this number: the call reports failure with a message, and the count below shows
    // that no event was added.
    EXPECT_FALSE(marquerEffectue(db, 999999, QStringLiteral("Paul"), QStringLiteral("06/04/2024"), &erreur));
    EXPECT_FALSE(erreur.isEmpty());
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from Evenements")).toInt(), 2);
}

INSTANTIATE_TEST_SUITE_P(Engines, SuiviContactTest, ::testing::Values(Engine::SQLite, Engine::MySQL), test::engineParamName);

}
