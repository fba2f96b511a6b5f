// The e-mail and SMS runs against a real base on both engines, with the mail engine and the
// merge replaced by recorders: one message per ticked line, merged for its contact; refused
// sends, changed contacts, a stop and resume, and a run broken off while a message leaves.
#include "DbTestSupport.h"
#include "TestEnv.h"
#include "shared/Logs.h"

#include "campaigns/ArbreDestinataires.h"
#include "campaigns/CreationCampagne.h"
#include "campaigns/ExecutionCampagne.h"
#include "campaigns/TextesCampagne.h"
#include "shared/Clock.h"
#include "shared/ProgramState.h"
#include "shared/TreeNodes.h"
#include "mail/EnvoyerEmail.h"

#include <algorithm>
#include <stdexcept>

#include <QFile>

using namespace orv;
using namespace orv::campagnes;

TEST(DemarrageCampagne, ChecksAndTexts)
{
    EXPECT_EQ(verifierDemarrage(TypeEmail, 1, QString()), RefusDemarrage::ModeMapi);
    EXPECT_EQ(verifierDemarrage(TypeSms, 1, QString()), RefusDemarrage::ModeMapi);
    EXPECT_EQ(verifierDemarrage(TypeCourrier, 1, QString()), RefusDemarrage::Aucun);
    EXPECT_EQ(verifierDemarrage(TypePhoning, 1, QString()), RefusDemarrage::Aucun);
    EXPECT_EQ(verifierDemarrage(TypeEmail, 2, QStringLiteral("<p>#FonctionAO#</p>")), RefusDemarrage::JetonsOffre);
    EXPECT_EQ(verifierDemarrage(TypeEmail, 2, QStringLiteral("#referenceao#")), RefusDemarrage::JetonsOffre);
    EXPECT_EQ(verifierDemarrage(TypeEmail, 2, QStringLiteral("#nom#")), RefusDemarrage::Aucun);
    EXPECT_TRUE(questionConfirmation(QStringLiteral("Mailing"), QStringLiteral("12"))
                    .endsWith(QStringLiteral("de cette campagne Mailing, aux 12 destinataires ?")));
    EXPECT_FALSE(demandeAvertissementVolume(QStringLiteral("100")));
    EXPECT_TRUE(demandeAvertissementVolume(QStringLiteral("101")));
    EXPECT_EQ(expediteurCampagne(QStringLiteral("Moi"), QStringLiteral("Acme"), QStringLiteral("info@acme.fr"),
                                 QStringLiteral("Jean"), QStringLiteral("jean@x.fr")),
              QStringLiteral("Acme<info@acme.fr>"));
    EXPECT_EQ(expediteurCampagne(QString(), QStringLiteral("Acme"), QString(), QStringLiteral("Jean"), QStringLiteral("jean@x.fr")),
              QStringLiteral("Jean<jean@x.fr>"));
    EXPECT_EQ(remplacerJetonsSms(QStringLiteral("#mobileint#@gw.fr #mobileint2# #MOBILEINT# #mobile#"),
                                 QStringLiteral("0033611223344")),
              QStringLiteral("0033611223344@gw.fr +33611223344 #MOBILEINT# 0033611223344"));
}

namespace {

struct Envoi {
    QString de, a, sujet, html;
};

class RunBase : public test::EngineTest {
protected:
    void SetUp() override
    {
        test::EngineTest::SetUp();
        if (GetParam() == Engine::MySQL && !test::mysqlAvailable())
            GTEST_SKIP() << "no test MariaDB server";
        state().reset();
        services.fusionner = [](const QString& t, qint32 soc, qint32 contact, bool) {
            return QString(t).replace(QStringLiteral("#num#"), QString::number(contact))
                .replace(QStringLiteral("#soc#"), QString::number(soc));
        };
        services.envoyerEmail = [this](const QString& de, const QString& a, const QString& sujet, const QString&,
                                       const QString& html) {
            envois.push_back({de, a, sujet, html});
            return !a.startsWith(QStringLiteral("refuse@"));
        };
    }
    void TearDown() override
    {
        state().reset();
        test::EngineTest::TearDown();
    }
    qint64 contact(qint64 soc, const QString& prenom, const QString& email, const QString& mobile = QString())
    {
        EXPECT_TRUE(db.execute(QStringLiteral("insert into Contacts (NumSoc, Prenom, Nom, Fonction, Email, Mobile) "
                                              "values (?, ?, 'Nom', 'Directeur(rice)', ?, ?)"),
                               {soc, prenom, email, mobile}));
        return db.lastInsertId();
    }
    // Saves a campaign of every listed contact and opens its tree.
    qint64 campagne(const QString& type, MemoryTreeNodes& arbre)
    {
        MemoryTreeNodes sel;
        EXPECT_TRUE(construireArbreSelection(db, sel, type, QString(), false));
        for (const QString& k : sel.topKeys())
            propagerCoche(sel, k, true);
        const ResultatCreation r =
            CreerCampagne(db, sel,
                          {QString::number(compterDestinataires(sel)), QStringLiteral("Modèle"), type, genreCampagne(type),
                           QString(), QStringLiteral("Jean Dupont")});
        EXPECT_TRUE(r.numCampagne);
        rouvrir(r.numCampagne.value_or(0), type, arbre);
        return r.numCampagne.value_or(0);
    }
    std::optional<int> rouvrir(qint64 num, const QString& type, MemoryTreeNodes& arbre)
    {
        return construireArbreCampagne(db, arbre, num, genreCampagne(type), Clock::today());
    }
    ParametresRun parametres(qint64 num, const QString& type)
    {
        ParametresRun p;
        p.numCampagne = num;
        p.typeModele = type;
        p.corps = QStringLiteral("en-tête<HTML>Bonjour #num# de #soc#</HTML>");
        p.sujet = QStringLiteral("Pour #num#");
        p.expediteur = QStringLiteral("Jean Dupont");
        p.modele = QStringLiteral("Texto");
        p.raisonSociale = QStringLiteral("Acme");
        p.emailSociete = QStringLiteral("info@acme.fr");
        return p;
    }
    QStringList adresses() const
    {
        QStringList l;
        for (const Envoi& e : envois)
            l << e.a;
        return l;
    }
    int marques(qint64 num, const QString& marque)
    {
        int n = 0;
        Recordset rs = db.openRecordset(QStringLiteral("select Detail from Evenements where Detail like ?"),
                                        {QStringLiteral("*") + marqueurCampagne(num) + QStringLiteral("*")}, ReadOnly);
        while (rs.isOpen() && !rs.Eof()) {
            n += rs.text(QStringLiteral("Detail")).count(marque);
            rs.MoveNext();
        }
        return n;
    }
    ServicesEnvoi services;
    std::vector<Envoi> envois;
};

}

TEST_P(RunBase, EmailRunMergesSendsAndMarks)
{
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (Num, RaisonSociale, Categorie) values (7, 'Acme', 'Clients')")));
    const qint64 anne = contact(7, QStringLiteral("Anne"), QStringLiteral("anne@acme.fr"));
    const qint64 bob = contact(7, QStringLiteral("Bob"), QStringLiteral("bob@acme.fr"));
    contact(7, QStringLiteral("Cid"), QStringLiteral("refuse@acme.fr"));
    const qint64 dan = contact(7, QStringLiteral("Dan"), QStringLiteral("dan@acme.fr"));
    contact(7, QStringLiteral("Eve"), QStringLiteral("eve@acme.fr"));

    MemoryTreeNodes arbre;
    const qint64 num = campagne(TypeEmail, arbre);
    ASSERT_EQ(arbre.count(), 5);

    // Bob changed address and another Bob took his old one: found by the address and the name.
    // Dan changed address and nobody has his old one: pink, not sent, not counted.
    ASSERT_TRUE(db.execute(QStringLiteral("update Contacts set Email = 'b2@acme.fr' where Num = ?"), {bob}));
    const qint64 bob2 = contact(9, QStringLiteral("Bob"), QStringLiteral("bob@acme.fr"));
    ASSERT_TRUE(db.execute(QStringLiteral("update Contacts set Email = 'd2@acme.fr' where Num = ?"), {dan}));

    int arrets = 0;
    services.arretDemande = [&] { return ++arrets == 3; };  // stop before the third line
    ResultatRun r = executerEnvoi(db, arbre, parametres(num, TypeEmail), services);
    EXPECT_EQ(r.fin, FinRun::Arretee);
    EXPECT_EQ(adresses(), (QStringList{QStringLiteral("anne@acme.fr"), QStringLiteral("bob@acme.fr")}));
    EXPECT_EQ(envois[0].html, QStringLiteral("  <HTML>Bonjour %1 de 7</HTML>").arg(anne));
    EXPECT_EQ(envois[0].sujet, QStringLiteral("Pour %1").arg(anne));
    EXPECT_EQ(envois[0].de, QStringLiteral("Acme<info@acme.fr>"));
    EXPECT_EQ(envois[1].html, QStringLiteral("  <HTML>Bonjour %1 de 9</HTML>").arg(bob2));
    EXPECT_EQ(db.scalar(QStringLiteral("select NbRealise from Campagnes where Num = ?"), {num}).toInt(), 0)
        << "a stopped run stores no count";

    services.arretDemande = {};
    ParametresRun p = parametres(num, TypeEmail);
    p.nbRealise = r.nbRealise;
    r = executerEnvoi(db, arbre, p, services);
    EXPECT_EQ(r.fin, FinRun::Terminee);
    EXPECT_EQ(r.message, MessageEnvoiTermine);
    EXPECT_EQ(adresses().size(), 4) << "Cid refused and Eve; Dan never; nobody twice";
    EXPECT_EQ(adresses().count(QStringLiteral("anne@acme.fr")), 1);
    EXPECT_EQ(r.nbRealise, 4);
    EXPECT_EQ(r.nonIdentifies, 1);
    EXPECT_EQ(db.scalar(QStringLiteral("select NbRealise from Campagnes where Num = ?"), {num}).toInt(), 4);
    EXPECT_EQ(marques(num, MarqueReussi), 3);
    EXPECT_EQ(marques(num, MarqueEchec), 1);
    EXPECT_EQ(marques(num, MarqueNonConfirme), 0);
    EXPECT_EQ(compterDestinataires(arbre), 0);

    // Reopened: the failed one is ticked again, Dan (never marked) too; the sent ones are not.
    MemoryTreeNodes rouvert;
    EXPECT_EQ(rouvrir(num, TypeEmail, rouvert).value_or(-1), 3);
    EXPECT_EQ(compterDestinataires(rouvert), 2);
}

TEST_P(RunBase, RunBrokenOffWhileSendingNeverSendsTwice)
{
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (Num, RaisonSociale, Categorie) values (3, 'Beta', 'Prospects')")));
    for (int i = 0; i < 6; ++i)
        contact(3, QStringLiteral("P%1").arg(i), QStringLiteral("p%1@beta.fr").arg(i), QStringLiteral("06112233%1").arg(i, 2, 10, QLatin1Char('0')));
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Modeles (NomModele, TypeModele, Contenu) values ('Texto', '6', 'Salut #num#')")));
    services.emailSms = [] { return QStringLiteral("#mobileint#@sms.example"); };
    services.objetSms = [] { return QStringLiteral("SMS"); };

    MemoryTreeNodes arbre;
    const qint64 num = campagne(TypeSms, arbre);
    ASSERT_EQ(arbre.count(), 6);

    // The process dies while the fourth message leaves: it went, the answer never came.
    auto envoyer = services.envoyerEmail;
    services.envoyerEmail = [&](const QString& de, const QString& a, const QString& s, const QString& t, const QString& h) {
        envoyer(de, a, s, t, h);
        if (envois.size() == 4)
            throw std::runtime_error("killed");
        return true;
    };
    EXPECT_THROW(executerEnvoi(db, arbre, parametres(num, TypeSms), services), std::runtime_error);
    EXPECT_EQ(marques(num, MarqueNonConfirme), 1) << "one mark per interruption";

    services.envoyerEmail = envoyer;
    MemoryTreeNodes rouvert;
    ParametresRun p = parametres(num, TypeSms);
    p.nbRealise = rouvrir(num, TypeSms, rouvert).value_or(-1);
    EXPECT_EQ(p.nbRealise, 4);
    const ResultatRun r = executerEnvoi(db, rouvert, p, services);
    EXPECT_EQ(r.nbRealise, 6);
    QStringList a = adresses();
    a.removeDuplicates();
    EXPECT_EQ(a.size(), 6);
    EXPECT_EQ(envois.size(), 6u) << "nobody texted twice";
    EXPECT_EQ(envois[0].a, QStringLiteral("0033611223300@sms.example"));
    EXPECT_EQ(envois[0].de, QStringLiteral("Acme<info@acme.fr>"));
    EXPECT_TRUE(envois[0].html.startsWith(QStringLiteral("Salut ")));
    EXPECT_EQ(marques(num, MarqueNonConfirme), 1) << "the unknown fate stays visible";
    EXPECT_EQ(marques(num, MarqueReussi), 5);
}

TEST_P(RunBase, MissingSenderStopsBeforeSending)
{
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (Num, RaisonSociale) values (4, 'Gamma')")));
    contact(4, QStringLiteral("Ana"), QStringLiteral("ana@gamma.fr"));
    MemoryTreeNodes arbre;
    const qint64 num = campagne(TypeEmail, arbre);
    ParametresRun p = parametres(num, TypeEmail);
    p.emailSociete.clear();
    p.expediteur = QStringLiteral("Jean");
    const ResultatRun r = executerEnvoi(db, arbre, p, services);
    EXPECT_EQ(r.fin, FinRun::SansExpediteur);
    EXPECT_EQ(r.message, MessageSansExpediteur);
    EXPECT_TRUE(envois.empty());
    EXPECT_EQ(marques(num, MarqueNonConfirme), 0);
    EXPECT_EQ(compterDestinataires(arbre), 1);
}

TEST_P(RunBase, SmsGoesThroughTheMailEngineToTheGateway)
{
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (Num, RaisonSociale) values (5, 'Delta')")));
    contact(5, QStringLiteral("Léa"), QString(), QStringLiteral("06 11 22 33 00"));
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Modeles (NomModele, TypeModele, Contenu) values ('Texto', '6', 'Rappel demain')")));
    state().setSetting(QStringLiteral("TypeEnvoi"), QStringLiteral("2"));
    state().setSetting(QStringLiteral("EmailSMS"), QStringLiteral("#mobileint#@sms.example"));
    state().setSetting(QStringLiteral("ObjetSMS"), QStringLiteral("SMS #mobileint2#"));
    struct Recu {
        QString de, a, sujet, html;
    };
    std::vector<Recu> recus;
    ExpediteursEmail faux;
    faux.smtp = [&](const QString& de, const QString& a, const QString& sujet, const QString& html, const QString&,
                    const QString&, const QString&, bool, qint16, qint16, bool, bool) {
        recus.push_back({de, a, sujet, html});
        return true;
    };
    const ExpediteursEmail avant = setExpediteursEmail(faux);
    MemoryTreeNodes arbre;
    const qint64 num = campagne(TypeSms, arbre);
    ServicesEnvoi programme = servicesProgramme();
    programme.fusionner = services.fusionner;
    const ResultatRun r = executerEnvoi(db, arbre, parametres(num, TypeSms), programme);
    setExpediteursEmail(avant);
    ASSERT_EQ(recus.size(), 1u);
    EXPECT_EQ(recus[0].a, QStringLiteral("0033611223300@sms.example"));
    EXPECT_EQ(recus[0].sujet, QStringLiteral("SMS +33611223300"));
    EXPECT_EQ(recus[0].de, QStringLiteral("Acme<info@acme.fr>"));
    EXPECT_EQ(recus[0].html, QStringLiteral("Rappel demain"));
    EXPECT_EQ(r.reussis, 1);
    EXPECT_EQ(marques(num, MarqueReussi), 1);
}

// "The contact number is the number written after the last "[" of the line ... It identifies
// the recipient when it exists and the working copy of the line contains its Email ... (an
// empty Email counts as contained, a missing one does not)"; "Subject: RemplacerTout on the
// text of Sujet with company -1 (the contact's company), the contact number of step 5.1";
// and the four "mailing" lines of the debug log.
TEST_P(RunBase, RecipientsFoundByTheLinesNumberAndTheSubjectMergedForIt)
{
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (Num, RaisonSociale, Categorie) values (7, 'Acme', 'Clients')")));
    const qint64 anne = contact(7, QStringLiteral("Anne"), QStringLiteral("anne@acme.fr"));
    const qint64 bob = contact(7, QStringLiteral("Bob"), QStringLiteral("bob@acme.fr"));
    contact(7, QStringLiteral("Cid"), QStringLiteral("cid@acme.fr"));
    const qint64 dan = contact(7, QStringLiteral("Dan"), QStringLiteral("dan@acme.fr"));
    MemoryTreeNodes arbre;
    const qint64 num = campagne(TypeEmail, arbre);
    ASSERT_EQ(arbre.count(), 4);
    // After the save: Bob's address went to another Bob, Cid's was removed, Dan's emptied.
    ASSERT_TRUE(db.execute(QStringLiteral("update Contacts set Email = 'b2@acme.fr' where Num = ?"), {bob}));
    const qint64 bob2 = contact(9, QStringLiteral("Bob"), QStringLiteral("bob@acme.fr"));
    ASSERT_TRUE(db.execute(QStringLiteral("update Contacts set Email = NULL where Prenom = 'Cid'")));
    ASSERT_TRUE(db.execute(QStringLiteral("update Contacts set Email = '' where Num = ?"), {dan}));

    state().DebugMode = 1;
    QFile::remove(debugLogPath(Clock::today()));
    const ResultatRun r = executerEnvoi(db, arbre, parametres(num, TypeEmail), services);
    EXPECT_EQ(r.nonIdentifies, 1);

    struct Cas {
        const char* nom;
        QString adresse;
        bool envoye;
        qint64 corpsPour, societe, sujetPour;
    };
    const QList<Cas> cas = {
        {"the line's contact still holds the address", QStringLiteral("anne@acme.fr"), true, anne, 7, anne},
        {"found by the address, the subject still for the line's contact", QStringLiteral("bob@acme.fr"), true, bob2, 9, bob},
        {"a missing Email is not contained", QStringLiteral("cid@acme.fr"), false, 0, 0, 0},
        {"an empty Email counts as contained", QStringLiteral("dan@acme.fr"), true, dan, 7, dan},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const auto e = std::find_if(envois.begin(), envois.end(), [&](const Envoi& x) { return x.a == c.adresse; });
        ASSERT_EQ(e != envois.end(), c.envoye);
        if (!c.envoye)
            continue;
        EXPECT_EQ(e->html, QStringLiteral("  <HTML>Bonjour %1 de %2</HTML>").arg(c.corpsPour).arg(c.societe));
        EXPECT_EQ(e->sujet, QStringLiteral("Pour %1").arg(c.sujetPour));
    }

    const QString log = QString::fromUtf8(test::readAll(debugLogPath(Clock::today())));  // the debug log is UTF-8
    for (const QString& ligne : {QStringLiteral(";mailing;reprendre adr;anne@acme.fr\r\n"),
                                 QStringLiteral(";mailing;reprendre a;en-tête<HTML>Bonjour #num# de #soc#</HTML>\r\n"),
                                 QStringLiteral(";mailing;reprendre a remplacer tout;  <HTML>Bonjour %1 de 7</HTML>\r\n").arg(anne),
                                 QStringLiteral(";mailing;reprendre envoi;Acme<info@acme.fr>;anne@acme.fr;;Pour %1\r\n").arg(anne),
                                 QStringLiteral(";mailing;reprendre adr;cid@acme.fr\r\n")})
        EXPECT_TRUE(log.contains(ligne)) << ligne.toStdString() << "\n" << log.toStdString();
    EXPECT_EQ(log.count(QStringLiteral(";mailing;reprendre envoi;")), 3);
    state().DebugMode = 0;
}

ORV_BOTH_ENGINES(RunBase);
