// Links followed in the candidate card's views and the follow-up page's form sending: the
// action, number and typed text the card acts on.
#include "FuzzSupport.h"

#include "candidates/card/DocumentsCV.h"
#include "candidates/card/SuiviCV.h"

#include <QUrl>

ORV_FUZZ_TARGET(liencv)
{
    const QString texte = orv::fuzz::utf8(data, size);
    const QUrl lien(QStringLiteral("file:///tmp/orv/Duranval.html#") + texte);
    const orv::documents_cv::LienCV l = orv::documents_cv::lireLien(lien);
    // A number is read only for the links that name one, and is never negative.
    if (l.numero < 0)
        __builtin_trap();
    if (l.genre == orv::documents_cv::LienCV::Aucun && l.numero != 0 && l.pj.action == orv::LienPieceJointe::Aucune)
        __builtin_trap();
    QUrl envoi = QUrl::fromLocalFile(orv::suivi_cv::fichierSuivi());
    envoi.setQuery(QStringLiteral("texte=") + texte, QUrl::TolerantMode);
    (void)orv::suivi_cv::saisieRapide(envoi);
    return 0;
}
