#pragma once
#include <QString>
#include <functional>

#include "shared/PrincipaleFields.h"
#include "vacancies/ListeAO.h"

// A vacancy proposed by e-mail to the shown candidate or to the multi-selection, and the
// commands of a selection group's menu (mail the group, show it in the candidate list, print
// it, open the recruitment-process settings), without the window. Nothing here writes a row.
// The group's texts were prepared when its menu opened (ClicsAO).
namespace orv {

class SeamList;

struct CrochetsPropositionAO {
    // A new e-mail campaign on the contacts of Principale.Filtre (FormMailing.TypeMailCV).
    std::function<void()> TypeMailCV;
    // The candidate list rebuilt on a condition (FormCV.Filtre, then InitListeCV).
    std::function<void(const QString& filtre)> AfficherCandidats;
    // The settings window on a page.
    std::function<void(int page)> AfficherParam;

    void seams(SeamList& l) const;
};
CrochetsPropositionAO& crochetsPropositionAO();

namespace proposition_ao {
inline const QString& ChampNumContact = ::orv::fields::Principale::NumContact;
inline const QString ModeleProposition = QStringLiteral("Cand - Proposition de poste");
inline const QString TitreListe = QStringLiteral("Liste des candidats");
inline constexpr int PageProcessus = 14;
}

class PropositionAO {
public:
    explicit PropositionAO(ListeAO& liste) : liste_(liste) {}

    // "Proposer une mission": entry k of the mission menu, to the shown candidate when
    // `cvSelectionnes` is empty, else a campaign on the selected candidates' contacts.
    void MenuMission2_Click(int k, const QString& cvSelectionnes);

    // The group menu.
    void MenuListeAOEmail_Click();
    void MenuListeAOAffGroupe_Click();
    void MenuListeAOImpList_Click();
    void MenuListeAOMGr_Click();

    // True when the entry's window is there.
    static bool emailDisponible() { return bool(crochetsPropositionAO().TypeMailCV); }

private:
    ListeAO& liste_;
};

}
