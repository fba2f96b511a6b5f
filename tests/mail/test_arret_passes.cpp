// A stop of the program (its session ends, its window is closed) asked while a pass over
// queued CVs has a CV under way: that CV is written whole, the pass ends after it, the units not
// begun stay queued as they were and are told as no failure, and the program's close runs once
// the pass has ended. The deferred queue, the received applications and the files of the
// import assistant alike; the stop arrives inside the third CV, once its rows are written.
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "MailTestSupport.h"
#include "candidates/intake/AssistImport.h"
#include "candidates/intake/ImportFichiers.h"
#include "candidates/intake/IntegrationEmail.h"
#include "platform/Paths.h"
#include "shared/MessageBox.h"
#include "shared/PasseLongue.h"

using namespace orv;
using namespace orv::test;

namespace {

constexpr int kCV = 6;
constexpr int kArretDans = 3;  // the CV under way when the stop comes

QString prenom(int i) { return QStringList{"Julie", "Paul", "Claire", "Marc", "Sophie", "Louis"}[i % 6]; }
QString nom(int i) { return QStringList{"Morel", "Durand", "Garnier", "Perrin", "Roussel", "Fontaine"}[i % 6]; }
QString email(int i) { return (prenom(i) + u'.' + nom(i) + QStringLiteral("@mail.fr")).toLower(); }

class ArretPasses : public MailEngineTest {
protected:
    void SetUp() override
    {
        MailEngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        state().Commande = QStringLiteral("Auto");
        // The session ends once the third CV's rows are written, before its words are: the close
        // the window would make now.
        AssistImport::setAvantIndexation([this] {
            if (++creations != kArretDans)
                return;
            EXPECT_TRUE(differerArret([this] {
                ++fermetures;
                cvAuMomentDeFermer = compter(QStringLiteral("Select count(*) from CV"));
                state().Terminer = true;
            })) << "a pass is under way";
        });
    }
    void TearDown() override
    {
        AssistImport::setAvantIndexation({});
        state().Terminer = false;
        state().Commande.clear();
        MailEngineTest::TearDown();
    }
    QString dossierTemporaire(const char* nom) const
    {
        return QDir(platform::privateTempFolder()).filePath(QString::fromLatin1(nom));
    }
    QStringList misDeCote() const
    {
        QStringList l;
        for (const char* d : {"ErreurInt", "Illisibles"})
            for (const QString& f : QDir(dossierTemporaire(d)).entryList(QDir::Files))
                l << QString::fromLatin1(d) + u'/' + f;
        return l;
    }
    int creations = 0;
    int fermetures = 0;
    int cvAuMomentDeFermer = -1;
};

}

TEST_P(ArretPasses, AStopInsideACvEndsEveryPassAfterItAndLeavesTheRestQueuedUntold)
{
    enum class Passe { FileDifferee, Candidatures, Fichiers };
    for (const Passe passe : {Passe::FileDifferee, Passe::Candidatures, Passe::Fichiers}) {
        SCOPED_TRACE(int(passe));
        creations = fermetures = 0;
        cvAuMomentDeFermer = -1;
        state().Terminer = false;
        for (const char* t : {"CV", "Societes", "Contacts", "Evenements", "Lexique", "Messages", "PjMails"})
            db.execute(QStringLiteral("delete from ") + QString::fromLatin1(t));
        for (const char* d : {"ErreurInt", "Illisibles"})
            QDir(dossierTemporaire(d)).removeRecursively();
        const QString journal = chemin + QStringLiteral("/PJ/Log.txt");
        QFile::remove(journal);

        const QString file = chemin + QStringLiteral("/PJ/CVaIntegrer");
        const QString sources = freshFolder(QStringLiteral("cv"));
        QStringList fichiers;
        QList<qint64> messages;
        QDir().mkpath(file);
        for (int i = 0; i < kCV; ++i) {
            const QByteArray octets = cvPdf(prenom(i), nom(i), email(i));
            const QString n = QStringLiteral("cv-%1.pdf").arg(i);
            if (passe == Passe::Candidatures) {
                ASSERT_TRUE(db.execute(QStringLiteral("Insert into Messages (Sujet, Contenu, DateHeure, Type) values (?, ?, ?, 'CAND')"),
                                       {QStringLiteral("Candidature comptable"), QStringLiteral("Bonjour, voici mon CV."),
                                        QDateTime(QDate(2026, 12, 14), QTime(9, i))}));
                messages << db.scalar(QStringLiteral("Select max(Num) from Messages")).toLongLong();
                ASSERT_TRUE(db.execute(QStringLiteral("Insert into PjMails (NumMsg, NomDocument, Contenu) values (?, ?, ?)"),
                                       {messages.last(), n, octets}));
                continue;
            }
            QFile f((passe == Passe::FileDifferee ? file : sources) + u'/' + n);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(octets);
            fichiers << f.fileName();
        }

        QStringList lignes;
        switch (passe) {
        case Passe::FileDifferee:
            EXPECT_TRUE(IntegrationCVpourSynchro());
            break;
        case Passe::Candidatures:
            IntegrationCVparEmailAdo();
            break;
        case Passe::Fichiers: {
            PasseImport p;
            p.setFichiers(fichiers);
            EXPECT_EQ(p.executer(), kArretDans);
            lignes = p.lignes();
            break;
        }
        }

        // The CV under way is whole, with its words; the close came once the pass had ended.
        EXPECT_EQ(compter(QStringLiteral("Select count(*) from CV")), kArretDans);
        EXPECT_EQ(compter(QStringLiteral("Select count(*) from CV where Nom = ?"), {nom(kArretDans - 1).toUpper()}), 1);
        EXPECT_EQ(texte(QStringLiteral("Select NumCV from Lexique where Mot = 'COMPTABLE'")).split(u' ', Qt::SkipEmptyParts).size(),
                  kArretDans)
            << "every candidate written is found by its words";
        EXPECT_EQ(fermetures, 1);
        EXPECT_EQ(cvAuMomentDeFermer, kArretDans);
        // The others wait as they were, and nothing is told of them.
        EXPECT_TRUE(misDeCote().isEmpty()) << misDeCote().join(u' ').toStdString();
        const QString log = LireFichier(journal);
        EXPECT_FALSE(log.contains(QStringLiteral("Erreur Intégration"))) << log.toStdString();
        EXPECT_EQ(log.count(QStringLiteral("Arrêt d'Orvelle demandé")), 1) << log.toStdString();
        switch (passe) {
        case Passe::FileDifferee: {
            QStringList attendus;
            for (int i = kArretDans; i < kCV; ++i)
                attendus << QStringLiteral("cv-%1.pdf").arg(i);
            EXPECT_EQ(QDir(file).entryList(QDir::Files, QDir::Name), attendus);
            for (int i = kArretDans; i < kCV; ++i)
                EXPECT_EQ(test::readAll(file + QStringLiteral("/cv-%1.pdf").arg(i)), cvPdf(prenom(i), nom(i), email(i)));
            EXPECT_FALSE(QDir(file + QStringLiteral("/.EnCours")).exists()
                         && !QDir(file + QStringLiteral("/.EnCours")).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).isEmpty())
                << "no CV left half taken";
            break;
        }
        case Passe::Candidatures:
            for (int i = 0; i < kCV; ++i)
                EXPECT_EQ(texte(QStringLiteral("Select Type from Messages where Num = ?"), {messages[i]}),
                          i < kArretDans ? QString() : QStringLiteral("CAND"))
                    << i;
            break;
        case Passe::Fichiers:
            for (int i = kArretDans; i < kCV; ++i)
                EXPECT_EQ(lignes.value(i), fichiers[i]) << "a file not begun keeps its line";
            EXPECT_TRUE(lignes.join(u'\n').contains(QStringLiteral("arrêt d'Orvelle")));
            break;
        }
    }
}

ORV_BOTH_ENGINES(ArretPasses);
