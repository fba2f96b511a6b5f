#pragma once
#include <QList>
#include <QString>
#include <functional>

// Values of the base that a module follows at each of the user's looks: the look at the other
// workstations (users/AutresPostes, at each click or key that acts) reads them in its own
// statement, so that a far server answers both in one exchange, and hands each its text.
namespace orv {

struct ValeurSuivie {
    // A scalar SQL expression for the engine in use (true: a server).
    std::function<QString(bool serveur)> expression;
    // The value's text (empty for NULL), after each look that read the rows.
    std::function<void(const QString&)> lue;
};

// Installed once by the module that follows the value.
void suivreAvecLesRegards(ValeurSuivie valeur);
const QList<ValeurSuivie>& valeursSuivies();

}
