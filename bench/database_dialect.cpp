#include "database/LikePattern.h"
#include "database/SqlDialect.h"

#include <benchmark/benchmark.h>

using namespace orv;

namespace {

// A list filter as the candidate screen builds it: dates, wildcards, a sub-select, TOP.
const QString kFilter = QStringLiteral(
    "Select TOP 300 * from CV where DateIntegration >= Now() - 30 and StatutCV <> 'CV supprimés' "
    "and (Fonction like '*ing[ée]nieur*' or Nom like 'Dupon?*') and NumSoc in (select NumSoc from "
    "Evenements where DateEvenement >= #2024-03-15 09:00:00# and Utilisateur = 'Marie') "
    "and year(DateNaissance) <= '1990' order by Nom");

// An IN list of numbers as long as the longest the program builds (60,000 characters).
QString longInList()
{
    QString s = QStringLiteral("Select * from CV where Num in (");
    for (int i = 1; s.size() < 60'000; ++i)
        s += QString::number(100000 + i) + u',';
    s.chop(1);
    return s + u')';
}

void BM_RewriteCached(benchmark::State& state)
{
    const Engine engine = state.range(0) ? Engine::MySQL : Engine::SQLite;
    clearSqlRewriteCache();
    for (auto _ : state)
        benchmark::DoNotOptimize(rewriteSql(kFilter, engine));
}
BENCHMARK(BM_RewriteCached)->Arg(0)->Arg(1)->ArgName("mysql");

void BM_RewriteUncached(benchmark::State& state)
{
    const Engine engine = state.range(0) ? Engine::MySQL : Engine::SQLite;
    for (auto _ : state) {
        clearSqlRewriteCache();
        benchmark::DoNotOptimize(rewriteSql(kFilter, engine));
    }
}
BENCHMARK(BM_RewriteUncached)->Arg(0)->Arg(1)->ArgName("mysql");

void BM_RewriteLongInList(benchmark::State& state)
{
    const QString sql = longInList();
    for (auto _ : state) {
        clearSqlRewriteCache();
        benchmark::DoNotOptimize(rewriteSql(sql, Engine::SQLite));
    }
    state.SetBytesProcessed(state.iterations() * sql.size() * 2);
}
BENCHMARK(BM_RewriteLongInList);

// The LIKE of SQLite on CV texts of about 5,000 characters, the word near the end.
void BM_AccessLike(benchmark::State& state)
{
    QString text;
    while (text.size() < 5'000)
        text += QStringLiteral("Expérience professionnelle : chef de projet, développement C++ et Qt. ");
    text += QStringLiteral("INGÉNIEUR d'études");
    const LikePattern pattern(u"*ing[ée]nieur*", LikePattern::Syntax::Access);
    for (auto _ : state)
        benchmark::DoNotOptimize(pattern.matches(text));
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}
BENCHMARK(BM_AccessLike);

} // namespace
