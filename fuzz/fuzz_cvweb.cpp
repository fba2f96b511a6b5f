// A profile page of the web read as a CV (fields, photo address, the CV part, the cleaned
// text), the view's pages built around what it gives, and an offer page read into the lines
// of an advertisement.
#include "FuzzSupport.h"

#include "candidates/web/CVWebTexte.h"

#include <cstdlib>

ORV_FUZZ_TARGET(cvweb)
{
    using namespace orv::cv_web;
    const QString page = orv::fuzz::utf8(data, size);
    const QString photo = ExtraireChampPage(page, QStringLiteral("photo"), QStringLiteral("http://cv.test"));
    if (photo.contains(QLatin1Char('"')))
        std::abort();
    const QString region = ExtraireChampPage(page, QStringLiteral("region"));
    if (region.contains(QLatin1Char('<')))
        std::abort();
    // The first half of the input serves as the term list.
    const QString texte = TexteDepuisPage(page);
    NettoyerTexteCVWeb(texte, page.left(page.size() / 2));
    // Whatever the page gives, the view's pages run no script of it.
    for (const QString& p : {PageCVWeb(page, photo, QString()), PageCVWebSimilaire(photo, page, QString(), 7)})
        if (p.contains(QLatin1String("<script"), Qt::CaseInsensitive) || p.contains(QLatin1String("javascript:")))
            std::abort();
    bool expiree = false;
    const QString offre = ExtraireTexteOffre(texte, &expiree);
    if (expiree && !offre.isEmpty())
        std::abort();
    return 0;
}
