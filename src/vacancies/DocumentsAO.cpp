/*
 * Handles the documents attached to a vacancy, which live either in the base or in the folder
 * PJ/AO followed by its number, under state().Chemin. AjouterPJ chooses the store from its flag,
 * commandePageAO carries out the links of the page on the base's documents, and the listing and
 * opening by name work on the folder. A vacancy number of 0 means not yet created, and the
 * functions here refuse it.
 */
#include "vacancies/DocumentsAO.h"

#include "candidates/card/DocumentsCV.h"
#include "database/PagesPiecesJointes.h"
#include "database/StoredFiles.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orv::documents_ao {

namespace {

// Marks a copy in progress; fichiersAO leaves such names out, so a half-written or abandoned copy
// is not listed.
const QString kSuffixeCopieAO = QStringLiteral(".orvtmp");

}

// Blanks around the number are accepted; empty text, letters, zero, negatives and values too large
// for 32 bits all give 0.
qint32 numeroAO(const QString& num)
{
    bool ok = false;
    const qint32 n = num.trimmed().toInt(&ok);
    return ok && n > 0 ? n : 0;
}

QString dossierAO(qint32 numAO)
{
    if (numAO <= 0 || state().Chemin.isEmpty())
        return {};
    const QString d = QDir(state().Chemin).filePath(QStringLiteral("PJ/AO") + QString::number(numAO));
    // The folder is created on demand, so even listing the files of a vacancy makes it. An empty
    // result means there is no usable folder, and callers must stop there.
    return QDir().mkpath(d) ? d : QString();
}

QStringList fichiersAO(qint32 numAO)
{
    const QString d = dossierAO(numAO);
    if (d.isEmpty())
        return {};
    QStringList noms;
    for (const QFileInfo& fi : QDir(d).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase))
        if (!fi.fileName().endsWith(kSuffixeCopieAO))
            noms << fi.fileName();
    return noms;
}

bool AjouterPJ(const QString& num, const std::function<QString()>& choisirFichier, bool fichiersEnBase)
{
    // Checked before the file is chosen, so the user is not asked to pick one for a vacancy that
    // cannot take it.
    const qint32 n = numeroAO(num);
    if (n <= 0) {
        AfficherMessage(MessageNonCree, 1);
        return false;
    }
    const QString chemin = choisirFichier ? choisirFichier() : QString();
    const QFileInfo fi(chemin);
    if (chemin.isEmpty() || !fi.isFile())
        return false;
    if (fichiersEnBase) {
        // The page shows the base's documents: the file goes there, not into a folder.
        AjoutFicAoODBC(n, fi.absoluteFilePath(), 0, 0);
        return true;
    }
    const QString dossier = dossierAO(n);
    if (dossier.isEmpty())
        return false;
    const QString cible = QDir(dossier).filePath(safeBaseName(fi.fileName()));
    if (QFileInfo(cible) == fi)
        return false;
    // Copied beside the target first, so a failed copy never loses the file it replaces.
    const QString temp = cible + kSuffixeCopieAO;
    // QFile::copy does not overwrite, so a temporary file left by an interrupted copy would block
    // this one.
    QFile::remove(temp);
    if (!QFile::copy(fi.absoluteFilePath(), temp))
        return false;
    // QFile::rename does not overwrite either, so the old file goes first. If it cannot be
    // removed, the rename fails, the temporary copy is deleted and the old file stays.
    QFile::remove(cible);
    if (!QFile::rename(temp, cible)) {
        QFile::remove(temp);
        return false;
    }
    return true;
}

// Returns true after an add or a confirmed delete, even if the document to delete was not found;
// viewing returns false whether or not it opens.
bool commandePageAO(const QString& adresse, qint32 numAO, const std::function<QStringList()>& choisirFichiers)
{
    if (numAO <= 0 || !adresse.contains(QLatin1String("#pj")))
        return false;
    const LienPieceJointe pj = lienPieceJointe(adresse);
    switch (pj.action) {
    case LienPieceJointe::Aucune:
    case LienPieceJointe::Reparer:
        return false;
    case LienPieceJointe::Ajouter: {
        const QStringList chemins = choisirFichiers ? choisirFichiers() : QStringList();
        if (chemins.isEmpty())
            return false;
        for (const QString& c : chemins)
            AjoutFicAoODBC(numAO, QFileInfo(c).absoluteFilePath(), 0, 0);
        return true;
    }
    case LienPieceJointe::Supprimer:
        if (AfficherMessage(documents_cv::QuestionSuppression, 4) != ReponseOui)
            return false;
        // The number and the vacancy bound together: another vacancy's document stays.
        if (!SupprimerPieceJointeAo(pj.numero, numAO))
            AfficherMessage(documents_cv::messageIntrouvable(pj.nom), 0);
        return true;
    case LienPieceJointe::Voir: {
        const QString copie = RecupFicAoOdbc(pj.numero, pj.nom);
        if (copie.isEmpty()) {
            AfficherMessage(documents_cv::messageIntrouvable(pj.nom), 0);
            return false;
        }
        documents_cv::ouvrirDocument(copie);
        return false;
    }
    }
    return false;
}

bool ouvrirFichierAO(qint32 numAO, const QString& nom)
{
    const QString dossier = dossierAO(numAO);
    if (dossier.isEmpty() || nom.isEmpty())
        return false;
    // Only the last part of the name is used, so "x/plan.pdf" opens plan.pdf of this vacancy's
    // folder and no path leads out of it.
    const QString chemin = QDir(dossier).filePath(QFileInfo(nom).fileName());
    if (!QFileInfo(chemin).isFile())
        return false;
    return documents_cv::ouvrirDocument(chemin);
}

}
