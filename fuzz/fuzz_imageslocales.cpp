// Template bodies scanned for local pictures before an e-mail template is saved: an upload
// that fails (the path comes back) leaves the body exactly as it was, and a path that was
// sent successfully is never sent a second time.
#include "FuzzSupport.h"

#include "templates/ImagesModeles.h"

#include <QStringList>

ORV_FUZZ_TARGET(imageslocales)
{
    const QString html = orv::fuzz::utf8(data, size);
    if (orv::EnvoyerImagesLocales(html, [](const QString& chemin) { return chemin; }) != html)
        __builtin_trap();
    QStringList envoyes;
    orv::EnvoyerImagesLocales(html, [&](const QString& chemin) {
        if (envoyes.contains(chemin))
            __builtin_trap();
        envoyes << chemin;
        return QStringLiteral("https://img.example/%1").arg(envoyes.size());
    });
    return 0;
}
