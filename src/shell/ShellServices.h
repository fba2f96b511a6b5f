#pragma once
#include <QString>
#include <functional>

// What the main window uses of modules built above the shell. The program's main() fills
// these once; an empty one is skipped.
namespace orv {

class SeamList;

struct ShellServices {
    std::function<void()> verifierAlertes;                       // VerifierAlertes
    std::function<void(const QString& filtre)> rafraichirCandidats;  // FormCV.Filtre + InitListeCV
    // FormCV.Filtre, then the grouping option `tri` of FormCV.Tri selected, which rebuilds the list.
    std::function<void(const QString& filtre, int tri)> rafraichirCandidatsTri;
    std::function<void()> fermerPopupAlerte;                     // the alert popup, on icon clicks
    std::function<void()> supervision;   // caption "Supervision": mail picked up and walked now
    std::function<void()> rechargerEvenements;  // recurring and collective events, after a change of base
    std::function<void()> rafraichirSocietes;   // FormProspect.InitListe, after companies changed
    std::function<QString(const QString& detail)> typeActionDepuisTexte;  // an event's action type
    std::function<void(int page)> afficherParam;   // FormParametres.AfficherParam
    std::function<qint64()> nombreCandidatsListes;  // the count of the candidate screen's NbContacts
    std::function<void(int source)> choisirSourceImportSoc;
    // The panels' quick entries: a pasted contact for the company assistant (empty: a manual
    // entry), a one-line event for the event card, and a search address for the web browser.
    std::function<void(const QString& texte)> saisieRapideSociete;
    std::function<void(const QString& texte)> saisieRapideEvenement;
    std::function<void(const QString& adresse)> ouvrirPageWeb;  // FormAssistImportSoc.SourceCV(source) selected
    // The template editor back in its management view, as the main window's activation
    // brings it forward.
    std::function<void()> modelesEnGestion;

    void seams(SeamList& l) const;
};
ShellServices& shellServices();

}
