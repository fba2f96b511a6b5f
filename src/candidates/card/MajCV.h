#pragma once
#include <QDateTime>
#include <QString>

// Handing a candidate over to the edit, merge and import windows, without them: the update
// from a newer CV file (which files, which folder the dialog opens on, whether the file is
// older, where the file is kept), and the two candidates of a merge.
namespace orv::maj_cv {

inline const QString FiltreFichiersCV = QStringLiteral("Fichier de type CV (*.doc *.docx *.pdf *.rtf *.odt *.txt)");
inline const QString TitreDialogue = QStringLiteral("Sélection CV à intégrer pour ce candidat");
inline const QString QuestionPlusVieux =
    QStringLiteral("Ce fichier semble plus vieux que le fichier actuel.\r\nSouhaitez-vous tout de même mettre à jour?");
inline const QString MessageFusionSansSelection = QStringLiteral("Pour fusionner vous devez sélectionner deux fiches");
inline const QString QuestionFusion = QStringLiteral(
    "Confirmez-vous la fusion des CV sélectionnés en une fiche unique ? (A ne faire que s'il s'agit de la même personne)");
inline const QString MessageFusionUn = QStringLiteral("Il faut deux entités de sélectionnées pour réaliser une fusion.");
inline const QString MessageDroitNouveauCV = QStringLiteral("Vous n'avez pas le droit de créer un nouveau CV");

// The folder the file dialog opens on: the user's home with files in the base or no
// company, else the candidate's folder (created).
QString dossierInitial(qint32 numSoc, bool fichiersEnBase);
// The candidate's CV date (the edit window's DateModification text) read as a date, and
// whether the chosen file is not newer than it (then the user is asked).
QDateTime lireDateCV(const QString& texte);
bool fichierPasPlusRecent(const QString& dateCandidat, const QDateTime& dateFichier);
// The chosen file kept among the candidate's documents: stored in the base for its company,
// or copied into its folder under its own safe name. True when kept.
bool garderFichier(qint32 numSoc, const QString& chemin, bool fichiersEnBase);

// The two first numbers of the selection, the card's candidate first when the selection
// began there; 0 for a missing one.
std::pair<qint64, qint64> paireFusion(const QString& selection);

}
