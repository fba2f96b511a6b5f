/*
 * Measures the text normalising, HTML and entity conversions and the word tests on one repeated
 * French CV. cvText builds the plain text and cvHtml wraps the same lines in styled paragraphs.
 * Each benchmark prepares its input before its timed loop, so only the conversions count.
 * Whole-text runs report bytes, line-by-line runs report lines.
 */
#include "shared/HtmlText.h"
#include "shared/TextForms.h"

#include <QStringList>
#include <benchmark/benchmark.h>

// A French CV of about 20 KB, as the document readers hand it to the analysis.
static QString cvText()
{
    static const char* const lines[] = {
        "Marie-Hélène Lefèvre-Dupont",
        "12, rue de l'Église – 69003 Lyon",
        "Tél. : 06.12.34.56.78 – marie.lefevre@société-exemple.fr",
        "Ingénieure d'études Java/J2EE H/F – Bac+5",
        "EXPÉRIENCE PROFESSIONNELLE",
        "2019–2023 : Chef de projet technique chez Œuvres & Cœurs (Paris 8ème)",
        "• Conception d'une plateforme de recrutement (Spring, Angular, PostgreSQL)",
        "• Encadrement d'une équipe de 6 développeurs ; méthode Agile/Scrum",
        "2015–2019 : Développeuse « full stack » – Société Générale d'Études",
        "FORMATION",
        "2014 : Diplôme d'ingénieur – École Centrale de Lyon (mention Très bien)",
        "LANGUES : Anglais courant (TOEIC 940), Allemand scolaire, Español básico",
        "CENTRES D'INTÉRÊT : théâtre, randonnée, bénévolat à la Croix-Rouge",
    };
    QString text;
    // The size is tested only between full passes over the lines, so the text ends on a complete
    // CV, a little above 20,000 characters.
    while (text.size() < 20'000)
        for (const char* line : lines)
            text += QString::fromUtf8(line) + QStringLiteral("\r\n");
    return text;
}

static QString cvHtml()
{
    QString html = QStringLiteral(
        "<html><head><style>p { margin: 0 }</style><script>var x = document.title;</script>"
        "</head><body>");
    // The text ends with a line break, so the split gives one empty string at the end; the line
    // benchmarks get it too.
    const QStringList lines = cvText().split(QStringLiteral("\r\n"));
    for (const QString& line : lines)
        html += QStringLiteral("<p class=\"c1\"><span style=\"font-weight:bold\">") +
                orv::EncoderEntites(line) + QStringLiteral("</span>&nbsp;</p>\r\n");
    // The cut comes before the closing tags are added, so they survive it; the last paragraph may
    // stop in the middle of a tag or an entity.
    return html.left(20'000) + QStringLiteral("</body></html>");
}

static void BM_NormaliserMajuscules_Cv(benchmark::State& state)
{
    const QString text = cvText();
    for (auto _ : state)
        benchmark::DoNotOptimize(orv::NormaliserMajuscules(text));
    // A QString holds UTF-16, two bytes a character: 20,000 characters count as 40,000 bytes.
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}
BENCHMARK(BM_NormaliserMajuscules_Cv);

// The CV parser calls it on every line and every word.
static void BM_NormaliserMajuscules_Lines(benchmark::State& state)
{
    const QStringList lines = cvText().split(QStringLiteral("\r\n"));
    for (auto _ : state)
        for (const QString& line : lines)
            benchmark::DoNotOptimize(orv::NormaliserMajuscules(line));
    state.SetItemsProcessed(state.iterations() * lines.size());
}
BENCHMARK(BM_NormaliserMajuscules_Lines);

static void BM_HtmlVersTexte_Cv(benchmark::State& state)
{
    const QString html = cvHtml();
    for (auto _ : state)
        benchmark::DoNotOptimize(orv::HtmlVersTexte(html));
    state.SetBytesProcessed(state.iterations() * html.size() * 2);
}
BENCHMARK(BM_HtmlVersTexte_Cv);

static void BM_DecoderEntites_Cv(benchmark::State& state)
{
    // This is the plain text, not the HTML: it has bare ampersands but no entity, so the figure is
    // for scanning text that needs no decoding.
    const QString text = cvText();
    for (auto _ : state)
        benchmark::DoNotOptimize(orv::DecoderEntites(text));
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}
BENCHMARK(BM_DecoderEntites_Cv);

static void BM_WordTests_Lines(benchmark::State& state)
{
    const QStringList lines = cvText().split(QStringLiteral("\r\n"));
    for (auto _ : state)
        for (const QString& line : lines) {
            benchmark::DoNotOptimize(orv::EstPrenom(line));
            benchmark::DoNotOptimize(orv::EstIntitulePoste(line));
            benchmark::DoNotOptimize(orv::EstDate(line));
        }
    // One item is a line put through all three tests, not a single call.
    state.SetItemsProcessed(state.iterations() * lines.size());
}
BENCHMARK(BM_WordTests_Lines);
