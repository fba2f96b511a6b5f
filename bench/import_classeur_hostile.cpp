// Workbooks built to exhaust a reader. Each run is a child process of its own, so that its peak
// memory is its own (for an .xls, the largest of the child and the helper orvelle-xls it waited
// for); the files are made once in the temporary folder ($TMPDIR/orv-bench-classeurs) and kept
// for the next runs.
// An .xlsx of about 1 MB whose one cell, or one shared string, unpacks to 1 GiB: the reader must
// refuse it, and say why, without holding the cell (the text node is watched before the XML
// reader gets it); one whose sheet is 1 GiB of ordinary rows, refused from the size its
// package declares before a row is read.
//   seconds, peak_MB   the reading to its refusal, start of the child to its end
//   refused            1 when the reading ended with the reason told in French
// A BIFF8 stream of about 250 MB (the most the helper takes is 256 MB) of one kind of record:
//   cells:    MULRK records of 1,370 numbers each, 42 million cells, past what a sheet holds:
//             refused ("plus de cellules"), the cells kept to the sheet's limit;
//   strings:  a shared string table of 31 million one-letter strings over its CONTINUE
//             records (125 MB), and 9 million cells naming them: read, one string a cell.
//   told      1 when the refusal was told (cells), when the rows came (strings)
#include "import/Sources.h"

#include "BenchProcessus.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <zip.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

namespace {

constexpr double kSecondesMax = 5;
constexpr double kPicMoMax = 200;
constexpr zip_uint64_t kCellule = 1024ull * 1024 * 1024;

// A part whose text is a head, kCellule bytes of a pattern said again and again (one letter:
// a giant cell; a row of about a kilobyte: a sheet of ordinary rows), then a tail, streamed to
// libzip.
struct PartieGeante {
    QByteArray tete, motif = "a", queue;
    zip_uint64_t pos = 0;
    zip_uint64_t corps() const { return kCellule / zip_uint64_t(motif.size()) * zip_uint64_t(motif.size()); }
    zip_uint64_t taille() const { return zip_uint64_t(tete.size()) + corps() + zip_uint64_t(queue.size()); }
};

zip_int64_t lirePartieGeante(void* etat, void* donnees, zip_uint64_t n, zip_source_cmd_t cmd)
{
    auto* p = static_cast<PartieGeante*>(etat);
    switch (cmd) {
    case ZIP_SOURCE_OPEN:
        p->pos = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        char* out = static_cast<char*>(donnees);
        zip_uint64_t fait = 0;
        const zip_uint64_t t = zip_uint64_t(p->tete.size()), m = zip_uint64_t(p->motif.size());
        while (fait < n && p->pos < p->taille()) {
            if (p->pos < t) {
                out[fait++] = p->tete[qsizetype(p->pos++)];
            } else if (p->pos < t + p->corps()) {
                const zip_uint64_t dans = (p->pos - t) % m;
                const zip_uint64_t k = std::min({n - fait, t + p->corps() - p->pos, m - dans});
                std::memcpy(out + fait, p->motif.constData() + dans, size_t(k));
                fait += k;
                p->pos += k;
            } else {
                out[fait++] = p->queue[qsizetype(p->pos++ - t - p->corps())];
            }
        }
        return zip_int64_t(fait);
    }
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* st = static_cast<zip_stat_t*>(donnees);
        zip_stat_init(st);
        st->size = p->taille();
        st->valid |= ZIP_STAT_SIZE;
        return sizeof(*st);
    }
    case ZIP_SOURCE_ERROR:
        return 2 * sizeof(int);
    case ZIP_SOURCE_FREE:
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        return -1;
    }
}

// The workbook with its giant text in the sheet (an inline string) or in the shared strings,
// or (`lignes`) with a sheet of 1 GiB of ordinary rows.
QString classeurGeant(bool texteCommun, bool lignes = false)
{
    const QString dossier = QDir::temp().filePath(QStringLiteral("orv-bench-classeurs"));
    QDir().mkpath(dossier);
    const QString chemin = dossier + (lignes        ? QStringLiteral("/lignes-1Gio.xlsx")
                                      : texteCommun ? QStringLiteral("/texte-commun-1Gio.xlsx")
                                                    : QStringLiteral("/cellule-1Gio.xlsx"));
    if (QFile::exists(chemin))
        return chemin;
    int code = 0;
    zip_t* z = zip_open(QFile::encodeName(chemin + QStringLiteral(".tmp")).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!z)
        return {};
    static const QByteArray classeur =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
        "<sheets><sheet name=\"F\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
    static const QByteArray liens =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
        "Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" Target=\"sharedStrings.xml\"/>"
        "</Relationships>";
    static const QByteArray debutFeuille =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Nom</t></is></c></row><row r=\"2\">";
    bool ok = true;
    auto memoire = [&](const char* nom, const QByteArray& octets) {
        zip_source_t* s = zip_source_buffer(z, octets.constData(), zip_uint64_t(octets.size()), 0);
        ok = ok && s && zip_file_add(z, nom, s, ZIP_FL_OVERWRITE) >= 0;
    };
    memoire("xl/workbook.xml", classeur);
    memoire("xl/_rels/workbook.xml.rels", liens);
    auto* geante = new PartieGeante;
    if (lignes) {
        geante->tete = debutFeuille + "</row>";
        geante->motif = "<row><c t=\"inlineStr\"><is><t>" + QByteArray(960, 'a') + "</t></is></c></row>";
        geante->queue = "</sheetData></worksheet>";
    } else if (texteCommun) {
        geante->tete = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>";
        geante->queue = "</t></si></sst>";
        static const QByteArray feuille = debutFeuille + "<c r=\"A2\" t=\"s\"><v>0</v></c></row></sheetData></worksheet>";
        memoire("xl/worksheets/sheet1.xml", feuille);
    } else {
        geante->tete = debutFeuille + "<c r=\"A2\" t=\"inlineStr\"><is><t>";
        geante->queue = "</t></is></c></row></sheetData></worksheet>";
    }
    zip_source_t* s = zip_source_function(z, lirePartieGeante, geante);
    const zip_int64_t i = s ? zip_file_add(z, texteCommun ? "xl/sharedStrings.xml" : "xl/worksheets/sheet1.xml", s, ZIP_FL_OVERWRITE) : -1;
    ok = ok && i >= 0 && zip_set_file_compression(z, zip_uint64_t(i), ZIP_CM_DEFLATE, 1) == 0;
    ok = zip_close(z) == 0 && ok;
    delete geante;
    if (!ok || !QFile::rename(chemin + QStringLiteral(".tmp"), chemin))
        return {};
    return chemin;
}

// The whole source read in a child process; `dit` judges what the reading said: its rows and
// its error.
void lireSourceHostile(benchmark::State& st, const QString& chemin, double secondesMax, double picMoMax,
                       const std::string& nomDit, const std::function<bool(qint64 rangs, const QString& erreur)>& dit)
{
    if (chemin.isEmpty()) {
        st.SkipWithError("the workbook could not be written");
        return;
    }
    orv::bench::MesureFils m;
    bool bien = false;
    for (auto _ : st) {
        m = orv::bench::mesurerDansUnFils([&](QString& sortie) {
            QString erreur;
            qint64 rangs = 0;
            auto source = orv::import::ouvrirSource(chemin, QStringLiteral(";"), 1, &erreur);
            if (source) {
                orv::import::LigneSource ligne;
                while (source->suivante(ligne))
                    ++rangs;
                erreur = source->erreur();
            }
            sortie = QString::number(rangs) + u' ' + erreur;
            return true;
        });
        st.SetIterationTime(m.secondes);
        bien = m.ok && dit(m.sortie.section(u' ', 0, 0).toLongLong(), m.sortie.section(u' ', 1));
    }
    if (!m.ok) {
        st.SkipWithError("the reading failed in its process");
        return;
    }
    st.counters["seconds"] = m.secondes;
    st.counters["target_max_seconds"] = secondesMax;
    st.counters["peak_MB"] = double(m.picKo) / 1024.0;
    st.counters["target_max_peak_MB"] = picMoMax;
    st.counters[nomDit] = bien ? 1 : 0;
    st.counters["target_min_" + nomDit] = 1;
    st.counters["file_MB"] = double(QFile(chemin).size()) / (1024.0 * 1024.0);
}

// Refused with its reason: the cell past its size, or the sheet past what a reading takes,
// from its declaration.
void lireClasseurGeant(benchmark::State& st, bool texteCommun)
{
    lireSourceHostile(st, classeurGeant(texteCommun), kSecondesMax, kPicMoMax, "refused", [](qint64, const QString& erreur) {
        return erreur.contains(QStringLiteral("dépasse")) || erreur.contains(QStringLiteral("Mo de lignes"));
    });
}

// 1 GiB of rows of a kilobyte: read for 12.6 s up to the sheet's last row number before it was
// refused; the readers' bound is 10 s.
void BM_FeuilleDe1GioDeLignes(benchmark::State& st)
{
    lireSourceHostile(st, classeurGeant(false, true), kSecondesMax, kPicMoMax, "refused",
                      [](qint64, const QString& erreur) { return erreur.contains(QStringLiteral("Mo de lignes")); });
}
BENCHMARK(BM_FeuilleDe1GioDeLignes)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_CelluleDe1GioDansLaFeuille(benchmark::State& st) { lireClasseurGeant(st, false); }
BENCHMARK(BM_CelluleDe1GioDansLaFeuille)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_TexteCommunDe1Gio(benchmark::State& st) { lireClasseurGeant(st, true); }
BENCHMARK(BM_TexteCommunDe1Gio)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

constexpr qint64 kTailleFlux = 250ll * 1024 * 1024;

std::string motBiff(uint16_t v) { return {char(v & 0xFF), char(v >> 8)}; }
std::string motDoubleBiff(uint32_t v) { return motBiff(uint16_t(v)) + motBiff(uint16_t(v >> 16)); }
std::string enrBiff(uint16_t type, const std::string& donnees) { return motBiff(type) + motBiff(uint16_t(donnees.size())) + donnees; }

// A BIFF8 stream by itself (no compound file), as the helper takes one too.
QString fluxGeant(bool chaines)
{
    const QString dossier = QDir::temp().filePath(QStringLiteral("orv-bench-classeurs"));
    QDir().mkpath(dossier);
    const QString chemin = dossier + (chaines ? QStringLiteral("/chaines-250Mo.xls") : QStringLiteral("/cellules-250Mo.xls"));
    if (QFile::exists(chemin))
        return chemin;
    QFile f(chemin + QStringLiteral(".tmp"));
    if (!f.open(QIODevice::WriteOnly))
        return {};
    auto ecrire = [&](const std::string& s) { f.write(s.data(), qint64(s.size())); };
    const std::string bof = enrBiff(0x0809, motBiff(0x0600) + motBiff(0x0005) + std::string(12, '\0'));
    const std::string bofFeuille = enrBiff(0x0809, motBiff(0x0600) + motBiff(0x0010) + std::string(12, '\0'));
    const std::string eof = enrBiff(0x000A, {});
    ecrire(bof);
    uint32_t n = 0;
    if (chaines) {
        // Strings of one letter: 2 bytes of count, a flags byte, the letter; 2,056 a record.
        std::string morceau;
        for (int i = 0; i < 2056; ++i)
            morceau += motBiff(1) + '\0' + char('a' + i % 26);
        const qint64 records = kTailleFlux / 2 / qint64(morceau.size() + 4);
        n = uint32_t(records * 2056);
        ecrire(enrBiff(0x00FC, motDoubleBiff(n) + motDoubleBiff(n) + morceau.substr(0, morceau.size() - 8)));
        for (qint64 r = 1; r < records; ++r)
            ecrire(enrBiff(0x003C, morceau));
    }
    ecrire(eof);
    ecrire(bofFeuille);
    if (chaines) {
        // One LABELSST a string, row by row over 256 columns, up to the stream's size.
        std::string bloc;
        for (uint32_t i = 0; i < n && f.pos() + qint64(bloc.size()) < kTailleFlux; ++i) {
            bloc += enrBiff(0x00FD, motBiff(uint16_t(i / 256)) + motBiff(uint16_t(i % 256)) + motBiff(0) + motDoubleBiff(i));
            if (bloc.size() > (1 << 20)) {
                ecrire(bloc);
                bloc.clear();
            }
            if (i / 256 >= 65535)
                break;
        }
        ecrire(bloc);
    } else {
        std::string mulrk = motBiff(0) + motBiff(0);
        for (int c = 0; c < 1370; ++c)
            mulrk += motBiff(0) + motDoubleBiff(uint32_t(c) << 2 | 0x02);
        mulrk += motBiff(1369);
        for (uint32_t r = 0; f.pos() < kTailleFlux; ++r) {
            mulrk[0] = char(r & 0xFF);
            mulrk[1] = char(r >> 8 & 0xFF);
            ecrire(enrBiff(0x00BD, mulrk));
        }
    }
    ecrire(eof);
    f.close();
    if (!QFile::rename(chemin + QStringLiteral(".tmp"), chemin))
        return {};
    return chemin;
}

constexpr double kSecondesXlsMax = 20;
constexpr double kPicMoXlsMax = 800;

void lireFluxGeant(benchmark::State& st, bool chaines)
{
    // The helper is found beside the program, which the application object names.
    static int argc = 1;
    static char nom[] = "bench_import_classeur_hostile";
    static char* argv[] = {nom, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    (void)app;
    if (!orv::import::lectureXlsDisponible()) {
        st.SkipWithError("this build has no orvelle-xls");
        return;
    }
    lireSourceHostile(st, fluxGeant(chaines), kSecondesXlsMax, kPicMoXlsMax, "told", [chaines](qint64 rangs, const QString& erreur) {
        return chaines ? rangs >= 30000 && erreur.isEmpty() : erreur.contains(QStringLiteral("plus de cellules"));
    });
}

void BM_XlsTropDeCellules(benchmark::State& st) { lireFluxGeant(st, false); }
BENCHMARK(BM_XlsTropDeCellules)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_XlsChainesPartagees(benchmark::State& st) { lireFluxGeant(st, true); }
BENCHMARK(BM_XlsChainesPartagees)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}
