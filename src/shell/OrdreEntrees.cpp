/*
 * Orders entries by treating each "after" or "before" reference as a link to a neighbour. Entries
 * without a usable link are roots, and a depth-first walk from them places every entry exactly
 * once.
 */
#include "shell/OrdreEntrees.h"

#include <QHash>

#include <functional>

namespace orv {

QList<qsizetype> ordreEntrees(const QList<PlaceEntree>& places)
{
    QHash<QString, qsizetype> parId;
    // With duplicate ids the first registered entry is the one references find.
    for (qsizetype i = 0; i < places.size(); ++i)
        if (!places[i].id.isEmpty() && !parId.contains(places[i].id))
            parId.insert(places[i].id, i);
    // Who is drawn beside whom, each side in registration order.
    QHash<qsizetype, QList<qsizetype>> avant, apres;
    QList<qsizetype> racines;
    for (qsizetype i = 0; i < places.size(); ++i) {
        const PlaceEntree& p = places[i];
        const qsizetype a = p.apres.isEmpty() ? -1 : parId.value(p.apres, -1);
        const qsizetype b = p.avant.isEmpty() ? -1 : parId.value(p.avant, -1);
        // When both references resolve, "after" wins.
        if (a >= 0 && a != i)
            apres[a].append(i);
        else if (b >= 0 && b != i)
            avant[b].append(i);
        else
            racines.append(i);
    }
    QList<qsizetype> ordre;
    QList<bool> vu(places.size(), false);
    const std::function<void(qsizetype)> poser = [&](qsizetype i) {
        // Marking an entry before visiting its neighbours is what ends the recursion on a circle.
        if (vu[i])
            return;
        vu[i] = true;
        // With A, B after A and C before A, the result is C, A, B.
        for (qsizetype j : avant.value(i))
            poser(j);
        ordre.append(i);
        for (qsizetype j : apres.value(i))
            poser(j);
    };
    for (qsizetype i : racines)
        poser(i);
    // Only entries naming each other in a circle are left.
    for (qsizetype i = 0; i < places.size(); ++i)
        poser(i);
    return ordre;
}

}
