// The vacancy card's headless work: the advertisement analyser over a pasted text of 30,000
// characters (skills vocabulary of 600 terms, sectors from 40 rows), and the publication of
// 500 vacancies as a page with summary and as a CSV file, over a generated embedded base made
// once under $TMPDIR/orv-bench-vacancies-card.
#include "database/Database.h"
#include "documents/SecteursReferentiel.h"
#include "vacancies/AnalyseAnnonce.h"
#include "vacancies/PublicationAO.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>

using namespace orv;

namespace {

// Repeats one block until there are at least 30,000 characters, then cuts to exactly that length,
// so the last copy may stop in the middle of a line. The text is the same on each call, which
// keeps runs comparable.
QString annonceLongue()
{
    const QString morceau = QString::fromUtf8(
        "Comptable confirmé (H/F) - Lyon\r\n"
        "Société : Dupont Industries\r\nSalaire : 45 K€ selon profil\r\nRéférence : AB12-2024\r\n"
        "Au sein du service financier, vous prenez en charge la comptabilité générale et analytique, "
        "les déclarations fiscales et la préparation du bilan. Maîtrise de SAP et Excel, anglais courant.\r\n"
        "Contrat à durée indéterminée, temps plein, Bac + 5 ou école de commerce.\r\n"
        "Envoyez votre candidature à recrutement@dupont-industries.fr   Lieu : Villeurbanne\r\n");
    QString t;
    while (t.size() < 30000)
        t += morceau;
    return t.left(30000);
}

void BM_AnalyserAnnonce(benchmark::State& s)
{
    ContexteAnalyse ctx;
    ctx.aujourdhui = QDate(2024, 3, 10);
    ctx.utilisateur = QStringLiteral("Anne");
    // Filler terms TERME0 to TERME599, none of which occurs in the advertisement; the three added
    // after the loop name things it does mention. Each term brings its own leading space, so the
    // list stays separated by spaces.
    for (int i = 0; i < 600; ++i)
        ctx.termesCompetences += QStringLiteral(" TERME%1").arg(i);
    ctx.termesCompetences += QStringLiteral(" SAP EXCEL COMPTABILITE ");
    QList<LigneSecteur> secteurs;
    // arg() replaces both %1 markers: row 7 reads "mot7 autre7 comptabilite finance bilan". The
    // first two words differ from row to row and the last three are common to all 40.
    for (int i = 0; i < 40; ++i)
        secteurs << LigneSecteur{QStringLiteral("Secteur %1").arg(i),
                                 QStringLiteral("mot%1 autre%1 comptabilite finance bilan").arg(i)};
    // The rows are captured by value, so the callback keeps its own list.
    ctx.secteurs = [secteurs](const QString& texte) { return CalculSecteursReferentiel(texte, secteurs, QLatin1Char(',')); };
    const QString texte = annonceLongue();
    for (auto _ : s) {
        // A new card for each pass: a reused one would already hold the fields filled by the pass
        // before. Making it and setting its text are part of the measured time.
        FicheAO f;
        f.setValeur(QStringLiteral("TexteOriginal"), texte);
        AnalyserAnnonce(f, ctx);
        benchmark::DoNotOptimize(f);
    }
}
BENCHMARK(BM_AnalyserAnnonce)->Unit(benchmark::kMillisecond)->Repetitions(5);

// A file that already exists is returned as it is, whatever it holds: after a change to the rows
// below, delete the folder to have them generated again. A failed open also returns here, with a
// base that is not open.
Database baseCarte()
{
    const QString dossier = QDir::tempPath() + QStringLiteral("/orv-bench-vacancies-card");
    const QString fichier = dossier + QStringLiteral("/Lumacontact.dat");
    // Tested before the open, since createIfMissing would make the file and the answer would then
    // always be yes.
    const bool existe = QFile::exists(fichier);
    QDir().mkpath(dossier);
    SqliteTarget t;
    t.path = fichier;
    t.createIfMissing = true;
    Database db = Database::sqlite(t);
    if (!db.open() || existe)
        return db;
    const QString texte = annonceLongue().left(3000);
    // One transaction for the 500 rows, so that SQLite does not commit each insert separately.
    db.beginTransaction();
    // Row i = 0 has reference AO-1 and title number 0. Every fifth row is "Clos gagné", 100 in
    // all. Creation dates run from 1 January to 26 October 2024, then start again at row 300.
    for (int i = 0; i < 500; ++i)
        db.execute(QStringLiteral("insert into AO (NumSoc, ReferenceAO, Fonction, EtatAO, Utilisateur, DateCreation, DateDebut, "
                                  "Lieu, NiveauEtude, Diplome, DomaineAO, Competences, TypeContrat, TexteOriginal) "
                                  "values (1, ?, ?, ?, 'anne', ?, ?, 'Lyon', '5', 'Master', 'Finance', 'SAP EXCEL', 'CDI', ?)"),
                   {QStringLiteral("AO-%1").arg(i + 1), QString::fromUtf8("Comptable confirmé n°%1").arg(i),
                    i % 5 ? QStringLiteral("Ouvert") : QStringLiteral("Clos gagné"),
                    QDateTime(QDate(2024, 1, 1).addDays(i % 300), QTime(0, 0)),
                    QDateTime(QDate(2024, 6, 1), QTime(0, 0)), texte});
    db.commit();
    return db;
}

void BM_GenererPublication(benchmark::State& s)
{
    Database db = baseCarte();
    OptionsPublication o;
    // The inserts give no number, so this selection counts on a new base numbering its vacancies
    // from 1.
    for (qint64 n = 1; n <= 500; ++n)
        o.selection << n;
    o.csv = s.range(0) == 1;
    o.mode = s.range(0) == 2 ? ModePublication::Detaillee : ModePublication::ResumeAuto;
    o.raisonSocialeAgence = QStringLiteral("Agence");
    const QList<ContactPublication> contacts{{QStringLiteral("Anne"), QStringLiteral("anne@agence.fr")}};
    // The folder exists by now because baseCarte() makes it. The CSV case writes to this same
    // name.
    const QString chemin = QDir::tempPath() + QStringLiteral("/orv-bench-vacancies-card/publication.html");
    for (auto _ : s) {
        const QString texte = GenererPublication(db, o, contacts);
        ecrirePublication(texte, chemin);
        // size() counts UTF-16 units, so "é" adds one. The value is overwritten at each pass and
        // the last one is reported.
        s.counters["octets"] = double(texte.size());
    }
}
// 0: page with automatic summaries, 1: CSV, 2: page with the whole advertisements.
BENCHMARK(BM_GenererPublication)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Repetitions(5);

}
