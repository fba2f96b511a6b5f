#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "processes/Subordonne.h"

// The process editor's logic without its window (FormProcessus): the list of processes, a
// process read into the window's boxes, the checks and the save (EnregistrerProcessus),
// the deletion, and the choices its pick lists offer. The editor is the only writer of
// Processus rows; after a save or a deletion the count "Principale.NbProcessus" is read
// again (SubNbProcAuto).
namespace orv::processus {

// The boxes of the window for one process.
struct FicheProcessus {
    QString num = QStringLiteral("-1");  // the hidden box Num: "-1" for a new process
    QString description;
    bool actif = true;
    bool confirmation = false;
    QString declencheur;  // label of the trigger kind
    QString param;
    QList<LigneTache> lignes = QList<LigneTache>(kNombreLignes);
};

// A refused save: the message shown and the box that gets the focus.
struct Refus {
    QString message;
    QString champ;  // "Declencheur", "Description", "JPlus0" or "TacheSub0"
};

// ChargerListeProcessus: the descriptions of every process, sorted.
QStringList ChargerListeProcessus();

// The first process whose description equals `description` (without case, as the base
// compares); nothing when there is none or the base cannot be read.
std::optional<FicheProcessus> lireProcessus(const QString& description);

// The checks of a save, in order; nothing when the process can be saved.
std::optional<Refus> verifierProcessus(const FicheProcessus& fiche);

// EnregistrerProcessus: writes the process (a new row when `num` is "-1" or names none,
// else that row; the description with its apostrophes turned into blanks; eleven slots)
// and puts its key into `num`, so that a second save edits the same row. Call
// verifierProcessus first. False, with the row unchanged, when the base refuses.
bool EnregistrerProcessus(FicheProcessus& fiche);

// Deletes the process; its events stay. False when the base refuses.
bool supprimerProcessus(qint32 num);

// The rows after removing row `i`: the later rows move up one, the last is emptied.
QList<LigneTache> supprimerLigne(QList<LigneTache> lignes, int i);

// The choices of the trigger parameter list for a trigger kind. Kinds 0, 2 and 4 have no
// list: `message` then holds what the window shows instead.
QStringList choixParametreDeclencheur(int declencheur, QString* message = nullptr);
// The choices of a row's first parameter for a task kind.
QStringList choixParametreTache(int tache);
// Trigger kinds whose parameter is chosen from a list (its box is then locked).
bool parametreParListe(int declencheur);

inline const QString kMessageConsecutif =
    QStringLiteral("Vous devez saisir les tâches subordonnées de manière consécutive");
inline const QString kMessageIntrouvable = QStringLiteral("Impossible d'accéder à ce processus");
inline const QString kMessageAucunProcessus = QStringLiteral("Vous n'avez pas sélectionné de processus");
inline const QString kQuestionSupprimerTache = QStringLiteral("Confirmez-vous la suppression de cette tâche ?");
inline const QString kQuestionSupprimerProcessus = QStringLiteral("Confirmez-vous la suppression de ce processus ?");

}
