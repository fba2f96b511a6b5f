// The basket (captions, the file kept between runs, the list condition) and the set-aside
// CV files: forced into a candidate, kept with it before being deleted, or deleted.
#include "DbTestSupport.h"
#include "TestEnv.h"

#include "candidates/intake/AssistImport.h"
#include "candidates/intake/FichiersNonIntegres.h"
#include "candidates/list/ListeCV.h"
#include "candidates/list/PanierCV.h"
#include "platform/Paths.h"
#include "shared/Files.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"

#include <QDir>
#include <QFile>

using namespace orv;

// Fills baskets in memory and through their file, then pushes set-aside CV files through
// forcerCreation() and supprimerFichiersKO(). The basket tests need no database, but clear the
// file at PanierCV::chemin() first, since it outlives the object that wrote it. The others share
// the FichiersKO fixture, where fichier() writes a file and adds its node in one step, so that
// disk, tree and SQLite base can be checked against one another. The state() and assistImport()
// objects outlive a test, so the fixture resets both before and after.
TEST(Panier, CaptionsAndTheListCondition)
{
    QFile::remove(PanierCV::chemin());
    PanierCV p;
    p.ajouterCandidat(QString(), QStringLiteral("12"), QStringLiteral("Jean"), QStringLiteral("DUPONT"));
    EXPECT_EQ(p.LibPanier, QStringLiteral("Jean DUPONT\r\n"));
    EXPECT_TRUE(p.visible);
    // A selection of blanks counts as empty, so the card's candidate 12 goes in a second time: the
    // basket keeps the duplicate and the caption repeats the name.
    p.ajouterCandidat(QStringLiteral("  "), QStringLiteral("12"), QStringLiteral("Jean"), QStringLiteral("DUPONT"));
    EXPECT_EQ(p.LibPanier, QStringLiteral("Jean DUPONT\r\nJean DUPONT\r\n"));
    // A real selection wins over the card: 7 and 30 are added, not a third 12. With four entries
    // the caption turns from names to a count.
    p.ajouterCandidat(QStringLiteral("7 30 "), QStringLiteral("12"), QString(), QString());
    EXPECT_EQ(p.Panier, QStringLiteral(" 12 12 7 30"));
    EXPECT_EQ(p.LibPanier, QStringLiteral("4 Candidats"));
    // Each candidate once in the list.
    EXPECT_EQ(p.filtre(), QStringLiteral(" where Num in (12,7,30)"));
    // No candidate on the card and no selection: nothing is added.
    p.ajouterCandidat(QString(), QString(), QString(), QString());
    EXPECT_EQ(p.nombre(), 4);

    MemoryTreeNodes arbre;
    arbre.add(QString(), QStringLiteral("Placé"), QStringLiteral("Placé"));
    arbre.add(QStringLiteral("Placé"), QStringLiteral("s5"), QStringLiteral("A"));
    arbre.add(QStringLiteral("Placé"), QStringLiteral("s6"), QStringLiteral("B"));
    arbre.add(QString(), QStringLiteral("Vivier"), QStringLiteral("Vivier"));
    // This key starts with s like a candidate's but has no number after it, so it must give
    // nothing: the basket below gets 5 and 6 alone.
    arbre.add(QStringLiteral("Vivier"), QStringLiteral("sVivier"), QStringLiteral(" 400 Contacts"));
    PanierCV q;
    QString filtre;
    q.ajouterListe(arbre, filtre, QString(), QString());
    EXPECT_EQ(q.Panier, QStringLiteral(" 5 6"));
    EXPECT_EQ(filtre, QStringLiteral(" where Num in (5,6)"));
}

TEST(Panier, KeptBetweenRunsAndEmptied)
{
    QFile::remove(PanierCV::chemin());
    {
        PanierCV p;
        p.charger();
        EXPECT_FALSE(p.visible);
        p.Panier = QStringLiteral(" 3 4 5");
        ASSERT_TRUE(p.sauver());
    }
    PanierCV p;
    p.charger();
    EXPECT_TRUE(p.visible);
    EXPECT_EQ(p.LibPanier, QStringLiteral("3 candidats"));
    EXPECT_EQ(p.filtre(), QStringLiteral(" where Num in (3,4,5)"));
    // Emptying also deletes the file, else the next run would load the old numbers again.
    p.vider();
    EXPECT_FALSE(QFile::exists(PanierCV::chemin()));
    // A basket file holding something else than numbers never reaches the condition.
    ASSERT_TRUE(EcrireFichier(PanierCV::chemin(), QStringLiteral(" 3 4) or (1=1"), 0));
    PanierCV r;
    r.charger();
    // Cut at the blanks, the file reads 3, 4), or, (1=1. Just the 3 is wholly a number; 4) is
    // dropped, not trimmed to 4.
    EXPECT_EQ(r.filtre(), QStringLiteral(" where Num in (3)"));
    r.vider();
}

namespace {

class FichiersKO : public ::testing::Test {
protected:
    void SetUp() override
    {
        state().reset();
        state().Chemin = test::freshFolder(QStringLiteral("data"));
        QDir().mkpath(state().Chemin + QStringLiteral("/PJ"));
        SqliteTarget t;
        t.path = state().Chemin + QStringLiteral("/Lumacontact.dat");
        t.createIfMissing = true;
        db = Database::sqlite(t);
        ASSERT_TRUE(db.open());
        assistImport().reset();
        assistImport().setDatabase(db);
        // Unlike Chemin, the private temp folder is not made anew for a test, so what an earlier
        // one left in these two is removed here.
        for (const char* d : {"Illisibles", "ErreurInt"})
            QDir(platform::privateTempFolder() + QLatin1Char('/') + QLatin1String(d)).removeRecursively();
        QDir().mkpath(dossier);
        arbre.add(QString(), QStringLiteral("CVKO"), QStringLiteral("Non intégrés"));
    }
    void TearDown() override
    {
        assistImport().setDatabase(Database());
        assistImport().reset();
        db.close();
        state().reset();
    }
    QString fichier(const QString& nom, const QString& texte)
    {
        const QString chemin = dossier + QLatin1Char('/') + nom;
        EXPECT_TRUE(EcrireFichier(chemin, texte, 0));
        // The key comes from the node count: with the CVKO root alone it is 1, so the first file
        // is ko1 and the next ko2. Tests must add their files before a node is deleted, since a
        // lower count could give a key already in use.
        arbre.add(QStringLiteral("CVKO"), QStringLiteral("ko%1").arg(arbre.count()), nom);
        return chemin;
    }

    Database db;
    MemoryTreeNodes arbre;
    const QString dossier = platform::privateTempFolder() + QStringLiteral("/Illisibles");
    const QString cv = QStringLiteral(
        "Jean DUPONT\r\n12 rue des Lilas\r\n69003 Lyon\r\njean.dupont@exemple.fr\r\n06 11 22 33 44\r\n\r\n"
        "Comptable\r\n\r\nEXPERIENCE PROFESSIONNELLE\r\n2015 - 2020 : Comptable, Cabinet Durand, Lyon\r\n"
        "FORMATION\r\n2014 : DCG, Université Lyon 3\r\nCOMPETENCES\r\nComptabilité générale, paie, bilans\r\n");
};

}

TEST_F(FichiersKO, AForcedFileIsDeletedOnlyOnceKeptWithTheCandidate)
{
    const QString chemin = fichier(QStringLiteral("(NCV)cv.txt"), cv);
    qint64 affiche = 0;
    QString nomAffiche;
    MessageRecorder ok(ReponseOk);
    // The file name is read inside the callback, not after the call, because the order is under
    // test: the row must already hold it when the number is announced.
    const ResultatForcer r = forcerCreation(chemin, QStringLiteral("ko1"), arbre, [&](qint64 n) {
        affiche = n;
        nomAffiche = db.scalar(QStringLiteral("select NomFichier from CV where Num = ?"), {n}).toString();
    });
    ASSERT_GT(r.num, 0) << r.message.toStdString();
    EXPECT_EQ(affiche, r.num);
    // The candidate names its file, as one an intake made does, before the card shows it.
    EXPECT_EQ(nomAffiche, QStringLiteral("(NCV)cv.txt"));
    EXPECT_TRUE(r.ok);
    ASSERT_FALSE(ok.shown.isEmpty());
    EXPECT_EQ(ok.shown.last().texte, r.message);
    const qint64 soc = db.scalar(QStringLiteral("select NumSoc from CV where Num = ?"), {r.num}).toLongLong();
    EXPECT_TRUE(QFile::exists(state().Chemin + QStringLiteral("/PJ/S%1/(NCV)cv.txt").arg(soc)));
    EXPECT_FALSE(QFile::exists(chemin));
    EXPECT_FALSE(arbre.contains(QStringLiteral("ko1")));
}

TEST_F(FichiersKO, AFileThatCannotBeKeptStaysWithItsNode)
{
    const QString chemin = fichier(QStringLiteral("(ILL)cv.txt"), cv);
    // The candidate's folder cannot be made: a file stands in the way.
    const qint64 prochainSoc = db.scalar(QStringLiteral("select count(*) from Societes")).toLongLong() + 1;
    // The count plus one is the next company number as long as the fresh base has no gaps. With a
    // wrong guess the folder could be made and r.ok would come back true.
    ASSERT_TRUE(EcrireFichier(state().Chemin + QStringLiteral("/PJ/S%1").arg(prochainSoc), QStringLiteral("x"), 0));
    MessageRecorder ok(ReponseOk);
    const ResultatForcer r = forcerCreation(chemin, QStringLiteral("ko1"), arbre, {});
    // Creating and keeping are separate results: the candidate exists (num above 0) though ok is
    // false, and the source file must survive.
    ASSERT_GT(r.num, 0) << r.message.toStdString();
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(QFile::exists(chemin));
    EXPECT_TRUE(arbre.contains(QStringLiteral("ko1")));
}

TEST_F(FichiersKO, DeletingOneFileOrARootsFolder)
{
    const QString a = fichier(QStringLiteral("(DBL)a.doc"), QStringLiteral("a"));
    fichier(QStringLiteral("(DBL)b.doc"), QStringLiteral("b"));
    const QString erreur = platform::privateTempFolder() + QStringLiteral("/ErreurInt");
    QDir().mkpath(erreur);
    ASSERT_TRUE(EcrireFichier(erreur + QStringLiteral("/c.doc"), QStringLiteral("c"), 0));
    bool libere = false;
    EXPECT_TRUE(supprimerFichiersKO(a, QStringLiteral("ko1"), arbre, [&] { libere = true; }));
    EXPECT_TRUE(libere);
    EXPECT_FALSE(QFile::exists(a));
    EXPECT_FALSE(arbre.contains(QStringLiteral("ko1")));
    // The word Tous in place of a path, with a root's key, removes that root's folder and node.
    // The second file goes with it, while the neighbouring ErreurInt folder must stay.
    EXPECT_TRUE(supprimerFichiersKO(QStringLiteral("Tous"), QStringLiteral("CVKO"), arbre, {}));
    EXPECT_FALSE(QDir(dossier).exists());
    EXPECT_FALSE(arbre.contains(QStringLiteral("CVKO")));
    EXPECT_TRUE(QFile::exists(erreur + QStringLiteral("/c.doc")));
}
