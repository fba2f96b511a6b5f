// Deleting candidates on a small fixture: soft deletions and purges of one candidate, of a
// selection and of a status group; rows, folders, the deletion log, the word index, and a
// purge that fails midway.
#include "DbTestSupport.h"
#include "TestEnv.h"

#include "candidates/card/SuppressionCV.h"
#include "platform/Paths.h"
#include "shared/Clock.h"
#include "shared/Files.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"

#include <QDir>
#include <QFile>

using namespace orv;
using namespace suppression_cv;

namespace {

class Suppression : public test::EngineTest {
protected:
    void SetUp() override
    {
        test::EngineTest::SetUp();
        // The skip comes before the check of db, so that a machine without the server reports a
        // skipped test and not a failed one.
        if (GetParam() == Engine::MySQL && !test::mysqlAvailable())
            GTEST_SKIP() << "no test MariaDB server";
        ASSERT_FALSE(db.isNull());
        // The reset must come before the assignments below, or it would wipe the folder, user and
        // rights they set.
        state().reset();
        state().Chemin = test::freshFolder(QStringLiteral("data"));
        QDir().mkpath(state().Chemin + QStringLiteral("/PJ"));
        state().Utilisateur = QStringLiteral("Alice");
        // Eighteen rights, all "1", joined by semicolons: the user may do everything unless a test
        // replaces the list.
        state().Droits = QStringList(18, QStringLiteral("1")).join(u';');
        // The log lies in the private temporary folder, not in the fresh data folder. A record
        // left by an earlier test would break the exact comparison of its text and the checks that
        // it does not exist.
        QFile::remove(journal());
    }
    void TearDown() override
    {
        state().reset();
        test::EngineTest::TearDown();
    }
    static QString journal() { return platform::privateTempFolder() + QStringLiteral("/Orv_log_suppression.txt"); }
    // Gives the number of the row just inserted, provided that numbers grow and nothing else
    // writes to the table in between.
    qint64 dernier(const QString& table) { return db.scalar(QStringLiteral("select max(Num) from ") + table).toLongLong(); }
    int compter(const QString& sql, const QVariantList& v = {}) { return db.scalar(sql, v).toInt(); }

    // Both keys are needed later: CV and CVAO rows are found by num, while the company, contacts,
    // events, finance rows and the folder go by soc.
    struct Cand {
        qint64 num;
        qint64 soc;
    };
    // A candidate with its company, a contact, an event, a finance row, a vacancy link, a
    // document folder and an index entry.
    Cand candidat(const QString& nom, const QString& statut)
    {
        // The order of the inserts matters: the contact needs the number of the company, and the
        // CV row needs both.
        EXPECT_TRUE(db.execute(QStringLiteral("insert into Societes (RaisonSociale, Adresse1, CP, Ville, Pays) values (?, '3 rue Neuve', '69003', 'Lyon', 'France')"),
                               {nom + QStringLiteral(" Jean")}));
        const qint64 soc = dernier(QStringLiteral("Societes"));
        EXPECT_TRUE(db.execute(QStringLiteral("insert into Contacts (NumSoc, Nom, Telephone, Mobile, Email, Fonction) values (?, ?, '0478000000', '0611223344', 'j@x.fr', 'Comptable')"),
                               {soc, nom}));
        const qint64 contact = dernier(QStringLiteral("Contacts"));
        EXPECT_TRUE(db.execute(QStringLiteral("insert into CV (NumSoc, NumContact, Nom, Prenom, StatutCV, Fonction) values (?, ?, ?, 'Jean', ?, 'Comptable')"),
                               {soc, contact, nom, statut}));
        const qint64 num = dernier(QStringLiteral("CV"));
        EXPECT_TRUE(db.execute(QStringLiteral("insert into Evenements (NumSoc, DateEvenement, Detail) values (?, ?, 'Appel')"),
                               {soc, QDateTime(QDate(2026, 1, 5), QTime(9, 0))}));
        EXPECT_TRUE(db.execute(QStringLiteral("insert into Finance (NumSoc, Objet) values (?, 'Facture')"), {soc}));
        EXPECT_TRUE(db.execute(QStringLiteral("insert into CVAO (NumCV, NumAO, Categorie) values (?, 1, 'Présentés')"), {num}));
        // Creating the subfolder also creates the candidate's folder, and gives a purge a nested
        // directory to remove besides the file.
        QDir().mkpath(dossier(soc) + QStringLiteral("/sous"));
        QFile f(dossier(soc) + QStringLiteral("/cv.pdf"));
        f.open(QIODevice::WriteOnly);
        f.write("%PDF");
        return {num, soc};
    }
    static QString dossier(qint64 soc) { return state().Chemin + QStringLiteral("/PJ/S") + QString::number(soc); }
    // Counts over six tables in which candidat() puts one row each: 6 means untouched, 0 means
    // fully purged. A soft deletion changes the sum too, as it can remove the CVAO row or add an
    // event.
    int lignesDe(const Cand& c)
    {
        return compter(QStringLiteral("select count(*) from CV where Num = ?"), {c.num})
               + compter(QStringLiteral("select count(*) from Societes where Num = ?"), {c.soc})
               + compter(QStringLiteral("select count(*) from Contacts where NumSoc = ?"), {c.soc})
               + compter(QStringLiteral("select count(*) from Evenements where NumSoc = ?"), {c.soc})
               + compter(QStringLiteral("select count(*) from Finance where NumSoc = ?"), {c.soc})
               + compter(QStringLiteral("select count(*) from CVAO where NumCV = ?"), {c.num});
    }
    QString statut(const Cand& c)
    {
        return db.scalar(QStringLiteral("select StatutCV from CV where Num = ?"), {c.num}).toString();
    }
    // The index keeps, for each word, one text of candidate numbers set between spaces, such as "
    // 12 15 ".
    QString lexique()
    {
        return db.scalar(QStringLiteral("select NumCV from Lexique where Mot = 'COMPTABLE'")).toString();
    }
    // Holds the time still, so that the date and time at the start of a log record can be compared
    // exactly.
    FixedClock horloge{QDateTime(QDate(2026, 3, 15), QTime(10, 0))};
};

}

TEST_P(Suppression, OneCandidateSoftlyThenForGood)
{
    const Cand c = candidat(QStringLiteral("DURAND"), QStringLiteral("A traiter"));
    const Cand autre = candidat(QStringLiteral("MARTIN"), QStringLiteral("A traiter"));
    // Both candidates share the word, so the purge has to take one number out of the text and
    // leave the other.
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Lexique (Mot, NumCV) values ('COMPTABLE', ?)"),
                           {QStringLiteral(" %1 %2 ").arg(c.num).arg(autre.num)}));
    const int evenements = compter(QStringLiteral("select count(*) from Evenements where NumSoc = ?"), {c.soc});

    {
        // This recorder lives only in the inner block, so its "Non" is gone before the one
        // answering "Oui" is set up.
        MessageRecorder non(ReponseNon);
        // With an empty selection the call deals with the candidate of the card, given by the
        // first value.
        const ResultatSuppression r = MenuSupprimerCand(db, {QString::number(c.num), QString(), QStringLiteral("DURAND Jean")});
        EXPECT_FALSE(r.ok);
        ASSERT_EQ(non.shown.size(), 1);
        EXPECT_EQ(non.shown[0].texte, QuestionUn);
        EXPECT_EQ(statut(c), QStringLiteral("A traiter"));
    }
    MessageRecorder oui(ReponseOui);
    ResultatSuppression r = MenuSupprimerCand(db, {QString::number(c.num), QString(), QStringLiteral("DURAND Jean")});
    EXPECT_TRUE(r.ok && r.viderCarte);
    EXPECT_EQ(r.noeudsRetires, QList<qint64>{c.num});
    EXPECT_EQ(statut(c), CVSupprimes);
    EXPECT_EQ(compter(QStringLiteral("select count(*) from CVAO where NumCV = ?"), {c.num}), 0);
    // The history names the stored status, whatever the list's grouping.
    EXPECT_EQ(compter(QStringLiteral("select count(*) from Evenements where NumSoc = ?"), {c.soc}), evenements + 1);
    EXPECT_EQ(db.scalar(QStringLiteral("select Detail from Evenements where NumSoc = ? and Detail like 'Changement*'"), {c.soc}).toString(),
              QStringLiteral("Changement de StatutCV de : A traiter vers CV supprimés"));
    // A soft deletion leaves the documents in place and writes nothing to the log; both change
    // only with the purge below.
    EXPECT_TRUE(QFileInfo(dossier(c.soc)).isDir());
    EXPECT_FALSE(QFileInfo::exists(journal()));

    // Deleted again: purged, with its folder, its index entry and one record in the log.
    r = MenuSupprimerCand(db, {QString::number(c.num), QString(), QString()});
    EXPECT_TRUE(r.ok);
    // The same call now asks another question, because the stored status decides between soft
    // deletion and purge, and the first call changed that status.
    EXPECT_EQ(oui.shown.last().texte, QuestionPurgeUn);
    EXPECT_EQ(lignesDe(c), 0);
    EXPECT_FALSE(QFileInfo::exists(dossier(c.soc)));
    EXPECT_EQ(lexique().trimmed(), QString::number(autre.num));
    // The record starts with "DURAND Jean" although the call passed an empty name, so it is built
    // from the stored rows, which must be read before they are deleted. The two semicolons after
    // the street enclose an address field the fixture leaves empty.
    EXPECT_EQ(LireFichier(journal()),
              QStringLiteral("15/03/2026 10:00:00 - Suppression Candidat par Alice : DURAND Jean;DURAND;Jean;3 rue Neuve;;"
                             "69003;Lyon;France;0478000000;0611223344;j@x.fr;Comptable"));
    // The other candidate is untouched.
    EXPECT_EQ(lignesDe(autre), 6);
    EXPECT_TRUE(QFileInfo(dossier(autre.soc)).isDir());
}

TEST_P(Suppression, ASelectionIsDecidedCandidateByCandidate)
{
    const Cand vivant = candidat(QStringLiteral("DURAND"), QStringLiteral("A traiter"));
    const Cand supprime = candidat(QStringLiteral("MARTIN"), CVSupprimes);
    const Cand hors = candidat(QStringLiteral("PETIT"), QStringLiteral("A traiter"));
    // The card shows the soft-deleted one; the selection holds both.
    const QString selection = QStringLiteral("%1 %2 ").arg(supprime.num).arg(vivant.num);
    {
        // "Non" to the second question: nothing at all changes.
        int reponses = 0;
        // Answers yes to the first question and no to any later one, counting how many are asked.
        setMessageHandler([&](const QString&, int) { return ++reponses == 1 ? ReponseOui : ReponseNon; });
        EXPECT_FALSE(MenuSupprimerCand(db, {QString::number(supprime.num), selection, QString()}).ok);
        // The handler holds a reference to reponses, a local of this block, so it must be removed
        // before the block ends.
        setMessageHandler({});
        // Two questions and no change: every answer has to be in before the first candidate is
        // touched, including the live one that the first "Oui" covered.
        EXPECT_EQ(reponses, 2);
        EXPECT_EQ(statut(vivant), QStringLiteral("A traiter"));
        EXPECT_EQ(lignesDe(supprime), 6);
    }
    MessageRecorder oui(ReponseOui);
    const ResultatSuppression r = MenuSupprimerCand(db, {QString::number(supprime.num), selection, QString()});
    EXPECT_TRUE(r.ok && r.reconstruire && r.viderSelection);
    ASSERT_EQ(oui.shown.size(), 2);
    // The second question is asked because the selection holds a candidate that is already
    // soft-deleted and would be purged.
    EXPECT_EQ(oui.shown[0].texte, QuestionSelection);
    EXPECT_EQ(oui.shown[1].texte, QuestionPurgeSelection);
    // The live candidate is only soft-deleted, the soft-deleted one purged.
    EXPECT_EQ(statut(vivant), CVSupprimes);
    EXPECT_EQ(compter(QStringLiteral("select count(*) from Societes where Num = ?"), {vivant.soc}), 1);
    EXPECT_EQ(lignesDe(supprime), 0);
    EXPECT_FALSE(QFileInfo::exists(dossier(supprime.soc)));
    EXPECT_EQ(lignesDe(hors), 6);
    // No history row for a selection.
    EXPECT_EQ(compter(QStringLiteral("select count(*) from Evenements where Detail like 'Changement*'")), 0);
}

// Without a candidate on the card the call ends with an error message, even if the selection holds
// a valid number. In the last check "0)", "1=1" and "x" are dropped as not being whole numbers,
// and the second 12 as a repeat, which leaves 12 and 7 in order of first appearance.
TEST_P(Suppression, NoCandidateOnTheCardAndHostileSelections)
{
    MessageRecorder oui(ReponseOui);
    const Cand c = candidat(QStringLiteral("DURAND"), QStringLiteral("A traiter"));
    EXPECT_FALSE(MenuSupprimerCand(db, {QString(), QStringLiteral("%1 ").arg(c.num), QString()}).ok);
    ASSERT_EQ(oui.shown.size(), 1);
    EXPECT_EQ(oui.shown[0].texte, MessageErreur);
    EXPECT_EQ(statut(c), QStringLiteral("A traiter"));
    // Only whole numbers of the selection count.
    EXPECT_EQ(numerosSelection(QStringLiteral("12 0) or 1=1 -- 7 12 x ")), (QList<qint64>{12, 7}));
}

TEST_P(Suppression, APurgeFailingMidwayLeavesTheBaseUnchanged)
{
    // Created as already soft-deleted, so that a single call goes straight to the purge. It must
    // exist before Finance is dropped, since candidat() inserts a row there.
    const Cand c = candidat(QStringLiteral("DURAND"), CVSupprimes);
    // A table the purge must empty is missing: the statements before it are undone.
    ASSERT_TRUE(db.execute(QStringLiteral("DROP TABLE Finance"), {}, StatementForm::Native));
    MessageRecorder oui(ReponseOui);
    EXPECT_FALSE(MenuSupprimerCand(db, {QString::number(c.num), QString(), QString()}).ok);
    EXPECT_EQ(oui.shown.last().texte, MessageEchec);
    // The tables are counted one by one because lignesDe() also queries Finance, which no longer
    // exists.
    EXPECT_EQ(compter(QStringLiteral("select count(*) from CV where Num = ?"), {c.num}), 1);
    EXPECT_EQ(compter(QStringLiteral("select count(*) from Evenements where NumSoc = ?"), {c.soc}), 1);
    EXPECT_EQ(compter(QStringLiteral("select count(*) from Contacts where NumSoc = ?"), {c.soc}), 1);
    // Undoing the statements cannot bring back a deleted folder, so the folder may go, and the log
    // be written, only once the database part has succeeded.
    EXPECT_TRUE(QFileInfo(dossier(c.soc)).isDir());
    EXPECT_FALSE(QFileInfo::exists(journal()));
}

TEST_P(Suppression, FoldersOnlyInsideTheirPlaceAndNeverThroughALink)
{
    const QString dehors = test::freshFolder(QStringLiteral("dehors"));
    QFile f(dehors + QStringLiteral("/precieux.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    // PJ/S0 never goes; a link named like a candidate's folder goes without its target.
    QDir().mkpath(dossier(0));
    EXPECT_FALSE(supprimerDossierCandidat(0));
    EXPECT_TRUE(QFileInfo(dossier(0)).isDir());
    // The first argument is the target, the second the link to create. The folder PJ/S42 is thus a
    // link to the outside folder; the call returns false for it, and the file behind it must
    // survive.
    ASSERT_TRUE(QFile::link(dehors, dossier(42)));
    EXPECT_FALSE(supprimerDossierCandidat(42));
    EXPECT_TRUE(QFileInfo::exists(dehors + QStringLiteral("/precieux.txt")));
    // A link inside a candidate's folder is removed, not what it points to.
    QDir().mkpath(dossier(43));
    ASSERT_TRUE(QFile::link(dehors, dossier(43) + QStringLiteral("/lien")));
    EXPECT_TRUE(supprimerDossierCandidat(43));
    EXPECT_FALSE(QFileInfo::exists(dossier(43)));
    EXPECT_TRUE(QFileInfo::exists(dehors + QStringLiteral("/precieux.txt")));
    // The group purge keeps a folder without an ordinary file.
    QDir().mkpath(dossier(44) + QStringLiteral("/vide"));
    // With true as second argument, a folder holding just an empty subfolder is kept. Folder 43
    // above had no ordinary file either, but was removed because the call left that argument out.
    EXPECT_FALSE(supprimerDossierCandidat(44, true));
    EXPECT_TRUE(QFileInfo(dossier(44)).isDir());
}

TEST_P(Suppression, StatusGroups)
{
    // The apostrophe in the status would break a statement that pasted the text between quotes, so
    // this group also checks how the value is passed.
    const Cand a = candidat(QStringLiteral("DURAND"), QStringLiteral("Vu l'an passé"));
    const Cand b = candidat(QStringLiteral("MARTIN"), QStringLiteral("A traiter"));
    const Cand x = candidat(QStringLiteral("PETIT"), CVSupprimes);
    const Cand y = candidat(QStringLiteral("ROUX"), CVSupprimes);
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Lexique (Mot, NumCV) values ('COMPTABLE', ?)"),
                           {QStringLiteral(" %1 %2 ").arg(x.num).arg(y.num)}));
    {
        // With these rights the call fails before asking anything, hence the empty list of
        // messages. Full rights are put back at the end of the block for the steps that follow.
        state().Droits = QStringLiteral("1;0;1");
        MessageRecorder oui(ReponseOui);
        EXPECT_FALSE(MenuSupprimerCat(db, QStringLiteral("Vu l'an passé")).ok);
        EXPECT_TRUE(oui.shown.isEmpty());
        state().Droits = QStringList(18, QStringLiteral("1")).join(u';');
    }
    MessageRecorder oui(ReponseOui);
    // A group is soft-deleted by its status alone, so b, with another status, keeps its own.
    // Unlike the deletion of a single candidate, this one leaves the CVAO rows.
    ResultatSuppression r = MenuSupprimerCat(db, QStringLiteral("Vu l'an passé"));
    EXPECT_TRUE(r.ok && r.reconstruire);
    EXPECT_EQ(statut(a), CVSupprimes);
    EXPECT_EQ(statut(b), QStringLiteral("A traiter"));
    // The group's vacancy links stay.
    EXPECT_EQ(compter(QStringLiteral("select count(*) from CVAO where NumCV = ?"), {a.num}), 1);

    // The purge now takes three candidates, not two: a joined x and y in this status with the step
    // before. That is also why the log below has three lines.
    r = MenuSupprimerCat(db, CVSupprimes);
    EXPECT_TRUE(r.ok);
    // Counts cannot be negative, so a sum of 0 means that each of the three candidates is gone.
    EXPECT_EQ(lignesDe(x) + lignesDe(y) + lignesDe(a), 0);
    EXPECT_EQ(lignesDe(b), 6);
    EXPECT_FALSE(QFileInfo::exists(dossier(x.soc)));
    // One record of three lines, the first with date, time and user.
    const QStringList lignes = LireFichier(journal()).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lignes.size(), 3);
    EXPECT_TRUE(lignes[0].startsWith(QLatin1String("15/03/2026 10:00:00 - Suppression Candidat par Alice : ")));
    // Lines after the first begin directly with the candidate, without date or user. The check
    // accepts either PETIT or ROUX in second place.
    EXPECT_TRUE(lignes[1].startsWith(QLatin1String("PETIT Jean;PETIT;Jean;")) || lignes[1].startsWith(QLatin1String("ROUX")));
    // A group purge leaves the index as it was.
    EXPECT_EQ(lexique(), QStringLiteral(" %1 %2 ").arg(x.num).arg(y.num));
}

ORV_BOTH_ENGINES(Suppression);
