/*
 * Measures the two text passes applied to a CV, NormaliserTermes and ExtraireIdentiteCV, first
 * together and then each alone. The three benchmarks take their texts from cvDeuxPages, which
 * reads the corpus from disk before the timed loop, so file access is never measured. Each turn
 * handles one CV and moves to the next, going back to the first after the last, so a time is an
 * average over the set. With no text to read, a benchmark reports an error and stops. The two that
 * parse identities first reset the shared program state.
 */
#include "cvanalysis/IdentiteCV.h"
#include "cvanalysis/NormaliserTermes.h"
#include "shared/ProgramState.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

// Every CV that enters the program goes through the matching normal form and the identity
// parser. The set: the CV texts of the test corpus, each made a typical two-page CV by a
// second page of experience, skills and interests as CVs carry them (4,000 to 5,500
// characters each).
static QStringList cvDeuxPages()
{
    // Decoded once, on the first call, then shared by the later calls. It has no line for a name
    // or an address at its head, so the identity lines remain those of the corpus text placed
    // before it.
    static const QString secondePage = QString::fromUtf8(
        "EXPÉRIENCES ANTÉRIEURES\n\n"
        "2005 – 2008 : Chargé d'études – Cabinet Conseil Ouest, Nantes\n"
        "- Réalisation d'études de marché et d'enquêtes de satisfaction pour des PME industrielles\n"
        "- Traitement statistique des questionnaires (SPSS, Excel) et rédaction des rapports\n"
        "- Présentation des résultats aux comités de direction des clients\n\n"
        "2002 – 2005 : Assistant chef de projet – Groupe Hervé, Tours\n"
        "- Suivi des plannings et des budgets de projets de construction de bâtiments tertiaires\n"
        "- Préparation des réunions de chantier, comptes rendus et suivi des réserves\n"
        "- Relations avec les bureaux de contrôle et les concessionnaires\n\n"
        "1999 – 2002 : Technicien méthodes – Valeo Systèmes Thermiques, La Verrière\n"
        "- Rédaction des gammes de fabrication et des instructions de poste\n"
        "- Chronométrages, équilibrage des lignes d'assemblage, chantiers 5S et SMED\n"
        "- Participation au lancement de deux nouveaux produits pour un constructeur allemand\n"
        "- Suivi des indicateurs de productivité et de qualité (TRS, taux de rebut)\n\n"
        "1997 – 1999 : Opérateur régleur – Faurecia, Beaulieu\n"
        "- Réglage de presses à injecter et conduite de cellules robotisées\n"
        "- Autocontrôle des pièces, remplissage des cartes de contrôle\n"
        "- Formation des nouveaux opérateurs aux règles de sécurité\n\n"
        "Stages : Société Générale (analyse crédit, 6 mois), Michelin (achats, 4 mois)\n\n"
        "PROJETS MARQUANTS\n\n"
        "Déménagement d'une unité de production de 120 personnes sans arrêt des livraisons\n"
        "Mise en place d'un progiciel de gestion intégré dans une filiale de 300 salariés\n"
        "Réduction de 18 % des coûts de transport par la renégociation des contrats\n"
        "Création d'un parcours d'intégration pour les nouveaux arrivants\n\n"
        "RÉALISATIONS DÉTAILLÉES\n\n"
        "Conduite d'un projet de refonte du système de planification de la production : recueil\n"
        "des besoins auprès des ateliers, choix de la solution avec la direction industrielle,\n"
        "paramétrage avec l'éditeur, reprise des données, formation de quarante utilisateurs et\n"
        "accompagnement pendant les trois mois suivant le démarrage.\n"
        "Animation d'un groupe de travail sur la sécurité : analyse des accidents, plan d'actions\n"
        "partagé avec le comité social et économique, division par deux du taux de fréquence.\n"
        "Pilotage du budget de fonctionnement du service (1,2 million d'euros) et suivi mensuel\n"
        "des écarts avec le contrôle de gestion.\n\n"
        "COMPÉTENCES COMPLÉMENTAIRES\n\n"
        "Gestion de projet : planification, suivi budgétaire, reporting, gestion des risques\n"
        "Informatique : Word, Excel avancé (macros VBA), PowerPoint, MS Project, SAP, Salesforce\n"
        "Communication : animation de réunions, prise de parole en public, rédaction de synthèses\n"
        "Management : encadrement d'équipes pluridisciplinaires, conduite d'entretiens annuels\n\n"
        "FORMATIONS COMPLÉMENTAIRES\n\n"
        "Management transversal (2015), Négociation commerciale (2012), Gestion du temps (2010)\n"
        "Habilitation électrique H0B0, Sauveteur secouriste du travail\n\n"
        "LANGUES\n\n"
        "Anglais : courant, utilisé quotidiennement (réunions, rédaction de rapports)\n"
        "Espagnol : bon niveau, séjour de six mois à Valence\n"
        "Allemand : notions\n\n"
        "ENGAGEMENTS ET CENTRES D'INTÉRÊT\n\n"
        "Trésorier d'une association sportive (250 adhérents) depuis 2014\n"
        "Course à pied (marathon de Paris 2019), randonnée, photographie de paysage\n"
        "Lecture : romans policiers, histoire contemporaine\n"
        "Voyages : Amérique du Sud, Scandinavie, Japon\n\n"
        "Références disponibles sur demande.\n");

    QStringList cvs;
    // ORV_BENCH_DATA must be a string literal, since QStringLiteral takes nothing else. The path
    // goes up two levels from it, and cleanPath resolves the ".." on the text alone, without
    // looking at the disk.
    const QDir dossier(QDir::cleanPath(QStringLiteral(ORV_BENCH_DATA) + QStringLiteral("/../../tests/data/cv")));
    // Sorting by name keeps the order of the texts the same from run to run. A missing folder
    // gives an empty list, which the callers handle.
    for (const QString& nom : dossier.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name)) {
        QFile f(dossier.filePath(nom));
        // A file that can't be opened is left out, and the set is simply smaller.
        if (!f.open(QIODevice::ReadOnly))
            continue;
        QString texte = QString::fromUtf8(f.readAll());
        // The length is counted in UTF-16 units, before the line ends grow. A text of 3,999 gets
        // the second page, one of 4,000 stays as it is.
        if (texte.size() < 4000)
            texte += QLatin1Char('\n') + secondePage;
        // Done after the second page is added, so that both parts end their lines alike. The files
        // are expected to have bare line feeds: a "\r\n" already there would become "\r\r\n".
        texte.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        cvs.append(texte);
    }
    return cvs;
}

// Runs both passes on the same text in each turn, so the time is the full cost of one CV. The
// normal form isn't cleared between turns, unlike in BM_NormaliserTermes.
static void BM_NormalFormAndIdentity(benchmark::State& state)
{
    // Starts the parser from a fresh program state, whatever ran earlier in the same process.
    orv::state().reset();
    const QStringList cvs = cvDeuxPages();
    // Also protects the loop, where an empty list would make cvs[0] invalid and the remainder a
    // division by zero.
    if (cvs.isEmpty()) {
        state.SkipWithError("no CV texts found");
        return;
    }
    qint64 caracteres = 0;
    qsizetype i = 0;
    for (auto _ : state) {
        // A reference into a const list, so that no copy of the text enters the measure.
        const QString& texte = cvs[i];
        benchmark::DoNotOptimize(orv::NormaliserTermes(texte));
        benchmark::DoNotOptimize(orv::ExtraireIdentiteCV(texte));
        caracteres += texte.size();
        // With three CVs the index runs 0, 1, 2, 0. When the turns aren't a multiple of the set,
        // the first texts weigh slightly more in the average.
        i = (i + 1) % cvs.size();
    }
    // One item is one CV, so the items per second are CVs per second.
    state.SetItemsProcessed(state.iterations());
    // Mean length of the texts really handled, carriage returns included: 4,200 and 5,000
    // characters over three turns give 13,400 / 3, about 4,467.
    state.counters["chars/CV"] = double(caracteres) / double(state.iterations());
}
BENCHMARK(BM_NormalFormAndIdentity)->Unit(benchmark::kMillisecond);

// The normal form alone. It doesn't reset the program state, unlike the two benchmarks that parse
// identities.
static void BM_NormaliserTermes(benchmark::State& state)
{
    const QStringList cvs = cvDeuxPages();
    if (cvs.isEmpty()) {
        state.SkipWithError("no CV texts found");
        return;
    }
    qsizetype i = 0;
    for (auto _ : state) {
        // Must come before each call: if the result of the last text were kept, a set of a single
        // CV would time its reuse and not the work. The clearing itself is inside the measured
        // time.
        orv::oublierDernierNormaliserTermes();
        benchmark::DoNotOptimize(orv::NormaliserTermes(cvs[i]));
        i = (i + 1) % cvs.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NormaliserTermes)->Unit(benchmark::kMicrosecond);

// The identity parser alone, on the same texts in the same order as the other two, so that its
// share of the combined time can be judged.
static void BM_ExtraireIdentiteCV(benchmark::State& state)
{
    orv::state().reset();
    const QStringList cvs = cvDeuxPages();
    if (cvs.isEmpty()) {
        state.SkipWithError("no CV texts found");
        return;
    }
    qsizetype i = 0;
    for (auto _ : state) {
        // DoNotOptimize makes the result count as used, so the compiler can't drop a call whose
        // value nothing reads.
        benchmark::DoNotOptimize(orv::ExtraireIdentiteCV(cvs[i]));
        i = (i + 1) % cvs.size();
    }
    state.SetItemsProcessed(state.iterations());
}
// Shown in microseconds, as for the normal form alone, while the combined benchmark shows
// milliseconds: 1,500 here compares with 1.5 there.
BENCHMARK(BM_ExtraireIdentiteCV)->Unit(benchmark::kMicrosecond);
