#include "candidates/intake/FichiersNonIntegres.h"

#include "candidates/intake/AssistImport.h"
#include "candidates/list/ListeCV.h"
#include "database/SharedDatabase.h"
#include "database/StoredFiles.h"
#include "documents/LectureFic.h"
#include "platform/Paths.h"
#include "shared/Files.h"
#include "shared/Logs.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/Yield.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orv {

namespace {

const QString MessageOuvert = QStringLiteral("Un des fichiers à supprimer est actuellement ouvert");

// Keeps the file with the candidate: stored in the database in database file mode, else
// copied into the candidate's folder under its own name.
bool garderAvecCandidat(const QString& chemin, qint64 numSoc)
{
    if (numSoc <= 0)
        return false;
    if (EstFichiersODBC())
        return AjoutFicODBC(static_cast<qint32>(numSoc), chemin, 0);
    const QString dossier = state().Chemin + QStringLiteral("/PJ/S") + QString::number(numSoc);
    if (!QDir().mkpath(dossier))
        return false;
    return CopierFichierProgression(chemin, dossier + QLatin1Char('/') + QFileInfo(chemin).fileName());
}

}

ResultatForcer forcerCreation(const QString& chemin, const QString& cleKO, TreeNodes& arbre,
                              const std::function<void(qint64)>& afficherItem)
{
    ResultatForcer r;
    AssistImport& a = assistImport();
    state().setField(QStringLiteral("FormAssistImport.QueDesCV"), 1);
    // The file is kept here once a candidate comes out; the analysis copies no other file.
    const QString texte = lectureFic(chemin);
    ProvenanceCV provenance;
    provenance.rattrapage = true;
    const CandidatAnalyse candidat = publierAnalyse(a.AnalyseCV(texte, provenance));
    r.message = candidat.message;
    const qint64 num = candidat.num;
    if (num > 0 && !r.message.contains(QStringLiteral("Ignoré"))) {
        r.num = num;
        Database db = OuvrirBase();
        qint64 numSoc = candidat.numSoc;
        if (numSoc <= 0 && db)
            numSoc = db.scalar(QStringLiteral("Select NumSoc from CV where Num = ?"), {num}).toLongLong();
        r.ok = garderAvecCandidat(chemin, numSoc);
        // The candidate's row names the file kept with it, as an intake does: the card then
        // opens it. A file that could not be kept stays in its folder, and its node with it.
        if (r.ok) {
            const QString nom = QFileInfo(chemin).fileName();
            if (db && !db.execute(QStringLiteral("Update CV set NomFichier = ? where Num = ?"), {nom, num}))
                JournaliserErreur(QStringLiteral("forcerCreation"), int(db.lastError().number),
                                  db.lastError().description);
            QFile::remove(chemin);
            arbre.remove(cleKO);
        }
        // Shown once its file is kept and named, so that the card has it.
        if (afficherItem)
            afficherItem(num);
    }
    AfficherMessage(r.message, 0);
    return r;
}

bool supprimerFichiersKO(const QString& nomFichier, const QString& cleKO, TreeNodes& arbre,
                         const std::function<void()>& libererVue)
{
    if (nomFichier == QLatin1String("Tous")) {
        const QString dossier = platform::privateTempFolder()
                                + (cleKO == liste_cv::CleProblemeIntegration ? QStringLiteral("/ErreurInt")
                                                                             : QStringLiteral("/Illisibles"));
        QDir d(dossier);
        bool ok = true;
        if (d.exists()) {
            for (const QString& f : d.entryList(QDir::Files | QDir::Hidden | QDir::System))
                ok = QFile::remove(d.filePath(f)) && ok;
            ok = ok && QDir().rmdir(dossier);
        }
        if (!ok) {
            AfficherMessage(MessageOuvert, 0);
            return false;
        }
        arbre.remove(cleKO);
        return true;
    }
    if (libererVue)
        libererVue();
    for (int i = 0; i < 5; ++i)
        waitProcessingEvents(100);
    QFile::remove(nomFichier);
    arbre.remove(cleKO);
    return true;
}

}
