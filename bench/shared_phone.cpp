/*
 * Measures phone number formatting over one generated list of 3000 numbers. Three benchmarks go
 * through run, which first resets the shared program state and puts a country in it; the fourth
 * passes its country as an argument and leaves that state alone. The list is built before the
 * timed loop, so its cost stays out of the figures.
 */
#include "shared/Phone.h"
#include "shared/ProgramState.h"

#include <benchmark/benchmark.h>

#include <QStringList>

// Caller identification and the duplicate searches put every stored number through the
// normal form: a few thousand numbers written the ways people type them.
static QStringList sampleNumbers()
{
    static const char* const shapes[] = {
        "06 %1 %2 %3 %4",     "+33 (0)1 %1 %2 %3 %4", "0041 21 %1%2 %3 %4", "+44 20 %1%2 %3%4",
        "01.%1.%2.%3.%4",     "+212 6 %1 %2 %3 %4",   "352 26 %1 %2 %3%4",   "06-%1-%2-%3-%4 (bureau)",
        "0033 6 %1 %2 %3 %4", "514 %1%2 %3%4",
    };
    QStringList out;
    for (int i = 0; i < 3000; ++i) {
        // Two digits, padded with a zero: i = 8 gives 07, 18, 29 and 40, so "0033 6 07 18 29 40".
        // Pairs repeat every 100 values of i and shapes every 10, so the list holds 100 distinct
        // numbers, 30 times each.
        const auto pair = [&](int k) { return QString::number((i * 37 + k * 11) % 100).rightJustified(2, u'0'); };
        out.append(QString::fromLatin1(shapes[i % std::size(shapes)])
                       .arg(pair(1), pair(2), pair(3), pair(4)));
    }
    return out;
}

static void run(benchmark::State& st, int format)
{
    orv::state().reset();
    orv::state().setField(QStringLiteral("FormCVPremPlan"), true);
    orv::state().setField(QStringLiteral("FormCV.CPays"), QStringLiteral("France"));
    const QStringList numbers = sampleNumbers();
    for (auto _ : st)
        for (const QString& n : numbers)
            benchmark::DoNotOptimize(orv::FormaterTelephone(n, format));
    st.SetItemsProcessed(st.iterations() * numbers.size());
}

static void BM_PhoneNormal(benchmark::State& st) { run(st, orv::PhoneCallerId); }
BENCHMARK(BM_PhoneNormal);

static void BM_PhoneDisplay(benchmark::State& st) { run(st, orv::PhoneDisplay); }
BENCHMARK(BM_PhoneDisplay);

static void BM_PhoneDial(benchmark::State& st) { run(st, orv::PhoneDial); }
BENCHMARK(BM_PhoneDial);

// One record's numbers formatted with its country already known.
static void BM_PhoneForCountry(benchmark::State& st)
{
    const QStringList numbers = sampleNumbers();
    for (auto _ : st)
        for (const QString& n : numbers)
            benchmark::DoNotOptimize(orv::formatPhoneForCountry(n, orv::PhoneNormal, u"FR"));
    st.SetItemsProcessed(st.iterations() * numbers.size());
}
BENCHMARK(BM_PhoneForCountry);
