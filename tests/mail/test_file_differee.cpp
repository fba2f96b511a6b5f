// The deferred CV queue, the purge of candidates without documents, and the CV intake from
// attachments kept in the base.
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "MailTestSupport.h"
#include "candidates/IntegrationEmail.h"

using namespace orv;
using namespace orv::test;

namespace {

class FileDifferee : public MailEngineTest {
protected:
    QString file() const { return chemin + QStringLiteral("/PJ/CVaIntegrer"); }
    QString deposer(const QString& nom, const QByteArray& octets)
    {
        QDir().mkpath(file());
        const QString p = file() + u'/' + nom;
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(octets);
        return p;
    }
    QStringList restants() const { return QDir(file()).entryList(QDir::Files, QDir::Name); }
    int cv() { return compter(QStringLiteral("Select count(*) from CV")); }
};

}

TEST_P(FileDifferee, AMissingOrEmptyQueueDoesNothing)
{
    ASSERT_FALSE(QFileInfo::exists(file()));
    IntegrationCVpourSynchro();
    EXPECT_FALSE(QFileInfo::exists(file())) << "the run creates no folder";
    QDir().mkpath(file());
    IntegrationCVpourSynchro();
    EXPECT_TRUE(restants().isEmpty());
    EXPECT_EQ(cv(), 0);
}

TEST_P(FileDifferee, QueuedCVsAreStoredThenRemovedAndOldFilesAreNeverAnalysed)
{
    deposer(QStringLiteral("CV.PDF"), cvPdf(QStringLiteral("Julie"), QStringLiteral("Morel"), QStringLiteral("julie.morel@mail.fr")));
    deposer(QStringLiteral("ancien.pdf.old"), cvPdf(QStringLiteral("Paul"), QStringLiteral("Durand"), QStringLiteral("paul.durand@mail.fr")));
    deposer(QStringLiteral("notes.txt"), "pas dans la file");
    IntegrationCVpourSynchro();
    // The capital extension is listed; the ".old" file is removed unread; other kinds stay.
    EXPECT_EQ(cv(), 1);
    EXPECT_EQ(compter(QStringLiteral("Select count(*) from CV where Nom = 'MOREL'")), 1);
    EXPECT_EQ(restants(), QStringList{QStringLiteral("notes.txt")});
}

TEST_P(FileDifferee, AFileThatCannotBeRemovedIsMarkedOldAndNotAnalysedAgain)
{
    deposer(QStringLiteral("cv-julie.pdf"), cvPdf(QStringLiteral("Julie"), QStringLiteral("Morel"), QStringLiteral("julie.morel@mail.fr")));
    deposer(QStringLiteral("x.old"), cvPdf(QStringLiteral("Paul"), QStringLiteral("Durand"), QStringLiteral("paul.durand@mail.fr")));
    QStringList tentes;
    const auto refuse = [&](const QString& p) {
        tentes << QFileInfo(p).fileName();
        return false;
    };
    IntegrationCVpourSynchro(refuse);
    EXPECT_EQ(tentes, (QStringList{QStringLiteral("cv-julie.pdf"), QStringLiteral("x.old")}));
    // Never "x.old.old".
    EXPECT_EQ(restants(), (QStringList{QStringLiteral("cv-julie.pdf.old"), QStringLiteral("x.old")}));
    EXPECT_EQ(cv(), 1);
    const int evenements = compter(QStringLiteral("Select count(*) from Evenements"));

    tentes.clear();
    IntegrationCVpourSynchro(refuse);
    EXPECT_EQ(restants(), (QStringList{QStringLiteral("cv-julie.pdf.old"), QStringLiteral("x.old")}));
    EXPECT_EQ(compter(QStringLiteral("Select count(*) from Evenements")), evenements) << "not analysed again";

    IntegrationCVpourSynchro();
    EXPECT_TRUE(restants().isEmpty());
    EXPECT_EQ(cv(), 1);
    EXPECT_EQ(compter(QStringLiteral("Select count(*) from Evenements")), evenements);
}

TEST_P(FileDifferee, AQueuedCVTheBaseCouldNotTakeWaitsForTheNextRun)
{
    deposer(QStringLiteral("cv-julie.pdf"), cvPdf(QStringLiteral("Julie"), QStringLiteral("Morel"), QStringLiteral("julie.morel@mail.fr")));
    assistImport().setDatabase(Database::sqlite(SqliteTarget{}));  // a base that cannot open
    IntegrationCVpourSynchro();
    EXPECT_EQ(restants(), QStringList{QStringLiteral("cv-julie.pdf")});
    assistImport().setDatabase(db);
    IntegrationCVpourSynchro();
    EXPECT_TRUE(restants().isEmpty());
    EXPECT_EQ(cv(), 1);
}

ORV_BOTH_ENGINES(FileDifferee);

namespace {

class PurgeOrphelins : public MailEngineTest {
protected:
    // A candidate: its company row, contact, events, its CV rows and its documents.
    void candidat(qint64 num, int lignesCV, int documents)
    {
        ASSERT_TRUE(db.execute(QStringLiteral("Insert into Societes (Num, RaisonSociale, Categorie) values (?, ?, 'CANDIDATS')"),
                               {num, QStringLiteral("Candidat %1").arg(num)}))
            << db.lastError().description.toStdString();
        ASSERT_TRUE(db.execute(QStringLiteral("Insert into Contacts (NumSoc, Nom) values (?, 'X')"), {num}))
            << db.lastError().description.toStdString();
        ASSERT_TRUE(db.execute(QStringLiteral("Insert into Evenements (NumSoc, Detail, Utilisateur) values (?, 'x', 'Systeme')"), {num}))
            << db.lastError().description.toStdString();
        for (int i = 0; i < lignesCV; ++i)
            ASSERT_TRUE(db.execute(QStringLiteral("Insert into CV (NumSoc, Nom) values (?, 'X')"), {num}))
                << db.lastError().description.toStdString();
        for (int i = 0; i < documents; ++i)
            ASSERT_TRUE(db.execute(QStringLiteral("Insert into Documents (NumSoc, NomDocument) values (?, 'cv.pdf')"), {num}))
                << db.lastError().description.toStdString();
    }
    int lignes(qint64 num)
    {
        return compter(QStringLiteral("Select count(*) from Societes where Num = ?"), {num})
             + compter(QStringLiteral("Select count(*) from Contacts where NumSoc = ?"), {num})
             + compter(QStringLiteral("Select count(*) from Evenements where NumSoc = ?"), {num})
             + compter(QStringLiteral("Select count(*) from CV where NumSoc = ?"), {num});
    }
    void troisCandidats()
    {
        candidat(501, 1, 1);  // documents kept
        candidat(502, 2, 0);  // two CV rows, no document
        candidat(503, 1, 0);
        // A company that is no candidate has no CV row: never an orphan.
        ASSERT_TRUE(db.execute(QStringLiteral("Insert into Societes (Num, RaisonSociale) values (504, 'Client')")));
    }
};

}

TEST_P(PurgeOrphelins, OnlyAServerBaseKeepingItsFilesLosesItsCandidatesWithoutDocuments)
{
    troisCandidats();
    // Files on disk (or a file base): the base is left alone.
    state().setSetting(QStringLiteral("ODBCcheminPJ"), chemin + QStringLiteral("/PJ"));
    SupprInconsistantsODBC();
    EXPECT_EQ(lignes(502), 5);
    EXPECT_EQ(lignes(503), 4);
    state().setSetting(QStringLiteral("ODBCcheminPJ"), chemin + QStringLiteral("/PJ(MySQL)"));
    SupprInconsistantsODBC();
    if (GetParam() != Engine::MySQL) {
        EXPECT_EQ(lignes(502), 5);
        EXPECT_EQ(lignes(503), 4);
        return;
    }
    EXPECT_EQ(lignes(501), 4);
    EXPECT_EQ(lignes(502), 0);
    EXPECT_EQ(lignes(503), 0);
    EXPECT_EQ(compter(QStringLiteral("Select count(*) from Societes where Num = 504")), 1);
    EXPECT_EQ(compter(QStringLiteral("Select count(*) from Documents")), 1);
}

ORV_BOTH_ENGINES(PurgeOrphelins);

namespace {
class IntakePjMails : public MailEngineTest {};
}

TEST_P(IntakePjMails, ACVKeptInTheBaseIsReadFromItsAttachmentRows)
{
    ASSERT_TRUE(db.execute(QStringLiteral("Insert into Messages (Sujet, Contenu, DateHeure, Type) values (?, ?, ?, 'CAND')"),
                           {QStringLiteral("Candidature comptable"), QStringLiteral("Bonjour, voici mon CV."),
                            QDateTime(QDate(2026, 12, 14), QTime(9, 0))}))
        << db.lastError().description.toStdString();
    const qint64 num = db.scalar(QStringLiteral("Select max(Num) from Messages")).toLongLong();
    const QByteArray cv = cvPdf(QStringLiteral("Julie"), QStringLiteral("Morel"), QStringLiteral("julie.morel@mail.fr"));
    for (const auto& [nom, octets] : {std::pair{QStringLiteral("cv-julie.pdf"), cv},
                                      std::pair{QStringLiteral("photo.jpg"), QByteArray("jpg")},
                                      std::pair{QStringLiteral("message.eml"), QByteArray("From: x")}})
        ASSERT_TRUE(db.execute(QStringLiteral("Insert into PjMails (NumMsg, NomDocument, Contenu) values (?, ?, ?)"),
                               {num, nom, octets}))
            << db.lastError().description.toStdString();
    IntegrationCVparEmailAdo();
    EXPECT_EQ(compter(QStringLiteral("Select count(*) from CV where Nom = 'MOREL'")), 1);
    const QString contenu = texte(QStringLiteral("Select Contenu from Messages where Num = ?"), {num});
    EXPECT_EQ(contenu.count(QStringLiteral("CANDIDATURE TRAITEE -  ")), 1) << contenu.toStdString();
    EXPECT_TRUE(contenu.contains(QStringLiteral("cv-julie.pdf"))) << contenu.toStdString();
    EXPECT_EQ(texte(QStringLiteral("Select Type from Messages where Num = ?"), {num}), QString());
    EXPECT_EQ(compter(QStringLiteral("Select count(*) from Evenements where Detail like 'Réception Email : %'")), 1);

    // Taken out of the queue: a second run reads nothing again.
    IntegrationCVparEmailAdo();
    EXPECT_EQ(compter(QStringLiteral("Select count(*) from CV")), 1);
    EXPECT_EQ(texte(QStringLiteral("Select Contenu from Messages where Num = ?"), {num}), contenu);
}

ORV_BOTH_ENGINES(IntakePjMails);
