// The word-processing control on a long letter: a 50-page RTF document (paragraphs of
// formatted text, merge fields, a table and a page break on every page, a header and a
// footer) loaded and saved, and the rate at which its pages are written as PDF.
#include "platform/TextControl.h"

#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>
#include <benchmark/benchmark.h>

using orv::platform::TextControl;

namespace {

// The letter is built once, on the first call, and kept in a static; later calls return the same
// bytes. Callers fetch it outside their timed loop, so building it is not measured.
QByteArray fiftyPages()
{
    static const QByteArray rtf = [] {
        TextControl tx;
        tx.setHeaderFooter(TextControl::Header, true);
        tx.headerFooterActivate(TextControl::Header);
        tx.setSelText("Cabinet Orvelle - 12 rue des Lilas - 69003 Lyon");
        tx.setHeaderFooter(TextControl::Footer, true);
        tx.headerFooterActivate(TextControl::Footer);
        tx.setSelText("Document confidentiel");
        // Text goes to whichever part is active, so the main text has to be made active again
        // before the pages are written; otherwise they would land in the footer.
        tx.headerFooterActivate(TextControl::MainText);
        for (int page = 0; page < 50; ++page) {
            // The break comes before each page except the first, which makes 49 breaks for 50
            // pages.
            if (page)
                tx.insertPageBreak();
            tx.setSelText(QStringLiteral("Page %1 : Madame, Monsieur ").arg(page + 1));
            tx.fieldInsert("[nom]");
            // fieldCurrent() is used right after the insertion, while the new field is still the
            // current one.
            tx.setFieldData(tx.fieldCurrent(), "nom");
            tx.setSelStart(-1);
            for (int p = 0; p < 8; ++p) {
                tx.setSelStart(-1);
                tx.setSelText(QStringLiteral("\n"));
                // setSelText is given text alone, so a separate cursor on the same document writes
                // the runs that differ in format.
                QTextCursor c(tx.document());
                c.movePosition(QTextCursor::End);
                QTextCharFormat bold;
                bold.setFontWeight(QFont::Bold);
                // Each run is given its format: without one, insertText would carry on with the
                // cursor's current format, and the text after the bold words would be bold too.
                c.insertText(QStringLiteral("Nous avons le plaisir de vous proposer "), QTextCharFormat());
                c.insertText(QStringLiteral("un entretien"), bold);
                c.insertText(QStringLiteral(" pour le poste de responsable des achats, à pourvoir dès le mois prochain "
                                            "dans notre agence de Villeurbanne ; vous trouverez ci-dessous le détail."),
                             QTextCharFormat());
                tx.setSelStart(-1);
            }
            tx.setSelText("\n");
            // The returned number identifies the table for the cell calls. Rows and columns count
            // from 0 but the labels from 1: r = 0, col = 2 receives "Cellule 1.3".
            const int t = tx.tableInsert(3, 3);
            for (int r = 0; r < 3; ++r)
                for (int col = 0; col < 3; ++col)
                    tx.setTableCellText(t, r, col, QStringLiteral("Cellule %1.%2").arg(r + 1).arg(col + 1));
            tx.setSelStart(-1);
        }
        return tx.saveToMemory(TextControl::Rtf);
    }();
    return rtf;
}

// A new control for each iteration keeps every load starting from an empty document. Set beside
// the load-only benchmark below, the difference gives the cost of saving.
void BM_Rtf50PagesLoadAndSave(benchmark::State& state)
{
    const QByteArray rtf = fiftyPages();
    for (auto _ : state) {
        TextControl tx;
        tx.loadFromMemory(rtf, TextControl::Rtf);
        benchmark::DoNotOptimize(tx.saveToMemory(TextControl::Rtf));
    }
    state.counters["bytes"] = double(rtf.size());
}
BENCHMARK(BM_Rtf50PagesLoadAndSave)->Unit(benchmark::kMillisecond);

void BM_Rtf50PagesLoad(benchmark::State& state)
{
    const QByteArray rtf = fiftyPages();
    for (auto _ : state) {
        TextControl tx;
        benchmark::DoNotOptimize(tx.loadFromMemory(rtf, TextControl::Rtf));
    }
}
BENCHMARK(BM_Rtf50PagesLoad)->Unit(benchmark::kMillisecond);

// The RTF is loaded once, outside the loop; each iteration then times a DOCX save together with
// its reading into a new control.
void BM_Docx50PagesSaveAndLoad(benchmark::State& state)
{
    TextControl tx;
    tx.loadFromMemory(fiftyPages(), TextControl::Rtf);
    for (auto _ : state) {
        TextControl back;
        benchmark::DoNotOptimize(back.loadFromMemory(tx.saveToMemory(TextControl::Docx), TextControl::Docx));
    }
}
BENCHMARK(BM_Docx50PagesSaveAndLoad)->Unit(benchmark::kMillisecond);

// Laying out the pages (what the page count and the preview cost after an edit).
void BM_PageCount(benchmark::State& state)
{
    TextControl tx;
    tx.loadFromMemory(fiftyPages(), TextControl::Rtf);
    int pages = 0;
    for (auto _ : state) {
        tx.setSelStart(0);
        tx.setSelText(" ");   // an edit: the pages are laid out again
        pages = tx.currentPages();
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_PageCount)->Unit(benchmark::kMillisecond);

void BM_PdfRate(benchmark::State& state)
{
    TextControl tx;
    tx.loadFromMemory(fiftyPages(), TextControl::Rtf);
    // The count is taken from the layout rather than assumed to be 50, since a page's content may
    // run over.
    const int pages = tx.currentPages();
    for (auto _ : state)
        benchmark::DoNotOptimize(tx.saveToMemory(TextControl::Pdf));
    state.counters["pages"] = pages;
    // Pages written over all iterations, divided by the measured time: 50 pages written 20 times
    // in 2 seconds give 500 per second.
    state.counters["pages_per_s"] = benchmark::Counter(double(pages) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PdfRate)->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv)
{
    // Qt reads this variable when the application object is constructed, so it is set before. A
    // value already present is kept, which lets the caller choose another platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The controls lay out text with fonts, which needs a QGuiApplication alive before the first
    // benchmark runs and until the last has ended.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
