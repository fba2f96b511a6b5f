// Every import route when the base can take no more in its middle: the server's link cut
// (a relay between the program and the test MariaDB server, killed at a unit of the run), the
// embedded file's disk full (a small tmpfs), then the fault gone and the same source imported
// again. Each stopped run says in French that it stopped, why, and how many units it wrote,
// as many as the base holds, and that a new run takes the rest; the run after the fault takes
// the rest, nothing twice.
#include "BaseFautes.h"
#include "BasePrecedenteMemoire.h"
#include "DbTestSupport.h"
#include "FichierSocietesTest.h"
#include "RelaisTcp.h"
#include "TestEnv.h"

#include "companies/ImportListeEmails.h"
#include "companies/VCardContact.h"
#include "database/Schema.h"
#include "import/Analyse.h"
#include "import/Execution.h"
#include "import/LignesCandidats.h"
#include "import/RepriseVersion.h"
#include "shared/MessageBox.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>

#include "QtPrint.h"

using namespace orv;
using namespace orv::import;

namespace {

// One import route: its source of n units, its run on a base (told as each unit begins), the
// text a person reads at its end, the units the base holds and those it holds twice.
struct RouteImport {
    const char* nom;
    int unites;  // units of the source
    // Compared with the number handed to `unite`, which starts at 1. That number counts whatever
    // the route's progress hook counts: rows for a file, lots for the cards, hence a cut at 1
    // beside 5000 units.
    int coupe;   // the unit at which the server's link is cut
    std::function<void(const QString& dossier, int n)> preparer;
    // Returns the user-facing text rather than a status, so that every route, whatever its own
    // result type, is judged by the same searches in `attendreArret`.
    std::function<QString(Database& db, const QString& dossier, const std::function<void(int)>& unite)> lancer;
    // What a run that went to its end says, and where a stopped run says how many it wrote.
    QString fin;
    // Its first group must capture the number, as `ditEcrits` reads group 1.
    QRegularExpression ecrits;
    // A total over the whole table, not what one run added: it equals a run's own count only while
    // the base held nothing before that run.
    std::function<int(Database&)> enBase;
    std::function<int(Database&)> doubles;
};

int nombre(Database& db, const QString& sql) { return db.scalar(sql).toInt(); }

int contactsEnBase(Database& db) { return nombre(db, QStringLiteral("select count(*) from Contacts")); }
int contactsDoubles(Database& db)
{
    // Rows beyond the first for each address: a, a, b gives 3 - 2 = 1. SQL leaves nulls out of the
    // distinct count, so a contact without an address would also raise the result.
    return nombre(db, QStringLiteral("select count(*) - count(distinct Email) from Contacts"));
}

// The company file's run through the import window's engine, on the map of its columns.
QString lancerFichierSocietes(Database& db, const QString& fic, const std::function<void(int)>& unite)
{
    DefinitionImport d;
    d.fic = fic;
    d.listeChamps = champsImportInitiaux();
    // EXPECT and not ASSERT: the latter returns without a value, which a function returning a
    // QString can't do. The run goes on after a failed analysis, with the failure recorded.
    EXPECT_TRUE(AnalyserFichier(d)) << fic.toStdString();
    d.enteteCols = QStringLiteral("Oui");
    test::mapperSocietes(d);
    BlocsLignesImport blocs;
    SuiviImport suivi;
    // The count is shared through a pointer because the hook's lambda is const and gets copied
    // into a std::function: each copy must advance the same number. It is raised before the call,
    // so the first row is told as 1.
    auto n = std::make_shared<int>(0);
    suivi.ligne = [n, unite] { unite(++*n); };
    // Has to exist before the run starts: the engine's result reaches the user in message boxes,
    // and the text returned here is made of those it recorded, in order.
    MessageRecorder boites;
    IntegrerImport(d, db, blocs, suivi);
    QStringList textes;
    for (const auto& b : boites.shown)
        textes << b.texte;
    return textes.join(u'\n');
}

// Returns void so that ASSERT can be used; a failure to open leaves this function only, not the
// test calling it. The file is closed, and so flushed, on return, before the route reads it.
void ecrire(const QString& chemin, const QByteArray& octets)
{
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(octets);
}


QList<RouteImport> routes()
{
    QList<RouteImport> r;
    r << RouteImport{
        "fichier CSV",
        1500,
        700,
        [](const QString& dossier, int n) { ecrire(dossier + QStringLiteral("/societes.csv"), test::texteSocietes(n)); },
        [](Database& db, const QString& dossier, const std::function<void(int)>& unite) {
            return lancerFichierSocietes(db, dossier + QStringLiteral("/societes.csv"), unite);
        },
        QStringLiteral("traitement terminé"),
        QRegularExpression(QStringLiteral("(\\d+) occurrences intégrées")),
        contactsEnBase,
        contactsDoubles};
    // Goes through the same engine and says the same sentences as the CSV route; only the reading
    // of the source differs.
    r << RouteImport{
        "classeur",
        300,
        120,
        [](const QString& dossier, int n) { EXPECT_TRUE(test::ecrireClasseurSocietes(dossier + QStringLiteral("/societes.xlsx"), n)); },
        [](Database& db, const QString& dossier, const std::function<void(int)>& unite) {
            return lancerFichierSocietes(db, dossier + QStringLiteral("/societes.xlsx"), unite);
        },
        QStringLiteral("traitement terminé"),
        QRegularExpression(QStringLiteral("(\\d+) occurrences intégrées")),
        contactsEnBase,
        contactsDoubles};
    r << RouteImport{
        "cartes de visite",
        5000,
        1,
        [](const QString& dossier, int n) {
            QByteArray octets;
            // Each card gets its own number in name, company and address, so no two share an
            // address and `contactsDoubles` must find 0 once all are in.
            for (int i = 0; i < n; ++i)
                octets += QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Paul Nom%1\r\nN:Nom%1;Paul;;;\r\nORG:Société %1\r\n"
                                         "EMAIL:paul%1@societe%1.fr\r\nEND:VCARD\r\n")
                              .arg(i)
                              .toUtf8();
            ecrire(dossier + QStringLiteral("/contacts.vcf"), octets);
        },
        // The cards go by lots of thousands, the progress told between two: the link is cut
        // after the first lot.
        [](Database& db, const QString& dossier, const std::function<void(int)>& unite) {
            // The progress value passed by the import is ignored: the calls themselves are
            // counted, the first giving 1.
            auto lots = std::make_shared<int>(0);
            const ResultatImportVCard res = importerFichierVCard(db, dossier + QStringLiteral("/contacts.vcf"),
                                                                 [lots, unite](int) { unite(++*lots); });
            return bilanImportVCard(res);
        },
        QStringLiteral("5000 cartes de visite lues"),
        QRegularExpression(QStringLiteral("(\\d+) contacts? créés?")),
        contactsEnBase,
        contactsDoubles};
    r << RouteImport{
        "liste d'adresses",
        60,
        25,
        [](const QString& dossier, int n) {
            QStringList adresses;
            for (int i = 0; i < n; ++i)
                adresses << QStringLiteral("paul.nom%1@societe%1.fr").arg(i);
            ecrire(dossier + QStringLiteral("/liste.txt"), adresses.join(QStringLiteral(";\r\n")).toUtf8());
        },
        [](Database& db, const QString& dossier, const std::function<void(int)>& unite) {
            SuiviListeEmails suivi;
            auto n = std::make_shared<int>(0);
            suivi.adresse = [n, unite](const QString&) { unite(++*n); };
            return ImporterListeEmails(db, QString::fromUtf8(test::readAll(dossier + QStringLiteral("/liste.txt"))),
                                       QStringLiteral("Prospects"), suivi)
                .message;
        },
        QStringLiteral("traitement terminé"),
        QRegularExpression(QStringLiteral("(\\d+) Contacts intégrés")),
        contactsEnBase,
        contactsDoubles};
    r << RouteImport{
        "reprise de la version précédente",
        40,
        15,
        [](const QString&, int) {},
        [](Database& db, const QString& dossier, const std::function<void(int)>& unite) {
            // The source is built in memory, which is why this route prepares no file. Its 40 must
            // stay equal to `unites` above, or the final count can't match. The opener returned
            // here is the one in place before, put back once the run ends.
            const OuvreurBasePrecedente avant = setOuvreurBasePrecedente(
                [](const QString&) { return std::make_unique<test::BasePrecedenteMemoire>(test::baseDeSoudeurs(40)); });
            OptionsReprise o;
            o.cheminOrv = dossier + QStringLiteral("/OrvelleV4/Orvelle.mde");
            o.chemin = dossier + QStringLiteral("/donnees");
            o.candidats = true;
            o.interactif = false;
            SuiviReprise suivi;
            QStringList lignes;
            QString legende;
            auto n = std::make_shared<int>(0);
            // The question whether to stop serves as the unit hook: it counts its calls, and its
            // constant false lets the takeover go on, so only the fault can stop it.
            suivi.interrompu = [n, unite] {
                unite(++*n);
                return false;
            };
            suivi.ligne = [&](const QString& l) { lignes << l; };
            // Keeps the last caption only, while `lignes` keeps every line; the text searched is
            // the lines followed by that caption.
            suivi.legende = [&](const QString& l) { legende = l; };
            MessageRecorder boites;
            ReprendreVersionPrecedente(db, o, suivi);
            setOuvreurBasePrecedente(avant);
            return lignes.join(u'\n') + u'\n' + legende;
        },
        QStringLiteral("Reprise terminée"),
        QRegularExpression(QStringLiteral("(\\d+) candidats? repris")),
        [](Database& db) { return nombre(db, QStringLiteral("select count(*) from CV")); },
        [](Database& db) {
            // Meant to be compared with 0, not read as an exact number: two copies of one name,
            // both marked, give 1 from the first count and 2 from the second, so 3.
            return nombre(db, QStringLiteral("select count(*) - count(distinct Nom) from CV"))
                   + nombre(db, QStringLiteral("select count(*) from CV where StatutCV = 'Doublons'"));
        }};
    return r;
}

// The number a stopped run says it wrote; -1 when it says none.
int ditEcrits(const RouteImport& route, const QString& texte)
{
    const QRegularExpressionMatch m = route.ecrits.match(texte);
    // -1 can't equal a row count, so a run that wrote nothing must still say 0: silence fails the
    // comparison.
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Uses EXPECT throughout, so one bad message shows all it lacks at once. `enBase` is the base's
// total, so this fits only a run that began on a base without units.
void attendreArret(const RouteImport& route, const QString& texte, const QString& cause, const QString& quand,
                   int enBase)
{
    SCOPED_TRACE(texte.toStdString());
    // Matches "traitement terminé" as well as "Reprise terminée".
    EXPECT_FALSE(texte.contains(QStringLiteral("terminé"))) << "a stopped run is no finished one";
    EXPECT_TRUE(texte.contains(QStringLiteral("arrêté"))) << "it says it stopped";
    EXPECT_TRUE(texte.contains(cause, Qt::CaseInsensitive)) << "and why";
    EXPECT_EQ(ditEcrits(route, texte), enBase) << "it says how many it wrote: as many as the base holds";
    EXPECT_TRUE(texte.contains(quand)) << "what waits, and for what";
    // The first letter is left out so that "Relancez" and "relancez" both match.
    EXPECT_TRUE(texte.contains(QStringLiteral("elancez"))) << "a new run takes the rest";
    // Case counts here: "Err" and "Erreur" are refused, a lower-case "erreur" in a French sentence
    // is not.
    EXPECT_FALSE(texte.contains(QStringLiteral("Err"))) << "the base's own words stay in the log";
}

class ImportsArretes : public ::testing::Test {
protected:
    void SetUp() override
    {
        state().reset();
        state().Utilisateur = QStringLiteral("Anne");
        state().Chemin = test::freshFolder(QStringLiteral("data"));
        state().setField(fields::Principale::Caption, QStringLiteral("Orvelle"));
    }
    void TearDown() override { state().reset(); }
};

}

TEST_F(ImportsArretes, AServerLostInTheMiddleStopsEveryRouteAndTheNextRunTakesTheRest)
{
    ORV_REQUIRE_MYSQL();
    for (const RouteImport& route : routes()) {
        SCOPED_TRACE(route.nom);
        test::PooledMySqlBase base;
        // A second connection, straight to the server: the rows can still be counted while the
        // relay is cut.
        Database direct = base.open();
        ASSERT_FALSE(direct.isNull()) << base.error().toStdString();
        const QString dossier = test::freshFolder(QStringLiteral("source"));
        route.preparer(dossier, route.unites);
        test::RelaisTcp relais(test::mysqlTarget(base.name()).port);
        ASSERT_TRUE(relais.ok());
        MySqlTarget t = test::mysqlTarget(base.name());
        t.port = relais.port();
        Database viaRelais = Database::mysql(t);
        ASSERT_TRUE(viaRelais.open());
        const QString texte = route.lancer(viaRelais, dossier, [&](int k) {
            if (k == route.coupe)
                relais.couper();
        });
        // Only an upper bound is set, as rows can be written by lots: a cut at row 700 need not
        // leave 699 in the base.
        const int ecrits = route.enBase(direct);
        EXPECT_LT(ecrits, route.unites);
        // The port expected is the relay's, the one the program connected to, not the server's
        // own.
        attendreArret(route, texte, QStringLiteral("la base MySQL « %1 » sur 127.0.0.1:%2 ne répond plus").arg(base.name()).arg(relais.port()),
                      QStringLiteral("quand la base répondra"), ecrits);
        viaRelais.close();

        // The server answers again: the same source, to its end.
        relais.retablir();
        ASSERT_TRUE(viaRelais.open());
        const QString suite = route.lancer(viaRelais, dossier, [](int) {});
        EXPECT_TRUE(suite.contains(route.fin)) << suite.toStdString();
        // The total covers both runs: what the stopped one left plus what this one added.
        EXPECT_EQ(route.enBase(direct), route.unites);
        EXPECT_EQ(route.doubles(direct), 0);
    }
}

TEST_F(ImportsArretes, AFullDiskStopsEveryRouteAndOnceThereIsRoomTheNextRunsTakeTheRest)
{
    for (const RouteImport& route : routes()) {
        SCOPED_TRACE(route.nom);
        const QString disque = test::freshFolder(QStringLiteral("disque"));
        test::DisquePlein plein(disque, 8 * 1024 * 1024);
        if (!plein.monte())
            GTEST_SKIP() << "no small disk to fill (mounting a tmpfs needs root)";
        // Opened before the disk is filled, since its file lies there; the source goes to another
        // folder, so that only the base meets the full disk.
        Database db = Database::sqlite({disque + QStringLiteral("/Lumacontact.dat"), false, true});
        ASSERT_TRUE(db.open());
        const QString dossier = test::freshFolder(QStringLiteral("source"));
        route.preparer(dossier, route.unites);
        plein.remplir();
        const QString cause = QStringLiteral("le disque de la base est plein (%1)").arg(QDir::toNativeSeparators(disque));
        const QString quand = QStringLiteral("quand de la place aura été libérée");

        const QString texte = route.lancer(db, dossier, [](int) {});
        EXPECT_EQ(route.enBase(db), 0);
        attendreArret(route, texte, cause, quand, 0);

        // Some room: the run takes what it can, and says so.
        QFile remplissage(disque + QStringLiteral("/remplissage"));
        // Frees 384 KiB by shortening the file that takes up the space.
        ASSERT_TRUE(remplissage.resize(remplissage.size() - 384 * 1024));
        const QString partiel = route.lancer(db, dossier, [](int) {});
        // Whether that room is enough depends on the route, so both ends are accepted. The run
        // before wrote 0, so this total is also the number this run must announce.
        const int ecrits = route.enBase(db);
        if (ecrits < route.unites)
            attendreArret(route, partiel, cause, quand, ecrits);
        else
            EXPECT_TRUE(partiel.contains(route.fin)) << partiel.toStdString();

        // Room enough: the rest, nothing twice.
        ASSERT_TRUE(remplissage.remove());
        // Must reach its end even if the run before already took everything; it then has nothing
        // to add.
        const QString suite = route.lancer(db, dossier, [](int) {});
        EXPECT_TRUE(suite.contains(route.fin)) << suite.toStdString();
        EXPECT_EQ(route.enBase(db), route.unites);
        EXPECT_EQ(route.doubles(db), 0);
        EXPECT_EQ(db.scalar(QStringLiteral("pragma integrity_check")).toString(), u"ok");
        db.close();
    }
}
