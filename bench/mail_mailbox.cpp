// The mailbox's list on a base of 50,000 received messages of 1 to 3 KB and 10,000 events of
// the last 30 days: opening the received messages (the folder built, the page written), a
// search matching 20 messages, and the sent-mail folder over the events. On the embedded
// base, and on MariaDB when the ORV_TEST_MYSQL_* variables name a server (scripts/servers/
// mariadb.start), in a base of its own that is dropped at the end. The search reads through
// the word index of the messages; its first reading of the 50,000 messages is measured apart
// (BM_IndexationInitiale), and the search's own catch-up finds nothing left to read. The
// mailbox has no size to vary: a search's cost follows the messages its words name, and the
// words of the index it reads through for a word alone.
#include "BenchBases.h"
#include "database/Database.h"
#include "database/LexiqueMessages.h"
#include "database/Schema.h"
#include "database/SharedDatabase.h"
#include "mail/ListeMails.h"
#include "shared/Clock.h"
#include "shared/ProgramState.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace {

using namespace orv;

const QDateTime kMaintenantBoite(QDate(2026, 12, 15), QTime(10, 0));
constexpr int kMessagesBoite = 50000;
constexpr int kEvenementsBoite = 10000;
constexpr int kTrouvesBoite = 20;

QString texteMessage(QRandomGenerator& g, int n)
{
    static const QStringList mots = QStringLiteral(
        "bonjour candidature poste comptable expérience formation disponible entretien rendez-vous "
        "société mission contrat semaine salaire Lyon Paris équipe projet client relance devis facture")
                                        .split(QLatin1Char(' '));
    const int taille = 1000 + int(g.bounded(2000));
    QString t;
    t.reserve(taille + 40);
    while (t.size() < taille) {
        t += mots[int(g.bounded(mots.size()))];
        t += (g.bounded(12) == 0) ? QStringLiteral("\r\n") : QStringLiteral(" ");
    }
    if (n % (kMessagesBoite / kTrouvesBoite) == 7)
        t += QStringLiteral(" Visite de l'Atelier d'Art prévue.");
    return t;
}

void remplir(Database& db)
{
    QRandomGenerator g(42);
    db.beginTransaction();
    for (int i = 0; i < kMessagesBoite; ++i) {
        db.execute(QStringLiteral("Insert into Messages (DateHeure, nomExpediteur, EmailExpediteur, emaildestinataire, "
                                  "Sujet, Contenu, Type, ResultatMAJ, MajBase, NumSoc) values (?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"),
                   {kMaintenantBoite.addSecs(-600LL * i), QStringLiteral("Expéditeur %1").arg(i),
                    QStringLiteral("exp%1@exemple.fr").arg(i),
                    i % 2 ? QStringLiteral("alice@cabinet.fr") : QStringLiteral("recrutement@cabinet.fr"),
                    QStringLiteral("Message numéro %1").arg(i), texteMessage(g, i),
                    i % 10 == 0 ? QStringLiteral("CAND") : QString(), QStringLiteral("Contact trouvé"), true});
    }
    for (int i = 0; i < 200; ++i)
        db.execute(QStringLiteral("Insert into Societes (RaisonSociale) values (?)"), {QStringLiteral("Société %1").arg(i)});
    static const char* const details[] = {"Envoi E-mail à : client@exemple.fr\r\nSujet : Relance",
                                          "Appel téléphonique vers M. Martin", "Rendez-vous avec le candidat",
                                          "Texto envoyé à 0612345678", "Impression devis n° 12"};
    for (int i = 0; i < kEvenementsBoite; ++i) {
        const QDateTime quand = kMaintenantBoite.addSecs(-259LL * i);
        db.execute(QStringLiteral("Insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, Utilisateur, Detail) "
                                  "values (?, ?, ?, ?, ?)"),
                   {1 + i % 200, quand, quand, i % 3 ? QStringLiteral("Alice Martin") : QStringLiteral("Bruno Petit"),
                    QString::fromUtf8(details[i % 5])});
    }
    db.commit();
}

void etatProgramme(const QString& chemin)
{
    ProgramState& st = state();
    st.reset();
    st.Chemin = chemin;
    st.Utilisateur = QStringLiteral("Alice Martin");
    st.setSetting(QStringLiteral("MonEmail"), QStringLiteral("alice@cabinet.fr"));
    st.setSetting(QStringLiteral("EmailSociete"), QStringLiteral("recrutement@cabinet.fr"));
    st.setSetting(QStringLiteral("RaisonSociale"), QStringLiteral("Cabinet Lumière"));
    Clock::setFixed(kMaintenantBoite);
}

struct BaseBoite {
    QTemporaryDir dir;
    Database db;
    bool mysql = false;
    explicit BaseBoite(bool serveur)
    {
        etatProgramme(dir.path());
        if (!serveur) {
            db = bench::baseFichier(dir.path());
        } else {
            db = bench::baseServeur(QStringLiteral("orvbench_boite"));
            if (!db.isOpen())
                return;
            mysql = true;
        }
        remplir(db);
    }
    ~BaseBoite()
    {
        if (mysql)
            bench::supprimerBaseServeur(db, QStringLiteral("orvbench_boite"));
        db.close();
        Clock::useSystem();
    }
    bool ok() const { return db.isOpen(); }
    // Reads every message into the word index; the seconds it took, once.
    double indexer()
    {
        if (secondesIndexation < 0) {
            QElapsedTimer t;
            t.start();
            for (;;) {
                const std::optional<Rattrapage> r = rattraperIndexMessages(db, kRattrapageRecherche);
                if (!r || !r->reste)
                    break;
            }
            secondesIndexation = t.elapsed() / 1000.0;
        }
        return secondesIndexation;
    }
    double secondesIndexation = -1;
};

BaseBoite& base(bool serveur)
{
    static BaseBoite locale(false);
    if (!serveur)
        return locale;
    static BaseBoite distante(true);
    return distante;
}

void mesurer(benchmark::State& s, bool serveur, int dossier, const QString& recherche, int attendu)
{
    if (serveur && qEnvironmentVariable("ORV_TEST_MYSQL_PORT").isEmpty()) {
        s.SkipWithError("no MariaDB server (ORV_TEST_MYSQL_*)");
        return;
    }
    BaseBoite& b = base(serveur);
    if (!b.ok()) {
        s.SkipWithError("base not made");
        return;
    }
    etatProgramme(b.dir.path());
    if (!recherche.isEmpty())
        b.indexer();
    EtatMessagerie etat;
    etat.UtilisateursCoches = {QStringLiteral("Alice Martin"), QStringLiteral("Cabinet Lumière")};
    etat.Recherche = recherche;
    int lignes = 0;
    for (auto _ : s) {
        const ListeConstruite l = ConstruireListeMails(b.db, etat, dossier);
        lignes = l.lignes;
        benchmark::DoNotOptimize(l.page.size());
    }
    s.counters["rows"] = lignes;
    // A search of the 50,000 messages answers within 15 ms on either engine (a word alone,
    // which makes the index read its words through, is shown beside it).
    if (!recherche.isEmpty() && recherche.contains(u' '))
        s.counters["target_max_real_time"] = 15;
    if (attendu >= 0 && lignes != attendu)
        s.SkipWithError("unexpected row count");
}

// The first reading of the 50,000 messages into the word index (once).
void BM_IndexationInitiale(benchmark::State& s)
{
    const bool serveur = s.range(0) == 1;
    if (serveur && qEnvironmentVariable("ORV_TEST_MYSQL_PORT").isEmpty()) {
        s.SkipWithError("no MariaDB server (ORV_TEST_MYSQL_*)");
        return;
    }
    BaseBoite& b = base(serveur);
    if (!b.ok()) {
        s.SkipWithError("base not made");
        return;
    }
    for (auto _ : s)
        s.SetIterationTime(b.indexer());
    s.counters["messages"] = b.db.scalar(QStringLiteral("Select count(*) from MessagesIndexes")).toInt();
}

void BM_OuvertureMessagesRecus(benchmark::State& s) { mesurer(s, s.range(0) == 1, 1, QString(), kLignesMessagesMax); }
void BM_RechercheVingtMessages(benchmark::State& s) { mesurer(s, s.range(0) == 1, 1, QStringLiteral("atelier d'art"), kTrouvesBoite); }
// One word, which may lie inside a longer one: the index's words are read through.
void BM_RechercheUnMot(benchmark::State& s) { mesurer(s, s.range(0) == 1, 1, QStringLiteral("atelier"), kTrouvesBoite); }
void BM_DossierMessagesEnvoyes(benchmark::State& s) { mesurer(s, s.range(0) == 1, 2, QString(), -1); }

}

// Argument 0: the embedded base; 1: MariaDB.
BENCHMARK(BM_OuvertureMessagesRecus)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndexationInitiale)->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_RechercheVingtMessages)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RechercheUnMot)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DossierMessagesEnvoyes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
