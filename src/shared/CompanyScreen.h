#pragma once
#include <QString>
#include <functional>

// What the rest of the program asks of the companies screen FormProspect. The screen's
// module installs the functions when the screen is built; an empty function is a screen that
// is not there (tests of other modules, windowless runs) and the call does nothing.
namespace orv {

class SeamList;

struct CompanyScreenHooks {
    // Loads company n into the card (FormProspect.AfficherItem): never fails towards the
    // caller, shows its own refusals and leaves n in "FormProspect.Num" and
    // "Principale.NumSoc" and "0" in "FormProspect.NumContact" when shown.
    std::function<void(qint32 numSoc)> AfficherItem;
    // Rebuilds the follow-up tree of the shown company and its process lines.
    std::function<void()> InitSuivi;
    // Logs a text as an event of the shown company, as the card's quick entry does
    // (TexteSaisi then ValiderSaisie_Click).
    std::function<void(const QString& texte)> journaliserTexte;
    // Refills the finance list of the shown company.
    std::function<void()> InitFinance;
    // The card's "Valider" button: saves the card and shows the company again.
    std::function<void()> Valider_Click;

    void seams(SeamList& l) const;
};

CompanyScreenHooks& companyScreen();

// Calls a hook of the companies screen when it is installed.
template <typename F, typename... Args>
void callCompanyScreen(const F& hook, Args&&... args)
{
    if (hook)
        hook(std::forward<Args>(args)...);
}

}
