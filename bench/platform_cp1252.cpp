/*
 * Times the conversion between Windows-1252 bytes and QString in both directions, over French text
 * repeated to about 20,000 units before the timed loop starts.
 */
#include "platform/Cp1252.h"

#include <benchmark/benchmark.h>

// Document readers decode whole files through the code page: a CV of about 20 KB.
static void BM_Cp1252Decode(benchmark::State& state)
{
    QByteArray text;
    while (text.size() < 20'000)
        text.append("Expérience professionnelle – Ingénieur d\x92\xE9tudes, 2019–2023\r\n");
    for (auto _ : state)
        benchmark::DoNotOptimize(orv::platform::fromCp1252(text));
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_Cp1252Decode);

static void BM_Cp1252Encode(benchmark::State& state)
{
    QString text;
    while (text.size() < 20'000)
        text.append(QString::fromUtf8("Expérience professionnelle – Ingénieur d’études, 2019–2023\r\n"));
    for (auto _ : state)
        benchmark::DoNotOptimize(orv::platform::toCp1252(text));
    // size() counts UTF-16 units; each character of this text takes one byte in the code page.
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_Cp1252Encode);
