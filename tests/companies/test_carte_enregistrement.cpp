// What the company card writes: its save with the country rule, number and date fields and
// the process triggers; the quick finance entry and its list; the quick event entry and the
// registration to a collective event; the purge; its documents and links; the card window's
// box for every column its save writes. Both engines.
#include "DbTestSupport.h"
#include "EcranSocietesTest.h"
#include "TestEnv.h"

#include "companies/AffichageSociete.h"
#include "companies/CommandesCarte.h"
#include "companies/DocumentsSociete.h"
#include "companies/EnregistrementSociete.h"
#include "companies/FinanceSociete.h"
#include "companies/SaisieSociete.h"
#include "companies/ui/FormProspect.h"
#include "database/ColonnesSociete.h"
#include "database/SharedDatabase.h"
#include "database/StoredFiles.h"
#include "platform/Launcher.h"
#include "platform/Paths.h"
#include "events/EventText.h"
#include "events/EventViews.h"
#include "shared/Clock.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/TextForms.h"
#include "shared/Triggers.h"

#include <QDir>
#include <QDesktopServices>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QTest>
#include <QUrl>

using namespace orv;

// Stands for the desktop's file opener: records what the program asked to open.
class OuvreurDocuments : public QObject {
    Q_OBJECT
public:
    // Local paths in the order the program asked for them; a test reads the count as well as the
    // text, so a file refused before the opener leaves no entry.
    QStringList ouverts;
public slots:
    // Reached by two routes: by its name, as the handler QDesktopServices calls for "file"
    // addresses, and by a direct call from the replaced desktop opener. The name and the QUrl
    // argument are therefore part of the contract: renaming the slot would break the first route
    // at run time only.
    void ouvrir(const QUrl& url) { ouverts << url.toLocalFile(); }
};

namespace {

// Runs each test once per engine on a base of its own. The code under test reads process-wide
// state (the common base, the program state, the trigger and the event-view hooks), so SetUp fills
// all of it and TearDown empties it again; otherwise one test's rights or hooks would reach the
// next.
class CarteEcritures : public test::EngineTest {
protected:
    void SetUp() override
    {
        test::EngineTest::SetUp();
        // Tested before the assertion on db, so that a machine without a MariaDB server skips the
        // test instead of failing it.
        if (GetParam() == Engine::MySQL && !test::mysqlAvailable())
            GTEST_SKIP() << "no test MariaDB server";
        // A fatal failure here keeps googletest from running the test's body, while TearDown still
        // runs; TearDown must therefore cope with a set-up that stopped at this point.
        ASSERT_FALSE(db.isNull());
        state().reset();
        setOpenRetryDelays(0, 0);
        state().Chemin = test::freshFolder(QStringLiteral("data"));
        // Made by hand because the tree cache test writes its file straight into this folder, and
        // QFile does not create missing folders.
        QDir().mkpath(state().Chemin + QStringLiteral("/PJ"));
        state().Utilisateur = QStringLiteral("Anne");
        // A list of rights read by position. The tests below take single ones away: the first
        // entry for changing a card, the third for creating events, the twelfth for the purge.
        // They use shorter lists, so position matters and not length.
        state().Droits = QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1");
        // The calls of saisie_soc take no database argument, yet their rows are read back from db:
        // this assignment is what makes both the same base.
        BaseCommune() = db;
        // Writes each trigger as "number:company:value", for example "5:12:Facture". The company
        // and the value are read from the shared trigger context at the moment of the call, so
        // this also checks that the context is filled before the trigger fires. The second
        // argument is ignored.
        setProcessTrigger([this](int d, const QString&) {
            declenches << QStringLiteral("%1:%2:%3")
                              .arg(d)
                              .arg(contexteDeclencheur().NumSocDeclencheur.toString(), contexteDeclencheur().ValeurDeclencheur);
        });
        // Starts from empty hooks and sets one alone, which counts the requests to rebuild the
        // company's follow-up. A test that expects an event card to open has to set that hook
        // itself.
        eventViews() = {};
        eventViews().rebuildCompanyFollowUp = [this] { ++suivis; };
    }
    // The trigger and the follow-up hook hold a pointer to this fixture, so they go before it is
    // destroyed. The common base is replaced by an empty one before the parent's TearDown, so that
    // the shared handle is released first. These steps also run after a skipped set-up.
    void TearDown() override
    {
        setProcessTrigger({});
        eventViews() = {};
        contexteDeclencheur() = {};
        BaseCommune() = Database();
        state().reset();
        test::EngineTest::TearDown();
    }
    // Adds a company in the category PROSPECTS and returns its number. The number has to be read
    // right after the insert, before another insert changes it. EXPECT is used because
    // googletest's ASSERT macros need a function that returns void.
    qint32 societe(const QString& nom = QStringLiteral("ALPHA"))
    {
        EXPECT_TRUE(db.execute(QStringLiteral("insert into Societes (RaisonSociale, Categorie) values (?, 'PROSPECTS')"), {nom}));
        return static_cast<qint32>(db.lastInsertId());
    }
    // Reads one value of one row straight from the base, past the code under test. Table and
    // column names cannot be bound in SQL, so they are put into the text, column first; the row
    // number is bound.
    QVariant colonne(const QString& table, const QString& col, qint64 num)
    {
        return db.scalar(QStringLiteral("select %1 from %2 where Num = ?").arg(col, table), {num});
    }
    // Gives 0 as well when the query returns nothing, so a count of 0 does not tell an empty table
    // from a failed query.
    qint64 nb(const QString& sql, const QVariantList& v = {}) { return db.scalar(sql, v).toLongLong(); }

    // Grows through the whole test; a test that checks a later save clears it first.
    QStringList declenches;
    // Follow-up rebuilds asked for since the start of the test or since the test last set it to
    // zero.
    int suivis = 0;
};

// A card lent to the save: its fields in a map, and what the save did to the screen.
struct CarteFictive {
    // What the screen would show, by column name. The tests write here what a user types and read
    // here what the save put back.
    ChampsCarte champs;
    QStringList renommages;
    SauvegardeCarte s;
    // The hooks keep a pointer to this object, so a card must not be copied or moved once built;
    // the test with two cards goes through their addresses for that reason.
    explicit CarteFictive(Database db)
    {
        s.lireChamps = [this] { return champs; };
        // Merges instead of replacing: a field the save does not name keeps its text. This is how
        // the upper-case name, the prefixed postcode or the filled client date come back to the
        // card.
        s.ecrireChamps = [this](const ChampsCarte& m) {
            for (auto it = m.begin(); it != m.end(); ++it)
                champs[it.key()] = it.value();
        };
        // Records "old>new", so a test can check which name the node was looked up by as well as
        // the one it received.
        s.renommerNoeud = [this](const QString& a, const QString& n) { renommages << a + QStringLiteral(">") + n; };
        // Stays CLIENTS whatever the card's own category is, which lets the trigger test tell the
        // tree's chosen category from the one typed on the card.
        s.categorieChoisie = [] { return QStringLiteral("CLIENTS"); };
        // Asked through a function rather than held by the save, so a test can put another base in
        // its place between two saves.
        s.base = [db] { return db; };
    }
};

// Six cards go through the same save. The postcode and town decide the country only when the
// country is empty and the town is known: "1204" with "Genève" becomes "CH1204" and SUISSE, but
// "Genève Centre" or a typed ITALIE leaves "1204" as it is.
TEST_P(CarteEcritures, SaveWritesTheCardWithTheCountryRule)
{
    FixedClock horloge(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
    struct Cas {
        const char *cp, *ville, *pays;
        const char *cpAttendu, *paysAttendu;
    };
    // Each row gives the postcode, town and country typed, then the postcode and country expected.
    // The French case gains its country without a prefix; the three neighbours gain both.
    const Cas cas[] = {
        {"75008", "Paris", "", "75008", "FRANCE"},       {"1204", "Genève", "", "CH1204", "SUISSE"},
        {"1000", "Bruxelles", "", "BE1000", "BELGIQUE"}, {"1110", "Luxembourg", "", "LU1110", "LUXEMBOURG"},
        {"1204", "Genève Centre", "", "1204", ""},       {"1204", "Genève", "ITALIE", "1204", "ITALIE"},
    };
    for (const Cas& c : cas) {
        const qint32 n = societe();
        CarteFictive carte(db);
        // One card carries several edge cases at once. The name has 17 characters before its 60 x,
        // so 77 in all against 50 stored; the empty head count must become null, not 0; the fourth
        // free field is 50 characters over its limit of 250.
        carte.champs = {{"Num", QString::number(n)}, {"RaisonSociale", QStringLiteral("Société l'Étoile ") + QString(60, u'x')},
                        {"CP", QString::fromUtf8(c.cp)}, {"Ville", QString::fromUtf8(c.ville)}, {"Pays", QString::fromUtf8(c.pays)},
                        {"Effectif", ""}, {"CA", "12,5"}, {"Free4", QString(300, u'q')}, {"DateCreation", "15/12/2026"}};
        // Tells the save which name the tree shows and which client date was loaded. Without it
        // the save would have no old name to rename the node from.
        carte.s.societeAffichee(QStringLiteral("ALPHA"), QString());
        // Stands for a key typed on the card. A successful save clears this flag and a refused one
        // leaves it set, which is what makes the timer try again.
        carte.s.etat.FicheModifiee = true;
        MessageRecorder messages;
        SCOPED_TRACE(c.ville);
        EXPECT_TRUE(carte.s.EnregistrerSociete());
        EXPECT_EQ(colonne("Societes", "CP", n).toString(), QString::fromUtf8(c.cpAttendu));
        EXPECT_EQ(colonne("Societes", "Pays", n).toString(), QString::fromUtf8(c.paysAttendu));
        // The prefix has to come back to the card too; otherwise the screen and the row would show
        // two different postcodes after the save.
        EXPECT_EQ(carte.champs.value("CP"), QString::fromUtf8(c.cpAttendu));
        // The name: upper case on the card, its first 50 characters stored, quote and all.
        EXPECT_EQ(colonne("Societes", "RaisonSociale", n).toString(), (QStringLiteral("SOCIÉTÉ L'ÉTOILE ") + QString(60, u'X')).left(50));
        // Unlike the fourth free field, the name is not cut on the card: its 77 characters stay
        // there while the row holds the first 50.
        EXPECT_EQ(carte.champs.value("RaisonSociale").size(), 77);
        EXPECT_TRUE(colonne("Societes", "Effectif", n).isNull());
        EXPECT_EQ(colonne("Societes", "CA", n).toInt(), 13) << "a decimal comma is read, the whole number stored";
        EXPECT_EQ(colonne("Societes", "Free4", n).toString().size(), 250);
        EXPECT_EQ(carte.champs.value("Free4").size(), 250);
        EXPECT_EQ(colonne("Societes", "DateCreation", n).toDate(), QDate(2026, 12, 15));
        EXPECT_FALSE(carte.s.etat.FicheModifiee);
        // Exactly one box: the shortened name, the rounded turnover and the added country pass
        // without a word, and the cut free field alone is announced.
        ASSERT_EQ(messages.shown.size(), 1);
        EXPECT_EQ(messages.shown[0].texte, QStringLiteral("La quatrième zone personnalisable a été tronquée à 250 caractères"));
        EXPECT_EQ(carte.renommages.size(), 1) << "the tree node takes the new name";
    }
}

// The name typed on the card is saved by the auto-save while it is being typed: the tree's node
// follows each save from the name it shows then ("ALPHA" > "ALPHA C" > "ALPHA CONSEIL", never
// "ALPHA CONSEIL C"), and the tree's cache file, read at the next start, is gone.
TEST_P(CarteEcritures, ANameTypedInStepsRenamesTheTreeNodeAndDropsTheTreeCache)
{
    // The card is declared shown once, before several saves. Each save must therefore move the
    // remembered name forward itself, or the second rename would start again from "ALPHA" and miss
    // the node.
    const qint32 n = societe();
    CarteFictive carte(db);
    carte.s.societeAffichee(QStringLiteral("ALPHA"), QString());
    const QString cache = state().Chemin + QStringLiteral("/PJ/Cache-1.txt");
    // The third round repeats the second name on purpose: it is a save with nothing to rename. The
    // cache file is written anew before each save, so what remains after the loop is due to the
    // third save alone.
    for (const char* nom : {"Alpha C", "Alpha Conseil", "Alpha Conseil"}) {
        QFile f(cache);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("ALPHA\r\n");
        f.close();
        carte.champs = {{"Num", QString::number(n)}, {"RaisonSociale", QString::fromLatin1(nom)}};
        carte.s.etat.FicheModifiee = true;
        EXPECT_TRUE(carte.s.EnregistrerSociete());
    }
    // Three saves, two renames: the repeated name adds no entry.
    EXPECT_EQ(carte.renommages, (QStringList{QStringLiteral("ALPHA>ALPHA C"), QStringLiteral("ALPHA C>ALPHA CONSEIL")}));
    EXPECT_TRUE(QFile::exists(cache)) << "a save that renames nothing keeps the cache";
    // A real rename on top of the cache file the third round left in place: its disappearance can
    // only come from this save.
    carte.champs[QStringLiteral("RaisonSociale")] = QStringLiteral("Alpha Conseil SA");
    carte.s.etat.FicheModifiee = true;
    EXPECT_TRUE(carte.s.EnregistrerSociete());
    EXPECT_FALSE(QFile::exists(cache));
    EXPECT_EQ(colonne("Societes", "RaisonSociale", n).toString(), QStringLiteral("ALPHA CONSEIL SA"));
}

// A refused save is all or nothing: one field that cannot be read keeps the valid ones from being
// written too. The test then follows the automatic save through a refusal and a correction, and
// ends with the refusals for a missing right and a missing row.
TEST_P(CarteEcritures, SaveRefusesWhatItCannotStore)
{
    const qint32 n = societe();
    CarteFictive carte(db);
    carte.champs = {{"Num", QString::number(n)}, {"RaisonSociale", "ALPHA"}, {"Ville", "Lyon"}, {"Effectif", "12a"}};
    carte.s.societeAffichee(QStringLiteral("ALPHA"), QString());
    struct Cas {
        const char *champ, *valeur, *nomMontre;
    };
    // Each case gives a column, a text it cannot take and the label the message must show. The
    // label is the screen's, not the column's: Free5 is announced as "Personnalisable". 31/02/2026
    // has the form of a date but is not in the calendar.
    for (const Cas& c : {Cas{"Effectif", "12a", "Effectif"}, Cas{"Free5", "x", "Personnalisable"},
                         Cas{"DateClient", "31/02/2026", "Date client"}, Cas{"DateCreation", "demain", "Date création"}}) {
        // The card is rebuilt for each case so that it holds one bad field at a time; a bad value
        // left from the case before could be the one the message names.
        carte.champs = {{"Num", QString::number(n)}, {"RaisonSociale", "ALPHA"}, {"Ville", "Lyon"}};
        carte.champs[QString::fromLatin1(c.champ)] = QString::fromUtf8(c.valeur);
        carte.s.etat.FicheModifiee = true;
        MessageRecorder messages;
        EXPECT_FALSE(carte.s.EnregistrerSociete()) << c.champ;
        ASSERT_EQ(messages.shown.size(), 1);
        EXPECT_TRUE(messages.shown[0].texte.contains(QString::fromUtf8(c.nomMontre))) << messages.shown[0].texte.toStdString();
        EXPECT_TRUE(carte.s.etat.FicheModifiee) << "the card stays to be saved";
        // Lyon is a valid town on the same card, so finding it missing from the row shows that the
        // check comes before the writing.
        EXPECT_EQ(colonne("Societes", "Ville", n).toString(), QString()) << "nothing of the card written";
    }
    // The timer tells once, then waits for the next key.
    carte.s.etat.attenteCorrection = false;
    // The card still holds "demain" as its creation date and is still marked as changed. A save
    // comes due on the 11th tick, so forty ticks leave time for several tries; the wait for a
    // correction is what keeps them to one message.
    MessageRecorder messages;
    for (int i = 0; i < 40; ++i)
        carte.s.Timer1_Timer();
    EXPECT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(carte.s.etat.FicheModifiee);
    // Correcting the field is not enough by itself: the timer has to hear of a key as well, which
    // the next call stands for.
    carte.champs[QStringLiteral("DateCreation")] = QStringLiteral("01/02/2026");
    carte.s.toucheChampPerso();
    // Ten ticks after the key must still write nothing: the delay counts from the last key, so
    // that a save does not fall in the middle of typing.
    for (int i = 0; i < 10; ++i)
        carte.s.Timer1_Timer();
    EXPECT_EQ(colonne("Societes", "Ville", n).toString(), QString()) << "no save before the 11th tick";
    carte.s.Timer1_Timer();
    EXPECT_EQ(colonne("Societes", "Ville", n).toString(), QStringLiteral("Lyon"));
    EXPECT_FALSE(carte.s.etat.FicheModifiee);

    // Without right 0, and for a deleted company, nothing is written and the flag stays.
    state().Droits = QStringLiteral("0;1;1");
    // Set again because the successful save just before cleared it.
    carte.s.etat.FicheModifiee = true;
    MessageRecorder refus;
    EXPECT_FALSE(carte.s.EnregistrerSociete());
    state().Droits = QStringLiteral("1;1;1");
    carte.champs[QStringLiteral("Num")] = QStringLiteral("999999");
    // The text of the card is valid and the right is back, so the missing row alone can refuse.
    // The save neither inserts a new company nor reports success.
    EXPECT_FALSE(carte.s.EnregistrerSociete());
    ASSERT_EQ(refus.shown.size(), 2);
    EXPECT_EQ(refus.shown[0].texte, QStringLiteral("Vous n'avez pas les autorisations de modifier les informations"));
    EXPECT_EQ(refus.shown[1].texte, QStringLiteral("Ce contact a été supprimé"));
    EXPECT_TRUE(carte.s.etat.FicheModifiee);
    // Holds for the whole test, the successful timer save included: that one changed neither the
    // category nor the client date.
    EXPECT_TRUE(declenches.isEmpty());
}

// Follows the "Valider" button: it saves, fires the triggers, then asks the screen to show the
// card again and to rebuild the list. The category starts with "client", so the empty client date
// is filled with the fixed clock's day.
TEST_P(CarteEcritures, SaveFiresClientAndCategoryTriggers)
{
    FixedClock horloge(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
    const qint32 n = societe();
    CarteFictive carte(db);
    // Typed in lower case to show that the stored category is in upper case, and with no client
    // date, which is what lets the save fill it.
    carte.champs = {{"Num", QString::number(n)}, {"RaisonSociale", "ALPHA"}, {"Categorie", "client grands comptes"}};
    carte.s.societeAffichee(QStringLiteral("ALPHA"), QString());
    carte.s.etat.CategorieModifiee = true;
    int affichages = 0, reconstructions = 0;
    carte.s.afficher = [&](qint32 num) {
        EXPECT_EQ(num, n);
        ++affichages;
    };
    carte.s.reconstruireListe = [&] { ++reconstructions; };
    carte.s.Valider_Click();
    EXPECT_EQ(colonne("Societes", "Categorie", n).toString(), QStringLiteral("CLIENT GRANDS COMPTES"));
    EXPECT_EQ(carte.champs.value("DateClient"), QStringLiteral("15/12/2026"));
    EXPECT_EQ(colonne("Societes", "DateClient", n).toDate(), QDate(2026, 12, 15));
    const QString s = QString::number(n);
    // The order is part of the check. Trigger 4 comes first with no value, as the company has
    // become a client; trigger 3 follows with CLIENTS, the category chosen in the tree and not the
    // text typed on the card.
    EXPECT_EQ(declenches, (QStringList{QStringLiteral("4:") + s + QStringLiteral(":"), QStringLiteral("3:") + s + QStringLiteral(":CLIENTS")}));
    EXPECT_EQ(affichages, 1);
    EXPECT_EQ(reconstructions, 1);
    EXPECT_FALSE(carte.s.etat.CategorieModifiee);
    EXPECT_TRUE(carte.renommages.isEmpty());

    // A client date cleared on the card leaves the stored one.
    declenches.clear();
    // The save has already written a client date. Emptying it on the card must not erase it, and
    // as the category flag is no longer set, moving the card back to PROSPECTS fires nothing.
    carte.champs[QStringLiteral("DateClient")] = QString();
    carte.champs[QStringLiteral("Categorie")] = QStringLiteral("PROSPECTS");
    carte.s.Valider_Click();
    EXPECT_EQ(colonne("Societes", "DateClient", n).toDate(), QDate(2026, 12, 15));
    EXPECT_TRUE(declenches.isEmpty());

    // No company shown: nothing saved, nothing shown.
    carte.champs[QStringLiteral("Num")] = QString();
    carte.s.Valider_Click();
    // One display for each of the first two clicks; the click without a company number adds none.
    EXPECT_EQ(affichages, 2);
}

// Goes from typed text to the stored row, the event, the trigger and the printed list, first with
// a VAT rate set by the firm and at the end without one.
TEST_P(CarteEcritures, QuickFinanceEntry)
{
    FixedClock horloge(QDateTime(QDate(2026, 12, 15), QTime(10, 20, 30)));
    // The rate is a setting held as text with a decimal point, while the amounts are typed with a
    // comma; the entry has to read both.
    state().setSetting(QStringLiteral("TVA"), QStringLiteral("19.6"));
    const qint32 n = societe(QStringLiteral("BETA"));
    const QString num = QString::number(n);
    struct Cas {
        const char *type, *ht, *ttc;
        const char* message;
        double htStocke, ttcStocke;
    };
    // The missing total comes from the other at 19.6 %: 100 gives 119.60, and 100 with tax gives
    // 100 / 1.196 = 83.61. Rounding comes first: 10,125 counts as 10.13, then 10.13 x 1.196 =
    // 12.12. When both are typed, 10 and 99 are kept without being compared. The last row has no
    // type and is refused with an empty message.
    const Cas cas[] = {
        {"Facture", "100", "", "", 100, 119.6},
        {"Devis", "", "100", "", 83.61, 100},
        {"Avoir", "-50", "", "", -50, -59.8},
        {"Devis", "0,50", "", "", 0.5, 0.6},
        // Half a cent typed counts as it shows, 10,13; the other total from it.
        {"Facture", "10,125", "", "", 10.13, 12.12},
        {"Devis", "", "12,115", "", 10.13, 12.12},
        {"Facture", "10", "99", "", 10, 99},
        {"Facture", "", "", "Veuillez saisir un montant", 0, 0},
        {"Facture", "abc", "", "Veuillez saisir un montant", 0, 0},
        {"Facture", "12x", "", "Montant saisi incorrect", 0, 0},
        {"", "100", "", "", 0, 0},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(c.type) + " " + c.ht + " " + c.ttc);
        // Counted before each case, so a refusal can be shown to leave the table as it was.
        const qint64 avant = nb(QStringLiteral("select count(*) from Finance"));
        const finance_soc::ResultatFinance r = finance_soc::ValiderFinance(
            db, {num, QStringLiteral("BETA"), QString::fromUtf8(c.type), QString::fromUtf8(c.ht), QString::fromUtf8(c.ttc)});
        EXPECT_EQ(r.message, QString::fromUtf8(c.message));
        // A refused entry has no row to look up, so the column checks below would be meaningless
        // for it.
        if (!r.ok) {
            EXPECT_EQ(nb(QStringLiteral("select count(*) from Finance")), avant);
            continue;
        }
        EXPECT_NEAR(colonne("Finance", "TotalHT", r.numFinance).toDouble(), c.htStocke, 0.001);
        EXPECT_NEAR(colonne("Finance", "TotalTTC", r.numFinance).toDouble(), c.ttcStocke, 0.001);
        // The rate is stored with the document, so changing the setting later does not change what
        // an old document says.
        EXPECT_NEAR(colonne("Finance", "TVA1", r.numFinance).toDouble(), 19.6, 0.001);
        EXPECT_EQ(colonne("Finance", "Article1", r.numFinance).toString(), QStringLiteral("Saisie rapide"));
        EXPECT_EQ(colonne("Finance", "Etat", r.numFinance).toString(), QStringLiteral("Non réglé"));
        EXPECT_TRUE(colonne("Finance", "DateReglement", r.numFinance).isNull()) << "no date rather than 30/12/1899";
        EXPECT_EQ(colonne("Finance", "Reference", r.numFinance).toString(), QString());
        // The result carries the texts to put back in the entry boxes; after a success they are
        // empty, ready for the next document.
        EXPECT_TRUE(r.totalHT.isEmpty() && r.totalTTC.isEmpty() && r.typeDocument.isEmpty());
        // Trigger 5 carries the document's type. The last entry is the one read, because the list
        // grows with each accepted case.
        EXPECT_EQ(declenches.last(), QStringLiteral("5:") + num + QLatin1Char(':') + QString::fromUtf8(c.type));
    }
    // The event shows the total as the field showed it, with its decimal comma.
    EXPECT_EQ(nb(QStringLiteral("select count(*) from Evenements where NumSoc = ?"), {n}), 7);
    // The star is the wildcard of this database layer's "like", where plain SQL has the percent
    // sign. "119" picks the invoice of 100 before tax among the other invoices, so the event is
    // seen to show the total with tax.
    EXPECT_EQ(db.scalar(QStringLiteral("select Detail from Evenements where Detail like ?"), {QStringLiteral("*Facture 119*")}).toString(),
              QStringLiteral("Saisie élément financier :\r\nFacture 119,60 Eur"));
    EXPECT_EQ(db.scalar(QStringLiteral("select Detail from Evenements where Detail like ?"), {QStringLiteral("*Devis 100*")}).toString(),
              QStringLiteral("Saisie élément financier :\r\nDevis 100,00 Eur"));

    // The list in both widths: amounts to the cent under their headings, the header of the width.
    finance_soc::ListeFinance l = finance_soc::InitFinance(db, n, 6000);
    // Seven of the eleven cases were accepted. The check is fatal because the lines below read the
    // first element.
    ASSERT_EQ(l.lignes.size(), 7);
    EXPECT_EQ(l.entete, finance_soc::enteteEtroite());
    // The type fills 15 characters, a space follows, then the amount is set to the right of 12:
    // after "Facture" that makes 8 + 1 + 6 = 15 spaces. The state is cut to 8 characters in this
    // width, hence "Non régl".
    EXPECT_EQ(l.lignes[0].texte, QStringLiteral("15/12/2026 Facture") + QString(15, u' ') + QStringLiteral("100,00 Non régl"));
    // One unit more than the call before: 6000 is still the narrow list and 6001 is already the
    // wide one.
    l = finance_soc::InitFinance(db, n, 6001);
    EXPECT_EQ(l.entete, finance_soc::enteteLarge());
    EXPECT_EQ(l.lignes[0].texte, QStringLiteral("15/12/2026 Facture") + QString(15, u' ') + QStringLiteral("100,00") + QString(7, u' ')
                                     + QStringLiteral("119,60 Non réglé") + QString(12, u' ') + QStringLiteral("0,00 "));
    // Each value ends where its heading ends (amounts) or starts where it starts (texts).
    for (const QString& titre : {QStringLiteral("Total  HT"), QStringLiteral("TTC"), QStringLiteral("Règlement")}) {
        // The position just after the heading's last character. An amount set to the right must
        // have its last digit just before it and a blank on it, so the check holds whatever the
        // amount's length.
        const qsizetype fin = l.entete.indexOf(titre) + titre.size();
        EXPECT_TRUE(l.lignes[0].texte.at(fin - 1).isDigit() && l.lignes[0].texte.at(fin) == u' ') << qPrintable(titre);
    }
    EXPECT_EQ(l.lignes[0].texte.indexOf(u"Non réglé"), l.entete.indexOf(u"Etat"));
    EXPECT_EQ(l.lignes[0].texte.indexOf(u"Facture"), l.entete.indexOf(u"Type"));
    // A new company without documents gives an empty list and not a line saying so.
    EXPECT_TRUE(finance_soc::InitFinance(db, societe(), 7000).lignes.isEmpty());

    // Without a rate of the firm's own, today's French rate.
    state().setSetting(QStringLiteral("TVA"), QString());
    // The same 100 before tax as in the first case, now with an empty setting: 120 with tax, and
    // the rate of 20 written on the row instead of an empty one.
    const finance_soc::ResultatFinance r =
        finance_soc::ValiderFinance(db, {num, QStringLiteral("BETA"), QStringLiteral("Facture"), QStringLiteral("100"), QString()});
    ASSERT_TRUE(r.ok);
    EXPECT_NEAR(colonne("Finance", "TotalTTC", r.numFinance).toDouble(), 120, 0.001);
    EXPECT_NEAR(colonne("Finance", "TVA1", r.numFinance).toDouble(), 20, 0.001);
}

// Formats a line from a hand-made record, so no base is needed. A text longer than its column is
// cut, but an amount that is too long pushes the rest of the line to the right, since a shortened
// number would read as another amount.
TEST(FinanceLignes, AmountsAreNeverCut)
{
    // The type is longer than its 15 characters, the total before tax takes 17 characters against
    // the column's 12, and the total with tax is null.
    QVariantMap r{{"DateCreation", QDateTime(QDate(2026, 1, 2), QTime(9, 30))},
                  {"TypeDocument", "Proposition commerciale"},
                  {"TotalHT", 12345678901.5},
                  {"TotalTTC", QVariant()},
                  {"Etat", "Réglé"}};
    EXPECT_EQ(finance_soc::ligneFinance(r, false), QStringLiteral("02/01/2026 Proposition com 12 345 678 901,50 Réglé   "));
    // A null amount is printed as 12 blanks and not as 0,00, so the state keeps its place after
    // it.
    EXPECT_TRUE(finance_soc::ligneFinance(r, true).contains(QStringLiteral("12 345 678 901,50 ") + QString(12, u' ') + QStringLiteral(" Réglé")));
    EXPECT_EQ(finance_soc::enteteEtroite(), QStringLiteral("Date       Type                Total HT Etat"));
}

// Covers the two ways of adding an event from the card: a free text for the shown company, and a
// registration, which writes in two places: a new event for the company and a participant line at
// the end of the collective event.
TEST_P(CarteEcritures, QuickEntryAndCollectiveRegistration)
{
    FixedClock horloge(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
    const qint32 n = societe(QStringLiteral("GAMMA"));
    state().setField(QStringLiteral("FormProspect.Num"), QString::number(n));
    struct Cas {
        const char *num, *texte;
        bool arbreVide;
        const char* message;
        bool ecrit;
    };
    const QString num = QString::number(n);
    // Three blanks count as a text and are written; an empty string is refused. Without a company
    // the message depends on the tree: "no contact selected" when it has entries, "the base is
    // empty" when it has none.
    for (const Cas& c : {Cas{"x", "   ", false, "", true}, Cas{"x", "", false, "Veuillez saisir un texte", false},
                         Cas{"", "Appeler", false, "Veuillez sélectionner un contact", false},
                         Cas{"", "Appeler", true, "Votre base est actuellement vide", false}}) {
        // The "x" of the table only means that a company is shown: the real number, known at run
        // time, takes its place here.
        const saisie_soc::ResultatSaisie r =
            saisie_soc::ValiderSaisie(QString::fromLatin1(c.num).isEmpty() ? QString() : num, QString::fromUtf8(c.texte), c.arbreVide);
        EXPECT_EQ(r.message, QString::fromUtf8(c.message));
        EXPECT_EQ(r.numEvt > 0, c.ecrit) << c.texte;
    }
    // The right taken away while the box was offered (by an administrator elsewhere): refused.
    {
        // Kept to be put back, because the rest of the test needs the full list. The text and the
        // company are valid here, so the missing third right is the only ground for refusal.
        const QString avant = state().Droits;
        state().Droits = QStringLiteral("1;1;0");
        const saisie_soc::ResultatSaisie r = saisie_soc::ValiderSaisie(num, QStringLiteral("Appeler"), false);
        EXPECT_EQ(r.message, QStringLiteral("Vous n'avez pas les droits suffisants pour effectuer cette action"));
        EXPECT_EQ(r.numEvt, 0);
        state().Droits = avant;
    }

    // A collective event has company 0. Its text starts with a line saying who wrote it and when,
    // and the title is on the second line; the registration must quote that title and neither of
    // the other two lines.
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, Utilisateur, Detail) values "
                                          "(0, ?, ?, 'Paul', ?)"),
                           {QDateTime(QDate(2026, 12, 20), QTime(14, 0)), QDateTime(QDate(2026, 12, 1), QTime(9, 0)),
                            QStringLiteral("Le 20/12 Paul vous avez écrit :\r\nRéunion annuelle des clients\r\nSalle B")}));
    const qint64 collectif = db.lastInsertId();
    const saisie_soc::Inscription ins{n, QStringLiteral("Jean Durand"), QStringLiteral("GAMMA")};
    // Without the right to create events, nothing is written.
    state().Droits = QStringLiteral("1;1;0");
    {
        MessageRecorder m;
        EXPECT_EQ(saisie_soc::InscrireCollectif(0, collectif, ins), 0);
        EXPECT_EQ(m.shown.size(), 1);
    }
    state().Droits = QStringLiteral("1;1;1");
    // A registration needs the contact's name; with an empty one nothing is created, even though
    // the right and the event are there.
    EXPECT_EQ(saisie_soc::InscrireCollectif(0, collectif, {n, QString(), QStringLiteral("GAMMA")}), 0) << "no card";
    // Set to zero so that the count below belongs to the two registrations alone.
    suivis = 0;
    const qint32 a = saisie_soc::InscrireCollectif(0, collectif, ins);
    // The same person a second time on purpose: registrations are not compared with earlier ones,
    // so a second event is created and a second participant line is added.
    const qint32 b = saisie_soc::InscrireCollectif(0, collectif, ins);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, a);
    EXPECT_EQ(suivis, 2);
    EXPECT_EQ(colonne("Evenements", "Detail", collectif).toString().count(QStringLiteral("\r\nParticipant : Jean Durand - GAMMA")), 2);
    EXPECT_EQ(colonne("Evenements", "Detail", a).toString(),
              QStringLiteral("Inscription de Jean Durand à :\r\n\nRéunion annuelle des clients"));
    // The registration takes the collective event's day but not its hour: 14:00 on 20/12 becomes
    // midnight of the same day.
    EXPECT_EQ(colonne("Evenements", "DateEvenement", a).toDateTime(), QDateTime(QDate(2026, 12, 20), QTime(0, 0)));
    EXPECT_EQ(colonne("Evenements", "NumSoc", a).toInt(), n);
    MessageRecorder m;
    // The event is looked up before anything is written, so an unknown number gives a message and
    // 0, not a registration that points to nothing.
    EXPECT_EQ(saisie_soc::InscrireCollectif(0, 999999, ins), 0);
    ASSERT_EQ(m.shown.size(), 1);
    EXPECT_EQ(m.shown[0].texte, QStringLiteral("Cet évènement a été supprimé"));

    // A very short first line says too little by itself, so the whole text is kept; a longer one
    // stands alone and what follows it is dropped.
    EXPECT_EQ(saisie_soc::texteInscription(QStringLiteral("Court\r\nsuite")), QStringLiteral("Court\r\nsuite"));
    EXPECT_EQ(saisie_soc::texteInscription(QStringLiteral("Une ligne plus longue\r\nsuite")), QStringLiteral("Une ligne plus longue"));
}

// The purge empties the company's data, contacts included, but keeps the links and the processes,
// which the firm has set up. It takes the twelfth right and a yes to its questions.
TEST_P(CarteEcritures, PurgeEmptiesTheRecordsInOneGo)
{
    const qint32 n = societe();
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Contacts (NumSoc, Nom) values (?, 'Durand')"), {n}));
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Liens (TitreLien, Lien) values ('A', 'http://x/#cp#')")));
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Processus (Description) values ('P')")));
    {
        state().Droits = QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;0");
        // Answers yes to whatever is asked, so that the missing right, and not a refused question,
        // is what stops the purge.
        MessageRecorder m(ReponseOui);
        EXPECT_FALSE(commandes_carte::PurgerDonnees(db));
        EXPECT_TRUE(m.shown.isEmpty()) << "refused silently";
    }
    state().Droits = QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;1");
    {
        MessageRecorder m(ReponseNon);
        EXPECT_FALSE(commandes_carte::PurgerDonnees(db));
        EXPECT_EQ(nb(QStringLiteral("select count(*) from Societes")), 1);
    }
    {
        MessageRecorder m(ReponseOui);
        EXPECT_TRUE(commandes_carte::PurgerDonnees(db));
        // Both boxes come before the deletion: when the deletion fails, its report is the third.
        EXPECT_EQ(m.shown.size(), 2);
    }
    EXPECT_EQ(nb(QStringLiteral("select count(*) from Societes")), 0);
    EXPECT_EQ(nb(QStringLiteral("select count(*) from Contacts")), 0);
    EXPECT_EQ(nb(QStringLiteral("select count(*) from Liens")), 1);
    EXPECT_EQ(nb(QStringLiteral("select count(*) from Processus")), 1);
}

TEST_P(CarteEcritures, PurgeFailureLeavesEverything)
{
    if (GetParam() == Engine::MySQL)
        GTEST_SKIP() << "the failure is made by a SQLite trigger";
    societe();
    // The trigger below works row by row, so it would not fire on an empty table; this row is what
    // makes the deletion fail.
    ASSERT_TRUE(db.execute(QStringLiteral("insert into CV (Nom) values ('Martin')")));
    // Sent in native form because it is SQLite's own syntax. The abort makes the purge fail
    // partway through, which gives the test something to undo.
    ASSERT_TRUE(db.execute(QStringLiteral("create trigger refus_cv before delete on CV begin select raise(abort, 'refus'); end"),
                           {}, StatementForm::Native));
    MessageRecorder m(ReponseOui);
    EXPECT_FALSE(commandes_carte::PurgerDonnees(db));
    ASSERT_EQ(m.shown.size(), 3);
    EXPECT_TRUE(m.shown[2].texte.startsWith(QStringLiteral("La suppression des données a échoué")));
    // The company can only be there still if the whole purge is one transaction, rolled back on
    // the first table that fails.
    EXPECT_EQ(nb(QStringLiteral("select count(*) from Societes")), 1) << "the tables emptied before the failure are back";
}

// Checks the two refusals and the one success of a new event, then the refusal of a new company.
TEST_P(CarteEcritures, NewEventAndNewCompanyRefusals)
{
    QList<EventViewHooks::NewEventCard> cartes;
    // Stands for the event window: it keeps the card it is asked to open, so the test sees the
    // number and the name handed over without a screen.
    eventViews().openNewEventCard = [&](const EventViewHooks::NewEventCard& f) { cartes << f; };
    MessageRecorder m;
    EXPECT_FALSE(commandes_carte::NouvelEvenementSociete(QString(), QStringLiteral("X")));
    state().Droits = QStringLiteral("1;1;0");
    EXPECT_FALSE(commandes_carte::NouvelEvenementSociete(QStringLiteral("12"), QStringLiteral("X")));
    state().Droits = QStringLiteral("1;1;1");
    // No company number 12 is added in this test: the command passes the number and the name on
    // without looking for the row.
    EXPECT_TRUE(commandes_carte::NouvelEvenementSociete(QStringLiteral("12"), QStringLiteral("DELTA")));
    ASSERT_EQ(m.shown.size(), 2);
    EXPECT_EQ(m.shown[0].texte, QStringLiteral("Pour saisir un nouvel évènement, veuillez d'abord sélectionner un contact"));
    EXPECT_EQ(m.shown[1].texte, QStringLiteral("Vous n'avez pas les droits suffisants pour effectuer cette action"));
    ASSERT_EQ(cartes.size(), 1);
    EXPECT_EQ(cartes[0].numSoc, 12);
    EXPECT_EQ(cartes[0].societe, QStringLiteral("DELTA"));

    // An empty text means the new company is allowed; otherwise the text is the reason to show.
    // Synchronisation mode alone is enough to refuse, the rights staying as they were.
    EXPECT_TRUE(commandes_carte::refusNouveauProspect().isEmpty());
    state().setSetting(QStringLiteral("ModeSynchro"), QStringLiteral("1"));
    EXPECT_EQ(commandes_carte::refusNouveauProspect(), QStringLiteral("En mode synchronisation cette action n'est pas autorisée"));
}

// Files are copied one by one into the company's own folder. A name already taken gets a number
// before its extension, so neither document overwrites the other, and the result lists the names
// really used, in the order given.
TEST_P(CarteEcritures, DocumentsInTheFileStoreKeepBothNames)
{
    const qint32 n = societe();
    const QString source = test::freshFolder(QStringLiteral("src"));
    const QString autre = test::freshFolder(QStringLiteral("src2"));
    // The file is closed, and so written out, when f goes out of scope at the end of the call; the
    // copies made afterwards then find the whole content.
    auto ecrire = [](const QString& chemin, const QByteArray& octets) {
        QFile f(chemin);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(octets);
    };
    ecrire(source + QStringLiteral("/devis.pdf"), "un");
    ecrire(autre + QStringLiteral("/devis.pdf"), "deux");
    ecrire(source + QStringLiteral("/notes"), "trois");
    // The missing file in second place is passed over without stopping the others. "notes" has no
    // extension, so its number goes at the end. Here the same file given twice makes two copies,
    // unlike the store in the base.
    EXPECT_EQ(documents_soc::ajouterFichiers(n, {source + QStringLiteral("/devis.pdf"), source + QStringLiteral("/manquant.doc"),
                                                 autre + QStringLiteral("/devis.pdf"), source + QStringLiteral("/notes"),
                                                 source + QStringLiteral("/notes")},
                                             false),
              (QStringList{QStringLiteral("devis.pdf"), QStringLiteral("devis(1).pdf"), QStringLiteral("notes"), QStringLiteral("notes(1)")}));
    const QString dossier = state().Chemin + QStringLiteral("/PJ/S") + QString::number(n);
    EXPECT_EQ(test::readAll(dossier + QStringLiteral("/devis.pdf")), QByteArray("un"));
    EXPECT_EQ(test::readAll(dossier + QStringLiteral("/devis(1).pdf")), QByteArray("deux"));
    EXPECT_EQ(documents_soc::fichiersSociete(n).size(), 4);
    EXPECT_TRUE(documents_soc::ajouterFichiers(0, {source + QStringLiteral("/notes")}, false).isEmpty()) << "no company shown";
}

// Documents held in the base are reached through links of a page that carry a document number.
// That number alone is not enough: the command also has to match the company shown, whose number
// comes from the program and not from the link.
TEST_P(CarteEcritures, DocumentsInTheBaseActOnTheShownCompanyOnly)
{
    if (GetParam() != Engine::MySQL)
        GTEST_SKIP() << "documents are stored in the base on MySQL only";
    // The MySQL file mode of this workstation: its connection file and the store's setting.
    QDir().mkpath(platform::commonDataFolder());
    state().setSetting(QStringLiteral("ODBCconnexion"), test::mysqlConnectionText(pooled->name()));
    state().setSetting(QStringLiteral("ODBCcheminPJ"), state().Chemin + QStringLiteral("/PJ(MySQL)"));
    {
        QFile c(connexionOdbcFilePath());
        ASSERT_TRUE(c.open(QIODevice::WriteOnly));
        c.write("x\r\n");
    }
    // Removes the connection file when the scope ends, even when a fatal assertion leaves the test
    // early. Left behind, it could put later tests of the same run in MySQL file mode.
    struct Nettoyage {
        ~Nettoyage() { QFile::remove(connexionOdbcFilePath()); }
    } nettoyage;
    // Everything below rests on this mode; without it the test would be looking at files on disk
    // instead of rows.
    ASSERT_TRUE(EstFichiersODBC());
    const qint32 a = societe(QStringLiteral("A")), b = societe(QStringLiteral("B"));
    const QString source = test::freshFolder(QStringLiteral("src"));
    QFile f(source + QStringLiteral("/contrat.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("contrat");
    f.close();
    ASSERT_EQ(documents_soc::ajouterFichiers(a, {f.fileName()}, true).size(), 1);
    ASSERT_EQ(documents_soc::ajouterFichiers(b, {f.fileName()}, true).size(), 1);
    // The number that is later used from the wrong company's page.
    const qint64 docA = nb(QStringLiteral("select Num from Documents where NumSoc = ?"), {a});
    // Any question is answered yes, so a document that survives was kept by the ownership check
    // and not by a refused confirmation.
    MessageRecorder m(ReponseOui);
    // The page of company b names company a's document: nothing is deleted or opened.
    EXPECT_TRUE(documents_soc::commandePage(QStringLiteral("file:///x/ficpjsoc.html#pjDel%1;contrat.txt").arg(docA), b, {}));
    EXPECT_EQ(nb(QStringLiteral("select count(*) from Documents")), 2);
    // Opening is refused with the same words as a document that does not exist, so the answer does
    // not tell that another company holds it.
    EXPECT_FALSE(documents_soc::commandePage(QStringLiteral("file:///x/ficpjsoc.html#pj%1;contrat.txt").arg(docA), b, {}));
    EXPECT_TRUE(m.shown.last().texte.startsWith(QStringLiteral("Fichier introuvable:")));
    EXPECT_TRUE(documents_soc::commandePage(QStringLiteral("file:///x/ficpjsoc.html#pjDel%1;contrat.txt").arg(docA), a, {}));
    // The same link sent from company a deletes its document; the one that remains is company b's,
    // added from the same file.
    EXPECT_EQ(nb(QStringLiteral("select count(*) from Documents")), 1);
    EXPECT_FALSE(documents_soc::commandePage(QStringLiteral("file:///x/ficpjsoc.html#pjAdd"), a, [] { return QStringList(); }))
        << "a cancelled dialog writes nothing";

    // The same name added twice with another content gives two documents (the same content
    // is stored once); the page opens one through the desktop's opener, never a script.
    QFile autre(test::freshFolder(QStringLiteral("autre")) + QStringLiteral("/contrat.txt"));
    ASSERT_TRUE(autre.open(QIODevice::WriteOnly));
    autre.write("contrat signé");
    autre.close();
    // Three names come back although two rows are written: a file whose name and content are
    // already there counts as added but is not stored again.
    ASSERT_EQ(documents_soc::ajouterFichiers(a, {f.fileName(), f.fileName(), autre.fileName()}, true).size(), 3);
    EXPECT_EQ(nb(QStringLiteral("select count(*) from Documents where NumSoc = ?"), {a}), 2);
    // The number goes to the file whose content differs; the repeated file does not use one up.
    EXPECT_EQ(nb(QStringLiteral("select count(*) from Documents where NumSoc = ? and NomDocument = 'contrat(1).txt'"), {a}), 1);
    QFile script(source + QStringLiteral("/lancer.sh"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\n");
    script.close();
    ASSERT_EQ(documents_soc::ajouterFichiers(a, {script.fileName()}, true).size(), 1);
    // Numbers grow as rows are added, so the smallest is the first contract and the largest is the
    // script added last.
    const qint64 contrat = nb(QStringLiteral("select min(Num) from Documents where NumSoc = ?"), {a});
    const qint64 lanceur = nb(QStringLiteral("select max(Num) from Documents where NumSoc = ?"), {a});
    OuvreurDocuments ouvreur;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &ouvreur, "ouvrir");
    // Replaces the second way a file can be opened. With both ways recorded, the count below holds
    // whichever one the program takes, and no real program starts.
    platform::setDesktopFileOpener([&ouvreur](const QString& f) {
        ouvreur.ouvrir(QUrl::fromLocalFile(f));
        return true;
    });
    // Boxes from the earlier steps are dropped, so the count at the end concerns these two
    // commands alone.
    m.shown.clear();
    documents_soc::commandePage(QStringLiteral("file:///x/ficpjsoc.html#pj%1;contrat.txt").arg(contrat), a, {});
    documents_soc::commandePage(QStringLiteral("file:///x/ficpjsoc.html#pj%1;lancer.sh").arg(lanceur), a, {});
    // Both handlers point to a local object, so they are removed at once, before an assertion that
    // could leave the test and let them outlive it.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    platform::setDesktopFileOpener({});
    ASSERT_EQ(ouvreur.ouverts.size(), 1);
    EXPECT_TRUE(ouvreur.ouverts[0].endsWith(QStringLiteral("contrat.txt"))) << ouvreur.ouverts[0].toStdString();
    // The document lives in the base, so the opener must be given a file written out from it; its
    // content shows that the right row was taken.
    EXPECT_EQ(test::readAll(ouvreur.ouverts[0]), QByteArray("contrat"));
    EXPECT_EQ(m.shown.size(), 1) << "the user is told the script is not opened";
}

TEST(LiensCarte, NameEncodedForALink)
{
    // Not const, because the function changes its argument as well as returning the result. It
    // trims the ends, puts the name in lower case and writes é as %E9, the single Latin-1 byte and
    // not UTF-8's two; the inner space stays.
    QString nom = QStringLiteral("  Société Générale ");
    EXPECT_EQ(EncoderPourLien(nom), QStringLiteral("soci%E9t%E9 g%E9n%E9rale"));
    EXPECT_EQ(nom, QStringLiteral("soci%E9t%E9 g%E9n%E9rale")) << "left in the argument too";
}

// Two workstations show the same company; each changes one field and saves: both changes
// stay, as each save writes only what its own card changed.
// Every column the companies' table gives a save place is written by the card's save of a
// card shown before, and shown again by the card's display: a column declared and left out
// of either fails here by name. Each round changes every field, so each is one the update
// writes; texts run past their cut and hold accents.
TEST_P(CarteEcritures, EveryDeclaredColumnIsWrittenAndShownAgain)
{
    const qint32 n = societe();
    // The first round fills an almost empty row and the second replaces values already there. As
    // each value depends on the round, one left over from the first is seen in the second.
    for (int tour = 0; tour < 2; ++tour) {
        SCOPED_TRACE(tour);
        const AffichageSociete affichee = lireAffichageSociete(db, n);
        ASSERT_EQ(affichee.issue, AffichageSociete::Affichee);
        CarteFictive carte(db);
        // The card starts from what the program itself reads for this company, as on the screen,
        // and not from a list kept in the test.
        for (const auto& [nom, valeur] : affichee.champs)
            carte.champs[nom] = valeur;
        carte.s.societeAffichee(affichee.RaisonSocialeChargee, affichee.DateClientChargee);
        // Sets the point of comparison: the save writes the fields that differ from these. It has
        // to come before the loop changes them, or nothing would count as changed.
        carte.s.retenirChamps(carte.champs);
        for (const societe::Colonne& col : societe::colonnes()) {
            // A column without a save place is not the card's to write, so it is left out here and
            // in both checks below.
            if (col.edition <= 0)
                continue;
            const QString nom = QString::fromLatin1(col.nom);
            QString& champ = carte.champs[nom];
            switch (col.kind) {
            case ColumnKind::Integer:
                // Built from the column's place so that two columns written into each other would
                // show: place 7 gives 1007 in the first round and 2007 in the second.
                champ = QString::number(1000 * (tour + 1) + col.edition);
                break;
            case ColumnKind::DateTime:
                // The place serves as the day of the month: place 7 gives 7/11/2020, then
                // 7/11/2021. A date column therefore needs a place from 1 to 30 for this test to
                // type a real date.
                champ = QStringLiteral("%1/11/202%2").arg(col.edition).arg(tour);
                break;
            default:
                champ = QStringLiteral("%1 é%2 ").arg(nom).arg(tour);
                // Past the card's cut, within what the column holds (the owner is never cut).
                const int longueur = cv::coupeSaisie(col) <= col.width ? cv::coupeSaisie(col) + 4 : col.width;
                // A column cut at 50 that holds 50 receives 54 characters, so the save has four to
                // drop. A cut wider than the column gives a text that just fills it.
                while (champ.size() < longueur)
                    champ += QLatin1Char('x');
                break;
            }
        }
        // The country rule leaves a postcode and a country it knows alone.
        carte.champs["CP"] = QStringLiteral("7500%1").arg(tour);
        carte.champs["Pays"] = QStringLiteral("FRANCE");
        carte.s.etat.FicheModifiee = true;
        MessageRecorder boites;
        // If no box was shown, value() is asked for a position outside the list and returns an
        // empty box, so printing the reason of a failure is safe in that case too.
        ASSERT_TRUE(carte.s.EnregistrerSociete()) << boites.shown.value(boites.shown.size() - 1).texte.toStdString();
        // The card's fields now show what its rules made of them (upper-case name, the
        // fourth free field cut): the row holds them, each cut to its column.
        for (const societe::Colonne& col : societe::colonnes()) {
            if (col.edition <= 0)
                continue;
            const QString nom = QString::fromLatin1(col.nom);
            const QString champ = carte.champs.value(nom);
            const QVariant stocke = colonne("Societes", nom, n);
            switch (col.kind) {
            case ColumnKind::Integer:
                EXPECT_EQ(stocke.toLongLong(), champ.toLongLong()) << col.nom;
                break;
            case ColumnKind::DateTime:
                EXPECT_EQ(stocke.toDate(), QDate(2020 + tour, 11, col.edition)) << col.nom;
                break;
            default:
                // The expected text is the card's as it stands after the save, cut by the same
                // function, and not the text typed: upper case and the like are already in it.
                EXPECT_EQ(stocke.toString(), couperTexte(champ, cv::coupeSaisie(col))) << col.nom;
                break;
            }
        }
        // Shown again, every saved field is on the card.
        const AffichageSociete revue = lireAffichageSociete(db, n);
        for (const societe::Colonne& col : societe::colonnes()) {
            if (col.edition <= 0)
                continue;
            const QString nom = QString::fromLatin1(col.nom);
            const QString montre = revue.champ(nom);
            const QVariant stocke = colonne("Societes", nom, n);
            // Dates are compared as dates, because the card's text and the stored value need not
            // have the same form.
            if (col.kind == ColumnKind::DateTime)
                EXPECT_EQ(readEventDate(montre), stocke.toDate()) << col.nom << " shown as " << montre.toStdString();
            else if (col.kind == ColumnKind::Integer)
                EXPECT_EQ(montre.toLongLong(), stocke.toLongLong()) << col.nom;
            else
                EXPECT_EQ(montre, stocke.toString()) << col.nom;
        }
    }
}

TEST_P(CarteEcritures, TwoWorkstationsKeepEachOthersChanges)
{
    const qint32 n = societe();
    ASSERT_TRUE(db.execute(QStringLiteral("update Societes set SiteWeb = 'alpha.fr', Ville = 'Lyon', Effectif = 12, "
                                          "DateCreation = ? where Num = ?"),
                           {QDateTime(QDate(2020, 3, 1), QTime(0, 0)), n}));
    // A second connection to the same base, found by its name on the server or by its file path,
    // so the two cards do not share one session.
    Database autre;
    if (GetParam() == Engine::MySQL) {
        autre = Database::mysql(test::mysqlTarget(pooled->name()));
    } else {
        SqliteTarget t;
        t.path = sqlitePath;
        autre = Database::sqlite(t);
    }
    ASSERT_TRUE(autre.open());
    // What both screens showed before either changed anything. It matches the row, so a difference
    // found later comes from typing and not from the way a value is written.
    const ChampsCarte affichee{{"Num", QString::number(n)}, {"RaisonSociale", "ALPHA"}, {"Categorie", "PROSPECTS"},
                               {"SiteWeb", "alpha.fr"},     {"Ville", "Lyon"},         {"Effectif", "12"},
                               {"Email", ""},               {"DateCreation", "01/03/2020"}};
    CarteFictive poste1(db), poste2(autre);
    for (CarteFictive* c : {&poste1, &poste2}) {
        c->champs = affichee;
        c->s.societeAffichee(QStringLiteral("ALPHA"), QString());
        // Each card keeps its own copy of what it was shown; this is what each save compares with.
        c->s.retenirChamps(c->champs);
    }
    // Workstation 1 fills the e-mail; workstation 2, shown before, changes the web site.
    poste1.champs["Email"] = QStringLiteral("contact@alpha.fr");
    poste1.s.etat.FicheModifiee = true;
    EXPECT_TRUE(poste1.s.EnregistrerSociete());
    // This card still shows an empty e-mail, as it was read before the other save. Writing the
    // whole card would erase the address just stored.
    poste2.champs["SiteWeb"] = QStringLiteral("www.alpha.com");
    poste2.s.etat.FicheModifiee = true;
    EXPECT_TRUE(poste2.s.EnregistrerSociete());
    EXPECT_EQ(colonne("Societes", "Email", n).toString(), QStringLiteral("contact@alpha.fr"));
    EXPECT_EQ(colonne("Societes", "SiteWeb", n).toString(), QStringLiteral("www.alpha.com"));
    EXPECT_EQ(colonne("Societes", "Effectif", n).toInt(), 12);
    EXPECT_EQ(colonne("Societes", "DateCreation", n).toDate(), QDate(2020, 3, 1));

    // A card saved twice without being shown again writes only its new change the second time.
    ASSERT_TRUE(db.execute(QStringLiteral("update Societes set Ville = 'Paris' where Num = ?"), {n}));
    poste2.champs["Fax"] = QStringLiteral("01 02 03 04 05");
    poste2.s.etat.FicheModifiee = true;
    EXPECT_TRUE(poste2.s.EnregistrerSociete());
    EXPECT_EQ(colonne("Societes", "Ville", n).toString(), QStringLiteral("Paris"));
    EXPECT_EQ(colonne("Societes", "Fax", n).toString(), QStringLiteral("01 02 03 04 05"));
    // Closed here because the fixture knows nothing of this second connection and could not
    // release it before removing the base.
    autre.close();
}

// Both workstations change the web site: the second saver is asked with the field's name and
// both values; "Non" takes the other's, which the card then shows, and the base keeps it;
// "Oui" writes this card's. The other changed fields are written either way.
TEST_P(CarteEcritures, TheSameFieldChangedOnBothIsAskedAbout)
{
    // A new company for each answer, so that the second round does not start from the result of
    // the first.
    for (const int reponse : {ReponseNon, ReponseOui}) {
        SCOPED_TRACE(reponse);
        const qint32 n = societe();
        ASSERT_TRUE(db.execute(QStringLiteral("update Societes set SiteWeb = 'alpha.fr' where Num = ?"), {n}));
        CarteFictive carte(db);
        carte.champs = {{"Num", QString::number(n)}, {"RaisonSociale", "ALPHA"}, {"Categorie", "PROSPECTS"}, {"SiteWeb", "alpha.fr"}};
        carte.s.societeAffichee(QStringLiteral("ALPHA"), QString());
        carte.s.retenirChamps(carte.champs);
        // The other workstation saved its web site meanwhile.
        ASSERT_TRUE(db.execute(QStringLiteral("update Societes set SiteWeb = 'www.autre.fr' where Num = ?"), {n}));
        carte.champs["SiteWeb"] = QStringLiteral("www.moi.fr");
        carte.champs["Ville"] = QStringLiteral("Lyon");
        carte.s.etat.FicheModifiee = true;
        MessageRecorder boites(reponse);
        EXPECT_TRUE(carte.s.EnregistrerSociete());
        // One question although two fields changed: the town was touched on this card alone, so it
        // is written without asking.
        ASSERT_EQ(boites.shown.size(), 1);
        EXPECT_TRUE(boites.shown[0].texte.startsWith(
            QStringLiteral("Société « ALPHA » :\r\nLe champ « Site web » a été modifié sur un autre poste depuis l'ouverture de la fiche.")))
            << boites.shown[0].texte.toStdString();
        const QString attendu = reponse == ReponseOui ? QStringLiteral("www.moi.fr") : QStringLiteral("www.autre.fr");
        EXPECT_EQ(colonne("Societes", "SiteWeb", n).toString(), attendu);
        EXPECT_EQ(carte.champs.value("SiteWeb"), attendu) << "the card shows what the base holds";
        EXPECT_EQ(colonne("Societes", "Ville", n).toString(), QStringLiteral("Lyon"));
    }
}

// A base that cannot be read at the save is no deleted company: nothing is claimed deleted,
// the card keeps what was typed and is not shown again from the row, and a later "Valider"
// on a base that answers saves it.
TEST_P(CarteEcritures, ABaseThatCannotBeReadKeepsTheCardAsTyped)
{
    // The save must tell "no such row" from "no answer". Treating the second as the first would
    // announce a deletion that did not happen, and showing the card again would replace the typed
    // text.
    const qint32 n = societe();
    CarteFictive carte(db);
    carte.champs = {{"Num", QString::number(n)}, {"RaisonSociale", "ALPHA"}, {"Categorie", "PROSPECTS"}};
    carte.s.retenirChamps(carte.champs);
    carte.champs["Ville"] = QStringLiteral("Lyon");
    int affichages = 0, reconstructions = 0;
    carte.s.afficher = [&](qint32) { ++affichages; };
    carte.s.reconstruireListe = [&] { ++reconstructions; };
    carte.s.etat.CategorieModifiee = true;
    // Never given a target nor opened, so it stands for a base that does not answer.
    Database fermee;
    carte.s.base = [&fermee] { return fermee; };
    MessageRecorder boites(ReponseOk);
    carte.s.Valider_Click();
    // The test leaves open which boxes appear and how many; it only forbids one that speaks of a
    // deletion.
    for (const auto& b : boites.shown)
        EXPECT_FALSE(b.texte.contains(QStringLiteral("supprimé"))) << b.texte.toStdString();
    EXPECT_EQ(affichages, 0);
    EXPECT_EQ(reconstructions, 0);
    EXPECT_EQ(carte.champs.value("Ville"), QStringLiteral("Lyon"));
    // Marks text that is typed but not stored. It stays up until a save succeeds, and the second
    // click has to lower it.
    EXPECT_TRUE(carte.s.etat.saisieGardee);
    EXPECT_TRUE(colonne("Societes", "Ville", n).toString().isEmpty());

    carte.s.base = [this] { return db; };
    // The town was not typed again: the save finds it because the card and its point of comparison
    // both survived the failed click.
    carte.s.Valider_Click();
    EXPECT_EQ(colonne("Societes", "Ville", n).toString(), QStringLiteral("Lyon"));
    EXPECT_EQ(affichages, 1);
    EXPECT_FALSE(carte.s.etat.saisieGardee);
}

// A name of any script, emoji included, is stored as typed (in upper case), and the cut to
// the column's 50 characters never leaves half of an emoji behind.
TEST_P(CarteEcritures, NameOfAnyScriptIsStoredWhole)
{
    // The text typed and the text the row must hold, upper case and cut included.
    struct Cas {
        QString saisi, stocke;
    };
    // An emoji takes two units in a QString. After 49 letters it would sit on units 50 and 51, so
    // it goes whole and 49 remain; after 48 it fills units 49 and 50 and stays. Quotes and angle
    // brackets go through untouched.
    const Cas cas[] = {
        {QStringLiteral("Łódź Ζεύς 😀 l'\"Étoile\" <script>"), QStringLiteral("ŁÓDŹ ΖΕΎΣ 😀 L'\"ÉTOILE\" <SCRIPT>")},
        {QString(49, u'a') + QStringLiteral("😀b"), QString(49, u'A')},
        {QString(48, u'a') + QStringLiteral("😀b"), QString(48, u'A') + QStringLiteral("😀")},
    };
    for (const Cas& c : cas) {
        const qint32 n = societe();
        CarteFictive carte(db);
        carte.champs = {{"Num", QString::number(n)}, {"RaisonSociale", "ALPHA"}};
        carte.s.retenirChamps(carte.champs);
        carte.champs["RaisonSociale"] = c.saisi;
        carte.s.etat.FicheModifiee = true;
        EXPECT_TRUE(carte.s.EnregistrerSociete());
        EXPECT_EQ(colonne("Societes", "RaisonSociale", n).toString(), c.stocke);
    }
}

// Without this line googletest would have no parameter to run the tests above with. A derived
// fixture does not inherit it and needs its own.
ORV_BOTH_ENGINES(CarteEcritures);

// The company card's window on both engines: its boxes against the declared columns.
class CarteFenetre : public CarteEcritures {
protected:
    void SetUp() override
    {
        CarteEcritures::SetUp();
        // A skip or a fatal assertion in the parent's SetUp only leaves that function. Without
        // this test the window would be opened on a base that is not there.
        if (IsSkipped() || HasFatalFailure())
            return;
        FormProspect::setAnimations(false);
        form = test::ecranSocietes();
        // Waits for the window system, so the test's body does not start on a window still being
        // set up.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    }
    // The window goes first, while the base and the program state it uses are still there.
    // Deleting a null pointer does nothing, so a set-up that stopped before opening the window
    // ends properly.
    void TearDown() override
    {
        delete form;
        form = nullptr;
        FormProspect::setAnimations(true);
        CarteEcritures::TearDown();
    }
    // Handles the two kinds of box the card's columns use. A missing control or one of another
    // kind gives an empty text, which the caller sees as a difference.
    QString texteBoite(const QString& nom) const
    {
        QWidget* w = form->controle(nom);
        if (auto* e = qobject_cast<QLineEdit*>(w))
            return e->text();
        auto* t = qobject_cast<QPlainTextEdit*>(w);
        return t ? t->toPlainText() : QString();
    }
    FormProspect* form = nullptr;
};

// Every column the companies' table gives a save place has its box on the company card, named
// after it (or is declared held without one): what is typed in each box is written by the
// card's save and shown in it again. A column declared without its box fails here by name.
TEST_P(CarteFenetre, EveryColumnTheCardSavesHasItsBoxAndIsWrittenFromIt)
{
    const qint32 n = societe();
    // Fills the boxes from the new row before anything is noted or typed; in the other order, this
    // display would wipe out the typed text.
    form->AfficherItem(n);
    // The save lent the window's boxes, as the screen lends them.
    SauvegardeCarte s;
    // Reads and writes go through the window's own functions, so a box the window forgets to
    // collect fails here although the fictitious card would pass.
    s.lireChamps = [this] { return form->champsCarte(); };
    s.ecrireChamps = [this](const ChampsCarte& m) { form->ecrireChampsCarte(m); };
    s.renommerNoeud = [](const QString&, const QString&) {};
    s.categorieChoisie = [] { return QStringLiteral("PROSPECTS"); };
    s.base = [this] { return db; };
    s.societeAffichee(QStringLiteral("ALPHA"), QString());
    // Taken from the boxes and not from the row, so a box's own way of showing a value does not
    // count as a change.
    s.retenirChamps(form->champsCarte());

    // What was typed, by column; the checks below go through this list and so skip the columns
    // left out of it.
    QMap<QString, QString> tapes;
    for (const societe::Colonne& col : societe::colonnes()) {
        // Leaves out the columns the card does not save and those declared as held without a box.
        if (col.edition <= 0 || col.boite == cv::Boite::Aucune)
            continue;
        const QString nom = QString::fromLatin1(col.nom);
        QWidget* w = form->controle(nom);
        auto* ligne = qobject_cast<QLineEdit*>(w);
        auto* texte = qobject_cast<QPlainTextEdit*>(w);
        if (!ligne && !texte) {
            // Reported without stopping the test, so one run names each column whose box is
            // missing.
            ADD_FAILURE() << "the company card (ui/FormProspectDisposition.cpp) has no box for the column " << col.nom;
            continue;
        }
        // A value of its own for each column: place 7 gives 1007 for a number and 7/11/2020 for a
        // date, and a text column gets its own name with an accent.
        QString v = col.kind == ColumnKind::Integer    ? QString::number(1000 + col.edition)
                    : col.kind == ColumnKind::DateTime ? QStringLiteral("%1/11/2020").arg(col.edition)
                                                       : nom + QStringLiteral(" é");
        // The country rule leaves a postcode and a country it knows alone.
        if (nom == QLatin1String("CP"))
            v = QStringLiteral("75008");
        else if (nom == QLatin1String("Pays"))
            v = QStringLiteral("FRANCE");
        if (ligne)
            ligne->setText(v);
        else
            texte->setPlainText(v);
        tapes.insert(nom, v);
    }
    s.etat.FicheModifiee = true;
    MessageRecorder boites;
    ASSERT_TRUE(s.EnregistrerSociete()) << boites.shown.value(boites.shown.size() - 1).texte.toStdString();

    // Shows the company again from the row, so the boxes read below hold stored values and not the
    // text just typed.
    form->AfficherItem(n);
    for (auto it = tapes.cbegin(); it != tapes.cend(); ++it) {
        // The key was taken from the same table of columns, so the search finds it and the pointer
        // can be followed.
        const societe::Colonne& col = *societe::colonne(it.key());
        const QVariant stocke = colonne("Societes", it.key(), n);
        const QString montre = texteBoite(it.key());
        switch (col.kind) {
        case ColumnKind::Integer:
            EXPECT_EQ(stocke.toLongLong(), it.value().toLongLong()) << col.nom << " is not written from its box";
            EXPECT_EQ(montre.toLongLong(), stocke.toLongLong()) << col.nom;
            break;
        case ColumnKind::DateTime:
            EXPECT_EQ(stocke.toDate(), readEventDate(it.value())) << col.nom << " is not written from its box";
            EXPECT_EQ(readEventDate(montre), stocke.toDate()) << col.nom << " shown as " << montre.toStdString();
            break;
        default:
            // Compared without regard to case, since the save puts some fields, the name among
            // them, in upper case; the next check then wants the box and the row to agree exactly.
            EXPECT_EQ(stocke.toString().toLower(), couperTexte(it.value(), cv::coupeSaisie(col)).toLower())
                << col.nom << " is not written from its box";
            EXPECT_EQ(montre, stocke.toString()) << col.nom;
            break;
        }
    }
}

// Also runs the tests of this window fixture on each engine; the tests inherited from its parent
// are not repeated, as googletest ties a test to the fixture it names.
ORV_BOTH_ENGINES(CarteFenetre);

}

#include "test_carte_enregistrement.moc"
