/*
 * Small decisions behind updating a candidate's CV and merging two candidates, each a function
 * without state of its own. Folders, storage and selection parsing are delegated to the
 * neighbouring card modules.
 */
#include "candidates/card/MajCV.h"

#include "candidates/intake/AssistImport.h"
#include "candidates/card/ContactCV.h"
#include "candidates/card/DocumentsCV.h"
#include "candidates/card/OutilsCV.h"

#include <QDir>

namespace orv::maj_cv {

QString dossierInitial(qint32 numSoc, bool fichiersEnBase)
{
    if (fichiersEnBase || numSoc <= 0)
        return QDir::homePath();
    const QString d = outils_cv::creerDossierCandidat(numSoc);
    return d.isEmpty() ? QDir::homePath() : d;
}

QDateTime lireDateCV(const QString& texte) { return intake::dateDeChamp(texte.trimmed()); }

// A missing or unreadable date on either side gives false. A file of 10:15:30.500 is cut to
// 10:15:30, so against a stored 10:15:30 it counts as not newer.
bool fichierPasPlusRecent(const QString& dateCandidat, const QDateTime& dateFichier)
{
    const QDateTime d = lireDateCV(dateCandidat);
    if (!d.isValid() || !dateFichier.isValid())
        return false;
    // The stored text holds whole seconds.
    const QDateTime f = dateFichier.addMSecs(-dateFichier.time().msec());
    return d >= f;
}

bool garderFichier(qint32 numSoc, const QString& chemin, bool fichiersEnBase)
{
    return !documents_cv::ajouterFichiers(numSoc, {chemin}, fichiersEnBase).isEmpty();
}

std::pair<qint64, qint64> paireFusion(const QString& selection)
{
    const QList<qint64> n = contact_cv::numerosSelection(selection.trimmed());
    return {n.value(0), n.value(1)};
}

}
