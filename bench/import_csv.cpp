// The import run with every row block (companies and contacts, the contact's creation history,
// the row's history event): N generated rows (two rows per company, each its own contact, each
// with a dated remark) into a fresh base, the source read to its end first and then one
// transaction per row. Two sources: a ";" text file, and the same rows as an .xlsx workbook
// written as office programs write them (texts in the shared-strings part, postcodes as
// numbers, deflated parts). Counters: rows a second and the process's peak resident memory
// (ru_maxrss) after the run. The rows are written in lots of a transaction, each row in a
// savepoint of its own (import/Execution).
//
// The MySQL variants run on the test MariaDB server (ORV_TEST_MYSQL_* as scripts/test sets
// them; skipped without), in a base "orvbench_import" made afresh, with what each row cost the
// server (BenchServeur.h) and the program's processor time a row.
//
// Peak memory is the process's high-water mark, so compare runs of one size each:
//   bench_import_csv --benchmark_filter='IntegrerCsv/10000'  then  ...'IntegrerCsv/100000'
//   bench_import_csv --benchmark_filter='IntegrerXlsx/10000' then  ...'IntegrerXlsx/100000'
// Every file is written to disk as a stream, so making the source adds nothing to the peak.
#include "database/Database.h"
#include "database/Schema.h"
#include "import/Analyse.h"
#include "import/Colonnes.h"
#include "import/Execution.h"
#include "import/LignesCandidats.h"
#include "shared/MessageBox.h"

#include "BenchServeur.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <zip.h>

using namespace orv;
using namespace orv::import;

namespace {

long picMemoireImportKo()
{
    rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

const QStringList& ciblesImportBench()
{
    static const QStringList c = {"RAISONSOCIALE", "ADRESSE1", "CP",  "VILLE",         "NOM",
                                  "PRENOM",        "EMAIL",    "TELEPHONE", "DATE EVENEMENT", "DETAIL"};
    return c;
}

// The values of generated row i (texts; the postcode is a number in a workbook).
QStringList ligneImportBench(int i)
{
    const int societe = i / 2;
    return {QStringLiteral("Société %1").arg(societe),
            QStringLiteral("%1 rue des Lilas").arg(i % 90 + 1),
            QString::number(69000 + societe % 9),
            QStringLiteral("Lyon"),
            QStringLiteral("Nom%1").arg(i),
            QStringLiteral("Jean"),
            QStringLiteral("p%1@societe%2.fr").arg(i).arg(societe),
            QStringLiteral("04 78 %1 %2 00").arg(10 + i % 89).arg(10 + (i / 89) % 89),
            QStringLiteral("%1/%2/2020").arg(1 + i % 28, 2, 10, QLatin1Char('0')).arg(1 + i % 12, 2, 10, QLatin1Char('0')),
            QStringLiteral("Rendez-vous pris pour le dossier %1").arg(i)};
}

QString fichierCsvBench(const QString& dossier, int lignes)
{
    const QString chemin = dossier + QStringLiteral("/import.csv");
    QFile f(chemin);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write("Raison sociale;Adresse;CP;Ville;Nom;Prénom;Email;Téléphone;Date;Remarques\r\n");
    for (int i = 0; i < lignes; ++i)
        f.write(ligneImportBench(i).join(u';').toUtf8() + "\r\n");
    return chemin;
}

QByteArray xmlTexteBench(const QString& t)
{
    return t.toHtmlEscaped().toUtf8();
}

QString referenceBench(int colonne, int rang)
{
    return QString(QChar(u'A' + colonne)) + QString::number(rang);
}

// The workbook: its sheet and shared strings written to plain files first, then deflated into
// the package from those files.
QString fichierXlsxBench(const QString& dossier, int lignes)
{
    const QString feuille = dossier + QStringLiteral("/sheet1.xml");
    const QString textes = dossier + QStringLiteral("/sharedStrings.xml");
    {
        QFile fs(feuille), ft(textes);
        if (!fs.open(QIODevice::WriteOnly) || !ft.open(QIODevice::WriteOnly))
            return {};
        const qint64 nbTextes = qint64(lignes + 1) * 9;
        ft.write("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                 "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"");
        ft.write(QByteArray::number(nbTextes) + "\" uniqueCount=\"" + QByteArray::number(nbTextes) + "\">");
        fs.write("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                 "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>");
        qint64 n = 0;
        auto rang = [&](int r, const QStringList& valeurs, bool titres) {
            fs.write("<row r=\"" + QByteArray::number(r) + "\">");
            for (int c = 0; c < valeurs.size(); ++c) {
                const QByteArray ref = referenceBench(c, r).toLatin1();
                if (c == 2 && !titres) {
                    fs.write("<c r=\"" + ref + "\"><v>" + valeurs[c].toLatin1() + "</v></c>");
                    continue;
                }
                ft.write("<si><t>" + xmlTexteBench(valeurs[c]) + "</t></si>");
                fs.write("<c r=\"" + ref + "\" t=\"s\"><v>" + QByteArray::number(n++) + "</v></c>");
            }
            fs.write("</row>");
        };
        rang(1, {"Raison sociale", "Adresse", "CP", "Ville", "Nom", "Prénom", "Email", "Téléphone", "Date", "Remarques"},
             true);
        for (int i = 0; i < lignes; ++i)
            rang(i + 2, ligneImportBench(i), false);
        fs.write("</sheetData></worksheet>");
        ft.write("</sst>");
    }
    const QString chemin = dossier + QStringLiteral("/import.xlsx");
    int code = 0;
    zip_t* z = zip_open(QFile::encodeName(chemin).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!z)
        return {};
    static const QByteArray types =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/xl/workbook.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
        "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
        "<Override PartName=\"/xl/sharedStrings.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/></Types>";
    static const QByteArray racine =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
        "Target=\"xl/workbook.xml\"/></Relationships>";
    static const QByteArray classeur =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
        "<sheets><sheet name=\"Feuille1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
    static const QByteArray liens =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
        "Target=\"worksheets/sheet1.xml\"/>"
        "<Relationship Id=\"rId2\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
        "Target=\"sharedStrings.xml\"/></Relationships>";
    bool ok = true;
    auto memoire = [&](const char* nom, const QByteArray& octets) {
        zip_source_t* s = zip_source_buffer(z, octets.constData(), zip_uint64_t(octets.size()), 0);
        ok = ok && s && zip_file_add(z, nom, s, ZIP_FL_OVERWRITE) >= 0;
    };
    auto fichier = [&](const char* nom, const QString& source) {
        zip_source_t* s = zip_source_file(z, QFile::encodeName(source).constData(), 0, -1);
        ok = ok && s && zip_file_add(z, nom, s, ZIP_FL_OVERWRITE) >= 0;
    };
    memoire("[Content_Types].xml", types);
    memoire("_rels/.rels", racine);
    memoire("xl/workbook.xml", classeur);
    memoire("xl/_rels/workbook.xml.rels", liens);
    fichier("xl/worksheets/sheet1.xml", feuille);
    fichier("xl/sharedStrings.xml", textes);
    ok = zip_close(z) == 0 && ok;
    QFile::remove(feuille);
    QFile::remove(textes);
    return ok ? chemin : QString();
}

Database baseSqliteImportBench(const QTemporaryDir& dossier)
{
    SqliteTarget t;
    t.path = dossier.filePath(QStringLiteral("Lumacontact.dat"));
    t.createIfMissing = true;
    Database db = Database::sqlite(t);
    if (!db.open() || !createSchema(db))
        return {};
    return db;
}

QString envImportBench(const char* nom)
{
    return qEnvironmentVariable(nom);
}

Database baseMySqlImportBench(const QTemporaryDir&)
{
    if (envImportBench("ORV_TEST_MYSQL_HOST").isEmpty())
        return {};
    MySqlTarget t;
    t.host = envImportBench("ORV_TEST_MYSQL_HOST");
    t.port = envImportBench("ORV_TEST_MYSQL_PORT").toInt();
    t.user = envImportBench("ORV_TEST_MYSQL_USER");
    t.password = envImportBench("ORV_TEST_MYSQL_PASSWORD");
    t.database = envImportBench("ORV_TEST_MYSQL_DATABASE");
    Database admin = Database::mysql(t);
    if (!admin.open())
        return {};
    admin.execute(QStringLiteral("DROP DATABASE IF EXISTS orvbench_import"), {}, StatementForm::Native);
    if (!admin.execute(QStringLiteral("CREATE DATABASE orvbench_import"), {}, StatementForm::Native))
        return {};
    admin.close();
    t.database = QStringLiteral("orvbench_import");
    Database db = Database::mysql(t);
    if (!db.open() || !createSchema(db))
        return {};
    return db;
}

enum class SourceBench { Csv, Xlsx };

void integrerBench(benchmark::State& s, SourceBench genre, Database (*base)(const QTemporaryDir&))
{
    const int lignes = int(s.range(0));
    MessageRecorder boites;
    double total = 0, cpuMs = 0;
    for (auto _ : s) {
        s.PauseTiming();
        QTemporaryDir dossier;
        const QString fic = genre == SourceBench::Csv ? fichierCsvBench(dossier.path(), lignes)
                                                      : fichierXlsxBench(dossier.path(), lignes);
        Database db = base(dossier);
        if (fic.isEmpty() || db.isNull() || !db.isOpen()) {
            s.SkipWithError(fic.isEmpty() ? "no source" : "no base");
            return;
        }
        DefinitionImport d;
        d.fic = fic;
        const QStringList& cibles = ciblesImportBench();
        if (genre == SourceBench::Csv) {
            d.separateur = QStringLiteral(";");
            d.enteteCols = QStringLiteral("Oui");
            d.nbCols = int(cibles.size()) - 1;
        } else if (!ApercuExcel(d) || d.ligneEnteteExcel != 1) {
            s.SkipWithError("workbook preview failed");
            return;
        }
        for (int i = 0; i < cibles.size(); ++i)
            d.correspondances[size_t(i)] = cibles[i];
        CalculerColonnesCles(d);
        d.categorie = QStringLiteral("Prospects");
        BlocsLignesImport blocs;
        bench::CompteursServeur compteurs(db.isMySql());
        compteurs.demarrer();
        const double cpu = bench::cpuProcessusMs();
        s.ResumeTiming();
        const BilanImport b = IntegrerImport(d, db, blocs);
        s.PauseTiming();
        cpuMs += bench::cpuProcessusMs() - cpu;
        compteurs.arreter();
        compteurs.rapporter(s, lignes);
        total += b.lues;
        // Every row read, every company and contact written, each contact's creation history
        // and each row's event.
        if (b.lues != lignes || b.echecs != 0
            || db.scalar(QStringLiteral("select count(*) from Societes")).toInt() != lignes / 2
            || db.scalar(QStringLiteral("select count(*) from Contacts")).toInt() != lignes
            || db.scalar(QStringLiteral("select count(*) from Evenements")).toInt() < lignes)
            s.SkipWithError("rows missing");
        db.close();
        s.ResumeTiming();
    }
    s.counters["lignes_par_s"] = benchmark::Counter(total, benchmark::Counter::kIsRate);
    // A text file of 100,000 rows (50,000 companies, each row its contact, its creation
    // history and its event) within 10 s, on either engine.
    if (genre == SourceBench::Csv && lignes >= 100000)
        s.counters["target_min_lignes_par_s"] = 10000;
    s.counters["pic_memoire_Mo"] = double(picMemoireImportKo()) / 1024.0;
    if (total > 0)
        s.counters["client_cpu_ms_per_item"] = cpuMs / total;
}

void IntegrerCsv(benchmark::State& s)
{
    integrerBench(s, SourceBench::Csv, baseSqliteImportBench);
}

void IntegrerXlsx(benchmark::State& s)
{
    integrerBench(s, SourceBench::Xlsx, baseSqliteImportBench);
}

void IntegrerCsvMySQL(benchmark::State& s)
{
    integrerBench(s, SourceBench::Csv, baseMySqlImportBench);
}

void IntegrerXlsxMySQL(benchmark::State& s)
{
    integrerBench(s, SourceBench::Xlsx, baseMySqlImportBench);
}

}

BENCHMARK(IntegrerCsv)->Arg(10000)->Arg(100000)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(IntegrerXlsx)->Arg(10000)->Arg(100000)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(IntegrerCsvMySQL)->Arg(10000)->Arg(100000)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(IntegrerXlsxMySQL)->Arg(10000)->Arg(100000)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
