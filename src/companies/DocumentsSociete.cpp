#include "companies/DocumentsSociete.h"

#include "candidates/card/DocumentsCV.h"
#include "database/AjoutDocuments.h"
#include "database/EntretienFichiers.h"
#include "database/PagesPiecesJointes.h"
#include "database/SharedDatabase.h"
#include "database/StoredFiles.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/TextForms.h"

#include <QDir>
#include <QFileInfo>

namespace orv::documents_soc {

QString dossierSociete(qint32 numSoc)
{
    if (numSoc <= 0 || state().Chemin.isEmpty())
        return QString();
    const QString d = QDir(state().Chemin).filePath(QStringLiteral("PJ/S") + QString::number(numSoc));
    return QDir().mkpath(d) ? d : QString();
}

QStringList ajouterFichiers(qint32 numSoc, const QStringList& chemins, bool fichiersEnBase)
{
    return ajouterDocuments(numSoc, chemins, fichiersEnBase, [numSoc] { return dossierSociete(numSoc); },
                            NomDejaPris::Numeroter);
}

QStringList fichiersSociete(qint32 numSoc)
{
    const QString d = dossierSociete(numSoc);
    if (d.isEmpty())
        return {};
    QStringList noms;
    for (const QFileInfo& fi : QDir(d).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Time))
        if (!fi.fileName().endsWith(QLatin1String(".orvtmp")))
            noms << fi.fileName();
    return noms;
}

bool commandePage(const QString& adresse, qint32 numSoc, const std::function<QStringList()>& choisirFichiers)
{
    if (numSoc <= 0)
        return false;
    const LienPieceJointe pj = lienPieceJointe(adresse);
    switch (pj.action) {
    case LienPieceJointe::Aucune:
        return false;
    case LienPieceJointe::Ajouter: {
        const QStringList chemins = choisirFichiers ? choisirFichiers() : QStringList();
        if (chemins.isEmpty())
            return false;
        ajouterFichiers(numSoc, chemins, true);
        return true;
    }
    case LienPieceJointe::Supprimer:
        if (AfficherMessage(documents_cv::QuestionSuppression, 4) != ReponseOui)
            return false;
        SupprimerPieceJointe(pj.numero, numSoc);
        return true;
    case LienPieceJointe::Reparer:
    case LienPieceJointe::Voir: {
        // Only a document of the company shown opens from its page.
        Database db = GetDbConnection();
        bool sienne = false;
        if (!db.isNull() && db.open()) {
            sienne = db.scalar(QStringLiteral("select Num from Documents where Num = ? and NumSoc = ?"), {pj.numero, numSoc}).isValid();
            db.close();
        }
        if (!sienne) {
            AfficherMessage(documents_cv::messageIntrouvable(pj.nom), 0);
            return false;
        }
        const bool reparer = pj.action == LienPieceJointe::Reparer;
        if (reparer && AfficherMessage(documents_cv::questionReparation(), 4) != ReponseOui)
            return false;
        const QString p = RecupFicNumOdbc(pj.numero, pj.nom, reparer);
        if (p.isEmpty())
            AfficherMessage(documents_cv::messageIntrouvable(pj.nom), 0);
        else
            documents_cv::ouvrirDocument(p);
        return reparer;
    }
    }
    return false;
}

QStringList liensCarte(Database& db, const FicheLiens& fiche) { return ChargerLiens(db, fiche).societe; }

}
