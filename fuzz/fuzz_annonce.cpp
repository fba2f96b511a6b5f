// Job advertisements pasted into the vacancy card or taken from the web: the analyser reads
// the whole text, its line markers and its fixed-width windows, whatever the text holds.
#include "FuzzSupport.h"

#include "vacancies/AnalyseAnnonce.h"

ORV_FUZZ_TARGET(annonce)
{
    const QString texte = orv::fuzz::utf8(data, size);
    orv::ContexteAnalyse ctx;
    ctx.aujourdhui = QDate(2024, 3, 10);
    ctx.utilisateur = QStringLiteral("Anne");
    ctx.termesCompetences = QStringLiteral(" SAP EXCEL ");
    orv::FicheAO fiche;
    fiche.setValeur(QStringLiteral("TexteOriginal"), texte);
    fiche.setValeur(QStringLiteral("Remarques"), QStringLiteral("http://emplois.indeed.test/"));
    const bool analyse = orv::AnalyserAnnonce(fiche, ctx);
    // The advertisement itself is never changed, and a read text always leaves a company name
    // and a date.
    if (fiche[QStringLiteral("TexteOriginal")] != texte)
        __builtin_trap();
    if (analyse && (fiche[QStringLiteral("RaisonSociale")].isEmpty() || fiche[QStringLiteral("DateCreation")].isEmpty()))
        __builtin_trap();
    // A second pass over the same card keeps its fields.
    orv::AnalyserAnnonce(fiche, ctx);
    return 0;
}
