// The pick-up through a connection that fails inside an answer: a relay between the program and
// the test POP3 server cuts the answer to one command, or sends it a byte at a time. Nothing of
// a message the server did not send whole is kept, the run says why and what waits and ends as
// failed, and the next pick-up over a sound connection takes every message whole.
#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>

#include "MailTestSupport.h"
#include "RelaisPop3.h"
#include "mail/LireMails.h"
#include "shared/Logs.h"
#include "shared/MessageBox.h"

using namespace orv;
using namespace orv::test;

namespace {

class ReleveCoupee : public ReleveTest {
protected:
    void SetUp() override
    {
        ReleveTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        relais = std::make_unique<RelaisPop3>(box->stlsPort());
        ASSERT_TRUE(relais->ok());
        relaisTls = std::make_unique<RelaisPop3>(box->tlsPort(), true);
        ASSERT_TRUE(relaisTls->ok());
        // Through the relay in clear: it reads the commands to spoil their answers.
        state().setSetting(QStringLiteral("PorPOP"), QString::number(relais->port()));
        state().setSetting(QStringLiteral("Pop3SSL"), QStringLiteral("0"));
        // A background run: its failure is its exit status.
        state().Commande = QStringLiteral("Auto");
        state().CodeSortie = 0;
        const QDateTime hier(QDate(2026, 12, 14), QTime(9, 0));
        // Five messages of 2.2 to 7.4 KB, as applications are without their CV.
        for (int i = 1; i <= 5; ++i) {
            QByteArray texte;
            while (texte.size() < 1300 * i + 600)
                texte += "\r\nJ'ai travaillé six ans comme comptable dans un cabinet d'expertise lyonnais.";
            originaux << message(i, hier.addSecs(60 * i), texte);
            box->add(originaux.last());
        }
    }
    void TearDown() override
    {
        relais.reset();
        relaisTls.reset();
        state().Commande.clear();
        state().CodeSortie = 0;
        ReleveTest::TearDown();
    }
    // The raw messages kept, each of which must be one the server holds, byte for byte.
    QStringList gardesDifferents()
    {
        QStringList differents;
        Recordset rs = db.openRecordset(QStringLiteral("Select Num, Sujet from Messages"), {}, ReadOnly);
        for (; !rs.Eof(); rs.MoveNext()) {
            const QByteArray eml = readAll(mail::cheminEml(rs.toLong(QStringLiteral("Num"))));
            if (!originaux.contains(eml))
                differents << rs.text(QStringLiteral("Sujet")) + QStringLiteral(" (%1 octets)").arg(eml.size());
        }
        return differents;
    }
    std::unique_ptr<RelaisPop3> relais;
    std::unique_ptr<RelaisPop3> relaisTls;  // in front of the implicit TLS port
    QList<QByteArray> originaux;
};

}

// Each command whose answer the pick-up reads, cut at the places that matter: inside its first
// line, inside what follows, inside or just before its final "." line.
TEST_P(ReleveCoupee, AnAnswerCutShortKeepsNothingOfItsMessageAndTheNextPickUpTakesThemWhole)
{
    enum Ou { Apres, AvantFin };
    const struct {
        const char* commande;
        Ou ou;
        qint64 octets;
        int chaque;
        int gardes;  // messages taken whole before the cut
        const char* attente;
    } cas[] = {
        {"RETR", Apres, 2000, 1, 0, "5 messages (n° 1 à 5) restent sur le serveur"},
        {"RETR", Apres, 300, 3, 2, "3 messages (n° 3 à 5) restent sur le serveur"},
        {"RETR", Apres, 5, 1, 0, "5 messages (n° 1 à 5) restent"},
        {"RETR", AvantFin, 1, 1, 0, "5 messages (n° 1 à 5) restent"},
        {"RETR", AvantFin, 3, 2, 1, "4 messages (n° 2 à 5) restent"},
        {"RETR", AvantFin, 5, 1, 0, "5 messages (n° 1 à 5) restent"},
        {"TOP", Apres, 60, 1, 0, "5 messages (n° 1 à 5) restent"},
        {"TOP", AvantFin, 3, 5, 4, "1 message (n° 5 sur 5) reste sur le serveur"},
        {"LIST", Apres, 5, 1, 0, "5 messages (n° 1 à 5) restent"},
        {"LIST", AvantFin, 1, 4, 3, "2 messages (n° 4 à 5) restent"},
        {"UIDL", Apres, 10, 1, 0, "Les nouveaux messages restent sur le serveur"},
        {"UIDL", AvantFin, 3, 1, 0, "Les nouveaux messages restent sur le serveur"},
        {"UIDL", AvantFin, 8, 1, 0, "Les nouveaux messages restent sur le serveur"},
        {"STAT", Apres, 3, 2, 0, "Les nouveaux messages restent sur le serveur"},
        // The session's opening: the greeting, the capabilities, the login, the first count.
        {"(accueil)", Apres, 0, 1, 0, "Les nouveaux messages restent sur le serveur"},
        {"(accueil)", Apres, 6, 1, 0, "Les nouveaux messages restent sur le serveur"},
        {"CAPA", Apres, 0, 1, 0, "Les nouveaux messages restent sur le serveur"},
        {"CAPA", AvantFin, 3, 1, 0, "Les nouveaux messages restent sur le serveur"},
        {"AUTH", Apres, 0, 1, 0, "Les nouveaux messages restent sur le serveur"},
        {"AUTH", Apres, 4, 1, 0, "Les nouveaux messages restent sur le serveur"},
        {"STAT", Apres, 0, 1, 0, "Les nouveaux messages restent sur le serveur"},
        {"STAT", Apres, 3, 1, 0, "Les nouveaux messages restent sur le serveur"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3 octets").arg(QLatin1String(c.commande),
                                                          c.ou == Apres ? QStringLiteral("après") : QStringLiteral("avant la fin de"))
                         .arg(c.octets)
                         .toStdString());
        db.execute(QStringLiteral("Delete from Messages"));
        QFile::remove(fichierCacheUidl(cleCompteReglages()));
        QFile::remove(fichierIllisibles(cleCompteReglages()));
        state().CodeSortie = 0;
        if (c.ou == Apres)
            relais->couper(c.commande, c.octets, c.chaque);
        else
            relais->couperAvantFin(c.commande, c.octets, c.chaque);
        MessageRecorder boites;
        ASSERT_TRUE(LireMails());
        EXPECT_GE(relais->fautes(), 1) << "the relay spoiled no answer";
        EXPECT_EQ(stockes(), c.gardes);
        EXPECT_EQ(gardesDifferents(), QStringList());
        ASSERT_EQ(boites.shown.size(), 1);
        const QString dit = boites.shown[0].texte;
        EXPECT_TRUE(dit.contains(QStringLiteral("Le serveur POP3 localhost:%1 a coupé la connexion").arg(relais->port())))
            << dit.toStdString();
        EXPECT_TRUE(dit.contains(QString::fromUtf8(c.attente))) << dit.toStdString();
        EXPECT_EQ(state().CodeSortie, ProgramState::kEchecExecution);

        relais->sansFaute();
        state().CodeSortie = 0;
        ASSERT_TRUE(LireMails());
        EXPECT_EQ(boites.shown.size(), 1) << (boites.shown.isEmpty() ? std::string() : boites.shown.last().texte.toStdString());
        EXPECT_EQ(stockes(), 5);
        EXPECT_EQ(compter(QStringLiteral("Select count(distinct IP) from Messages")), 5);
        EXPECT_EQ(gardesDifferents(), QStringList());
        EXPECT_EQ(state().CodeSortie, 0);
    }
}

// The same cut inside a TLS session (the relay cuts the server's stream after some bytes,
// whatever they hold): libcurl ends some such transfers as whole too, others as failed.
TEST_P(ReleveCoupee, ATlsSessionCutAnywhereKeepsOnlyWholeMessages)
{
    state().setSetting(QStringLiteral("PorPOP"), QString::number(relaisTls->port()));
    state().setSetting(QStringLiteral("Pop3SSL"), QStringLiteral("1"));
    for (const qint64 octets : {6000, 9000, 14000, 20000}) {
        SCOPED_TRACE(octets);
        db.execute(QStringLiteral("Delete from Messages"));
        QFile::remove(fichierCacheUidl(cleCompteReglages()));
        state().CodeSortie = 0;
        relaisTls->couperFlux(octets);
        MessageRecorder boites;
        ASSERT_TRUE(LireMails());
        EXPECT_LT(stockes(), 5);
        EXPECT_EQ(gardesDifferents(), QStringList());
        ASSERT_EQ(boites.shown.size(), 1);
        EXPECT_TRUE(boites.shown[0].texte.contains(QStringLiteral("a coupé la connexion"))) << boites.shown[0].texte.toStdString();
        EXPECT_EQ(state().CodeSortie, ProgramState::kEchecExecution);
        relaisTls->sansFaute();
        ASSERT_TRUE(LireMails());
        EXPECT_EQ(stockes(), 5);
        EXPECT_EQ(gardesDifferents(), QStringList());
    }
}

// A server that sends a byte a second, at its greeting, at its count or inside a message, is
// given up once the time without real progress has passed, said in French with the server
// named; a pick-up that goes on past its own limit is stopped in the middle of its exchange.
// Nothing of the message under way is kept. The time each takes is held against the limit the
// pick-up was given, plus what a sound pick-up takes on this machine now (a busy machine makes
// both longer alike), and it never gives up before that limit.
TEST_P(ReleveCoupee, AServerThatCrawlsIsGivenUpInBoundedTime)
{
    if (GetParam() == Engine::MySQL)
        GTEST_SKIP() << "the exchange with the server is the same on either base";
    QElapsedTimer chrono;
    chrono.start();
    ASSERT_TRUE(LireMails());
    ASSERT_EQ(stockes(), 5);
    const qint64 sain = chrono.elapsed();
    const struct {
        const char* commande;
        int octetsParSeconde;
        qint64 apres;  // bytes of the answer sent at once first
        DelaisReleve delais;
        int limiteMs;  // the limit that gives up this exchange
        // How late past its start the limit can fall: a crawl is measured by its speed over the
        // last seconds (up to 5 s in libcurl), so a burst first puts the limit later.
        int fenetreMs;
        const char* raison;
        const char* attente;
    } cas[] = {
        {"RETR", 1, 0, {15, 8, 10 * 60 * 1000}, 8000, 0, "n'a pas répondu dans le délai (8 s)",
         "5 messages (n° 1 à 5) restent sur le serveur"},
        {"RETR", 1, 100, {15, 8, 10 * 60 * 1000}, 8000, 5000,
         "n'envoie presque plus rien (moins de 10 octets par seconde pendant 8 s)", "5 messages (n° 1 à 5) restent sur le serveur"},
        {"RETR", 50, 0, {15, 30, 10000}, 10000, 0, "La relève a duré plus de 10 s, le temps qui lui est donné.",
         "5 messages (n° 1 à 5) restent sur le serveur"},
        {"(accueil)", 1, 0, {15, 8, 10 * 60 * 1000}, 8000, 0, "n'a pas répondu dans le délai",
         "Les nouveaux messages restent sur le serveur"},
        {"STAT", 1, 0, {15, 8, 10 * 60 * 1000}, 8000, 0, "n'a pas répondu dans le délai (8 s)",
         "Les nouveaux messages restent sur le serveur"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(QStringLiteral("%1: %2").arg(QLatin1String(c.commande), QString::fromUtf8(c.raison)).toStdString());
        db.execute(QStringLiteral("Delete from Messages"));
        QFile::remove(fichierCacheUidl(cleCompteReglages()));
        state().CodeSortie = 0;
        const DelaisReleve avant = setDelaisReleve(c.delais);
        relais->goutte(c.commande, c.octetsParSeconde, c.apres);
        MessageRecorder boites;
        chrono.restart();
        ASSERT_TRUE(LireMails());
        const qint64 duree = chrono.elapsed();
        setDelaisReleve(avant);
        EXPECT_GE(duree, c.limiteMs) << "given up before its limit";
        EXPECT_LE(duree, c.limiteMs + c.fenetreMs + 2 * sain + 2000) << "a sound pick-up took " << sain << " ms";
        EXPECT_EQ(stockes(), 0);
        ASSERT_EQ(boites.shown.size(), 1);
        const QString dit = boites.shown[0].texte;
        EXPECT_TRUE(dit.contains(QString::fromUtf8(c.raison))) << dit.toStdString();
        EXPECT_TRUE(dit.contains(QStringLiteral("serveur POP3 localhost:%1").arg(relais->port()))) << dit.toStdString();
        EXPECT_TRUE(dit.contains(QString::fromUtf8(c.attente))) << dit.toStdString();
        EXPECT_EQ(state().CodeSortie, ProgramState::kEchecExecution);
        relais->sansFaute();
    }
    ASSERT_TRUE(LireMails());
    EXPECT_EQ(stockes(), 5);
    EXPECT_EQ(gardesDifferents(), QStringList());
}

// A server that refuses the connection (nobody listens on its port) is named with what the
// person can check, and what waits.
TEST_P(ReleveCoupee, AServerThatRefusesTheConnectionIsNamed)
{
    if (GetParam() == Engine::MySQL)
        GTEST_SKIP() << "the exchange with the server is the same on either base";
    const int port = relais->port();
    relais.reset();  // its port is free now: nobody listens there
    MessageRecorder boites;
    ASSERT_TRUE(LireMails());
    EXPECT_EQ(stockes(), 0);
    ASSERT_EQ(boites.shown.size(), 1);
    EXPECT_EQ(boites.shown[0].texte,
              QStringLiteral("Erreur de l'exécution de la tache : Ouverture Session pop (2).\r\n"
                             "Connexion impossible au serveur POP3 localhost:%1 : serveur arrêté, port fermé ou accès filtré\r\n"
                             "Les nouveaux messages restent sur le serveur : la prochaine relève les reprendra.")
                  .arg(port));
    EXPECT_EQ(state().CodeSortie, ProgramState::kEchecExecution);
}

ORV_BOTH_ENGINES(ReleveCoupee);
