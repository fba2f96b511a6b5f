/*
 * Construction copies the hook objects out of their accessors and destruction assigns the copies
 * back through the same accessors, so the object's lifetime marks the span in which a test may
 * change them. CarteAOSur creates one at the start of preparerCarteAO() and drops it in
 * fermerCarteAO(). Windows must install their hooks in between, otherwise the copies would already
 * hold a window's hooks.
 */
#pragma once
// The hooks the vacancy windows install, kept by a test and put back as they were, so that a
// test's windows leave nothing behind for the next one.
#include "agenda/CalendarHooks.h"
#include "candidates/card/CrochetsCarteCV.h"
#include "companies/FenetresSocietes.h"
#include "shared/ComposeWindow.h"
#include "shared/CommunicationWindows.h"
#include "shared/VacancyCardHook.h"
#include "users/ParametresHooks.h"
#include "vacancies/ClicsAO.h"
#include "vacancies/CommandesAO.h"
#include "vacancies/DepotAO.h"
#include "vacancies/FicheAO.h"
#include "vacancies/Matching.h"
#include "vacancies/PropositionAO.h"
#include "vacancies/SelectionCandidatsAO.h"
#include "vacancies/ui/FormSelectSoc.h"

namespace orv::test {

class CrochetsSauvesAO {
public:
    CrochetsSauvesAO()
        : clics_(crochetsClicsAO()), commandes_(crochetsCommandesAO()), fiche_(crochetsFicheAO()),
          depot_(crochetsDepotAO()), proposition_(crochetsPropositionAO()), carteCV_(crochetsCarteCV()),
          calendrier_(agenda::calendarHooks()), societes_(fenetresSocietes()), communication_(communicationWindows()),
          offreWeb_(crochetOffreWeb()), destination_(FormSelectSoc::destination()), compose_(composeWindow()),
          selection_(crochetsSelectionAO()), matching_(crochetsMatching()),
          parametres_(parametresHooks().initListeCandidatsAO)
    {
    }
    // A hook object added here needs a member, an initialiser and an assignment; without the
    // assignment a test's lambda would stay installed and could run after the fixture it captured
    // is gone.
    ~CrochetsSauvesAO()
    {
        crochetsClicsAO() = clics_;
        crochetsCommandesAO() = commandes_;
        crochetsFicheAO() = fiche_;
        crochetsDepotAO() = depot_;
        crochetsPropositionAO() = proposition_;
        crochetsCarteCV() = carteCV_;
        agenda::calendarHooks() = calendrier_;
        fenetresSocietes() = societes_;
        communicationWindows() = communication_;
        crochetOffreWeb() = offreWeb_;
        FormSelectSoc::destination() = destination_;
        composeWindow() = compose_;
        crochetsSelectionAO() = selection_;
        crochetsMatching() = matching_;
        // Only this function of parametresHooks() is kept, so a test that replaces any other
        // member has to put it back itself.
        parametresHooks().initListeCandidatsAO = parametres_;
    }
    // A copy would write the saved hooks back a second time on its own destruction, over whatever
    // had been installed since.
    CrochetsSauvesAO(const CrochetsSauvesAO&) = delete;
    CrochetsSauvesAO& operator=(const CrochetsSauvesAO&) = delete;

private:
    CrochetsClicsAO clics_;
    CrochetsCommandesAO commandes_;
    CrochetsFicheAO fiche_;
    CrochetsDepotAO depot_;
    CrochetsPropositionAO proposition_;
    CrochetsCarteCV carteCV_;
    agenda::CalendarHooks calendrier_;
    FenetresSocietes societes_;
    CommunicationWindows communication_;
    OffreWebVersFiche offreWeb_;
    std::function<void(const ValidationSelectSoc&)> destination_;
    ComposeWindow compose_;
    CrochetsSelectionAO selection_;
    CrochetsMatching matching_;
    std::function<void()> parametres_;
};

}
