// Printing a large report: the query list of 6,240 rows printed as a user prints it, through the
// program's page printer (its print preview, then a print into a PDF file). The figures are the
// time until the preview shows its pages, the time of the print into the file, and the peak
// memory of this process (the program's own; the browser engine's renderer is a process of its
// own, measured beside it) while the preview holds its pages; and the preview stopped with
// "Annuler" in the engine's layout: how soon the engine stops and gives its memory back.
#include "BenchApp.h"

#include "database/Schema.h"
#include "database/SharedDatabase.h"
#include "reports/PrintedReports.h"
#include "reports/ReportPage.h"
#include "platform/ui/PagePrinter.h"
#include "shared/ProgramState.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProgressDialog>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

using namespace orv;

namespace {

QTemporaryDir& dossier()
{
    static QTemporaryDir d;
    return d;
}

// A field of /proc/<pid>/status in megabytes ("VmHWM", "VmRSS").
double megaOctets(const QString& pid, const char* champ)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& ligne : f.readAll().split('\n'))
        if (ligne.startsWith(champ))
            return ligne.mid(int(qstrlen(champ)) + 1).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// Starts the peak of this process again from what it holds now (Linux: 5 in clear_refs), so
// each benchmark reads its own peak.
void repartirDuPic()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// The largest of a field among this process's descendants (the browser engine's processes: its
// renderer is a child of the engine's zygote, not of this process).
double champEnfants(const char* champ)
{
    QHash<QString, QString> parents;
    QDirIterator it(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QString pid = QFileInfo(it.next()).fileName();
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray t = stat.readAll();
        const QList<QByteArray> champs = t.mid(t.lastIndexOf(')') + 2).split(' ');
        if (champs.size() > 1)
            parents.insert(pid, QString::fromLatin1(champs[1]));
    }
    const QString moi = QString::number(QCoreApplication::applicationPid());
    double plus = 0;
    for (auto p = parents.cbegin(); p != parents.cend(); ++p) {
        QString a = p.value();
        for (int n = 0; n < 8 && !a.isEmpty() && a != moi; ++n)
            a = parents.value(a);
        if (a == moi)
            plus = std::max(plus, megaOctets(p.key(), champ));
    }
    return plus;
}

// The largest peak among this process's descendants.
double picEnfants()
{
    return champEnfants("VmHWM:");
}

// The report page of `n` rows, as the report window writes it (written once).
QString pageRapport(int n)
{
    const QString page = QDir(dossier().path()).filePath(QStringLiteral("rapport.html"));
    if (QFileInfo::exists(page))
        return page;
    SqliteTarget t;
    t.path = QDir(dossier().path()).filePath(QStringLiteral("impression.dat"));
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
    // "Reporting" in the title: the page is written and not shown, as the report window's.
    reports::ImprimerRequete(QStringLiteral("Reporting. Factures"),
                             QStringLiteral("Select Num, NumSoc, DateCreation, Utilisateur, TypeDocument, Reference, TotalHT, "
                                            "TotalTTC from Finance"));
    QFile::copy(reports::cheminPageRapport(), page);
    return page;
}

// The preview opened on the loaded page; once its pages are shown the memory is read and the
// preview closed.
void BM_Apercu6240Lignes(benchmark::State& s)
{
    const QString page = pageRapport(6240);
    platform::PagePrinter imprimante;
    if (!imprimante.load(page, 120000)) {
        s.SkipWithError("page non chargée");
        return;
    }
    // What the process holds with the page loaded, before the preview.
    repartirDuPic();
    const double avant = megaOctets(QStringLiteral("self"), "VmRSS:");
    double tempsApercu = 0, pic = 0, picMoteur = 0;
    int pages = 0;
    for (auto _ : s) {
        QElapsedTimer chrono;
        chrono.start();
        QTimer guet;
        guet.setInterval(50);
        QObject::connect(&guet, &QTimer::timeout, [&] {
            // The engine's process is let go once the pages are drawn: its peak is read while
            // it works.
            picMoteur = std::max(picMoteur, picEnfants());
            auto* d = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
            auto* w = d ? d->findChild<QPrintPreviewWidget*>() : nullptr;
            if (!w || w->pageCount() < 1)
                return;
            guet.stop();
            tempsApercu = double(chrono.elapsed()) / 1000.0;
            pages = w->pageCount();
            pic = megaOctets(QStringLiteral("self"), "VmHWM:");
            d->reject();
        });
        guet.start();
        imprimante.preview();
    }
    s.counters["avant_Mo"] = avant;
    s.counters["pages"] = pages;
    s.counters["apercu_s"] = tempsApercu;
    s.counters["pic_Mo"] = pic;
    s.counters["pic_moteur_Mo"] = picMoteur;
    s.counters["target_max_pic_Mo"] = 500;
    s.counters["target_max_apercu_s"] = 60;
}
BENCHMARK(BM_Apercu6240Lignes)->Unit(benchmark::kSecond)->Iterations(1);

// The preview stopped with "Annuler" two seconds into the engine's layout: how long until the
// engine has stopped working and given its memory back (the largest engine process left, its
// resident memory), and the same once a whole preview is shown (its pages are pictures by then).
void BM_ApercuAnnule6240Lignes(benchmark::State& s)
{
    const QString page = pageRapport(6240);
    platform::PagePrinter imprimante;
    if (!imprimante.load(page, 120000)) {
        s.SkipWithError("page non chargée");
        return;
    }
    double arret = 0, moteurArrete = 0, pendant = 0;
    for (auto _ : s) {
        QElapsedTimer chrono;
        QTimer guet;
        guet.setInterval(50);
        QElapsedTimer depuis;
        depuis.start();
        QObject::connect(&guet, &QTimer::timeout, [&] {
            auto* boite = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
            if (!boite || depuis.elapsed() < 2000)
                return;
            guet.stop();
            pendant = champEnfants("VmRSS:");
            chrono.start();
            boite->cancel();
        });
        guet.start();
        imprimante.preview();
        // The engine's process ends with its work; what is left is the engine's idle helpers.
        while (chrono.isValid() && champEnfants("VmRSS:") > 150 && chrono.elapsed() < 60000) {
            QEventLoop attente;
            QTimer::singleShot(20, &attente, &QEventLoop::quit);
            attente.exec();
        }
        arret = chrono.isValid() ? double(chrono.elapsed()) / 1000.0 : -1;
        moteurArrete = champEnfants("VmRSS:");
    }
    // A whole preview afterwards: the page is loaded again, and let go once its pages are drawn.
    double moteurApres = 0;
    {
        QTimer guet;
        guet.setInterval(50);
        QObject::connect(&guet, &QTimer::timeout, [&] {
            auto* d = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
            auto* w = d ? d->findChild<QPrintPreviewWidget*>() : nullptr;
            if (!w || w->pageCount() < 1)
                return;
            guet.stop();
            moteurApres = champEnfants("VmRSS:");
            d->reject();
        });
        guet.start();
        imprimante.preview();
    }
    s.counters["moteur_pendant_Mo"] = pendant;
    s.counters["arret_s"] = arret;
    s.counters["target_max_arret_s"] = 1;
    s.counters["moteur_apres_annuler_Mo"] = moteurArrete;
    s.counters["target_max_moteur_apres_annuler_Mo"] = 150;
    s.counters["moteur_apercu_montre_Mo"] = moteurApres;
    s.counters["target_max_moteur_apercu_montre_Mo"] = 150;
}
BENCHMARK(BM_ApercuAnnule6240Lignes)->Unit(benchmark::kSecond)->Iterations(1);

// The print into a PDF file (Qt's print dialog's "Imprimer dans un fichier (PDF)", the way to
// paper on a machine without a printer): the engine writes the file, text kept as text.
void BM_ImpressionPdf6240Lignes(benchmark::State& s)
{
    const QString page = pageRapport(6240);
    platform::PagePrinter imprimante;
    if (!imprimante.load(page, 120000)) {
        s.SkipWithError("page non chargée");
        return;
    }
    const QString pdf = QDir(dossier().path()).filePath(QStringLiteral("imprime.pdf"));
    repartirDuPic();
    for (auto _ : s) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        if (!imprimante.print(printer))
            s.SkipWithError("pas imprimé");
    }
    s.counters["pic_Mo"] = megaOctets(QStringLiteral("self"), "VmHWM:");
    s.counters["pic_moteur_Mo"] = picEnfants();
    s.counters["pdf_Ko"] = double(QFileInfo(pdf).size()) / 1024.0;
    s.counters["target_max_pic_Mo"] = 500;
}
BENCHMARK(BM_ImpressionPdf6240Lignes)->Unit(benchmark::kSecond)->Iterations(1);

}

int main(int argc, char** argv) { return orv::bench::runWithApplication(argc, argv); }
