// The CV search over generated bases of 100,000 and 1,000,000 CVs of about 350 words each (common
// and rare words), indexed in the word index's own layout: 2- and 3-keyword searches and OU
// expressions whose terms are found inside longer words, from `Soumettre` to the clause handed
// over (first page), on the embedded base and on the test MariaDB server, and the indexing of one
// more CV (`MajLexique`) on each.
//
// Each embedded search runs side by side with SQLite's full-text index (FTS5) over the same
// texts and the same words, in turns, and must find as many CVs: "FTS5_ms" is that index's time
// and "rapport_FTS5" the search's time over it (goal: at most 0.5). FTS5 finds no word inside
// another: for an OU expression ("Ou") it is asked for every word of the vocabulary holding a
// term, any of them. The search keeps the word
// lists it read in memory and follows the index's changes; "ApresMaj" measures the first search
// after a change: a new CV indexed just before by another connection, as another workstation's
// intake does (its words are common ones and words no search asks for, so the counts stay
// FTS5's; its rows are put back as they were afterwards), and FTS5 keeps its own pages
// meanwhile. "Relue" measures a search whose lists are all read from the base again (the first
// after the program starts, or after candidates were re-indexed elsewhere): no goal.
//
// On the server ("Serveur", 100,000 CVs: the same texts, their index built by the program's own
// one-time build of a base made by an earlier version, "BM_ConstructionLexiqueServeur"), each
// search must find the CVs the embedded base finds; "SQLite_ms" is the embedded figure of the
// same searches measured just before, "rapport_SQLite" the server's over it (goal: at most 5),
// and the search itself at most 50 ms; "lignes_lues_serveur" and "octets_recus" are the server's
// own count of the rows it read and the bytes it sent, a search. "Like" measures the like
// conditions such a base is searched with until its index is built (no goal). "Premiere" runs
// each keyword set once in a program of its own (this one, started again), as the first search
// after the program starts on a workstation: the figure is the median of the eight sets, at most
// 20 ms (and the same on the embedded base, "…MotsPremiere").
//
// The embedded bases are made once under $TMPDIR/orv-bench-cvsearch-<n> and reused (a minute the
// first time at 100,000, a quarter of an hour and 8 GB at 1,000,000, one more for FTS5); the
// server base is made at each run and dropped after (about two minutes).
//   bench_candidates_search --benchmark_report_aggregates_only=true   (medians of 5 and 3 runs)
#include "AncreFts5.h"
#include "BaseRechercheCV.h"
#include "BenchMain.h"
#include "candidates/search/FiltreCV.h"
#include "candidates/list/ListeCV.h"
#include "cvanalysis/Lexique.h"
#include "cvanalysis/LexiqueLists.h"
#include "cvanalysis/NormaliserTermes.h"
#include "database/Database.h"
#include "shared/ProgramState.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

using namespace orv;

namespace {

using namespace orv::bench;
using Horloge = std::chrono::steady_clock;

constexpr int kCentMille = 100000;
constexpr int kUnMillion = 1000000;

struct Contexte {
    explicit Contexte(int n) : db(base(n)), fts(db, dossierBase(n))
    {
        r.setBase([this] { return db; });
        r.setEcran({&etat, {}, {}, {}});
    }
    Database db;
    AncreFts5 fts;
    EtatListeCV etat;
    RechercheCV r;
};

// CVs indexed on a connection of their own, as another workstation's intake indexes them, then
// taken back out of the rows they changed. Their words are common ones and rare words no search
// of this benchmark asks for, none holding one of `evites` (the terms of the OU expressions).
class AutrePoste {
public:
    AutrePoste(Database& base, const QString& fichier, QStringList evites = {})
        : serveur_(base.isMySql()), evites_(std::move(evites))
    {
        if (serveur_) {
            db_ = Database::mysql(cibleServeur(base.qtDatabase().databaseName()));
            db_.open();
        } else {
            SqliteTarget t;
            t.path = fichier;
            db_ = Database::sqlite(t);
            db_.open();
        }
        cle_ = serveur_ ? QStringLiteral("Id") : QStringLiteral("rowid");
        dernier_ = db_.scalar(QStringLiteral("select max(%1) from Lexique").arg(cle_), {}, StatementForm::Native)
                       .toLongLong();
        prochain_ = db_.scalar(QStringLiteral("select max(Num) from CV")).toLongLong() + 1000;
    }
    ~AutrePoste() { defaire(); }
    bool ajouter()
    {
        QString texte;
        for (int i = 0; i < 350;) {
            const QString& w = i % 2 ? communs()[int(rnd_.bounded(communs().size()))]
                                     : rares()[1000 + int(rnd_.bounded(rares().size() - 1000))];
            if (std::any_of(evites_.cbegin(), evites_.cend(), [&](const QString& e) { return w.contains(e); }))
                continue;
            texte += w + QLatin1Char(' ');
            ++i;
        }
        // The rows with room it will write to, as they were.
        const QStringList mots = motsIndexables(texte);
        QString marques;
        QVariantList valeurs;
        for (const QString& m : mots) {
            marques += marques.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
            valeurs << m;
        }
        const QString place = serveur_ ? QStringLiteral("Place = 1") : QStringLiteral("length(NumCV) < 250");
        db_.readRows(QStringLiteral("select %1, NumCV from Lexique where Mot in (%2) and %3").arg(cle_, marques, place),
                     valeurs, StatementForm::Native, [&](std::span<const QByteArrayView> c) {
                         const qint64 r = c[0].toLongLong();
                         if (r <= dernier_ && !anciens_.contains(r))
                             anciens_.insert(r, QString::fromUtf8(c[1]));
                         return true;
                     });
        if (MajLexique(db_, texte, prochain_++, {}, true))
            return true;
        erreur = db_.lastError().description;
        return false;
    }
    void defaire()
    {
        if (anciens_.isEmpty() || !db_.isOpen())
            return;
        db_.beginTransaction();
        for (auto it = anciens_.cbegin(); it != anciens_.cend(); ++it)
            db_.execute(QStringLiteral("update Lexique set NumCV = ? where %1 = ?").arg(cle_), {it.value(), it.key()},
                        StatementForm::Native);
        db_.execute(QStringLiteral("delete from Lexique where %1 > ?").arg(cle_), {dernier_}, StatementForm::Native);
        db_.commit();
        anciens_.clear();
    }

    QString erreur;

private:
    Database db_;
    bool serveur_;
    QStringList evites_;
    QString cle_;
    qint64 dernier_ = 0, prochain_ = 0;
    QHash<qint64, QString> anciens_;
    QRandomGenerator rnd_{77};
};

Contexte& contexte(int n)
{
    static std::map<int, std::unique_ptr<Contexte>> c;
    auto& x = c[n];
    if (!x) {
        x = std::make_unique<Contexte>(n);
        // Closed at exit before Qt's registry of connections goes, which the first base made.
        static const bool fermer = std::atexit([] { c.clear(); }) == 0;
        Q_UNUSED(fermer);
    }
    state().reset();
    state().Chemin = dossierBase(n);
    return *x;
}

// The same texts on the test server, in a base as an earlier version left it (no word index
// there), then given its index by the program's one-time build.
struct ContexteServeur {
    static inline const QString kNom = QStringLiteral("orvbench_cvsearch");
    ContexteServeur()
    {
        db = baseServeur(kNom);
        if (!db.isOpen()) {
            erreur = QStringLiteral("no test MariaDB server (ORV_TEST_MYSQL_*)");
            return;
        }
        QRandomGenerator rnd(42);
        constexpr int kParInsertion = 200;
        QString lignes;
        for (int i = 0; i < kParInsertion; ++i)
            lignes += i == 0 ? QStringLiteral("(?, ?, 0, ?, 'Prénom', 'Brouillon', ?)")
                             : QStringLiteral(", (?, ?, 0, ?, 'Prénom', 'Brouillon', ?)");
        const QString insertion =
            QStringLiteral("insert into CV (Num, NumSoc, NumContact, Nom, Prenom, StatutCV, ContenuCV) values ") + lignes;
        QVariantList valeurs;
        for (int i = 1; i <= kCentMille; ++i) {
            valeurs << i << i << QStringLiteral("NOM%1").arg(i) << texteCV(rnd);
            if (valeurs.size() == 4 * kParInsertion) {
                if (!db.execute(insertion, valeurs, StatementForm::Native)) {
                    erreur = db.lastError().description;
                    return;
                }
                valeurs.clear();
            }
        }
        db.execute(QStringLiteral("update LexiqueVersion set Complet = 0"));
        const auto t0 = Horloge::now();
        if (!ConstruireLexiqueServeur(db))
            erreur = QStringLiteral("ConstruireLexiqueServeur: ") + db.lastError().description;
        construction = std::chrono::duration<double>(Horloge::now() - t0).count();
        r.setBase([this] { return db; });
        r.setEcran({&etat, {}, {}, {}});
    }
    ~ContexteServeur()
    {
        if (db.isOpen())
            if (!qEnvironmentVariableIsSet("ORV_TMP_GARDER")) supprimerBaseServeur(db, kNom);
    }
    Database db;
    QString erreur;
    double construction = 0;  // seconds
    EtatListeCV etat;
    RechercheCV r;
};

ContexteServeur& contexteServeur()
{
    static ContexteServeur c;
    state().reset();
    state().Chemin = dossierBase(kCentMille);
    return c;
}

// OU expressions: three letters of a common word (inside a few dozen words, common ones among
// them) or a rare word (inside a few more).
QStringList recherchesOu()
{
    QStringList out;
    const QStringList& c = communs();
    const QStringList& r = rares();
    for (int i = 0; out.size() < 8; ++i) {
        const QString morceau = c[i * 3].mid(1, 3);
        if (NormaliserTermes(morceau, false) == morceau)
            out << morceau + QStringLiteral(" OU ") + r[i * 40];
    }
    return out;
}

// Every term of the OU expressions.
QStringList termesOu()
{
    QStringList out;
    for (const QString& t : recherchesOu())
        out << t.split(QStringLiteral(" OU "));
    return out;
}

// The words of the vocabulary holding one of the expression's terms: what FTS5 is asked for.
QStringList motsDesTermes(const QString& expression)
{
    QStringList out;
    for (const QString& terme : expression.split(QStringLiteral(" OU ")))
        for (const QStringList* v : {&communs(), &rares()})
            for (const QString& w : *v)
                if (w.contains(terme) && !out.contains(w))
                    out << w;
    return out;
}

// Keyword sets: common words (in about half the CVs each), frequent rare words, rare words; 0
// words: the OU expressions.
QStringList recherches(int mots)
{
    if (mots == 0)
        return recherchesOu();
    QStringList out;
    const QStringList& c = communs();
    const QStringList& r = rares();
    for (int i = 0; i < 8; ++i) {
        QStringList m;
        m << c[i * 3] << (mots == 2 ? r[i * 40] : c[i * 3 + 1]);
        if (mots == 3)
            m << r[i * 50 + 5];
        out << m.join(QLatin1Char(' '));
    }
    return out;
}

// The embedded search at least twice as fast as SQLite's own full-text index, warm or just
// after a change of the index; the server's within 50 ms and five times the embedded figure.
constexpr double kRapportFts5Cible = 0.5;
constexpr double kRapportSQLiteCible = 5.0;
constexpr double kServeurMsCible = 50.0;

void soumettre(RechercheCV& r, const QString& texte)
{
    r.criteres.Competences = texte;
    RechercheCV::setDernier(QStringLiteral("-1"));
    RechercheCV::setValDepart(QStringLiteral("-1"));
    r.Soumettre();
}

// How the lists stand before each search: kept, kept through a change made elsewhere just
// before, or all to be read from the base again.
enum class Listes { Gardees, ApresMaj, Relues, Like };

// What the server read and sent for this connection so far: rows read through its tables and
// indexes, and bytes sent to the program.
std::pair<double, double> statistiquesServeur(Database& db)
{
    double lignes = 0, octets = 0;
    db.readRows(QStringLiteral("SHOW SESSION STATUS WHERE Variable_name IN ('Handler_read_first', 'Handler_read_key', "
                               "'Handler_read_next', 'Handler_read_rnd_next', 'Bytes_sent')"),
                {}, StatementForm::Native, [&](std::span<const QByteArrayView> c) {
                    const double v = QString::fromUtf8(c[1]).toDouble();
                    (c[0] == QByteArrayView("Bytes_sent") ? octets : lignes) += v;
                    return true;
                });
    return {lignes, octets};
}

void chercher(benchmark::State& st, int mots, Listes listes)
{
    const int n = int(st.range(0));
    Contexte& c = contexte(n);
    if (!c.fts.erreur().isEmpty()) {
        st.SkipWithError(("FTS5: " + c.fts.erreur()).toUtf8().constData());
        return;
    }
    const QStringList textes = recherches(mots);
    // What FTS5 is asked for each text: every word, or any word holding a term.
    QHash<QString, QStringList> ancres;
    for (const QString& t : textes)
        ancres.insert(t, mots == 0 ? motsDesTermes(t) : t.split(QLatin1Char(' ')));
    const auto ancrer = [&](const QString& t, std::vector<qint64>& nums) {
        return mots == 0 ? c.fts.chercherUnDes(ancres.value(t), nums) : c.fts.chercher(ancres.value(t), nums);
    };
    qsizetype i = 0;
    qint64 trouves = 0;
    std::vector<qint64> nums;
    // One search of each set first, so that the base is read from memory as in daily use.
    for (const QString& t : textes) {
        soumettre(c.r, t);
        ancrer(t, nums);
    }
    Horloge::duration tempsRecherche{}, tempsFts{};
    QString ecart;
    std::unique_ptr<AutrePoste> autre;
    if (listes == Listes::ApresMaj)
        autre = std::make_unique<AutrePoste>(c.db, dossierBase(n) + QStringLiteral("/Lumacontact.dat"), termesOu());
    for (auto _ : st) {
        const QString& texte = textes[i % textes.size()];
        // In turns, so that neither always finds the caches as the other left them.
        const bool ftsAvant = i++ % 2 == 1;
        auto ancre = [&] {
            st.PauseTiming();
            const auto t0 = Horloge::now();
            if (!ancrer(texte, nums))
                ecart = QStringLiteral("FTS5: ") + c.fts.erreur();
            tempsFts += Horloge::now() - t0;
            st.ResumeTiming();
        };
        if (listes != Listes::Gardees) {
            st.PauseTiming();
            if (listes == Listes::Relues)
                forgetLexiqueLists();
            else if (!autre->ajouter())
                ecart = QStringLiteral("MajLexique: ") + autre->erreur;
            st.ResumeTiming();
        }
        if (ftsAvant)
            ancre();
        const auto t0 = Horloge::now();
        soumettre(c.r, texte);
        benchmark::DoNotOptimize(c.etat.Filtre.size());
        tempsRecherche += Horloge::now() - t0;
        if (!ftsAvant)
            ancre();
        trouves += c.r.NbCorrespondances;
        if (qsizetype(nums.size()) != c.r.NbCorrespondances && ecart.isEmpty())
            ecart = QStringLiteral("\"%1\": the search found %2 CVs, FTS5 %3")
                        .arg(texte)
                        .arg(c.r.NbCorrespondances)
                        .arg(nums.size());
    }
    st.counters["CV_trouves"] = benchmark::Counter(double(trouves), benchmark::Counter::kAvgIterations);
    const double ms = std::chrono::duration<double, std::milli>(tempsFts).count();
    st.counters["FTS5_ms"] = benchmark::Counter(ms, benchmark::Counter::kAvgIterations);
    st.counters["rapport_FTS5"] = ms > 0 ? std::chrono::duration<double, std::milli>(tempsRecherche).count() / ms : 0;
    if (listes != Listes::Relues)
        st.counters["target_max_rapport_FTS5"] = kRapportFts5Cible;
    if (!ecart.isEmpty())
        st.SkipWithError(ecart.toUtf8().constData());
}

void BM_Recherche2Mots(benchmark::State& st) { chercher(st, 2, Listes::Gardees); }
void BM_Recherche3Mots(benchmark::State& st) { chercher(st, 3, Listes::Gardees); }
void BM_Recherche2MotsApresMaj(benchmark::State& st) { chercher(st, 2, Listes::ApresMaj); }
void BM_Recherche3MotsApresMaj(benchmark::State& st) { chercher(st, 3, Listes::ApresMaj); }
void BM_Recherche2MotsRelue(benchmark::State& st) { chercher(st, 2, Listes::Relues); }
void BM_Recherche3MotsRelue(benchmark::State& st) { chercher(st, 3, Listes::Relues); }
void BM_RechercheOu(benchmark::State& st) { chercher(st, 0, Listes::Gardees); }
void BM_RechercheOuApresMaj(benchmark::State& st) { chercher(st, 0, Listes::ApresMaj); }
void BM_RechercheOuRelue(benchmark::State& st) { chercher(st, 0, Listes::Relues); }

// The searches on the server, after the same searches on the embedded base of the same texts.
void chercherServeur(benchmark::State& st, int mots, Listes listes)
{
    ContexteServeur& s = contexteServeur();
    if (!s.erreur.isEmpty()) {
        st.SkipWithError(s.erreur.toUtf8().constData());
        return;
    }
    const QStringList textes = recherches(mots);
    // The embedded figure first, and what it finds for each text.
    Contexte& c = contexte(kCentMille);
    QHash<QString, qint32> attendus;
    for (const QString& t : textes) {
        soumettre(c.r, t);
        attendus.insert(t, c.r.NbCorrespondances);
    }
    Horloge::duration tempsSQLite{};
    constexpr int kTours = 16;
    {
        AutrePoste autre(c.db, dossierBase(kCentMille) + QStringLiteral("/Lumacontact.dat"), termesOu());
        for (int k = 0; k < kTours; ++k) {
            if (listes == Listes::Relues)
                forgetLexiqueLists();
            else if (listes == Listes::ApresMaj)
                autre.ajouter();
            const auto t0 = Horloge::now();
            soumettre(c.r, textes[k % textes.size()]);
            tempsSQLite += Horloge::now() - t0;
        }
    }
    AutrePoste autre(s.db, {}, termesOu());
    // The road of an earlier version's base: like conditions over every CV's text.
    if (listes == Listes::Like)
        s.db.execute(QStringLiteral("update LexiqueVersion set Complet = 0"));
    for (const QString& t : textes)
        soumettre(s.r, t);
    const auto [lignesAvant, octetsAvant] = statistiquesServeur(s.db);
    qsizetype i = 0;
    qint64 trouves = 0;
    QString ecart;
    Horloge::duration tempsServeur{};
    for (auto _ : st) {
        const QString& texte = textes[i++ % textes.size()];
        if (listes != Listes::Gardees) {
            st.PauseTiming();
            if (listes == Listes::Relues)
                forgetLexiqueLists();
            else if (!autre.ajouter())
                ecart = QStringLiteral("MajLexique: ") + autre.erreur;
            st.ResumeTiming();
        }
        const auto t0 = Horloge::now();
        soumettre(s.r, texte);
        tempsServeur += Horloge::now() - t0;
        benchmark::DoNotOptimize(s.etat.Filtre.size());
        trouves += s.r.NbCorrespondances;
        if (listes != Listes::Like && s.r.NbCorrespondances != attendus.value(texte) && ecart.isEmpty())
            ecart = QStringLiteral("\"%1\": the server found %2 CVs, the embedded base %3")
                        .arg(texte)
                        .arg(s.r.NbCorrespondances)
                        .arg(attendus.value(texte));
        if (s.r.derniereErreur && ecart.isEmpty())
            ecart = QStringLiteral("\"%1\": the search failed").arg(texte);
    }
    const auto [lignesApres, octetsApres] = statistiquesServeur(s.db);
    if (listes == Listes::Like)
        s.db.execute(QStringLiteral("update LexiqueVersion set Complet = 1"));
    const double sqliteMs = std::chrono::duration<double, std::milli>(tempsSQLite).count() / kTours;
    st.counters["CV_trouves"] = benchmark::Counter(double(trouves), benchmark::Counter::kAvgIterations);
    st.counters["lignes_lues_serveur"] = benchmark::Counter(lignesApres - lignesAvant, benchmark::Counter::kAvgIterations);
    st.counters["octets_recus"] = benchmark::Counter(octetsApres - octetsAvant, benchmark::Counter::kAvgIterations);
    st.counters["SQLite_ms"] = sqliteMs;
    const double serveurMs =
        std::chrono::duration<double, std::milli>(tempsServeur).count() / double(qMax<qint64>(1, st.iterations()));
    st.counters["rapport_SQLite"] = sqliteMs > 0 ? serveurMs / sqliteMs : 0;
    if (listes != Listes::Like)
        st.counters["target_max_real_time"] = kServeurMsCible;
    if (listes == Listes::Gardees || listes == Listes::ApresMaj)
        st.counters["target_max_rapport_SQLite"] = kRapportSQLiteCible;
    if (!ecart.isEmpty())
        st.SkipWithError(ecart.toUtf8().constData());
}

void BM_Recherche2MotsServeur(benchmark::State& st) { chercherServeur(st, 2, Listes::Gardees); }
void BM_Recherche3MotsServeur(benchmark::State& st) { chercherServeur(st, 3, Listes::Gardees); }
void BM_Recherche2MotsServeurApresMaj(benchmark::State& st) { chercherServeur(st, 2, Listes::ApresMaj); }
void BM_Recherche3MotsServeurApresMaj(benchmark::State& st) { chercherServeur(st, 3, Listes::ApresMaj); }
void BM_Recherche2MotsServeurRelue(benchmark::State& st) { chercherServeur(st, 2, Listes::Relues); }
void BM_Recherche3MotsServeurRelue(benchmark::State& st) { chercherServeur(st, 3, Listes::Relues); }
void BM_RechercheOuServeur(benchmark::State& st) { chercherServeur(st, 0, Listes::Gardees); }
void BM_RechercheOuServeurApresMaj(benchmark::State& st) { chercherServeur(st, 0, Listes::ApresMaj); }
// The like conditions a server base searches with until its index is built (and every server
// base did before): no goal, the figure the index replaces.
void BM_Recherche2MotsServeurLike(benchmark::State& st) { chercherServeur(st, 2, Listes::Like); }
void BM_Recherche3MotsServeurLike(benchmark::State& st) { chercherServeur(st, 3, Listes::Like); }

// The variable that makes this program one search and nothing else: "<server base>\t<keywords>"
// (or "sqlite:<file>" for an embedded base).
constexpr const char* kRechercheSeule = "ORV_BENCH_RECHERCHE_SEULE";

// One search in a fresh program on the server base: its time in ms and the CVs found, printed.
int rechercheSeule()
{
    int argc = 1;
    char nom[] = "bench";
    char* argv[] = {nom, nullptr};
    QCoreApplication app(argc, argv);
    const QStringList demande = qEnvironmentVariable(kRechercheSeule).split(QLatin1Char('\t'));
    if (demande.size() != 2)
        return 2;
    Database db;
    if (demande[0].startsWith(QLatin1String("sqlite:"))) {
        SqliteTarget f;
        f.path = demande[0].mid(7);
        db = Database::sqlite(f);
    } else {
        db = Database::mysql(cibleServeur(demande[0]));
    }
    if (!db.open())
        return 3;
    state().reset();
    state().Chemin = dossierBase(kCentMille);
    EtatListeCV etat;
    RechercheCV r;
    r.setBase([&] { return db; });
    r.setEcran({&etat, {}, {}, {}});
    const auto t0 = Horloge::now();
    soumettre(r, demande[1]);
    const double ms = std::chrono::duration<double, std::milli>(Horloge::now() - t0).count();
    std::printf("%.3f %d\n", ms, int(r.NbCorrespondances));
    std::fflush(stdout);
    db.close();
    return r.derniereErreur ? 4 : 0;
}

// Each keyword set searched once in a program of its own, on the server base or (`serveur`
// false) on the embedded one: the median time of the eight, each program's count checked against
// the embedded base's in this one.
void premiere(benchmark::State& st, int mots, bool serveur)
{
    QString base;
    if (serveur) {
        ContexteServeur& s = contexteServeur();
        if (!s.erreur.isEmpty()) {
            st.SkipWithError(s.erreur.toUtf8().constData());
            return;
        }
        base = ContexteServeur::kNom;
    }
    Contexte& c = contexte(kCentMille);
    if (!serveur)
        base = QStringLiteral("sqlite:") + dossierBase(kCentMille) + QStringLiteral("/Lumacontact.dat");
    const QStringList textes = recherches(mots);
    std::vector<double> temps;
    QString ecart;
    for (auto _ : st) {
        temps.clear();
        for (const QString& texte : textes) {
            soumettre(c.r, texte);
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QString::fromLatin1(kRechercheSeule), base + QLatin1Char('\t') + texte);
            p.setProcessEnvironment(env);
            p.start(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(), {});
            if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
                ecart = QStringLiteral("the search program ended with %1 (%2): %3")
                            .arg(p.exitCode())
                            .arg(p.errorString(), QString::fromUtf8(p.readAllStandardError()));
                break;
            }
            const QStringList sortie = QString::fromUtf8(p.readAllStandardOutput()).simplified().split(QLatin1Char(' '));
            temps.push_back(sortie.value(0).toDouble());
            if (sortie.value(1).toInt() != c.r.NbCorrespondances && ecart.isEmpty())
                ecart = QStringLiteral("\"%1\": the program found %2 CVs, this one %3")
                            .arg(texte, sortie.value(1))
                            .arg(c.r.NbCorrespondances);
        }
        std::vector<double> tri = temps;
        std::sort(tri.begin(), tri.end());
        st.SetIterationTime(tri.empty() ? 0 : tri[tri.size() / 2] / 1000.0);
        st.counters["plus_longue_ms"] = tri.empty() ? 0 : tri.back();
    }
    st.counters["target_max_real_time"] = 20;
    if (!ecart.isEmpty())
        st.SkipWithError(ecart.toUtf8().constData());
}

void BM_Recherche2MotsPremiere(benchmark::State& st) { premiere(st, 2, false); }
void BM_Recherche3MotsPremiere(benchmark::State& st) { premiere(st, 3, false); }
void BM_Recherche2MotsServeurPremiere(benchmark::State& st) { premiere(st, 2, true); }
void BM_Recherche3MotsServeurPremiere(benchmark::State& st) { premiere(st, 3, true); }

// The one-time build of the server's index (done when the server base was made).
void BM_ConstructionLexiqueServeur(benchmark::State& st)
{
    ContexteServeur& s = contexteServeur();
    if (!s.erreur.isEmpty()) {
        st.SkipWithError(s.erreur.toUtf8().constData());
        return;
    }
    for (auto _ : st)
        st.SetIterationTime(s.construction);
    st.counters["CV_par_seconde"] = s.construction > 0 ? kCentMille / s.construction : 0;
}

// One more CV indexed in the full base, then taken out again (outside the timing): on the
// embedded base, which is kept; the server's is dropped afterwards, its CVs stay.
void majUnCV(benchmark::State& st, Database& db, bool retirer)
{
    QRandomGenerator rnd(99);
    qint64 num = kCentMille + 1;
    // The first indexing of a base adds the index on the lists' lengths: not timed.
    MajLexique(db, texteCV(rnd), num, {}, true);
    if (retirer)
        RetirerCVLexique(db, QString::number(num));
    for (auto _ : st) {
        st.PauseTiming();
        const QString texte = texteCV(rnd);
        if (!retirer)
            ++num;
        st.ResumeTiming();
        if (!MajLexique(db, texte, num, {}, true))
            st.SkipWithError("MajLexique");
        if (retirer) {
            st.PauseTiming();
            RetirerCVLexique(db, QString::number(num));
            st.ResumeTiming();
        }
    }
    st.SetItemsProcessed(st.iterations());
    st.counters["target_min_items_per_second"] = 30;
}

void BM_MajLexiqueUnCV(benchmark::State& st) { majUnCV(st, contexte(kCentMille).db, true); }

void BM_MajLexiqueUnCVServeur(benchmark::State& st)
{
    ContexteServeur& s = contexteServeur();
    if (!s.erreur.isEmpty()) {
        st.SkipWithError(s.erreur.toUtf8().constData());
        return;
    }
    majUnCV(st, s.db, false);
}

}

#define ORV_TAILLES ->Arg(kCentMille)->Arg(kUnMillion)
BENCHMARK(BM_Recherche2Mots) ORV_TAILLES->Unit(benchmark::kMillisecond)->Iterations(16)->Repetitions(5);
BENCHMARK(BM_Recherche3Mots) ORV_TAILLES->Unit(benchmark::kMillisecond)->Iterations(16)->Repetitions(5);
BENCHMARK(BM_Recherche2MotsApresMaj) ORV_TAILLES->Unit(benchmark::kMillisecond)->Iterations(16)->Repetitions(5);
BENCHMARK(BM_Recherche3MotsApresMaj) ORV_TAILLES->Unit(benchmark::kMillisecond)->Iterations(16)->Repetitions(5);
BENCHMARK(BM_Recherche2MotsRelue) ORV_TAILLES->Unit(benchmark::kMillisecond)->Iterations(16)->Repetitions(5);
BENCHMARK(BM_Recherche3MotsRelue) ORV_TAILLES->Unit(benchmark::kMillisecond)->Iterations(16)->Repetitions(5);
BENCHMARK(BM_RechercheOu) ORV_TAILLES->Unit(benchmark::kMillisecond)->Iterations(16)->Repetitions(5);
BENCHMARK(BM_RechercheOuApresMaj) ORV_TAILLES->Unit(benchmark::kMillisecond)->Iterations(16)->Repetitions(5);
BENCHMARK(BM_RechercheOuRelue) ORV_TAILLES->Unit(benchmark::kMillisecond)->Iterations(16)->Repetitions(5);
// The server's answers wait on the server: wall time.
BENCHMARK(BM_ConstructionLexiqueServeur)->Unit(benchmark::kSecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_Recherche2MotsServeur)->Unit(benchmark::kMillisecond)->Iterations(16)->Repetitions(5)->UseRealTime();
BENCHMARK(BM_Recherche3MotsServeur)->Unit(benchmark::kMillisecond)->Iterations(16)->Repetitions(5)->UseRealTime();
BENCHMARK(BM_Recherche2MotsServeurApresMaj)->Unit(benchmark::kMillisecond)->Iterations(16)->Repetitions(5)->UseRealTime();
BENCHMARK(BM_Recherche3MotsServeurApresMaj)->Unit(benchmark::kMillisecond)->Iterations(16)->Repetitions(5)->UseRealTime();
BENCHMARK(BM_Recherche2MotsServeurRelue)->Unit(benchmark::kMillisecond)->Iterations(16)->Repetitions(5)->UseRealTime();
BENCHMARK(BM_Recherche3MotsServeurRelue)->Unit(benchmark::kMillisecond)->Iterations(16)->Repetitions(5)->UseRealTime();
BENCHMARK(BM_RechercheOuServeur)->Unit(benchmark::kMillisecond)->Iterations(16)->Repetitions(5)->UseRealTime();
BENCHMARK(BM_RechercheOuServeurApresMaj)->Unit(benchmark::kMillisecond)->Iterations(16)->Repetitions(5)->UseRealTime();
// The median of the eight programs, each started and ended outside the time.
BENCHMARK(BM_Recherche2MotsPremiere)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_Recherche3MotsPremiere)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_Recherche2MotsServeurPremiere)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_Recherche3MotsServeurPremiere)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_Recherche2MotsServeurLike)->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();
BENCHMARK(BM_Recherche3MotsServeurLike)->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();
// CVs indexed a second as the intake waits for them, writes to the base included.
BENCHMARK(BM_MajLexiqueUnCV)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3)->UseRealTime();
BENCHMARK(BM_MajLexiqueUnCVServeur)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3)->UseRealTime();

// The program is also the one search of "Premiere" when started again for it.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet(kRechercheSeule))
        return rechercheSeule();
    return orv::bench::runBenchmarks(argc, argv);
}
