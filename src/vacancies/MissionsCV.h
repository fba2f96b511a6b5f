#pragma once
#include <QList>
#include <QString>

#include "vacancies/DepotAO.h"
#include "vacancies/ListeAO.h"

// The "Missions" commands of the candidate menu, without the window: associate the shown
// candidate (or the multi-selection) with a vacancy of the mission menu, put it into a group
// of the current vacancy (Principale.NumAO), or detach it from that vacancy; and the group
// entries of "Associer à". Each link is written as one transaction after the old one is
// deleted; trigger 8 fires once per link written. The candidate is the card's (FormCV.Num,
// .NumSoc, .NumContact); the multi-selection is the candidate tree's, passed in.
namespace orv {

struct EntreeCategorie {
    int index = 0;  // the item's position in "ListeGroupes"
    QString groupe;
};

class MissionsCV {
public:
    MissionsCV(ListeAO& liste) : liste_(liste) {}

    // One entry per item of "ListeGroupes" with a name.
    static QList<EntreeCategorie> ChargerMenuCategories();

    // "Associer à une mission": entry k of the mission menu.
    void MenuMission_Click(int k, const QString& cvSelectionnes);
    // "Associer à": group g of the current vacancy, for the shown candidate.
    void MenuCatMissionX_Click(const QString& groupe);
    // "Détacher de la mission": the shown candidate from the current vacancy; the selected
    // node of the tree is the candidate's node under its group.
    void MenuDetacherMission_Click();

private:
    void rafraichir(qint64 numAO);
    ListeAO& liste_;
};

}
