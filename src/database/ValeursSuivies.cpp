/*
 * Keeps one process-wide list of followed values, built at first use and never emptied.
 */
#include "database/ValeursSuivies.h"

namespace orv {

namespace {

QList<ValeurSuivie>& liste()
{
    static QList<ValeurSuivie> l;
    return l;
}

}

void suivreAvecLesRegards(ValeurSuivie valeur)
{
    liste().append(std::move(valeur));
}

const QList<ValeurSuivie>& valeursSuivies()
{
    return liste();
}

}
