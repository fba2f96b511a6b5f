// Workbooks built to exhaust a reader: an .xlsx of about 1 MB whose one cell, or one shared
// string, unpacks to 1 GiB. The reader must refuse it, and say why, without holding the cell:
// the text node is watched before the XML reader gets it. Each run is a child process of its
// own, so that its peak memory is its own; the files are made once in the temporary folder
// ($TMPDIR/orv-bench-classeurs) and kept for the next runs.
//   seconds, peak_MB   the reading to its refusal, start of the child to its end
//   refused            1 when the reading ended with the reason told in French
#include "import/Sources.h"

#include "BenchProcessus.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>

#include <zip.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr double kSecondesMax = 5;
constexpr double kPicMoMax = 200;
constexpr zip_uint64_t kCellule = 1024ull * 1024 * 1024;

// A part whose text is a head, kCellule letters, then a tail, streamed to libzip.
struct PartieGeante {
    QByteArray tete, queue;
    zip_uint64_t pos = 0;
    zip_uint64_t taille() const { return zip_uint64_t(tete.size()) + kCellule + zip_uint64_t(queue.size()); }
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
        while (fait < n && p->pos < p->taille()) {
            const zip_uint64_t t = zip_uint64_t(p->tete.size());
            if (p->pos < t) {
                out[fait++] = p->tete[qsizetype(p->pos++)];
            } else if (p->pos < t + kCellule) {
                const zip_uint64_t k = std::min(n - fait, t + kCellule - p->pos);
                std::memset(out + fait, 'a', size_t(k));
                fait += k;
                p->pos += k;
            } else {
                out[fait++] = p->queue[qsizetype(p->pos++ - t - kCellule)];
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

// The workbook with its giant text in the sheet (an inline string) or in the shared strings.
QString classeurGeant(bool texteCommun)
{
    const QString dossier = QDir::temp().filePath(QStringLiteral("orv-bench-classeurs"));
    QDir().mkpath(dossier);
    const QString chemin = dossier + (texteCommun ? QStringLiteral("/texte-commun-1Gio.xlsx") : QStringLiteral("/cellule-1Gio.xlsx"));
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
    if (texteCommun) {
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

void lireClasseurGeant(benchmark::State& st, bool texteCommun)
{
    const QString chemin = classeurGeant(texteCommun);
    if (chemin.isEmpty()) {
        st.SkipWithError("the workbook could not be written");
        return;
    }
    orv::bench::MesureFils m;
    for (auto _ : st) {
        m = orv::bench::mesurerDansUnFils([&](QString& sortie) {
            QString erreur;
            auto source = orv::import::ouvrirSource(chemin, QStringLiteral(";"), 1, &erreur);
            if (source) {
                orv::import::LigneSource ligne;
                while (source->suivante(ligne)) {
                }
                erreur = source->erreur();
            }
            sortie = erreur;
            return true;
        });
        st.SetIterationTime(m.secondes);
    }
    if (!m.ok) {
        st.SkipWithError("the reading failed in its process");
        return;
    }
    st.counters["seconds"] = m.secondes;
    st.counters["target_max_seconds"] = kSecondesMax;
    st.counters["peak_MB"] = double(m.picKo) / 1024.0;
    st.counters["target_max_peak_MB"] = kPicMoMax;
    st.counters["refused"] = m.sortie.contains(QStringLiteral("dépasse")) ? 1 : 0;
    st.counters["target_min_refused"] = 1;
    st.counters["file_MB"] = double(QFile(chemin).size()) / (1024.0 * 1024.0);
}

void BM_CelluleDe1GioDansLaFeuille(benchmark::State& st) { lireClasseurGeant(st, false); }
BENCHMARK(BM_CelluleDe1GioDansLaFeuille)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_TexteCommunDe1Gio(benchmark::State& st) { lireClasseurGeant(st, true); }
BENCHMARK(BM_TexteCommunDe1Gio)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}
