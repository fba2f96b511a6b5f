// What a calendar view spends per event box: the action type, the length and the subject
// of each event text, and the reading of a typed line (day and time).
#include "events/EventParsers.h"
#include "shared/Clock.h"

#include <QStringList>
#include <benchmark/benchmark.h>

namespace {

// Built once, at the first call, and handed out by reference, so picking a text in the timed loops
// copies nothing. The eight texts mix relative days, date ranges, durations, a bulk mail and a
// process report, so the average covers plain and awkward wording alike.
const QStringList& texts()
{
    static const QStringList list = {
        QStringLiteral("Le 15/12/2026 vous avez écrit :\r\nRDV chez Durand demain à 14h30 pour "
                       "le devis de la cuisine [12]"),
        QStringLiteral("Appeler M. Martin pour la facture de novembre"),
        QStringLiteral("Réunion d'équipe tous les lundis jusqu'au 30 juin"),
        QStringLiteral("Formation Excel pendant 2 jours du 12 mars au 13 mars"),
        QStringLiteral("Emailing, modèle : Offre de printemps\r\nCode campagne : (CPG12). Dest : "
                       "a@b.fr : Envoi réussi"),
        QStringLiteral("Congés toute la journée"),
        QStringLiteral("Processus automatique (PRC42) Relance des clients\r\nDéclencheur : mot "
                       "saisi\r\nDurée de 12 jours"),
        QStringLiteral("Entretien client de 9h30 à 11h avec la direction commerciale\r\n(OTL00AB)"),
    };
    return list;
}

void BM_CalendarBox(benchmark::State& state)
{
    // The clock is pinned before the loop, so that "today" is the same on every run and a text
    // with "demain" does not depend on the date of the run.
    orv::Clock::setFixed(QDateTime(QDate(2026, 3, 18), QTime(10, 0)));
    qsizetype i = 0;
    for (auto _ : state) {
        // The index wraps: with eight texts, the ninth iteration reads the first one again.
        const QString& t = texts()[i++ % texts().size()];
        benchmark::DoNotOptimize(orv::TypeActionDepuisTexte(t));
        benchmark::DoNotOptimize(orv::DureeDepuisTexte(t));
        benchmark::DoNotOptimize(orv::SujetCalendrier(t));
    }
    // One item is one event box, that is the three parsers together, not one parser call.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CalendarBox);

void BM_TypedLine(benchmark::State& state)
{
    orv::Clock::setFixed(QDateTime(QDate(2026, 3, 18), QTime(10, 0)));
    qsizetype i = 0;
    for (auto _ : state) {
        const QString& t = texts()[i++ % texts().size()];
        benchmark::DoNotOptimize(orv::DateDepuisTexte(t));
        benchmark::DoNotOptimize(orv::HeureDepuisTexte(t));
    }
    // An item here is one typed line, its day and its time both read.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TypedLine);

}
