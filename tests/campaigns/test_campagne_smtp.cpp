// An e-mail campaign through the real mail engine to the tests' SMTP receiver: one message per
// address, merged for it, a refused address recorded as a failure, nobody receiving twice; and
// a server that falls silent: the run gives up within a minute with the rest kept to send, and
// a stop reaches a message that waits on the silent server.
#include "DbTestSupport.h"
#include "RecepteurSmtp.h"
#include "SmtpMuet.h"

#include "campaigns/ArbreDestinataires.h"
#include "campaigns/CreationCampagne.h"
#include "campaigns/ExecutionCampagne.h"
#include "campaigns/TextesCampagne.h"
#include "shared/Clock.h"
#include "shared/ProgramState.h"
#include "shared/TreeNodes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <unistd.h>

using namespace orv;
using orv::test::envSmtp;
using orv::test::messagesRecus;
using namespace orv::campagnes;

namespace {


// Sends through the program's real mail services, so it needs both a database engine and the
// receiver. Without either one the tests are skipped, not failed.
class CampagneSmtp : public test::EngineTest {
protected:
    void SetUp() override
    {
        test::EngineTest::SetUp();
        if (GetParam() == Engine::MySQL && !test::mysqlAvailable())
            GTEST_SKIP() << "no test MariaDB server";
        if (envSmtp("ORV_TEST_SMTP_PLAIN_PORT").isEmpty())
            GTEST_SKIP() << "no test SMTP server (ORV_TEST_SMTP_* unset)";
        state().reset();
        // Comes after the reset, so that the receiver's settings are applied to a fresh state.
        test::reglerEnvoiVersRecepteur();
    }
    void TearDown() override
    {
        state().reset();
        test::EngineTest::TearDown();
    }
};


}

// Compares two accounts of the same run, the result returned by the engine and the files kept by
// the receiver, then repeats the run to show that it adds no message.
TEST_P(CampagneSmtp, OneMergedMessagePerAddress)
{
    const QString suffixe = QStringLiteral("-%1-%2@exemple.test").arg(::getpid()).arg(GetParam() == Engine::MySQL ? 1 : 0);
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (Num, RaisonSociale, Categorie) values (1, 'Acme', 'Clients')")));
    QStringList adresses;
    for (int i = 0; i < 25; ++i) {
        adresses << QStringLiteral("c%1").arg(i) + suffixe;
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Contacts (NumSoc, Prenom, Nom, Email) values (1, ?, 'Nom', ?)"),
                               {QStringLiteral("P%1").arg(i), adresses.last()}));
    }
    // The receiver refuses "refuse@" of any domain.
    const QString refusee = QStringLiteral("refuse@r%1-%2.exemple.test").arg(::getpid()).arg(GetParam() == Engine::MySQL ? 1 : 0);
    // Belongs to the same company as the others, so one tick on the category selects 26
    // recipients, this one included.
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Contacts (NumSoc, Prenom, Nom, Email) values (1, 'Zed', 'Nom', ?)"),
                           {refusee}));

    // The first tree holds the contacts to choose from, the second the recipients of the saved
    // campaign. Only the second is given to the run.
    MemoryTreeNodes sel, arbre;
    ASSERT_TRUE(construireArbreSelection(db, sel, TypeEmail, QString(), false));
    propagerCoche(sel, QStringLiteral("CLIENTS"), true);
    const ResultatCreation c = CreerCampagne(db, sel, {QString::number(compterDestinataires(sel)), QStringLiteral("M"), TypeEmail,
                                                      QStringLiteral("Mailing"), QString(), QStringLiteral("Jean Dupont")});
    ASSERT_TRUE(c.numCampagne);
    // The result is an optional count of recipients already handled. The assertion checks that
    // there is a value, and the 0 of a new campaign passes.
    ASSERT_TRUE(construireArbreCampagne(db, arbre, *c.numCampagne, QStringLiteral("Mailing"), Clock::today()));

    ServicesEnvoi s = servicesProgramme();
    // Only the merge is replaced, by one that puts the contact number in place of the token:
    // contact 12 gets the subject "Offre 12". The text is copied first because replace changes the
    // string it is called on.
    s.fusionner = [](const QString& t, qint32, qint32 contact, bool) {
        return QString(t).replace(QStringLiteral("#num#"), QString::number(contact));
    };
    ParametresRun p;
    p.numCampagne = *c.numCampagne;
    p.typeModele = TypeEmail;
    p.corps = QStringLiteral("<html><body><p>Bonjour #num#</p></body></html>");
    p.sujet = QStringLiteral("Offre #num#");
    p.expediteur = QStringLiteral("Cabinet<cabinet@exemple.test>");
    const ResultatRun r = executerEnvoi(db, arbre, p, s);
    // A refused address counts as one failure and does not end the run: 25 + 1 accounts for all 26
    // recipients.
    EXPECT_EQ(r.fin, FinRun::Terminee);
    EXPECT_EQ(r.reussis, 25);
    EXPECT_EQ(r.echecs, 1);
    for (const QString& a : adresses)
        EXPECT_EQ(messagesRecus(a), 1) << a.toStdString();
    EXPECT_EQ(messagesRecus(refusee), 0);

    // A second start has nothing ticked left but the failure: the 25 are not sent again.
    MemoryTreeNodes rouvert;
    // Rebuilt from the database, as a reopened campaign would be, so the ticks depend on what the
    // first run recorded and not on its tree in memory.
    ASSERT_TRUE(construireArbreCampagne(db, rouvert, *c.numCampagne, QStringLiteral("Mailing"), Clock::today()));
    EXPECT_EQ(compterDestinataires(rouvert), 1);
    executerEnvoi(db, rouvert, p, s);
    for (const QString& a : adresses)
        EXPECT_EQ(messagesRecus(a), 1) << a.toStdString();
}

// Three runs share one tree: the server falls silent, a stop is asked during a wait, then the
// server answers again. The tree is never rebuilt, so each run must itself leave it showing who is
// still to be sent to.
TEST_P(CampagneSmtp, ASilentServerEndsTheRunWithinAMinuteWithTheRestKept)
{
    if (GetParam() == Engine::MySQL)
        GTEST_SKIP() << "the engine's rule; one base is enough for a wait of three time-outs";
    const QString suffixe = QStringLiteral("-muet-%1@exemple.test").arg(::getpid());
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (Num, RaisonSociale, Categorie) values (1, 'Acme', 'Clients')")));
    QStringList adresses;
    for (int i = 0; i < 20; ++i) {
        adresses << QStringLiteral("m%1").arg(i) + suffixe;
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Contacts (NumSoc, Prenom, Nom, Email) values (1, ?, 'Nom', ?)"),
                               {QStringLiteral("P%1").arg(i), adresses.last()}));
    }
    MemoryTreeNodes sel, arbre;
    ASSERT_TRUE(construireArbreSelection(db, sel, TypeEmail, QString(), false));
    propagerCoche(sel, QStringLiteral("CLIENTS"), true);
    const ResultatCreation c = CreerCampagne(db, sel, {QStringLiteral("20"), QStringLiteral("M"), TypeEmail,
                                                      QStringLiteral("Mailing"), QString(), QStringLiteral("Jean Dupont")});
    ASSERT_TRUE(c.numCampagne);
    ASSERT_TRUE(construireArbreCampagne(db, arbre, *c.numCampagne, QStringLiteral("Mailing"), Clock::today()));
    ParametresRun p;
    p.numCampagne = *c.numCampagne;
    p.typeModele = TypeEmail;
    // The texts hold no token, so the program's own merge service can stay in place.
    p.corps = QStringLiteral("<html><body><p>Bonjour</p></body></html>");
    p.sujet = QStringLiteral("Offre");
    p.expediteur = QStringLiteral("Cabinet<cabinet@exemple.test>");

    // Five messages go through, then the server takes connections and says nothing.
    test::SmtpMuet muet(5);
    ASSERT_GT(muet.port(), 0);
    // Only the port changes; the other settings still come from the fixture. It must be set before
    // the run starts.
    state().setSetting(QStringLiteral("PorSMTP"), QString::number(muet.port()));
    QElapsedTimer montre;
    montre.start();
    ResultatRun r = executerEnvoi(db, arbre, p, servicesProgramme());
    EXPECT_LT(montre.elapsed(), 60000) << "the run gives up instead of waiting on every recipient";
    EXPECT_EQ(r.fin, FinRun::ServeurMuet);
    // Each message opens one connection: five that succeed, then one per unanswered attempt up to
    // the limit. A limit of 3, for instance, would give 8 connections instead of 20.
    EXPECT_EQ(muet.connexions(), 5 + EnvoisSansReponseMax);
    EXPECT_EQ(r.reussis, 5);
    // 20 - 5 = 15: the recipients tried in vain are still to be sent to and are not written off as
    // failures.
    EXPECT_EQ(r.restants, 15);
    EXPECT_TRUE(r.message.startsWith(QStringLiteral("Le serveur d'envoi ne répond pas"))) << r.message.toStdString();
    EXPECT_TRUE(r.message.contains(QStringLiteral("\nLe serveur SMTP localhost:%1 ne répond pas\n").arg(muet.port())))
        << r.message.toStdString();
    EXPECT_TRUE(r.message.contains(QStringLiteral("15 destinataires restent à envoyer")));
    // Recipients are taken in the order they were inserted, so addresses 0 to 4 have their message
    // and the others have none.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(messagesRecus(adresses[i]), i < 5 ? 1 : 0) << i;

    // A stop asked while a message waits on the silent server ends the run at once: nothing
    // is written for that recipient and it stays to send.
    test::SmtpMuet sourd(0);
    state().setSetting(QStringLiteral("PorSMTP"), QString::number(sourd.port()));
    ServicesEnvoi s = servicesProgramme();
    QElapsedTimer attente;
    // The clock starts at the first call that sees a connection, and the stop is asked for more
    // than 300 ms later. It therefore falls during the wait and not before the send begins,
    // provided the engine keeps calling this while it waits.
    s.arretDemande = [&] {
        if (sourd.connexions() > 0 && !attente.isValid())
            attente.start();
        return attente.isValid() && attente.elapsed() > 300;
    };
    montre.restart();
    // The tree already holds the first run's work, so its count is carried over. The stopped run
    // sends nothing, which keeps the same value right for the last run too.
    p.nbRealise = r.nbRealise;
    r = executerEnvoi(db, arbre, p, s);
    EXPECT_EQ(r.fin, FinRun::Arretee);
    EXPECT_LT(montre.elapsed(), 5000) << "the stop does not wait for the server's time-out";
    // A single connection shows that the stop led neither to another attempt nor to the next
    // recipient.
    EXPECT_EQ(sourd.connexions(), 1);
    EXPECT_EQ(r.restants, 15);

    // The server answers again: the fifteen go, each once.
    orv::test::reglerEnvoiVersRecepteur();
    // Takes new services on purpose: in the previous ones the stop condition is still true and
    // would end this run as well.
    r = executerEnvoi(db, arbre, p, servicesProgramme());
    EXPECT_EQ(r.fin, FinRun::Terminee);
    EXPECT_EQ(r.reussis, 15);
    // Covers all three runs: the first five were not sent again, and those tried on the silent
    // servers received one message, not two.
    for (const QString& a : adresses)
        EXPECT_EQ(messagesRecus(a), 1) << a.toStdString();
}

// The silent server test skips itself on MySQL, so only the merge test really runs on both
// engines.
ORV_BOTH_ENGINES(CampagneSmtp);
