#pragma once
#include <QString>
#include <QStringList>
#include <utility>

// What the team's other workstations saved in `Utilisateurs`, taken by this one each time its
// user looks again (a click, a command key: the composition root's filter of the user's
// actions calls relireAutresPostes), so that a card shown, a window opened, a merge begun or
// a right asked works on what the base holds now rather than on what this copy read at its
// start: the shared settings, the rights and the service an administrator gave this
// workstation's user, the colleagues who joined or were renamed.
//
// The rows are read through a connection of this reader's own: a base that cannot be read
// changes nothing and says nothing (what the user does next opens the shared base and tells
// why), and the shared base object is left as its users hold it.
namespace orv {

struct RelectureAutresPostes {
    bool lue = false;             // the rows could be read
    QStringList parametres;       // the shared settings taken from the row
    bool droits = false;          // the user's rights changed
    bool service = false;         // the user's service changed
    QList<std::pair<QString, QString>> renommes;
};

// Reads the shared row, this workstation's user row and the list of users once (two short
// statements) and takes what changed: each shared setting another workstation saved since this
// copy last read or wrote it (unless changed here since: the next save asks), the rights of the
// user's row, its service ("MonService", unless changed here), the users' names. Tells
// AnnoncesUtilisateurs of what changed, and the custom fields' captions are shown again when
// their settings changed. Nothing while the program stops or before it read its users.
RelectureAutresPostes relireAutresPostes();

// The reading connection closed and forgotten (the base changes, the program stops, tests).
void oublierLecteurAutresPostes();

}
