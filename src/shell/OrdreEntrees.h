#pragma once
#include <QList>
#include <QString>

// The order in which a menu group or a panel draws its entries: the order they were
// registered in, except that an entry naming another of its group (by id) is drawn right
// after or right before it. So a new entry needs no free place number: it comes last, or
// beside the entry it names. Entries naming each other in a circle, or an entry the group
// lacks, keep their registration order (the registries' checks name them).
namespace orv {

struct PlaceEntree {
    QString id;
    QString apres;  // drawn right after that entry
    QString avant;  // drawn right before it
};

// The indexes of `places` (in registration order) in drawing order.
QList<qsizetype> ordreEntrees(const QList<PlaceEntree>& places);

}
