// Answers of the search engines and job boards, cut into web CV and job-offer results: every
// node added is keyed by an http or https address under the searched root, with a caption of
// at most 50 characters.
#include "FuzzSupport.h"

#include "candidates/web/CVWebRecherche.h"

namespace {

void verifier(const orv::MemoryTreeNodes& arbre, const QString& racine)
{
    for (int i = 2; i <= arbre.count(); ++i) {
        const QString cle = arbre.keyAt(i);
        if (arbre.parentKey(cle) != racine)
            __builtin_trap();
        if (!cle.startsWith(QLatin1String("http://")) && !cle.startsWith(QLatin1String("https://")))
            __builtin_trap();
        if (arbre.text(cle).size() > 50)
            __builtin_trap();
    }
}

}

ORV_FUZZ_TARGET(cvwebpages)
{
    const QString page = orv::fuzz::utf8(data, size);
    const orv::SitesWeb sites = orv::SitesWeb::parDefaut();
    {
        orv::MemoryTreeNodes arbre;
        arbre.add({}, QStringLiteral("CVroot4"), QStringLiteral("r"), 18);
        orv::EtatAnalyseWeb etat;
        orv::analyserPageCV(page, arbre, QStringLiteral("CVroot4"), sites, etat);
        orv::analyserPageCV(page, arbre, QStringLiteral("CVroot4"), sites, etat);  // a page read again
        verifier(arbre, QStringLiteral("CVroot4"));
    }
    {
        orv::MemoryTreeNodes arbre;
        arbre.add({}, QStringLiteral("AOroot6"), QStringLiteral("r"), 18);
        orv::EtatAnalyseWeb etat;
        const int n = orv::analyserPageOffres(page, arbre, QStringLiteral("AOroot6"), sites, etat);
        if (n != arbre.count() - 1)
            __builtin_trap();
        verifier(arbre, QStringLiteral("AOroot6"));
    }
    (void)orv::lireSitesWeb(page);
    return 0;
}
