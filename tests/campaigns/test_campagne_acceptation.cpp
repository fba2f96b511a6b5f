// A large e-mail campaign through the real mail engine to the tests' SMTP receiver: 1,000
// recipients with one refused address and two contacts changed since the save, stopped after
// 200 messages and resumed; and a run in a child process killed at random moments and
// restarted. Nobody receives a message twice and every recipient is accounted for.
#include "DbTestSupport.h"
#include "RecepteurSmtp.h"

#include "campaigns/ArbreDestinataires.h"
#include "campaigns/CreationCampagne.h"
#include "campaigns/ExecutionCampagne.h"
#include "campaigns/TextesCampagne.h"
#include "shared/Clock.h"
#include "shared/ProgramState.h"
#include "shared/TreeNodes.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <csignal>
#include <cstdio>
#include <unistd.h>

using namespace orv;
using orv::test::envSmtp;
using orv::test::messagesRecus;
using namespace orv::campagnes;

namespace {


void reglagesSmtp() { orv::test::reglerEnvoiVersRecepteur(); }


ParametresRun parametresRun(qint64 num, int nbRealise)
{
    ParametresRun p;
    p.numCampagne = num;
    p.typeModele = TypeEmail;
    p.corps = QStringLiteral("<html><body><p>Bonjour #num#</p></body></html>");
    p.sujet = QStringLiteral("Offre #num#");
    p.expediteur = QStringLiteral("Cabinet<cabinet@exemple.test>");
    p.nbRealise = nbRealise;
    return p;
}

ServicesEnvoi servicesReels()
{
    ServicesEnvoi s = servicesProgramme();
    s.fusionner = [](const QString& t, qint32, qint32 contact, bool) {
        return QString(t).replace(QStringLiteral("#num#"), QString::number(contact));
    };
    return s;
}

class CampagneMille : public test::EngineTest {
protected:
    void SetUp() override
    {
        test::EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (envSmtp("ORV_TEST_SMTP_PLAIN_PORT").isEmpty())
            GTEST_SKIP() << "no test SMTP server (ORV_TEST_SMTP_* unset)";
        state().reset();
        reglagesSmtp();
    }
    void TearDown() override
    {
        state().reset();
        test::EngineTest::TearDown();
    }
    // `n` contacts of one company, each with an address of its own made unique for this run;
    // contact `refuse` gets an address the receiver refuses. Saved as one campaign.
    qint64 campagne(int n, int refuse, const QString& marque)
    {
        const QString suffixe =
            QStringLiteral("-%1-%2-%3@exemple.test").arg(marque).arg(::getpid()).arg(GetParam() == Engine::MySQL ? 1 : 0);
        EXPECT_TRUE(db.execute(QStringLiteral("insert into Societes (Num, RaisonSociale, Categorie) values (1, 'Acme', 'Clients')")));
        EXPECT_TRUE(db.beginTransaction());
        for (int i = 0; i < n; ++i) {
            const QString a = i == refuse ? QStringLiteral("refuse@r%1").arg(suffixe.mid(1)) : QStringLiteral("m%1").arg(i) + suffixe;
            adresses << a;
            EXPECT_TRUE(db.execute(QStringLiteral("insert into Contacts (NumSoc, Prenom, Nom, Email) values (1, ?, 'Nom', ?)"),
                                   {QStringLiteral("P%1").arg(i), a}));
            numeros << db.lastInsertId();
        }
        EXPECT_TRUE(db.commit());
        MemoryTreeNodes sel;
        EXPECT_TRUE(construireArbreSelection(db, sel, TypeEmail, QString(), false));
        propagerCoche(sel, QStringLiteral("CLIENTS"), true);
        EXPECT_EQ(compterDestinataires(sel), n);
        const ResultatCreation c = CreerCampagne(db, sel, {QString::number(n), QStringLiteral("M"), TypeEmail,
                                                          QStringLiteral("Mailing"), QString(), QStringLiteral("Jean Dupont")});
        EXPECT_TRUE(c.numCampagne);
        return c.numCampagne.value_or(0);
    }
    int marques(qint64 num, const QString& marque)
    {
        int total = 0;
        Recordset rs = db.openRecordset(QStringLiteral("select Detail from Evenements where Detail like ?"),
                                        {QStringLiteral("*") + marqueurCampagne(num) + QStringLiteral("*")}, ReadOnly);
        while (rs.isOpen() && !rs.Eof()) {
            total += rs.text(QStringLiteral("Detail")).count(marque);
            rs.MoveNext();
        }
        return total;
    }
    QStringList adresses;
    QList<qint64> numeros;
};

}  // namespace

TEST_P(CampagneMille, StoppedAfter200AndResumed)
{
    const qint64 num = campagne(1000, 500, QStringLiteral("arret"));
    ASSERT_GT(num, 0);
    // Two contacts changed their address after the save: their lines no longer match anyone.
    for (int i : {10, 900})
        ASSERT_TRUE(db.execute(QStringLiteral("update Contacts set Email = ? where Num = ?"),
                               {QStringLiteral("nouvelle-") + adresses[i], numeros[i]}));

    MemoryTreeNodes arbre;
    ASSERT_EQ(construireArbreCampagne(db, arbre, num, QStringLiteral("Mailing"), Clock::today()), 0);
    ServicesEnvoi s = servicesReels();
    int envoyes = 0;
    const auto envoyer = s.envoyer;
    s.envoyer = [&](const MessageCampagne& m, const EtapesEnvoi& e) {
        const ResultatEnvoi r = envoyer(m, e);
        ++envoyes;
        return r;
    };
    s.arretDemande = [&] { return envoyes >= 200; };
    const ResultatRun r1 = executerEnvoi(db, arbre, parametresRun(num, 0), s);
    EXPECT_EQ(r1.fin, FinRun::Arretee);
    EXPECT_EQ(r1.reussis, 200);
    EXPECT_EQ(r1.nonIdentifies, 1);
    EXPECT_EQ(db.scalar(QStringLiteral("select NbRealise from Campagnes where Num = ?"), {num}).toInt(), 0);

    // Reopened: the 200 sent are handled and unticked; the rest goes out.
    MemoryTreeNodes rouvert;
    const std::optional<int> traites = construireArbreCampagne(db, rouvert, num, QStringLiteral("Mailing"), Clock::today());
    ASSERT_EQ(traites, 200);
    EXPECT_EQ(compterDestinataires(rouvert), 800);
    s.arretDemande = [] { return false; };
    const ResultatRun r2 = executerEnvoi(db, rouvert, parametresRun(num, *traites), s);
    EXPECT_EQ(r2.fin, FinRun::Terminee);
    EXPECT_EQ(r2.reussis, 797);
    EXPECT_EQ(r2.echecs, 1);
    EXPECT_EQ(r2.nonIdentifies, 2);
    EXPECT_EQ(db.scalar(QStringLiteral("select NbRealise from Campagnes where Num = ?"), {num}).toInt(), 998);

    // Sent + failed + not identified = 1,000; one message per address, none to the others.
    EXPECT_EQ(marques(num, MarqueReussi), 997);
    EXPECT_EQ(marques(num, MarqueEchec), 1);
    EXPECT_EQ(marques(num, MarqueNonConfirme), 0);
    EXPECT_EQ(r1.reussis + r2.reussis + r2.echecs + r2.nonIdentifies, 1000);
    int recus = 0;
    for (int i = 0; i < adresses.size(); ++i) {
        const int attendu = (i == 10 || i == 900 || i == 500) ? 0 : 1;
        const int n = messagesRecus(adresses[i]);
        EXPECT_EQ(n, attendu) << adresses[i].toStdString();
        recus += n;
    }
    EXPECT_EQ(recus, 997);
    EXPECT_EQ(messagesRecus(QStringLiteral("nouvelle-") + adresses[10]), 0);
}

// The child of the tests below: one run of the campaign named in the environment, to its end,
// as the real program sends (EnvoyerEmail, the SMTP sender, the receiver). With
// ORV_CAMPAGNE_ENFANT_COUPURE "<moment>:<n>" it kills itself at that moment of its n-th send:
// "avant-fin" before the doubt is written (the end of the message held back), "apres-marque"
// once it is written, "apres-acceptation" once the server has taken the message, before the
// record. Sends in doubt are left alone, as the window does when the user answers "Non".
TEST(CampagneEnfant, Run)
{
    const QString base = qEnvironmentVariable("ORV_CAMPAGNE_ENFANT_BASE");
    if (base.isEmpty())
        GTEST_SKIP() << "started by the kill tests of CampagneMille only";
    reglagesSmtp();
    SqliteTarget t;
    t.path = base;
    Database db = Database::sqlite(t);
    ASSERT_TRUE(db.open());
    const qint64 num = qEnvironmentVariable("ORV_CAMPAGNE_ENFANT_NUM").toLongLong();
    MemoryTreeNodes arbre;
    ParametresRun p = parametresRun(num, construireArbreCampagne(db, arbre, num, QStringLiteral("Mailing"), Clock::today()).value_or(0));
    p.nonConfirmesLaisses = int(noeudsNonConfirmes(db, arbre, num, QStringLiteral("Mailing")).size());

    ServicesEnvoi s = servicesReels();
    const QStringList coupure = qEnvironmentVariable("ORV_CAMPAGNE_ENFANT_COUPURE").split(u':');
    const QString moment = coupure.value(0);
    const int rang = coupure.value(1).toInt();
    int envois = 0;
    const auto envoyer = s.envoyer;
    s.envoyer = [&](const MessageCampagne& m, const EtapesEnvoi& e) {
        if (++envois != rang)
            return envoyer(m, e);
        const auto tuer = [] { ::kill(::getpid(), SIGKILL); };
        EtapesEnvoi coupee = e;
        if (moment == QLatin1String("avant-fin"))
            coupee.avantFinMessage = [tuer] { tuer(); return false; };
        else if (moment == QLatin1String("apres-marque"))
            coupee.avantFinMessage = [e, tuer] { e.avantFinMessage(); tuer(); return false; };
        else if (moment == QLatin1String("apres-acceptation"))
            coupee.accepte = [tuer] { tuer(); };
        return envoyer(m, coupee);
    };
    const ResultatRun r = executerEnvoi(db, arbre, p, s);
    EXPECT_EQ(r.fin, FinRun::Terminee);
    std::printf("fin : %s\n", r.message.toUtf8().constData());
}

namespace {

// One child run: its exit status, or -1 once killed (by itself, or after `delai` ms).
int lancerEnfant(const QString& base, qint64 num, const QString& coupure, int delai, QByteArray* sortie = nullptr)
{
    QProcess enfant;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ORV_CAMPAGNE_ENFANT_BASE"), base);
    env.insert(QStringLiteral("ORV_CAMPAGNE_ENFANT_NUM"), QString::number(num));
    env.insert(QStringLiteral("ORV_CAMPAGNE_ENFANT_COUPURE"), coupure);
    enfant.setProcessEnvironment(env);
    enfant.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    enfant.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=CampagneEnfant.Run")});
    if (!enfant.waitForStarted())
        return -2;
    if (!enfant.waitForFinished(delai)) {
        enfant.kill();  // SIGKILL
        enfant.waitForFinished();
        return -1;
    }
    if (sortie)
        *sortie = enfant.readAllStandardOutput();
    return enfant.exitStatus() == QProcess::NormalExit ? enfant.exitCode() : -1;
}

}

// A run killed at each chosen moment of its fifth send, then run again to its end: the
// recipient killed before the end of its message left gets it from the next run; killed after
// the doubt was written, it is told unconfirmed (it received nothing, or it received the
// message the server took before the record); nobody ever gets two.
TEST_P(CampagneMille, KilledAtChosenMomentsEachRecipientOnceOrUnconfirmed)
{
    if (GetParam() == Engine::MySQL)
        GTEST_SKIP() << "the child process opens the embedded base";
    struct Cas {
        const char* moment;
        bool enDoute;
        int recu;  // what the fifth recipient has in the end
    };
    const Cas cas[] = {{"avant-fin", false, 1}, {"apres-marque", true, 0}, {"apres-acceptation", true, 1}};
    int tour = 0;
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.moment);
        adresses.clear();
        ASSERT_TRUE(db.execute(QStringLiteral("delete from Contacts")));
        ASSERT_TRUE(db.execute(QStringLiteral("delete from Societes")));
        const qint64 num = campagne(12, -1, QStringLiteral("moment%1").arg(tour++));
        ASSERT_GT(num, 0);
        db.close();
        EXPECT_EQ(lancerEnfant(sqlitePath, num, QString::fromLatin1(c.moment) + QStringLiteral(":5"), 60000), -1)
            << "the child killed itself";
        QByteArray sortie;
        ASSERT_EQ(lancerEnfant(sqlitePath, num, QString(), 60000, &sortie), 0);
        ASSERT_TRUE(db.open());

        for (int i = 0; i < adresses.size(); ++i)
            EXPECT_EQ(messagesRecus(adresses[i]), i == 4 ? c.recu : 1) << adresses[i].toStdString();
        EXPECT_EQ(marques(num, MarqueNonConfirme), c.enDoute ? 1 : 0);
        EXPECT_EQ(marques(num, MarqueReussi), c.enDoute ? 11 : 12);
        // The run after the kill says what is left in doubt.
        EXPECT_EQ(sortie.contains("1 envoi d'une exécution interrompue reste non confirmé"), c.enDoute)
            << sortie.toStdString();
    }
}

// Runs killed at random moments, then one to its end: every recipient has one message and one
// success, or is told unconfirmed (at most one per kill); nobody has two, nobody is left out.
TEST_P(CampagneMille, KilledRunsNeverSendTwice)
{
    if (GetParam() == Engine::MySQL)
        GTEST_SKIP() << "the child process opens the embedded base";
    const int n = 300;
    const qint64 num = campagne(n, -1, QStringLiteral("kill"));
    ASSERT_GT(num, 0);
    db.close();

    const quint32 graine = QRandomGenerator::global()->generate();
    SCOPED_TRACE(testing::Message() << "seed " << graine);
    QRandomGenerator hasard(graine);
    int kills = 0;
    bool fini = false;
    for (int essai = 0; essai < 20 && !fini; ++essai) {
        // Four runs are cut short at a random moment; the fifth goes to its end.
        const int delai = kills < 4 ? 400 + int(hasard.bounded(1500)) : 120000;
        const int issue = lancerEnfant(sqlitePath, num, QString(), delai);
        if (issue == -1) {
            ++kills;
            continue;
        }
        ASSERT_EQ(issue, 0);
        fini = true;
    }
    ASSERT_TRUE(fini);
    ASSERT_TRUE(db.open());

    // Which recipients are in doubt: their events hold the mark and no success.
    QSet<QString> douteux;
    Recordset rs = db.openRecordset(QStringLiteral("select Detail from Evenements where Detail like ?"),
                                    {QStringLiteral("*") + marqueurCampagne(num) + QStringLiteral("*")}, ReadOnly);
    for (; rs.isOpen() && !rs.Eof(); rs.MoveNext()) {
        const QString d = rs.text(QStringLiteral("Detail"));
        if (d.contains(MarqueNonConfirme) && !d.contains(MarqueReussi))
            douteux.insert(adresseEmailLigne(d.split(QStringLiteral("\r\n")).value(1)));
    }
    EXPECT_EQ(marques(num, MarqueEchec), 0);
    EXPECT_EQ(marques(num, MarqueReussi) + int(douteux.size()), n);
    EXPECT_LE(douteux.size(), kills);
    int recus = 0;
    for (const QString& a : adresses) {
        const int r = messagesRecus(a);
        if (douteux.contains(a))
            EXPECT_LE(r, 1) << a.toStdString();
        else
            EXPECT_EQ(r, 1) << a.toStdString() << " never lost, never twice";
        recus += r;
    }
    RecordProperty("kills", kills);
    RecordProperty("unconfirmed", int(douteux.size()));
    std::printf("kills %d, unconfirmed %d, received %d of %d\n", kills, int(douteux.size()), recus, n);
}

ORV_BOTH_ENGINES(CampagneMille);
