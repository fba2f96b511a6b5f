// An import killed in its middle (kill -9, a session that closes), then started again by the
// user to its end: every row is in the base once, with its event once, and the previous
// version's candidates are each taken over once. The run is a child process of this program
// that kills itself at the row asked; the base is an embedded file both share.
#include "BasePrecedenteMemoire.h"
#include "DbTestSupport.h"
#include "EnfantTue.h"
#include "FichierSocietesTest.h"
#include "TestEnv.h"

#include "database/Database.h"
#include "database/Schema.h"
#include "import/Colonnes.h"
#include "import/Execution.h"
#include "import/LignesCandidats.h"
#include "import/RepriseBase.h"
#include "import/RepriseCandidats.h"
#include "import/RepriseVersion.h"
#include "shared/MessageBox.h"

#include <QDir>
#include <QFile>
#include <csignal>
#include <gtest/gtest.h>
#include <unistd.h>

#include "QtPrint.h"

using namespace orv;
using namespace orv::import;

namespace {

constexpr int kLignes = 60;

// A company file of `lignes` rows, each with its contact and an event of its own.
QString fichierSocietes(const QString& dossier, int lignes = kLignes)
{
    const QString chemin = dossier + QStringLiteral("/societes.csv");
    QFile f(chemin);
    f.open(QIODevice::WriteOnly);
    f.write(test::texteSocietes(lignes));
    return chemin;
}

// The row hook of both runs: the child ends itself, unannounced, as the row asked begins.
std::function<bool()> tuerALaLigne(int ligne)
{
    auto n = std::make_shared<int>(0);
    return [n, ligne] {
        if (++*n == ligne)
            ::kill(::getpid(), SIGKILL);
        return false;
    };
}

// The company file's rows are written by lots, its window asked only between them: the kill
// comes as the row begins, inside its lot's open transaction.
std::function<void()> tuerALaLigneDuLot(int ligne)
{
    const std::function<bool()> tuer = tuerALaLigne(ligne);
    return [tuer] { tuer(); };
}

void importerSocietes(Database& db, const QString& fichier, int tuerA)
{
    DefinitionImport d;
    d.fic = fichier;
    d.separateur = QStringLiteral(";");
    d.enteteCols = QStringLiteral("Oui");
    d.nbCols = int(test::kTitresSocietes.size()) - 1;
    test::mapperSocietes(d);
    BlocsLignesImport blocs;
    SuiviImport suivi;
    if (tuerA > 0)
        suivi.ligne = tuerALaLigneDuLot(tuerA);
    MessageRecorder boites;
    IntegrerImport(d, db, blocs, suivi);
}


void reprendreCandidats(Database& db, const QString& dossier, int tuerA)
{
    test::BasePrecedenteMemoire b = test::baseDeSoudeurs(kLignes);
    OptionsRepriseCandidats o;
    o.dossierPrecedent = dossier + QStringLiteral("/OrvelleV4");
    o.chemin = dossier + QStringLiteral("/donnees");
    QDir().mkpath(o.chemin + QStringLiteral("/PJ"));
    o.statuts = statutsPrecedentsParDefaut();
    SuiviReprise suivi;
    if (tuerA > 0)
        suivi.interrompu = tuerALaLigne(tuerA);
    ReprendreCandidats(db, b, o, suivi);
}

// Each of the file's `lignes` rows once in the base: its company, its contact, its event.
void attendreChaqueLigneUneFois(Database& db, int lignes)
{
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from Societes")).toInt(), lignes);
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from Contacts")).toInt(), lignes);
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from Evenements where Detail like 'Premier rendez-vous*'")).toInt(), lignes);
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from (select NumSoc from Evenements where Detail like "
                                       "'Premier rendez-vous*' group by NumSoc having count(*) > 1) t"))
                  .toInt(),
              0);
}

int lancer(const QString& quoi, const QString& base, int tuerA)
{
    return test::lancerEnfant(QStringLiteral("ImportEnfant.Run"), {{QStringLiteral("ORV_IMPORT_ENFANT"), quoi},
                                                                  {QStringLiteral("ORV_IMPORT_ENFANT_BASE"), base},
                                                                  {QStringLiteral("ORV_IMPORT_ENFANT_TUER"), QString::number(tuerA)}});
}

// A fresh base with the schema, in a folder of its own.
QString nouvelleBase()
{
    const QString chemin = test::freshFolder(QStringLiteral("tue")) + QStringLiteral("/Lumacontact.dat");
    Database db = test::baseFichier(chemin);
    EXPECT_TRUE(createSchema(db));
    db.close();
    return chemin;
}

}

// The child of the tests below: one run, killed at the row ORV_IMPORT_ENFANT_TUER (0: to its end).
TEST(ImportEnfant, Run)
{
    const QString base = qEnvironmentVariable("ORV_IMPORT_ENFANT_BASE");
    if (base.isEmpty())
        GTEST_SKIP() << "started by the kill tests of the imports only";
    // A server's base by its name, beside the file's folder.
    const QString serveur = qEnvironmentVariable("ORV_IMPORT_ENFANT_SERVEUR");
    Database db = serveur.isEmpty() ? test::baseFichier(base) : Database::mysql(test::mysqlTarget(serveur));
    if (!serveur.isEmpty())
        db.open();
    ASSERT_TRUE(db.isOpen());
    const QString dossier = QFileInfo(base).absolutePath();
    const int tuerA = qEnvironmentVariableIntValue("ORV_IMPORT_ENFANT_TUER");
    const int lignes = qEnvironmentVariableIsSet("ORV_IMPORT_ENFANT_LIGNES") ? qEnvironmentVariableIntValue("ORV_IMPORT_ENFANT_LIGNES")
                                                                               : kLignes;
    if (qEnvironmentVariable("ORV_IMPORT_ENFANT") == u"societes")
        importerSocietes(db, fichierSocietes(dossier, lignes), tuerA);
    else
        reprendreCandidats(db, dossier, tuerA);
}

// Before: the rows written before the kill had their event written again by the second run
// (725 to 1,050 events for 600 rows in 24 kills out of 24).
TEST(ImportsTues, ACompanyFileKilledThenImportedAgainHasEachRowAndItsEventOnce)
{
    for (const int tuerA : {1, kLignes / 3, 2 * kLignes / 3}) {
        SCOPED_TRACE(tuerA);
        const QString base = nouvelleBase();
        ASSERT_EQ(lancer(QStringLiteral("societes"), base, tuerA), -1);
        ASSERT_EQ(lancer(QStringLiteral("societes"), base, 0), 0);
        Database db = test::baseFichier(base);
        EXPECT_EQ(db.scalar(QStringLiteral("pragma integrity_check")).toString(), u"ok");
        attendreChaqueLigneUneFois(db, kLignes);
    }
}

// On a server a lot is written on lanes, a run of its rows on each, while the next lot is
// walked: a kill there finds some of a lot's runs committed and the others not, and the next
// run takes the rest, each row once with its contact and its event.
TEST(ImportsTues, ACompanyFileKilledOnAServerWhileALotIsOnItsLanesThenImportedAgainHasEachRowOnce)
{
    if (!test::mysqlAvailable())
        GTEST_SKIP() << "no test MySQL server";
    constexpr int kLignesServeur = 3000;
    // In the walk of the second lot (the first on its lanes), of a later one, near the end.
    for (const int tuerA : {520, 1800, 2950}) {
        SCOPED_TRACE(tuerA);
        test::PooledMySqlBase base;
        Database db = base.open();
        ASSERT_TRUE(db.isOpen()) << base.error().toStdString();
        const QString dossier = test::freshFolder(QStringLiteral("tue-serveur"));
        const auto lancerServeur = [&](int tuer) {
            return test::lancerEnfant(QStringLiteral("ImportEnfant.Run"),
                                      {{QStringLiteral("ORV_IMPORT_ENFANT"), QStringLiteral("societes")},
                                       {QStringLiteral("ORV_IMPORT_ENFANT_BASE"), dossier + QStringLiteral("/base")},
                                       {QStringLiteral("ORV_IMPORT_ENFANT_SERVEUR"), base.name()},
                                       {QStringLiteral("ORV_IMPORT_ENFANT_LIGNES"), QString::number(kLignesServeur)},
                                       {QStringLiteral("ORV_IMPORT_ENFANT_TUER"), QString::number(tuer)}});
        };
        ASSERT_EQ(lancerServeur(tuerA), -1);
        const int avant = db.scalar(QStringLiteral("select count(*) from Contacts")).toInt();
        // Whole rows: as many companies and events as contacts, each contact with its company.
        EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from Societes")).toInt(), avant);
        EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from Contacts c join Societes s on s.Num = c.NumSoc")).toInt(), avant);
        EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from Evenements where Detail like 'Premier rendez-vous*'")).toInt(), avant);
        ASSERT_EQ(lancerServeur(0), 0);
        attendreChaqueLigneUneFois(db, kLignesServeur);
    }
}

// Before: every candidate taken before the kill was written again by the second run, both
// copies marked "Doublons" (24 kills out of 24).
TEST(ImportsTues, ATakeoverKilledThenStartedAgainTakesEachCandidateOnceWithItsWords)
{
    for (const int tuerA : {2, kLignes / 2, kLignes}) {
        SCOPED_TRACE(tuerA);
        const QString base = nouvelleBase();
        ASSERT_EQ(lancer(QStringLiteral("candidats"), base, tuerA), -1);
        ASSERT_EQ(lancer(QStringLiteral("candidats"), base, 0), 0);
        Database db = test::baseFichier(base);
        EXPECT_EQ(db.scalar(QStringLiteral("pragma integrity_check")).toString(), u"ok");
        EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from CV")).toInt(), kLignes);
        EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from CV where StatutCV = 'Doublons'")).toInt(), 0);
        EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from Societes where Categorie = 'CANDIDATS'")).toInt(), kLignes);
        // Every candidate is found by the words of its CV.
        const QStringList indexes =
            db.scalar(QStringLiteral("select NumCV from Lexique where Mot = 'SOUDURE'")).toString().split(u' ', Qt::SkipEmptyParts);
        EXPECT_EQ(indexes.size(), kLignes);
    }
}
