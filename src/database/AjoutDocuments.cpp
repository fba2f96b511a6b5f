/*
 * Sends each regular file down one of two routes: handed to AjoutFicODBC, or copied into a folder.
 * A copy has its final name settled first, is written under a side name, then renamed, so the
 * final name never shows a half-written file. A file that fails is left out of the returned names
 * and the loop moves on.
 */
#include "database/AjoutDocuments.h"

#include "database/StoredFiles.h"
#include "platform/SafeName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orv {

QString nomLibre(const QString& dossier, const QString& nom)
{
    const QDir d(dossier);
    if (!QFileInfo::exists(d.filePath(nom)))
        return nom;
    // The number goes before the last dot only: "cv.tar.gz" gives "cv.tar(1).gz". A dot in first
    // place starts no extension, so ".profil" gives ".profil(1)".
    const qsizetype point = nom.lastIndexOf(QLatin1Char('.'));
    const QString base = point > 0 ? nom.left(point) : nom;
    const QString ext = point > 0 ? nom.mid(point) : QString();
    for (int i = 1;; ++i) {
        const QString essai = base + QLatin1Char('(') + QString::number(i) + QLatin1Char(')') + ext;
        if (!QFileInfo::exists(d.filePath(essai)))
            return essai;
    }
}

QStringList ajouterDocuments(qint32 numSoc, const QStringList& chemins, bool fichiersEnBase,
                             const std::function<QString()>& dossierDocuments, NomDejaPris nomPris)
{
    QStringList ajoutes;
    if (numSoc <= 0)
        return ajoutes;
    const bool remplacer = nomPris == NomDejaPris::Remplacer;
    QString dossier;
    for (const QString& chemin : chemins) {
        const QFileInfo fi(chemin);
        if (!fi.isFile())
            continue;
        if (fichiersEnBase) {
            if (AjoutFicODBC(numSoc, fi.absoluteFilePath(), 0))
                ajoutes << fi.fileName();
            continue;
        }
        if (dossier.isEmpty() && dossierDocuments)
            dossier = dossierDocuments();
        if (dossier.isEmpty())
            break;
        const QString sur = platform::safeFileName(fi.fileName());
        // Tested before nomLibre, which would find the file's own name taken and make a "(1)" copy
        // of it.
        if (!remplacer && QFileInfo(fi.absolutePath()) == QFileInfo(dossier))
            continue;
        const QString nom = remplacer ? sur : nomLibre(dossier, sur);
        const QString cible = QDir(dossier).filePath(nom);
        if (remplacer && QFileInfo(cible).absoluteFilePath() == fi.absoluteFilePath()) {
            ajoutes << nom;
            continue;
        }
        const QString temp = cible + QStringLiteral(".orvtmp");
        // QFile::copy refuses an existing target, so a leftover side file would block this one.
        QFile::remove(temp);
        if (!QFile::copy(fi.absoluteFilePath(), temp))
            continue;
        // QFile::rename does not overwrite either, so the old file goes first, once the copy is
        // complete.
        if (remplacer)
            QFile::remove(cible);
        if (QFile::rename(temp, cible))
            ajoutes << nom;
        else
            QFile::remove(temp);
    }
    return ajoutes;
}

}
