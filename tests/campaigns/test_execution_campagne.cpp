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
#include <map>
#include <stdexcept>

#include <QFile>

using namespace orv;
using namespace orv::campagnes;

// Checks the start rules and texts without a base, then drives executerEnvoi over the trees of
// saved campaigns. RunBase inserts contacts, saves a campaign, opens its tree and hands the run a
// ServicesEnvoi whose merge and send are fakes. The fake send notes attempts in envois and
// deliveries in recus, and calls back into the run, which writes its marks into Evenements. The
// tests compare attempts, deliveries, marks and the tree rebuilt from the base. Trees and counts
// pass from one run to the next, so the order of steps inside a test matters.
TEST(DemarrageCampagne, ChecksAndTexts)
{
    // Mode 1 is refused according to the type: e-mail and SMS stop with ModeMapi, while
    // TypeCourrier and TypePhoning start with the same mode.
    EXPECT_EQ(verifierDemarrage(TypeEmail, 1, QString()), RefusDemarrage::ModeMapi);
    EXPECT_EQ(verifierDemarrage(TypeSms, 1, QString()), RefusDemarrage::ModeMapi);
    EXPECT_EQ(verifierDemarrage(TypeCourrier, 1, QString()), RefusDemarrage::Aucun);
    EXPECT_EQ(verifierDemarrage(TypePhoning, 1, QString()), RefusDemarrage::Aucun);
    // The offer tokens are found whatever their case and even inside HTML, so #referenceao# stops
    // the run as #FonctionAO# does. A contact token such as #nom# lets it start.
    EXPECT_EQ(verifierDemarrage(TypeEmail, 2, QStringLiteral("<p>#FonctionAO#</p>")), RefusDemarrage::JetonsOffre);
    EXPECT_EQ(verifierDemarrage(TypeEmail, 2, QStringLiteral("#referenceao#")), RefusDemarrage::JetonsOffre);
    EXPECT_EQ(verifierDemarrage(TypeEmail, 2, QStringLiteral("#nom#")), RefusDemarrage::Aucun);
    EXPECT_TRUE(questionConfirmation(QStringLiteral("Mailing"), QStringLiteral("12"))
                    .endsWith(QStringLiteral("de cette campagne Mailing, aux 12 destinataires ?")));
    // The limit itself raises no warning: 100 recipients pass in silence and the 101st brings the
    // question. The volume is given as text.
    EXPECT_FALSE(demandeAvertissementVolume(QStringLiteral("100")));
    EXPECT_TRUE(demandeAvertissementVolume(QStringLiteral("101")));
    EXPECT_EQ(expediteurCampagne(QStringLiteral("Moi"), QStringLiteral("Acme"), QStringLiteral("info@acme.fr"),
                                 QStringLiteral("Jean"), QStringLiteral("jean@x.fr")),
              QStringLiteral("Acme<info@acme.fr>"));
    EXPECT_EQ(expediteurCampagne(QString(), QStringLiteral("Acme"), QString(), QStringLiteral("Jean"), QStringLiteral("jean@x.fr")),
              QStringLiteral("Jean<jean@x.fr>"));
    // SMS tokens are case-sensitive, unlike the offer tokens, so #MOBILEINT# stays as written. For
    // #mobileint2# the leading 00 becomes a plus sign: 0033611223344 gives +33611223344. The other
    // two tokens take the number unchanged.
    EXPECT_EQ(remplacerJetonsSms(QStringLiteral("#mobileint#@gw.fr #mobileint2# #MOBILEINT# #mobile#"),
                                 QStringLiteral("0033611223344")),
              QStringLiteral("0033611223344@gw.fr +33611223344 #MOBILEINT# 0033611223344"));
}

namespace {

// One attempt to send, noted before its outcome is known. A refused or unanswered message is
// therefore listed here although it is absent from recus.
struct Envoi {
    QString de, a, sujet, html;
};

// The parameter is the database engine, so each TEST_P runs against both bases. The services are
// rebuilt for each test, and a test may replace one of them before it calls executerEnvoi.
class RunBase : public test::EngineTest {
protected:
    void SetUp() override
    {
        test::EngineTest::SetUp();
        // The base class must be set up first because it prepares db for the chosen engine.
        // Without a MariaDB server the test is skipped rather than failed.
        if (GetParam() == Engine::MySQL && !test::mysqlAvailable())
            GTEST_SKIP() << "no test MariaDB server";
        state().reset();
        // The merge knows two tokens and puts in the bare numbers, so an expected text shows which
        // contact and company the run asked for. With contact 12 and company 7, "Bonjour #num# de
        // #soc#" becomes "Bonjour 12 de 7".
        services.fusionner = [](const QString& t, qint32 soc, qint32 contact, bool) {
            return QString(t).replace(QStringLiteral("#num#"), QString::number(contact))
                .replace(QStringLiteral("#soc#"), QString::number(soc));
        };
        // As the SMTP sender does: a refused address before anything is recorded, then the
        // doubt written down before the end of the message leaves, then the success.
        services.envoyer = [this](const MessageCampagne& m, const EtapesEnvoi& e) {
            envois.push_back({m.de, m.a, m.sujet, m.html});
            // The refusal comes before avantFinMessage is called, so a refused address leaves a
            // failure mark and no doubt mark.
            if (m.a.startsWith(QStringLiteral("refuse@")))
                return ResultatEnvoi{IssueEnvoi::Refuse, QStringLiteral("Le serveur SMTP a répondu : 550 refusé")};
            // If the doubt cannot be written, the message must not leave: a later stop would then
            // leave no trace of a message that was perhaps delivered.
            if (e.avantFinMessage && !e.avantFinMessage())
                return ResultatEnvoi{IssueEnvoi::Refuse, {}};
            // Delivery is counted between the two callbacks. This is the moment when the server
            // has the message while the base still holds it as doubtful.
            ++recus[m.a];
            if (e.accepte)
                e.accepte();
            return ResultatEnvoi{IssueEnvoi::Envoye, {}};
        };
    }
    // The program state is shared by the whole process, so settings made by one test are cleared
    // before the next one runs.
    void TearDown() override
    {
        state().reset();
        test::EngineTest::TearDown();
    }
    // Inserts a contact and returns the number the base gave it. The surname is the same for each
    // contact, so two people with the same first name also share their full name, which the tests
    // on a changed address rely on.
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
        // This first tree only serves to choose the recipients. Ticking each top node with its
        // descendants selects each listed contact, including those an earlier step of the same
        // test inserted.
        MemoryTreeNodes sel;
        EXPECT_TRUE(construireArbreSelection(db, sel, type, QString(), false));
        for (const QString& k : sel.topKeys())
            propagerCoche(sel, k, true);
        const ResultatCreation r =
            CreerCampagne(db, sel,
                          {QString::number(compterDestinataires(sel)), QStringLiteral("Modèle"), type, genreCampagne(type),
                           QString(), QStringLiteral("Jean Dupont")});
        // A failed save is reported here without ending the helper. The value 0 then stands for
        // the missing number, so the caller's own checks fail instead of an empty optional being
        // read.
        EXPECT_TRUE(r.numCampagne);
        // The caller's tree is rebuilt from the saved campaign, not copied from the selection, so
        // the run starts from what the base holds.
        rouvrir(r.numCampagne.value_or(0), type, arbre);
        return r.numCampagne.value_or(0);
    }
    // Rebuilds the tree from the base and returns how many lines are already handled, or nothing
    // on failure. A sent or doubtful line counts, a failed one does not. Callers turn a missing
    // value into -1, which matches no expected count.
    std::optional<int> rouvrir(qint64 num, const QString& type, MemoryTreeNodes& arbre)
    {
        return construireArbreCampagne(db, arbre, num, genreCampagne(type), Clock::today());
    }
    ParametresRun parametres(qint64 num, const QString& type)
    {
        ParametresRun p;
        p.numCampagne = num;
        p.typeModele = type;
        // The words before <HTML> are there to be removed: the run replaces them with two spaces,
        // so the sent text begins with "  <HTML>Bonjour".
        p.corps = QStringLiteral("en-tête<HTML>Bonjour #num# de #soc#</HTML>");
        p.sujet = QStringLiteral("Pour #num#");
        p.expediteur = QStringLiteral("Jean Dupont");
        // An SMS run takes its text from the Modeles row of this name, so corps has no effect on
        // it. The SMS tests must insert a "Texto" row.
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
    // Counts occurrences of a mark and not events, since one Detail may hold several. The
    // campaign's marker limits the search to its own events, and a query that does not open gives
    // 0.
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
    std::map<QString, int> recus;  // messages the server took, by address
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
    // The new Bob belongs to company 9, so the expected "de 9" proves that the body is merged for
    // the contact found by address, not for the one saved with the line.
    const qint64 bob2 = contact(9, QStringLiteral("Bob"), QStringLiteral("bob@acme.fr"));
    ASSERT_TRUE(db.execute(QStringLiteral("update Contacts set Email = 'd2@acme.fr' where Num = ?"), {dan}));

    // The question is put once before each line. The first two answers let Anne and Bob go, and
    // the third stops the run before Cid. Later answers would be false again because the test is
    // for equality with 3.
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
    // The count of the stopped run must be carried over, as the run adds to it. Anne and Bob give
    // 2, then Cid's refusal and Eve's message bring it to 4. Dan, not identified, adds nothing.
    p.nbRealise = r.nbRealise;
    r = executerEnvoi(db, arbre, p, services);
    EXPECT_EQ(r.fin, FinRun::Terminee);
    EXPECT_EQ(r.message, QStringLiteral("Envoi fait jusqu'au dernier destinataire, avec des incidents : 1 message envoyé, "
                                        "1 envoi en échec, 1 destinataire non identifié.\nLes envois en échec seront "
                                        "proposés de nouveau à la prochaine ouverture de la campagne.\nLe destinataire "
                                        "non identifié n'a reçu aucun message : aucun contact ne porte plus son adresse."));
    EXPECT_EQ(adresses().size(), 4) << "Cid refused and Eve; Dan never; nobody twice";
    EXPECT_EQ(adresses().count(QStringLiteral("anne@acme.fr")), 1);
    EXPECT_EQ(r.nbRealise, 4);
    EXPECT_EQ(r.nonIdentifies, 1);
    EXPECT_EQ(db.scalar(QStringLiteral("select NbRealise from Campagnes where Num = ?"), {num}).toInt(), 4);
    // The success marks belong to Anne, Bob and Eve, and the failure mark to Cid. No doubt is
    // left, because each accepted message had its doubt replaced by the success.
    EXPECT_EQ(marques(num, MarqueReussi), 3);
    EXPECT_EQ(marques(num, MarqueEchec), 1);
    EXPECT_EQ(marques(num, MarqueNonConfirme), 0);
    // A finished run leaves no tick in its own tree, not even on the failed line. That line comes
    // back ticked only when the tree is rebuilt from the base.
    EXPECT_EQ(compterDestinataires(arbre), 0);

    // Reopened: the failed one is ticked again, Dan (never marked) too; the sent ones are not.
    MemoryTreeNodes rouvert;
    // Reopening gives 3 although the stored count is 4: the finished run counted Cid's refusal as
    // handled, while the reopened tree takes it as still to do.
    EXPECT_EQ(rouvrir(num, TypeEmail, rouvert).value_or(-1), 3);
    EXPECT_EQ(compterDestinataires(rouvert), 2);
}

// A run killed at each moment of one send (the fourth of six SMS), then the campaign opened
// again and started again: what the reopened tree shows, and who received what in the end.
TEST_P(RunBase, KilledAtEachMomentOfASendNobodyLostNobodyTwice)
{
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (Num, RaisonSociale, Categorie) values (3, 'Beta', 'Prospects')")));
    // The loop index ends both the address and the mobile number, so index 3 gives 0611223303. In
    // international form this is the fourth recipient, 0033611223303, at which the run is broken
    // off.
    for (int i = 0; i < 6; ++i)
        contact(3, QStringLiteral("P%1").arg(i), QStringLiteral("p%1@beta.fr").arg(i),
                QStringLiteral("06112233%1").arg(i, 2, 10, QLatin1Char('0')));
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Modeles (NomModele, TypeModele, Contenu) values ('Texto', '6', 'Salut #num#')")));
    services.emailSms = [] { return QStringLiteral("#mobileint#@sms.example"); };
    services.objetSms = [] { return QStringLiteral("SMS"); };
    // This copy of the recorder is needed because services.envoyer is replaced below. A
    // replacement that called services.envoyer would call itself without end.
    const auto envoyer = services.envoyer;
    const QString quatrieme = QStringLiteral("0033611223303@sms.example");

    // The moments follow the order of one send: before the doubt is written, after it, once the
    // server has the message, and once the success is recorded.
    enum Moment { AvantLaFin, ApresLaMarque, ApresAcceptation, ApresEnregistrement };
    struct Cas {
        const char* nom;
        Moment moment;
        bool enDoute;       // the reopened tree shows the fourth in doubt
        bool renvoyer;      // the user answers "Oui" to the question on doubtful sends
        int recuAuFinal;    // what the fourth received in the end
    };
    const Cas cas[] = {
        {"killed before the end left: sent by the next run", AvantLaFin, false, false, 1},
        {"killed after the doubt was written, before the end left: left alone", ApresLaMarque, true, false, 0},
        {"the same, sent again on the user's word", ApresLaMarque, true, true, 1},
        {"killed after the server took it, before the record: never twice", ApresAcceptation, true, false, 1},
        {"killed after the record", ApresEnregistrement, false, false, 1},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        envois.clear();
        recus.clear();
        // The contacts stay from one case to the next, so the events are removed to start each
        // case without marks from the previous campaigns.
        ASSERT_TRUE(db.execute(QStringLiteral("delete from Evenements")));
        MemoryTreeNodes arbre;
        const qint64 num = campagne(TypeSms, arbre);
        ASSERT_EQ(arbre.count(), 6);

        // An exception plays the part of the kill: it leaves executerEnvoi at once, so nothing
        // after that moment is written, while what is already in the base remains. The other five
        // recipients go through the ordinary recorder.
        services.envoyer = [&](const MessageCampagne& m, const EtapesEnvoi& e) {
            if (m.a != quatrieme)
                return envoyer(m, e);
            envois.push_back({m.de, m.a, m.sujet, m.html});
            if (c.moment == AvantLaFin)
                throw std::runtime_error("killed");
            e.avantFinMessage();
            if (c.moment == ApresLaMarque)
                throw std::runtime_error("killed");
            ++recus[m.a];
            // Only the last case records the success. In the case before it the server has the
            // message but the base still says doubtful, which a reopened campaign cannot tell from
            // a message that never left.
            if (c.moment == ApresEnregistrement)
                e.accepte();
            // The throw also follows a recorded success, so in each case the run dies at the
            // fourth message and the fifth and sixth are left to the next run.
            throw std::runtime_error("killed");
        };
        EXPECT_THROW(executerEnvoi(db, arbre, parametres(num, TypeSms), services), std::runtime_error);

        services.envoyer = envoyer;
        MemoryTreeNodes rouvert;
        ParametresRun p = parametres(num, TypeSms);
        p.nbRealise = rouvrir(num, TypeSms, rouvert).value_or(-1);
        // The first three messages are recorded in each case. The fourth adds one as soon as its
        // doubt is written, even if nobody received it, which keeps the next run from sending it
        // again unasked.
        EXPECT_EQ(p.nbRealise, c.moment == AvantLaFin ? 3 : 4);
        const QStringList douteux = noeudsNonConfirmes(db, rouvert, num, QStringLiteral("SMS"));
        ASSERT_EQ(douteux.size(), c.enDoute ? 1 : 0);
        if (c.enDoute) {
            EXPECT_EQ(rouvert.foreColor(douteux[0]), CouleurNonConfirme);
            EXPECT_TRUE(rouvert.text(douteux[0]).contains(QStringLiteral("0033611223303")));
            if (c.renvoyer) {
                propagerCoche(rouvert, douteux[0], true);
                --p.nbRealise;  // as the window does: to do again, no longer handled
            }
        }
        const ResultatRun r = executerEnvoi(db, rouvert, p, services);
        EXPECT_EQ(r.fin, FinRun::Terminee);
        // The final count is 6 by two paths. A fourth message left alone gives 4 + 2, and one that
        // is sent again, or was never in doubt, gives 3 + 3.
        EXPECT_EQ(r.nbRealise, 6);
        for (int i = 0; i < 6; ++i) {
            const QString a = QStringLiteral("00336112233%1@sms.example").arg(i, 2, 10, QLatin1Char('0'));
            // Reading an address absent from the map gives 0. That is the expected value for the
            // fourth recipient when the doubt was written, nothing left and the user did not ask
            // for a new send.
            EXPECT_EQ(recus[a], a == quatrieme ? c.recuAuFinal : 1) << a.toStdString();
        }
        // Six marks need a recorded success for the fourth. When the kill falls between acceptance
        // and record, the message was received but its mark stays doubtful, so there are 5.
        EXPECT_EQ(marques(num, MarqueReussi), c.recuAuFinal && c.moment != ApresAcceptation ? 6 : 5);
        EXPECT_EQ(noeudsNonConfirmes(db, rouvert, num, QStringLiteral("SMS")).size(), c.enDoute && !c.renvoyer ? 1 : 0)
            << "a doubt left alone stays visible";
    }
}

// A server that stops answering: the run gives up after EnvoisSansReponseMax silences in a
// row, tells it, stores no count and keeps the rest ticked; once the server answers again the
// same tree sends to everyone left, each once. The stop request reaches a send that waits.
TEST_P(RunBase, ASilentServerStopsTheRunAndKeepsTheRestToSend)
{
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (Num, RaisonSociale, Categorie) values (7, 'Acme', 'Clients')")));
    for (int i = 0; i < 10; ++i)
        contact(7, QStringLiteral("P%1").arg(i), QStringLiteral("p%1@acme.fr").arg(i));
    MemoryTreeNodes arbre;
    const qint64 num = campagne(TypeEmail, arbre);
    ASSERT_EQ(compterDestinataires(arbre), 10);

    const auto envoyer = services.envoyer;
    bool muet = false;
    // The server falls silent from the fifth attempt on. The flag is needed because the list keeps
    // growing and its size equals 4 just once.
    services.envoyer = [&](const MessageCampagne& m, const EtapesEnvoi& e) {
        if (envois.size() == 4)
            muet = true;
        if (!muet)
            return envoyer(m, e);
        // A silent attempt is noted but calls neither callback, so it leaves no doubt that would
        // keep the line from being sent again.
        envois.push_back({m.de, m.a, m.sujet, m.html});
        return ResultatEnvoi{IssueEnvoi::ServeurMuet, QStringLiteral("Le serveur SMTP localhost:25 ne répond pas")};
    };
    ResultatRun r = executerEnvoi(db, arbre, parametres(num, TypeEmail), services);
    EXPECT_EQ(r.fin, FinRun::ServeurMuet);
    // Four answered attempts and three silent ones make 7, so the last three recipients are not
    // tried.
    EXPECT_EQ(envois.size(), 4u + EnvoisSansReponseMax) << "no fourth attempt on a silent server";
    EXPECT_EQ(r.reussis, 4);
    EXPECT_EQ(r.echecs, EnvoisSansReponseMax);
    // The six left are the three silent ones and the three never tried. The silent ones therefore
    // appear in both echecs and restants, and the two figures must not be added together.
    EXPECT_EQ(r.restants, 6);
    EXPECT_EQ(compterDestinataires(arbre), 6) << "the silent ones are kept with those never tried";
    EXPECT_EQ(r.message, QStringLiteral("Le serveur d'envoi ne répond pas : la campagne est interrompue après 3 envois sans "
                                        "réponse.\nLe serveur SMTP localhost:25 ne répond pas\n4 messages envoyés, 3 envois "
                                        "en échec.\n6 destinataires restent à envoyer : « Démarrer ou reprendre » les "
                                        "enverra quand le serveur répondra."));
    EXPECT_FALSE(r.message.contains(QStringLiteral("terminé")));
    EXPECT_EQ(db.scalar(QStringLiteral("select NbRealise from Campagnes where Num = ?"), {num}).toInt(), 0);

    // Opened again while the server is still silent: the same six are to send.
    MemoryTreeNodes rouvert;
    EXPECT_EQ(rouvrir(num, TypeEmail, rouvert).value_or(-1), 4);
    EXPECT_EQ(compterDestinataires(rouvert), 6);

    // The server is back: the rest goes out from the window's tree, each once.
    muet = false;
    services.envoyer = envoyer;
    ParametresRun p = parametres(num, TypeEmail);
    // The interrupted run hands over 4: unlike a refusal, a silence does not count as handled. The
    // six messages still to send bring the stored total to 10.
    p.nbRealise = r.nbRealise;
    r = executerEnvoi(db, arbre, p, services);
    EXPECT_EQ(r.fin, FinRun::Terminee);
    EXPECT_EQ(r.reussis, 6);
    EXPECT_EQ(r.message, MessageEnvoiTermine + QStringLiteral(" : 6 messages envoyés."));
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(recus[QStringLiteral("p%1@acme.fr").arg(i)], 1) << i;
    EXPECT_EQ(db.scalar(QStringLiteral("select NbRealise from Campagnes where Num = ?"), {num}).toInt(), 10);

    // A stop asked while a message waits on the server: given up there, nothing written for
    // it, the run stopped with that recipient still ticked.
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Contacts (NumSoc, Prenom, Nom, Email) values (7, 'Zoé', 'Nom', 'zoe@acme.fr')")));
    MemoryTreeNodes autre;
    const qint64 num2 = campagne(TypeEmail, autre);
    bool arret = false;
    // This send sets the stop request itself, then asks the run through arretDemande, as a send
    // waiting on the server would. If the run did not pass the question on, the answer would be
    // ServeurMuet and the test would fail.
    services.envoyer = [&](const MessageCampagne&, const EtapesEnvoi& e) {
        arret = true;  // the user clicks while the server keeps silent
        return e.arretDemande && e.arretDemande() ? ResultatEnvoi{IssueEnvoi::Arrete, {}}
                                                 : ResultatEnvoi{IssueEnvoi::ServeurMuet, {}};
    };
    int questions = 0;
    // The first question comes before the line and must be answered no, otherwise the send would
    // never start. The second one, asked from inside the send, gets the yes.
    services.arretDemande = [&] { return ++questions > 1 && arret; };
    r = executerEnvoi(db, autre, parametres(num2, TypeEmail), services);
    EXPECT_EQ(r.fin, FinRun::Arretee);
    // The campaign covers the ten earlier contacts and Zoé. The message given up during the wait
    // counts among the 11 left, as it has no mark of any kind.
    EXPECT_EQ(r.restants, 11);
    EXPECT_EQ(marques(num2, MarqueEchec) + marques(num2, MarqueNonConfirme), 0);
}

TEST_P(RunBase, MissingSenderStopsBeforeSending)
{
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (Num, RaisonSociale) values (4, 'Gamma')")));
    contact(4, QStringLiteral("Ana"), QStringLiteral("ana@gamma.fr"));
    MemoryTreeNodes arbre;
    const qint64 num = campagne(TypeEmail, arbre);
    ParametresRun p = parametres(num, TypeEmail);
    // With no company address, a sender name without an address and an empty program state, no
    // sender can be built. The run must find this out before the first line, so the recipient
    // stays ticked and no doubt is written.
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
    // The number is stored with spaces and without a country code. It has to reach the gateway as
    // 0033611223300.
    contact(5, QStringLiteral("Léa"), QString(), QStringLiteral("06 11 22 33 00"));
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Modeles (NomModele, TypeModele, Contenu) values ('Texto', '6', 'Rappel demain')")));
    state().setSetting(QStringLiteral("TypeEnvoi"), QStringLiteral("2"));
    state().setSetting(QStringLiteral("EmailSMS"), QStringLiteral("#mobileint#@sms.example"));
    state().setSetting(QStringLiteral("ObjetSMS"), QStringLiteral("SMS #mobileint2#"));
    struct Recu {
        QString de, a, sujet, html;
    };
    // This local list hides the fixture's map of the same name, which stays unused here because
    // the program's own send replaces the recorder.
    std::vector<Recu> recus;
    ExpediteursEmail faux;
    faux.smtp = [&](const QString& de, const QString& a, const QString& sujet, const QString& html, const QString&,
                    const QString&, const QString&, bool, qint16, qint16, bool, bool) {
        recus.push_back({de, a, sujet, html});
        return true;
    };
    // The previous senders are kept and put back before the first ASSERT, since a failing ASSERT
    // leaves the test at once and the fake would keep a reference to a list that no longer exists.
    const ExpediteursEmail avant = setExpediteursEmail(faux);
    MemoryTreeNodes arbre;
    const qint64 num = campagne(TypeSms, arbre);
    // The program's real services read the gateway address and the subject from the settings above
    // and pass the message to the mail engine. Only the merge is replaced by the fixture's.
    ServicesEnvoi programme = servicesProgramme();
    programme.fusionner = services.fusionner;
    const ResultatRun r = executerEnvoi(db, arbre, parametres(num, TypeSms), programme);
    setExpediteursEmail(avant);
    ASSERT_EQ(recus.size(), 1u);
    EXPECT_EQ(recus[0].a, QStringLiteral("0033611223300@sms.example"));
    EXPECT_EQ(recus[0].sujet, QStringLiteral("SMS +33611223300"));
    EXPECT_EQ(recus[0].de, QStringLiteral("Acme<info@acme.fr>"));
    // The text is the content of the Modeles row, not the HTML body given in the parameters.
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
    // The log file is shared by the whole day. Lines left by an earlier run would spoil the count
    // of sends checked below.
    QFile::remove(debugLogPath(Clock::today()));
    const ResultatRun r = executerEnvoi(db, arbre, parametres(num, TypeEmail), services);
    EXPECT_EQ(r.nonIdentifies, 1);

    // The body and the subject may be merged for different contacts, so each has its own expected
    // number. A case that is not sent leaves the three numbers at 0, and they are not read.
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
        // The message is looked up by the address saved in the line. Dan's goes to that address
        // even though his Email is now empty.
        const auto e = std::find_if(envois.begin(), envois.end(), [&](const Envoi& x) { return x.a == c.adresse; });
        ASSERT_EQ(e != envois.end(), c.envoye);
        if (!c.envoye)
            continue;
        EXPECT_EQ(e->html, QStringLiteral("  <HTML>Bonjour %1 de %2</HTML>").arg(c.corpsPour).arg(c.societe));
        EXPECT_EQ(e->sujet, QStringLiteral("Pour %1").arg(c.sujetPour));
    }

    const QString log = QString::fromUtf8(test::readAll(debugLogPath(Clock::today())));  // the debug log is UTF-8
    // The address is logged before the contact is looked up, so Cid has his "adr" line although
    // nothing is sent to him. The "envoi" lines come from real sends, which is why there are 3 for
    // four recipients.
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
