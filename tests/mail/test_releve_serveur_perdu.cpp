// The MariaDB server of the test's own killed during a POP3 pick-up, at the commit of an
// application: once when the commit had reached the server and only its answer was lost, once
// when the server died before it. Either way no application is lost: the pick-up stops and says
// so, the message's file stays while its row may exist, and the next pick-up, the server back,
// settles the doubt and takes what is missing; the CV intake then finds the application's file.
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "MailTestSupport.h"
#include "Pop3TestSupport.h"
#include "ServeurJetable.h"
#include "candidates/intake/IntegrationEmail.h"
#include "mail/AnalyserDonnees.h"
#include "mail/LireMails.h"
#include "mail/MailBase.h"
#include "shared/MessageBox.h"

using namespace orv;
using namespace orv::test;

namespace {

enum class Mort { ApresLeCommit, AvantLeCommit };

class ReleveServeurPerdu : public ::testing::TestWithParam<Mort> {
protected:
    void SetUp() override
    {
        ORV_REQUIRE_POP3();
        if (!ServeurJetable::disponible())
            GTEST_SKIP() << "no MariaDB server program";
        ASSERT_TRUE(serveur.demarrer()) << serveur.erreur().toStdString();
        db = serveur.ouvrir();
        ASSERT_TRUE(db.isOpen());
        // A commit the server answered is on its disk, as a server keeps it by default (the
        // throw-away server starts without that, for speed).
        ASSERT_TRUE(db.execute(QStringLiteral("SET GLOBAL innodb_flush_log_at_trx_commit = 1"), {}, StatementForm::Native))
            << db.lastError().description.toStdString();
        box = std::make_unique<Pop3Mailbox>();
        ASSERT_TRUE(box->ok());
        Clock::setFixed(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
        platform::setProgramFolder(QStringLiteral(ORV_BIN_DIR));
        ProgramState& st = state();
        st.Chemin = freshFolder(QStringLiteral("data"));
        st.CheminInitial = freshFolder(QStringLiteral("prog"));
        QDir().mkpath(st.Chemin + QStringLiteral("/PJ/Emails"));
        st.Utilisateur = QStringLiteral("Alice Martin");
        st.setSetting(QStringLiteral("MonEmail"), QStringLiteral("alice@cabinet.fr"));
        st.setSetting(QStringLiteral("EmailSociete"), QStringLiteral("recrutement@cabinet.fr"));
        st.setSetting(QStringLiteral("RecupPJ"), QStringLiteral("1"));
        test::reglerCompte(*box);
        mail::setBaseCourrier(db);
        setBaseIntegrationEmail(db);
        assistImport().reset();
        assistImport().setDatabase(db);
    }
    void TearDown() override
    {
        setReceivedMessageCommit({});
        mail::setBaseCourrier(Database());
        setBaseIntegrationEmail(Database());
        assistImport().setDatabase(Database());
        assistImport().reset();
        Clock::useSystem();
        platform::setProgramFolder(QString());
        box.reset();
    }
    // A fresh connection once the server is back, as OuvrirBase gives one.
    void reconnecter()
    {
        db.close();
        ASSERT_TRUE(db.open()) << db.lastError().description.toStdString();
    }
    int compter(const QString& sql) { return db.scalar(sql).toInt(); }
    ServeurJetable serveur;
    Database db;
    std::unique_ptr<Pop3Mailbox> box;
};

}

TEST_P(ReleveServeurPerdu, NoApplicationIsLostAndTheNextPickUpTakesWhatIsMissing)
{
    const QDateTime hier(QDate(2026, 12, 14), QTime(9, 0));
    box->add(messageMime(QStringLiteral("Paul Roy <paul.roy@mail.fr>"), QStringLiteral("recrutement@cabinet.fr"),
                         QStringLiteral("Question sur une facture"), hier,
                         QStringLiteral("Bonjour, pourriez-vous me renvoyer la facture de novembre ?")));
    box->add(messageMime(QStringLiteral("Julie Morel <julie.morel@mail.fr>"), QStringLiteral("recrutement@cabinet.fr"),
                         QStringLiteral("Candidature spontanee"), hier.addSecs(60),
                         QStringLiteral("Bonjour, veuillez trouver mon CV en pièce jointe."),
                         {{QStringLiteral("CV Julie Morel.pdf"),
                           cvPdf(QStringLiteral("Julie"), QStringLiteral("Morel"), QStringLiteral("julie.morel@mail.fr")),
                           "application/pdf"}}));
    box->add(messageMime(QStringLiteral("Marc Blanc <marc.blanc@mail.fr>"), QStringLiteral("recrutement@cabinet.fr"),
                         QStringLiteral("Rendez-vous de jeudi"), hier.addSecs(120),
                         QStringLiteral("Bonjour, je confirme le rendez-vous de jeudi à 10 heures.")));

    int commits = 0;
    setReceivedMessageCommit([&](Database& base) {
        if (++commits != 2)
            return base.commit();
        if (GetParam() == Mort::ApresLeCommit) {
            // The commit reached the server; its answer never came back.
            EXPECT_TRUE(base.commit());
            serveur.tuer();
            EXPECT_FALSE(base.execute(QStringLiteral("Select 1")));
            return false;
        }
        serveur.tuer();
        return base.commit();
    });
    MessageRecorder boites;
    ASSERT_TRUE(LireMails());
    ASSERT_EQ(boites.shown.size(), 1);
    EXPECT_TRUE(boites.shown[0].texte.startsWith(
        QStringLiteral("La base de données n'a pas enregistré le message n° 2 sur 3 : la relève s'arrête.")))
        << boites.shown[0].texte.toStdString();
    EXPECT_EQ(commits, 2) << "nothing is stored after the message the base did not take";
    setReceivedMessageCommit({});

    ASSERT_TRUE(serveur.relancer()) << serveur.erreur().toStdString();
    reconnecter();
    EXPECT_EQ(compter(QStringLiteral("Select count(*) from Messages")), GetParam() == Mort::ApresLeCommit ? 2 : 1);
    // Whatever the server kept, the raw message is still there.
    EXPECT_EQ(QDir(mail::dossierEmails()).entryList({QStringLiteral("EMail*.eml")}, QDir::Files).size(), 2);

    boites.shown.clear();
    ASSERT_TRUE(LireMails());
    EXPECT_TRUE(boites.shown.isEmpty()) << boites.shown[0].texte.toStdString();
    EXPECT_EQ(compter(QStringLiteral("Select count(*) from Messages")), 3);
    EXPECT_EQ(compter(QStringLiteral("Select count(distinct IP) from Messages")), 3);
    // Every row has its file and every file its row; the doubt is settled.
    QSet<qint64> lignes;
    Recordset rs = db.openRecordset(QStringLiteral("Select Num from Messages"), {}, ReadOnly);
    for (; !rs.Eof(); rs.MoveNext())
        lignes.insert(rs.toLong(QStringLiteral("Num")));
    rs.Close();
    const QDir emails(mail::dossierEmails());
    QSet<qint64> fichiers;
    for (const QString& f : emails.entryList({QStringLiteral("EMail*.eml")}, QDir::Files))
        fichiers.insert(f.mid(5, f.size() - 9).toLongLong());
    EXPECT_EQ(fichiers, lignes);
    EXPECT_TRUE(emails.entryList({QStringLiteral(".doute-*")}, QDir::Files | QDir::Hidden).isEmpty());

    // The application reaches the intake with its file: a candidate, and out of the queue.
    IntegrationCVparEmail();
    EXPECT_EQ(compter(QStringLiteral("Select count(*) from Messages where Type = 'CAND'")), 0);
    EXPECT_EQ(compter(QStringLiteral("Select count(*) from CV")), 1);
    EXPECT_EQ(db.scalar(QStringLiteral("Select Nom from CV")).toString().toUpper(), QStringLiteral("MOREL"));
}

INSTANTIATE_TEST_SUITE_P(Moments, ReleveServeurPerdu, ::testing::Values(Mort::ApresLeCommit, Mort::AvantLeCommit),
                         [](const ::testing::TestParamInfo<Mort>& i) {
                             return i.param == Mort::ApresLeCommit ? std::string("ReplyLostAfterTheCommit")
                                                                   : std::string("ServerDeadBeforeTheCommit");
                         });
