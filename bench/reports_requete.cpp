// The query list: ImprimerRequete of 20,000 rows x 8 columns written on the embedded base,
// and a 5,000-row report run on the read-only connection and shown: in the report window (its
// first part of 500 rows), and for comparison the whole page in a browser view.
#include "database/Schema.h"
#include "database/SharedDatabase.h"
#include "platform/ui/HtmlView.h"
#include "reports/ExecutionRequete.h"
#include "reports/PrintedReports.h"
#include "reports/ReportPage.h"
#include "reports/ui/FormReporting.h"
#include "shared/ProgramState.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace orv;

namespace {

QTemporaryDir& dossier()
{
    static QTemporaryDir d;
    return d;
}

void application()
{
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("XDG_RUNTIME_DIR", dossier().path().toLocal8Bit());
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        platform::HtmlView::prepareEngine();
        static int argc = 1;
        static char nom[] = "bench";
        static char* argv[] = {nom, nullptr};
        return new QApplication(argc, argv);
    }();
    Q_UNUSED(app);
}

// A base of `n` finance rows (eight columns read, two of them amounts).
void base(int n)
{
    application();
    static int faite = 0;
    if (faite >= n)
        return;
    SqliteTarget t;
    t.path = QDir(dossier().path()).filePath(QStringLiteral("bench%1.dat").arg(n));
    t.createIfMissing = true;
    Database db = Database::sqlite(t);
    db.open();
    createSchema(db);
    db.beginTransaction();
    for (int i = 0; i < n; ++i)
        db.execute(QStringLiteral("Insert into Finance (NumSoc, DateCreation, Utilisateur, TypeDocument, Reference, Etat, TotalHT, TotalTTC) "
                                  "values (?, ?, ?, ?, ?, ?, ?, ?)"),
                   {i % 500, QDateTime(QDate(2026, 1, 1).addDays(i % 365), QTime(10, 30)), QStringLiteral("Anne O'Hara"),
                    QStringLiteral("Facture"), QStringLiteral("F-%1").arg(i), QStringLiteral("Réglée"), 1250.5 + i % 97,
                    1500.6 + i % 89});
    db.commit();
    BaseCommune() = db;
    state().Chemin = dossier().path();
    faite = n;
}

const QString kRequete = QStringLiteral("Select Num, NumSoc, DateCreation, Utilisateur, TypeDocument, Reference, TotalHT, TotalTTC from Finance");

void BM_ImprimerRequete20000x8(benchmark::State& s)
{
    base(20000);
    for (auto _ : s)
        reports::ImprimerRequete(QStringLiteral("Reporting. Factures"), kRequete);
    s.counters["octets"] = double(QFileInfo(reports::cheminPageRapport()).size());
}
BENCHMARK(BM_ImprimerRequete20000x8)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Rapport5000LignesAffiche(benchmark::State& s)
{
    base(20000);
    platform::HtmlView vue(platform::HtmlView::Mode::Generated);
    vue.resize(1200, 800);
    vue.show();
    const QString sql = kRequete + QStringLiteral(" where Num <= 5000");
    for (auto _ : s) {
        const reports::ResultatRequete r = reports::ExecuterRequete(QStringLiteral("Factures"), sql, QString());
        if (r.enregistrements != 5000)
            s.SkipWithError("5000 lignes attendues");
        vue.loadFile(reports::cheminPageRapport());
        if (!vue.waitForLoad(20000))
            s.SkipWithError("page non chargée");
    }
}
BENCHMARK(BM_Rapport5000LignesAffiche)->Unit(benchmark::kMillisecond)->Iterations(3);

// What a user waits for in the report window: the 5,000-row report run, its page written whole
// and its first part of 500 rows shown.
void BM_Fenetre5000LignesAffichees(benchmark::State& s)
{
    base(20000);
    reports::FormReporting f;
    f.resize(1200, 800);
    f.show();
    f.TitreReq->setText(QStringLiteral("Factures"));
    f.Requete->setPlainText(kRequete + QStringLiteral(" where Num <= 5000"));
    for (auto _ : s) {
        f.ExecuterRequete();
        if (!f.WebBrowser1->waitForLoad(20000))
            s.SkipWithError("page non chargée");
    }
    if (f.pages().nombreLignes() != 5000 || !f.pages().decoupee())
        s.SkipWithError("5000 lignes en parties attendues");
    s.counters["target_max_real_time"] = 1000;
}
BENCHMARK(BM_Fenetre5000LignesAffichees)->Unit(benchmark::kMillisecond)->Iterations(3);

// The two halves of the whole page: the page written on the read-only connection, then shown.
void BM_Rapport5000LignesEcrit(benchmark::State& s)
{
    base(20000);
    const QString sql = kRequete + QStringLiteral(" where Num <= 5000");
    for (auto _ : s)
        reports::ExecuterRequete(QStringLiteral("Factures"), sql, QString());
}
BENCHMARK(BM_Rapport5000LignesEcrit)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Page5000LignesChargee(benchmark::State& s)
{
    base(20000);
    reports::ExecuterRequete(QStringLiteral("Factures"), kRequete + QStringLiteral(" where Num <= 5000"), QString());
    platform::HtmlView vue(platform::HtmlView::Mode::Generated);
    vue.resize(1200, 800);
    vue.show();
    for (auto _ : s) {
        vue.loadFile(reports::cheminPageRapport());
        if (!vue.waitForLoad(30000))
            s.SkipWithError("page non chargée");
    }
}
BENCHMARK(BM_Page5000LignesChargee)->Unit(benchmark::kMillisecond)->Iterations(3);

}
