// The e-mail run of a campaign of 1,000 recipients over an embedded base: with the mail engine
// replaced by a sender that accepts every message at once (what the run itself costs per
// recipient: tree walk, contact lookup, the committed mark before the send and its
// confirmation after, the merge reduced to one token), the same through the real mail engine
// to the tests' SMTP receiver (plain, and STARTTLS with AUTH; run under the variables that
// scripts/servers/smtp.start writes, skipped without them), and the save of the 1,000 events.
//
// Each iteration uses a fresh base under $TMPDIR/orv-bench-campaigns-run.
#include "campaigns/ArbreDestinataires.h"
#include "campaigns/CreationCampagne.h"
#include "campaigns/ExecutionCampagne.h"
#include "campaigns/TextesCampagne.h"
#include "database/Database.h"
#include "database/SharedDatabase.h"
#include "shared/Clock.h"
#include "shared/ProgramState.h"
#include "shared/TreeNodes.h"
#include "templates/RemplacerTout.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>

using namespace orv;
using namespace orv::campagnes;

namespace {

constexpr int kDestinataires = 1000;

Database nouvelleBase()
{
    const QString dossier = QDir::tempPath() + QStringLiteral("/orv-bench-campaigns-run");
    QDir().mkpath(dossier);
    const QString fichier = dossier + QStringLiteral("/Lumacontact.dat");
    for (const char* s : {"", "-wal", "-shm"})
        QFile::remove(fichier + QString::fromLatin1(s));
    SqliteTarget t;
    t.path = fichier;
    t.createIfMissing = true;
    Database db = Database::sqlite(t);
    if (!db.open())
        return {};
    db.beginTransaction();
    for (int s = 1; s <= 100; ++s)
        db.execute(QStringLiteral("insert into Societes (Num, RaisonSociale, Categorie) values (?, ?, 'Clients')"),
                   {s, QStringLiteral("Société %1").arg(s)});
    for (int i = 1; i <= kDestinataires; ++i)
        db.execute(QStringLiteral("insert into Contacts (NumSoc, Prenom, Nom, Fonction, Email) values (?, ?, 'Nom', 'DRH', ?)"),
                   {(i - 1) / 10 + 1, QStringLiteral("Prenom%1").arg(i), QStringLiteral("contact%1@exemple.fr").arg(i)});
    db.commit();
    return db;
}

qint64 enregistrer(Database& db, MemoryTreeNodes& arbre)
{
    MemoryTreeNodes sel;
    construireArbreSelection(db, sel, TypeEmail, QString(), false);
    for (const QString& k : sel.topKeys())
        propagerCoche(sel, k, true);
    const ResultatCreation r = CreerCampagne(
        db, sel, {QString::number(compterDestinataires(sel)), QStringLiteral("M"), TypeEmail, QStringLiteral("Mailing"), QString(),
                  QStringLiteral("Jean Dupont")});
    construireArbreCampagne(db, arbre, r.numCampagne.value_or(0), QStringLiteral("Mailing"), Clock::today());
    return r.numCampagne.value_or(0);
}

void BM_SaveCampaign(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Database db = nouvelleBase();
        MemoryTreeNodes arbre;
        state.ResumeTiming();
        benchmark::DoNotOptimize(enregistrer(db, arbre));
    }
    state.SetItemsProcessed(state.iterations() * kDestinataires);
}
BENCHMARK(BM_SaveCampaign)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_EmailRun(benchmark::State& state)
{
    ServicesEnvoi s;
    s.fusionner = [](const QString& t, qint32, qint32 contact, bool) {
        return QString(t).replace(QStringLiteral("#num#"), QString::number(contact));
    };
    int envoyes = 0;
    // As the SMTP sender does: the doubt written down before the end leaves, then the success.
    s.envoyer = [&](const MessageCampagne&, const EtapesEnvoi& e) {
        ++envoyes;
        if (e.avantFinMessage && !e.avantFinMessage())
            return ResultatEnvoi{IssueEnvoi::Refuse, {}};
        if (e.accepte)
            e.accepte();
        return ResultatEnvoi{IssueEnvoi::Envoye, {}};
    };
    for (auto _ : state) {
        state.PauseTiming();
        Database db = nouvelleBase();
        MemoryTreeNodes arbre;
        ParametresRun p;
        p.numCampagne = enregistrer(db, arbre);
        p.typeModele = TypeEmail;
        p.corps = QStringLiteral("<html><body><p>Bonjour #num#</p></body></html>");
        p.sujet = QStringLiteral("Offre");
        p.expediteur = QStringLiteral("moi@exemple.fr");
        state.ResumeTiming();
        benchmark::DoNotOptimize(executerEnvoi(db, arbre, p, s));
    }
    state.SetItemsProcessed(envoyes);
}
BENCHMARK(BM_EmailRun)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_EmailRunSmtp(benchmark::State& state, const char* port, bool login)
{
    const QString hote = qEnvironmentVariable("ORV_TEST_SMTP_HOST");
    if (hote.isEmpty()) {
        state.SkipWithError("no test SMTP server (ORV_TEST_SMTP_* unset)");
        return;
    }
    ProgramState& st = orv::state();
    st.setSetting(QStringLiteral("TypeEnvoi"), QStringLiteral("2"));
    st.setSetting(QStringLiteral("SMTP"), hote);
    st.setSetting(QStringLiteral("PorSMTP"), qEnvironmentVariable(port));
    st.setSetting(QStringLiteral("UseSSL"), QStringLiteral("0"));
    st.setSetting(QStringLiteral("CDOAuth"), login ? QStringLiteral("1") : QStringLiteral("0"));
    st.setSetting(QStringLiteral("CodeUtilisateurOut"), qEnvironmentVariable("ORV_TEST_SMTP_USER"));
    st.setSetting(QStringLiteral("MotDePasseOut"), qEnvironmentVariable("ORV_TEST_SMTP_PASSWORD"));
    st.setSetting(QStringLiteral("CertificatsAC"), qEnvironmentVariable("ORV_TEST_CA_FILE"));
    ServicesEnvoi s = servicesProgramme();
    s.fusionner = [](const QString& t, qint32, qint32 contact, bool) {
        return QString(t).replace(QStringLiteral("#num#"), QString::number(contact));
    };
    int envoyes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Database db = nouvelleBase();
        MemoryTreeNodes arbre;
        ParametresRun p;
        p.numCampagne = enregistrer(db, arbre);
        p.typeModele = TypeEmail;
        p.corps = QStringLiteral("<html><body><p>Bonjour #num#</p></body></html>");
        p.sujet = QStringLiteral("Offre");
        p.expediteur = QStringLiteral("moi@exemple.fr");
        state.ResumeTiming();
        envoyes += executerEnvoi(db, arbre, p, s).reussis;
    }
    state.counters["messages_per_second"] =
        benchmark::Counter(envoyes, benchmark::Counter::kIsRate);
}
// The merge alone: the real RemplacerTout of a campaign body and subject for each of the 1,000
// contacts, on the shared base object as the program's start-up leaves it (the merge reuses
// the open base; without it each merge would open the file again).
void BM_MergeOnly(benchmark::State& state)
{
    Database db = nouvelleBase();
    ProgramState& st = orv::state();
    st.Chemin = QDir::tempPath() + QStringLiteral("/orv-bench-campaigns-run");
    BaseCommune() = db;
    QList<qint64> contacts;
    Recordset rs = db.openRecordset(QStringLiteral("select Num, NumSoc from Contacts order by Num"), {}, ReadOnly);
    QList<qint64> societes;
    while (rs.isOpen() && !rs.Eof()) {
        contacts << rs.toLong(QStringLiteral("Num"));
        societes << rs.toLong(QStringLiteral("NumSoc"));
        rs.MoveNext();
    }
    const QString corps = QStringLiteral(
        "<html><body><p>Bonjour #titrelong# #prenom# #nom#,</p><p>Nous accompagnons #raisonsociale# dans ses "
        "recrutements de #fonction#.</p><p>Bien cordialement,</p><p>#masociete#</p></body></html>");
    const QString sujet = QStringLiteral("Recrutement chez #raisonsociale#");
    int fusions = 0;
    for (auto _ : state) {
        for (int i = 0; i < contacts.size(); ++i) {
            benchmark::DoNotOptimize(RemplacerTout(corps, qint32(societes[i]), qint32(contacts[i]), 0, 0, 0, false));
            benchmark::DoNotOptimize(
                RemplacerTout(sujet, -1, qint32(contacts[i]), 0, 0, 0, false, MergeForm::Plain));
            ++fusions;
        }
    }
    state.counters["merges_per_second"] = benchmark::Counter(fusions, benchmark::Counter::kIsRate);
    state.counters["target_min_merges_per_second"] = 2000;
    BaseCommune() = Database();
}
BENCHMARK(BM_MergeOnly)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

BENCHMARK_CAPTURE(BM_EmailRunSmtp, plain, "ORV_TEST_SMTP_PLAIN_PORT", false)
    ->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK_CAPTURE(BM_EmailRunSmtp, starttls_auth, "ORV_TEST_SMTP_AUTH_PORT", true)
    ->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}
