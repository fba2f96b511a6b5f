#pragma once
#include <QString>
#include <functional>

#include "shared/PrincipaleFields.h"
#include "vacancies/DepotAO.h"
#include "vacancies/ListeAO.h"

// The mouse on the vacancy tree, without the window: the press (right button, arming the
// carry of a candidate node), the release, and the node click that ends a gesture. A click
// while candidates are carried goes to the drop; otherwise the node's kind decides: a
// candidate opens on the card, a vacancy on the vacancy card, a company (grouped by company)
// on the company screen, a web offer is imported (or, right-clicked, opened in the browser
// when it is an http(s) address), a launcher starts its job-board search. The answer tells
// the pane which pop-up menu to open and with which entries enabled.
namespace orv {

class SeamList;

enum class GenreNoeudAO { Ignore, OffreWeb, Candidat, Poste, Societe, Groupe, Lanceur, Autre };
GenreNoeudAO genreNoeudAO(const TreeNodes& arbre, const QString& cle, int triAO);

struct SuiteClicAO {
    enum class Menu { Aucun, Candidat, AO, Groupe };
    Menu menu = Menu::Aucun;
    bool ignore = false;        // nothing happened, not even the end of the carry
    // Candidate menu entries.
    bool missionsActives = false;  // "Proposer", "Associer à une mission", "Lui rechercher"
    bool fusionner = false;
    bool modifier = false;         // also "Contacter par SMS", "Envoyer en pièce jointe"
    bool associerA = false;        // MenuMissionX
};

// Windows and searches of other parts of the program; defaults call the real ones.
struct CrochetsClicsAO {
    std::function<void(qint64 numCV)> AfficherItem;             // the candidate card
    std::function<void(qint64 numAO)> FormAOAfficherAO;         // the vacancy card in front
    std::function<void(qint64 numSoc)> FormProspectAfficherItem; // the company screen in front
    std::function<bool(const QString& url)> ouvrirUrl;          // default platform::openUrl
    std::function<void(const QString& adresse)> ImporterOffreWeb;
    std::function<void(TreeNodes& arbre, const QString& texte, const QString& cleRacine)> RechercherOffresWeb;

    void seams(SeamList& l) const;
};
CrochetsClicsAO& crochetsClicsAO();

// Window values the group menu prepares for its commands.
namespace clics_ao {
inline const QString ChampNumAOec = QStringLiteral("FormCV.NumAOec");
inline const QString ChampRequeteImpression = QStringLiteral("FormCV.RequeteImpression");
inline const QString ChampFiltreGroupe = QStringLiteral("FormCV.FiltreGroupe");
inline const QString& ChampFiltre = ::orv::fields::Principale::Filtre;
inline const QString& ChampEcranEnCours = ::orv::fields::Principale::EcranEnCours;
}

class ClicsAO {
public:
    ClicsAO(ListeAO& liste, DepotAO& depot) : liste_(liste), depot_(depot) {}

    // The carried candidates: -1 none, -2 a web offer being imported, else a candidate number.
    qint64 CVGlisse = -1;
    // The candidate tree's multi-selection (numbers, each followed by a blank).
    QString CVSelectionnes;
    bool ClicDroitAO = false;

    // Press of `bouton` (1 left, 2 right) on the node `cle` under the pointer ("" for none).
    void boutonEnfonce(int bouton, const QString& cle);
    void relache() { CVGlisse = -1; }
    SuiteClicAO clicNoeud(const QString& cle);

private:
    SuiteClicAO clicOrdinaire(const QString& cle);
    ListeAO& liste_;
    DepotAO& depot_;
};

}
