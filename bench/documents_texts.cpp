#include "documents/IdentiteContenu.h"
#include "documents/LectureFic.h"
#include "documents/LectureDoc.h"
#include "documents/NiveauEtudes.h"
#include "documents/ReparerCaracteres.h"
#include "platform/Cp1252.h"

#include <benchmark/benchmark.h>

#include <QStringList>

// Every CV taken in goes through the reader's cleaning and repair; a folder of CVs is read
// in one go, so these passes run a few hundred times in a row.
static QString sampleCv()
{
    QString text;
    for (int i = 0; i < 60; ++i) {
        text += QStringLiteral("%1 - %2 : Responsable d'équipe chez Acme %3, conduite de projets ERP et\r\n")
                    .arg(1990 + i % 30)
                    .arg(1991 + i % 30)
                    .arg(i);
        text += QStringLiteral("migration des données ; Page %1 sur 4\r\n\u00A7\u00F0 Gestion de projet | budget\r\n").arg(i % 4);
        text += QStringLiteral("?Compétences : C++, Qt, SQL   Master 2 Informatique\r\n-\r\n");
    }
    return text;
}

static void BM_CleanReadText(benchmark::State& st)
{
    const QString text = sampleCv();
    for (auto _ : st)
        benchmark::DoNotOptimize(orv::cleanReadText(text));
    st.SetBytesProcessed(st.iterations() * text.size() * 2);
}
BENCHMARK(BM_CleanReadText);

static void BM_ReparerCaracteres(benchmark::State& st)
{
    const QString text = sampleCv();
    for (auto _ : st)
        benchmark::DoNotOptimize(orv::ReparerCaracteres(text));
    st.SetBytesProcessed(st.iterations() * text.size() * 2);
}
BENCHMARK(BM_ReparerCaracteres);

// A Word 97 file of 200,000 bytes read without a word processor: its 16-bit text among
// runs of NUL bytes and binary structures.
static void BM_DocTextFromBytes(benchmark::State& st)
{
    QByteArray bytes;
    const QByteArray sentence = orv::platform::toCp1252(sampleCv());
    for (qsizetype i = 0; bytes.size() < 200000; ++i) {
        bytes.append(QByteArray(300, '\0'));
        for (qsizetype k = 0; k < 400; ++k) {
            bytes.append(sentence[(i * 400 + k) % sentence.size()]);
            bytes.append('\0');
        }
        bytes.append("\x01\x02\x7F\x12\x13\xAB\xCD\xEF\x10\x11", 10);
    }
    const QString source = orv::platform::fromCp1252(bytes.left(200000));
    for (auto _ : st)
        benchmark::DoNotOptimize(orv::docTextFromSource(source));
    st.SetBytesProcessed(st.iterations() * 200000);
}
BENCHMARK(BM_DocTextFromBytes);

// The company import assistant reads the pasted text again at every change.
static void BM_IdentiteContenuDirectoryPage(benchmark::State& st)
{
    QString page = QStringLiteral("http://www.annuaire-pro.fr/lyon\r\n");
    for (int i = 0; i < 40; ++i)
        page += QStringLiteral("Société %1 Industrie\r\nPaul Martin\r\nDirecteur commercial\r\n%2 rue de la Paix\r\n"
                               "6900%3 Lyon\r\nTél : 04 72 %4 00 00\r\ncontact@societe%1.fr\r\n")
                    .arg(i)
                    .arg(i + 1)
                    .arg(i % 9)
                    .arg(10 + i);
    for (auto _ : st)
        benchmark::DoNotOptimize(orv::IdentiteContenu(page));
}
BENCHMARK(BM_IdentiteContenuDirectoryPage);

static void BM_NiveauEtudes(benchmark::State& st)
{
    const QString text = sampleCv();
    for (auto _ : st)
        benchmark::DoNotOptimize(orv::NiveauEtudes(text));
}
BENCHMARK(BM_NiveauEtudes);
