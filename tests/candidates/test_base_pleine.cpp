// A base that has no room left for the CVs of a pass: the embedded file on a full disk, or a
// server whose disk or table is full. The pass stops at the first CV the base refuses, says
// "Disque plein" and where, and every file waits as it was; the same words on both engines.
#include "BaseFautes.h"
#include "DbTestSupport.h"
#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <memory>

#include "candidates/intake/AssistImport.h"
#include "candidates/intake/ImportFichiers.h"
#include "candidates/intake/IntegrationEmail.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"

using namespace orv;

namespace {

QString texteCV(const QString& prenom, const QString& nom)
{
    const QString crlf = QStringLiteral("\r\n");
    return prenom + u' ' + nom + crlf + QStringLiteral("12 rue des Lilas") + crlf + QStringLiteral("69003 Lyon") + crlf
           + (prenom + u'.' + nom + QStringLiteral("@mail.fr")).toLower() + crlf + crlf + QStringLiteral("Comptable")
           + crlf + crlf + QStringLiteral("EXPÉRIENCE PROFESSIONNELLE") + crlf
           + QStringLiteral("2015 - 2024 : Comptable - Groupe Vernet, Paris") + crlf
           + QStringLiteral("- Tenue de la comptabilité générale et des déclarations fiscales") + crlf + crlf
           + QStringLiteral("FORMATION") + crlf + QStringLiteral("2014 : Master Comptabilité - Université de Lyon") + crlf
           + crlf + QStringLiteral("LANGUES") + crlf + QStringLiteral("Anglais : courant") + crlf;
}

class BasePleine : public test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        state().reset();
        state().Utilisateur = QStringLiteral("Alice Martin");
        state().Chemin = test::freshFolder(QStringLiteral("data"));
        QDir().mkpath(state().Chemin + QStringLiteral("/PJ"));
        assistImport().reset();
    }
    void TearDown() override
    {
        if (GetParam() == Engine::MySQL && !db.isNull())
            db.execute(QStringLiteral("drop trigger if exists orv_plein"), {}, StatementForm::Native);
        assistImport().reset();
        state().reset();
        base.close();
        disque.reset();
        EngineTest::TearDown();
    }

    std::unique_ptr<test::DisquePlein> disque;
    Database base;
};

}

TEST_P(BasePleine, APassStopsAtTheFirstCvTheBaseHasNoRoomForAndSaysWhere)
{
    QString ou;
    if (GetParam() == Engine::SQLite) {
        const QString dossier = test::freshFolder(QStringLiteral("disque"));
        disque = std::make_unique<test::DisquePlein>(dossier);
        if (!disque->monte())
            GTEST_SKIP() << "no small disk to fill (mounting a tmpfs needs root)";
        base = Database::sqlite({dossier + QStringLiteral("/Lumacontact.dat"), false, true});
        ASSERT_TRUE(base.open());
        disque->remplir();
        ou = QDir::toNativeSeparators(dossier);
    } else {
        ORV_REQUIRE_MYSQL();
        base = db;
        // What the server answers once its disk or the table has no room left.
        ASSERT_TRUE(db.execute(QStringLiteral("create trigger orv_plein before insert on CV for each row "
                                              "signal sqlstate 'HY000' set mysql_errno = 1114, "
                                              "message_text = 'The table ''CV'' is full'"),
                               {}, StatementForm::Native))
            << db.lastError().description.toStdString();
        const QSqlDatabase q = db.qtDatabase();
        ou = QStringLiteral("la base MySQL « %1 » sur %2:%3").arg(q.databaseName(), q.hostName()).arg(q.port());
    }
    assistImport().setDatabase(base);
    const QString sources = test::freshFolder(QStringLiteral("sources"));
    QStringList fichiers;
    for (const char* nom : {"Morel", "Durand", "Garnier"}) {
        const QString p = sources + QStringLiteral("/cv-") + QString::fromLatin1(nom) + QStringLiteral(".txt");
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texteCV(QStringLiteral("Anne"), QString::fromLatin1(nom)).toUtf8());
        fichiers << p;
    }
    MessageRecorder boites;
    PasseImport passe;
    passe.setFichiers(fichiers);
    EXPECT_EQ(passe.executer(), 1) << "the pass stops at the first refusal";
    ASSERT_GE(passe.lignes().size(), 3);
    EXPECT_TRUE(passe.lignes()[0].contains(QStringLiteral("Disque plein : ") + ou)) << passe.lignes()[0].toStdString();
    EXPECT_EQ(passe.lignes()[1], fichiers[1]) << "the files after it wait as they were";
    EXPECT_EQ(passe.lignes()[2], fichiers[2]);
    ASSERT_EQ(boites.shown.size(), 1);
    EXPECT_TRUE(boites.shown[0].texte.startsWith(QStringLiteral("Disque plein : ") + ou)) << boites.shown[0].texte.toStdString();
    EXPECT_EQ(base.scalar(QStringLiteral("select count(*) from CV")).toInt(), 0);
    EXPECT_EQ(base.scalar(QStringLiteral("select count(*) from Societes")).toInt(), 0);
}

ORV_BOTH_ENGINES(BasePleine);


// The embedded base on a disk that was full, after its user made room: the room goes to the
// CVs, not to the base's write-ahead log. The main program keeps its own connection to the
// base meanwhile, so the log is never removed by a last close; the queue's runs are the
// background copies'. A log allowed to grow to thousands of pages took the room freed and kept
// it: the run took part of the queue, then every run said "Disque plein" again.
TEST(BasePleineJournal, RoomMadeAfterAFullDiskGoesToTheQueuedCvsAndTheLogKeepsNone)
{
    const QString dossier = test::freshFolder(QStringLiteral("disque"));
    test::DisquePlein disque(dossier, 48 * 1024 * 1024);
    if (!disque.monte())
        GTEST_SKIP() << "no small disk to fill (mounting a tmpfs needs root)";
    state().reset();
    state().Utilisateur = QStringLiteral("Alice Martin");
    state().Commande = QStringLiteral("Auto");
    state().Chemin = dossier + QStringLiteral("/data");
    const QString file = state().Chemin + QStringLiteral("/PJ/CVaIntegrer");
    QDir().mkpath(file);
    assistImport().reset();
    const QString chemin = state().Chemin + QStringLiteral("/Lumacontact.dat");
    Database base = Database::sqlite({chemin, false, true});
    ASSERT_TRUE(base.open());
    SqliteTarget t;
    t.path = chemin;
    Database programme = Database::sqlite(t);
    ASSERT_TRUE(programme.open());
    assistImport().setDatabase(base);
    constexpr int n = 300;
    for (int i = 0; i < n; ++i) {
        const QString nom = QStringLiteral("Nom%1").arg(QChar(u'A' + i % 26)) + QChar(u'a' + (i / 26) % 26);
        QFile f(file + QStringLiteral("/cv-%1.rtf").arg(i, 3, 10, QLatin1Char('0')));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QString texte = texteCV(QStringLiteral("Anne"), nom);
        texte.replace(QStringLiteral("\r\n"), QStringLiteral("\\par\n"));
        f.write("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs22 " + texte.toLatin1() + "}");
    }
    MessageRecorder boites;
    disque.remplir();
    EXPECT_FALSE(IntegrationCVpourSynchro()) << "a full disk stops the queue";
    EXPECT_EQ(base.scalar(QStringLiteral("select count(*) from CV")).toInt(), 0);

    // Room for the queue's candidates several times over.
    QFile remplissage(dossier + QStringLiteral("/remplissage"));
    ASSERT_TRUE(remplissage.resize(remplissage.size() - 24 * 1024 * 1024));
    const bool passe = IntegrationCVpourSynchro();
    const int pris = base.scalar(QStringLiteral("select count(*) from CV")).toInt();
    const qint64 journal = QFileInfo(chemin + QStringLiteral("-wal")).size();
    RecordProperty("cvPrisApresLaPlaceFaite", pris);
    RecordProperty("octetsDuJournal", QString::number(journal).toStdString());
    EXPECT_TRUE(passe);
    EXPECT_EQ(pris, n);
    EXPECT_TRUE(QDir(file).entryList(QDir::Files).isEmpty());
    EXPECT_LE(journal, 1024 * 1024) << "the log gives back what the pass wrote through it";
    EXPECT_EQ(base.scalar(QStringLiteral("pragma integrity_check")).toString(), u"ok");
    programme.close();
    base.close();
    assistImport().reset();
    state().reset();
}
