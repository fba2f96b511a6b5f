#pragma once
#include <QString>
#include <QStringList>

// How a window name is declared. Each module declares the names of its windows in its own
// header (beside the window's fields, or its `NomsFenetres.h`), so a new window rebuilds only
// what opens or registers it; `declarer` also puts the name in the one list that
// `app/NomsFenetres.h` gathers for the wiring test (`fenetre::tous()`).
namespace orv::fenetre::detail {

inline QStringList& declares()
{
    static QStringList noms;
    return noms;
}

inline const QString& declarer(const QString& nom)
{
    declares().append(nom);
    return nom;
}

}
