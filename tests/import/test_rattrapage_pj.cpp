// The re-link of attached files to the candidate they belong to, on both engines: the folder
// pass (fast and complete), its guards (only file, three owners, short names, own CV, a failed
// copy) and its activity log lines, and the pass over documents kept in the base.
#include "DbTestSupport.h"
#include "TestEnv.h"

#include "import/RattrapagePJ.h"
#include "shared/Footer.h"
#include "shared/Logs.h"
#include "shared/ProgramState.h"

#include <QDir>
#include <QFile>

using namespace orv;
using namespace orv::import;

namespace {

// Builds candidates in the base and files on disk, runs a re-link pass, then compares folders,
// counters and log. A candidate is a company row plus a CV row; the company's Num names the
// folder, and the CV's NomFichier is what a stray file's name is compared with.
class RattrapagePJBase : public test::EngineTest {
protected:
    void SetUp() override
    {
        test::EngineTest::SetUp();
        if (GetParam() == Engine::MySQL && !test::mysqlAvailable())
            GTEST_SKIP() << "no test MariaDB server";
        // The activity log and the PJ folders are checked by their whole content, so each test
        // starts with an empty data folder.
        state().Chemin = test::freshFolder(QStringLiteral("data"));
        // The log lines begin with this name, as in "Anne : Recopie PJ".
        state().Utilisateur = QStringLiteral("Anne");
        QDir().mkpath(state().Chemin + QStringLiteral("/PJ"));
    }
    // Returns the company's Num, not the CV's: it is the key for dossierPJ() and for
    // Documents.NumSoc. nomFichier decides which files belong to this candidate.
    qint64 candidatPJ(const QString& nom, const QString& prenom, const QString& nomFichier)
    {
        EXPECT_TRUE(db.execute(QStringLiteral("insert into Societes (RaisonSociale, Categorie, NomContact) "
                                              "values (?, 'CANDIDATS', ?)"),
                               {QStringLiteral("PARTICULIER ") + prenom + QLatin1Char(' ') + nom,
                                prenom + QLatin1Char(' ') + nom}));
        // Must be read before the CV insert, which would replace the last id with its own.
        const qint64 soc = db.lastInsertId();
        EXPECT_TRUE(db.execute(QStringLiteral("insert into CV (NumSoc, Nom, Prenom, NomFichier) values (?, ?, ?, ?)"),
                               {soc, nom, prenom, nomFichier}));
        return soc;
    }
    // Company 12 keeps its files in PJ/S12.
    QString dossierPJ(qint64 soc) const { return state().Chemin + QStringLiteral("/PJ/S") + QString::number(soc); }
    // The helper returns void, so ASSERT is allowed here, but it only leaves the helper: the
    // calling test goes on.
    void fichierPJ(qint64 soc, const QString& nom, const QByteArray& contenu = "contenu")
    {
        QDir().mkpath(dossierPJ(soc));
        QFile f(dossierPJ(soc) + QLatin1Char('/') + nom);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenu);
    }
    // A folder that does not exist gives an empty list, so isEmpty() also holds for a candidate
    // whose folder was never made. Sorting by name keeps the list comparisons independent of the
    // file system's order.
    QStringList fichiers(qint64 soc) const
    {
        return QDir(dossierPJ(soc)).entryList(QDir::Files, QDir::Name);
    }
    QString journal() const { return QString::fromLatin1(test::readAll(activityLogPath())); }
};

}

TEST_P(RattrapagePJBase, FilesGoBackToTheCandidateWhoseCvTheyAre)
{
    const qint64 durand = candidatPJ(QStringLiteral("Durand"), QStringLiteral("Luc"), QStringLiteral("durand_luc_cv_2024.pdf"));
    const qint64 dupont = candidatPJ(QStringLiteral("Dupont"), QStringLiteral("Jean"), QStringLiteral("dupont_jean_cv.pdf"));
    // Another candidate whose CV bears Durand's file name: the file is Durand's too and stays.
    const qint64 martin = candidatPJ(QStringLiteral("Martin"), QStringLiteral("Max"), QStringLiteral("durand_luc_cv_2024.pdf"));
    // In Durand's folder: Dupont's CV, Durand's own CV, a short name and a letter nobody claims.
    fichierPJ(durand, QStringLiteral("dupont_jean_cv.pdf"), "de Dupont");
    fichierPJ(durand, QStringLiteral("durand_luc_cv_2024.pdf"));
    fichierPJ(durand, QStringLiteral("dupont.pdf"));
    fichierPJ(durand, QStringLiteral("lettre_motivation.doc"));

    // false asks for the fast pass, true for the complete one.
    const BilanRattrapagePJ b = rattraperDossiersCandidats(db, false);
    // A file that changes folder counts twice: once as copied to its owner, once as removed from
    // where it was.
    EXPECT_EQ(b.deplaces, 1);
    EXPECT_EQ(b.supprimes, 1);
    EXPECT_EQ(fichiers(durand),
              (QStringList{QStringLiteral("dupont.pdf"), QStringLiteral("durand_luc_cv_2024.pdf"),
                           QStringLiteral("lettre_motivation.doc")}));
    EXPECT_EQ(fichiers(dupont), QStringList{QStringLiteral("dupont_jean_cv.pdf")});
    EXPECT_TRUE(fichiers(martin).isEmpty());
    EXPECT_EQ(test::readAll(dossierPJ(dupont) + QStringLiteral("/dupont_jean_cv.pdf")), QByteArray("de Dupont"));
    const QString j = journal();
    // The copy line names the receiver, surname first; the removal line names the holder of the
    // folder, first name first.
    EXPECT_TRUE(j.contains(QStringLiteral("Anne : Recopie PJ dupont_jean_cv.pdf(vers Dupont Jean)"))) << j.toStdString();
    EXPECT_TRUE(j.contains(QStringLiteral("Anne : Suppression PJ dupont_jean_cv.pdf(Luc Durand)"))) << j.toStdString();

    // A second pass finds nothing more to do.
    const BilanRattrapagePJ deux = rattraperDossiersCandidats(db, false);
    EXPECT_EQ(deux.deplaces + deux.supprimes + deux.echecs, 0);
}

TEST_P(RattrapagePJBase, AFoldersOnlyFileIsCopiedByTheCompletePassButNeverRemoved)
{
    // Durand's CV has another file name, so the one file in his folder is not his own and only the
    // single-file guard can keep it there.
    const qint64 durand = candidatPJ(QStringLiteral("Durand"), QStringLiteral("Luc"), QStringLiteral("autre.pdf"));
    const qint64 dupont = candidatPJ(QStringLiteral("Dupont"), QStringLiteral("Jean"), QStringLiteral("dupont_jean_cv.pdf"));
    fichierPJ(durand, QStringLiteral("dupont_jean_cv.pdf"));

    rattraperDossiersCandidats(db, false);
    // The fast pass leaves a folder with a single file alone.
    EXPECT_TRUE(fichiers(dupont).isEmpty());

    const BilanRattrapagePJ b = rattraperDossiersCandidats(db, true);
    // deplaces counts copies, even when the original stays: here 1 copied and 0 removed, and the
    // file ends up in both folders.
    EXPECT_EQ(b.deplaces, 1);
    EXPECT_EQ(b.supprimes, 0);
    EXPECT_EQ(fichiers(dupont), QStringList{QStringLiteral("dupont_jean_cv.pdf")});
    EXPECT_EQ(fichiers(durand), QStringList{QStringLiteral("dupont_jean_cv.pdf")});
}

TEST_P(RattrapagePJBase, OwnersAreCountedOnTheFirst35Characters)
{
    const qint64 durand = candidatPJ(QStringLiteral("Durand"), QStringLiteral("Luc"), QStringLiteral("x.pdf"));
    // Three candidates whose CV file names begin with the same 35 characters: nobody's for sure.
    const QString long35 = QStringLiteral("curriculum_vitae_ingenieur_projet_2");
    for (int i = 0; i < 3; ++i)
        candidatPJ(QStringLiteral("Nom%1").arg(i), QStringLiteral("P"), long35 + QStringLiteral("02%1.pdf").arg(i));
    // Two candidates named by a pattern with "_" and "%": the wildcards of SQL are plain text here.
    const qint64 deux1 = candidatPJ(QStringLiteral("Roux"), QStringLiteral("A"), QStringLiteral("roux%_cv_final.pdf"));
    const qint64 deux2 = candidatPJ(QStringLiteral("Roux"), QStringLiteral("B"), QStringLiteral("roux%_cv_final.pdf.bak"));
    // The trap for the wildcards: in a LIKE pattern, "roux%_cv_final.pdf" would also match
    // rouxab_cv_final.pdf. That would make three owners instead of two, and the file would stay
    // with Durand.
    candidatPJ(QStringLiteral("Rouxel"), QStringLiteral("C"), QStringLiteral("rouxab_cv_final.pdf"));
    fichierPJ(durand, long35 + QStringLiteral("999.pdf"));
    fichierPJ(durand, QStringLiteral("roux%_cv_final.pdf"));

    rattraperDossiersCandidats(db, false);
    // Three possible owners are too many to choose from, so the file stays where it was.
    EXPECT_EQ(fichiers(durand), QStringList{long35 + QStringLiteral("999.pdf")});
    // Of two possible owners the last one takes the file.
    EXPECT_TRUE(fichiers(deux1).isEmpty());
    EXPECT_EQ(fichiers(deux2), QStringList{QStringLiteral("roux%_cv_final.pdf")});
}

TEST_P(RattrapagePJBase, AFileAlreadyWithItsOwnerIsOnlyRemovedAndAFailedCopyKeepsIt)
{
    const qint64 durand = candidatPJ(QStringLiteral("Durand"), QStringLiteral("Luc"), QStringLiteral("x.pdf"));
    const qint64 dupont = candidatPJ(QStringLiteral("Dupont"), QStringLiteral("Jean"), QStringLiteral("dupont_jean_cv.pdf"));
    const qint64 bernard = candidatPJ(QStringLiteral("Bernard"), QStringLiteral("Eve"), QStringLiteral("bernard_eve_cv.pdf"));
    fichierPJ(dupont, QStringLiteral("dupont_jean_cv.pdf"), "original");
    // Same name but another content than Dupont's copy, which shows below whether his file was
    // overwritten.
    fichierPJ(durand, QStringLiteral("dupont_jean_cv.pdf"), "copie egaree");
    fichierPJ(durand, QStringLiteral("bernard_eve_cv.pdf"));
    // Bernard's folder cannot be made: a file stands in its place.
    QFile bouchon(dossierPJ(bernard));
    ASSERT_TRUE(bouchon.open(QIODevice::WriteOnly));
    bouchon.close();

    const BilanRattrapagePJ b = rattraperDossiersCandidats(db, false);
    // Nothing is copied: Dupont already has a file of that name, and Bernard's copy fails.
    EXPECT_EQ(b.deplaces, 0);
    // The stray copy of Dupont's file, removed because its owner has one.
    EXPECT_EQ(b.supprimes, 1);
    EXPECT_EQ(b.echecs, 1);
    EXPECT_EQ(test::readAll(dossierPJ(dupont) + QStringLiteral("/dupont_jean_cv.pdf")), QByteArray("original"));
    // The original is removed only once its owner has the file, so a failed copy costs nothing but
    // a count in echecs.
    EXPECT_EQ(fichiers(durand), QStringList{QStringLiteral("bernard_eve_cv.pdf")});
}

TEST_P(RattrapagePJBase, DocumentsInTheBaseMoveToTheirOwner)
{
    const qint64 durand = candidatPJ(QStringLiteral("Durand"), QStringLiteral("Luc"), QStringLiteral("durand_luc_cv.pdf"));
    const qint64 dupont = candidatPJ(QStringLiteral("Dupont"), QStringLiteral("Jean"), QStringLiteral("dupont_jean_cv.pdf"));
    const qint64 bernard = candidatPJ(QStringLiteral("Bernard"), QStringLiteral("Eve"), QStringLiteral("bernard_eve_cv.pdf"));
    // Stores a document for the company and returns its Num, by which the checks find the same row
    // again after the pass.
    auto document = [&](qint64 soc, const QString& nom) {
        EXPECT_TRUE(db.execute(QStringLiteral("insert into Documents (NumSoc, NomDocument, Contenu) values (?, ?, ?)"),
                               {soc, nom, QByteArray("pdf")}));
        return db.lastInsertId();
    };
    const qint64 aDupont = document(durand, QStringLiteral("dupont_jean_cv.pdf"));
    const qint64 propre = document(durand, QStringLiteral("durand_luc_cv.pdf"));
    // Petit's CV bears exactly this file name, so ownership is not in doubt: the document stays
    // with Durand only because "petit.pdf" is too short a name to go by.
    candidatPJ(QStringLiteral("Petit"), QStringLiteral("Lea"), QStringLiteral("petit.pdf"));
    const qint64 court = document(durand, QStringLiteral("petit.pdf"));
    // Bernard has his document already, so the copy held by Durand is deleted and not moved.
    const qint64 dejaChezBernard = document(bernard, QStringLiteral("bernard_eve_cv.pdf"));
    const qint64 copieBernard = document(durand, QStringLiteral("bernard_eve_cv.pdf"));

    const BilanRattrapagePJ b = rattraperDocumentsBase(db);
    EXPECT_EQ(b.deplaces, 1);
    EXPECT_EQ(b.supprimes, 1);
    // Returns the QVariant itself: it is invalid when the row is gone, which a number would hide
    // as 0.
    auto societeDe = [&](qint64 num) {
        return db.scalar(QStringLiteral("select NumSoc from Documents where Num = ?"), {num});
    };
    // A move changes the row's NumSoc and keeps its Num, so the document is still found under the
    // same number.
    EXPECT_EQ(societeDe(aDupont).toLongLong(), dupont);
    EXPECT_EQ(societeDe(propre).toLongLong(), durand);
    EXPECT_EQ(societeDe(court).toLongLong(), durand);
    EXPECT_EQ(societeDe(dejaChezBernard).toLongLong(), bernard);
    EXPECT_FALSE(societeDe(copieBernard).isValid());
}

TEST_P(RattrapagePJBase, ThePassFollowsWhereTheFilesAreKept)
{
    const bool mysql = GetParam() == Engine::MySQL;
    // Without the setting, the engine decides: documents are in the base on MySQL and in folders
    // otherwise.
    EXPECT_EQ(rattrapageDansLaBase(db), mysql);
    state().setSetting(QStringLiteral("ODBCcheminPJ"), QStringLiteral("/srv/pj"));
    // A folder path in the setting sends even MySQL to the folder pass.
    EXPECT_FALSE(rattrapageDansLaBase(db));
    state().setSetting(QStringLiteral("ODBCcheminPJ"), QStringLiteral("(MySQL)"));
    // "(MySQL)" asks for storage in the base, but has an effect on that engine only.
    EXPECT_EQ(rattrapageDansLaBase(db), mysql);
}

TEST_P(RattrapagePJBase, AFailedMoveToTheNextCompanyStopsThePassAndSaysWhy)
{
    candidatPJ(QStringLiteral("Durand"), QStringLiteral("Luc"), QStringLiteral("durand_cv.pdf"));
    // A second candidate is needed: the failure tested is the move from the first company to the
    // next.
    candidatPJ(QStringLiteral("Dupont"), QStringLiteral("Jean"), QStringLiteral("dupont_cv.pdf"));
    // The folder pass (on MySQL only when the files are kept in a folder); the base goes away
    // while the first company is shown.
    state().setSetting(QStringLiteral("ODBCcheminPJ"), state().Chemin + QStringLiteral("/PJ"));
    QStringList pied;
    // Collects each footer text and closes the base on the first one, while the pass is under way.
    // The size test makes the close happen once, as later messages find the list longer.
    FooterHandler precedent = setFooterHandler([&](const QString& t) {
        pied << t;
        if (pied.size() == 1)
            db.close();
    });
    const BilanRattrapagePJ b = RattraperPiecesJointes(db, false);
    // Put back before the checks, since a failed ASSERT leaves the test at once. The handler
    // refers to the local list and must not stay installed after it is gone.
    setFooterHandler(std::move(precedent));
    state().setSetting(QStringLiteral("ODBCcheminPJ"), QString());
    EXPECT_FALSE(b.erreur.isEmpty());
    // ASSERT, because the checks below index both entries. Exactly two texts means that the second
    // company was never shown.
    ASSERT_EQ(pied.size(), 2);
    EXPECT_TRUE(pied[0].startsWith(u"Maintenance : PJ ("));
    EXPECT_EQ(pied[1], b.erreur);  // in place of "Traitement terminé"
}

ORV_BOTH_ENGINES(RattrapagePJBase);
