#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "database/Database.h"
#include "shared/TreeNodes.h"
#include "vacancies/FicheAO.h"

// The candidates of the vacancy card, without the window: the tree of the selection groups of
// the setting "ListeGroupes" with the candidates linked to the shown vacancy (CVAO rows), the
// mouse gestures that move a candidate into another group, and the commands of the two pop-up
// menus (a candidate, a group) and of the card's "Répondre", "Rechercher" and magnifier. A move
// rewrites the candidate's link in one transaction (a failed insert keeps the old link), notes
// the move on the candidate's link event, and goes on with the placement window, the group's
// mail and trigger 8. Windows of other parts of the program are reached through hooks; a hook
// not installed is skipped and its menu entry shows disabled.
namespace orv {

class SeamList;

namespace selection_ao {
// Group nodes are drawn in this colour, candidates in black.
inline constexpr int CouleurGroupe = 14514005;
inline constexpr int CouleurCandidat = 0;
// A link's category is cut at this width in older bases.
inline constexpr int LargeurCategorie = 35;
inline const QString ModeleProposition = QStringLiteral("Prospect - Proposition de CV");
inline const QString MessageDetacher =
    QStringLiteral("Confirmez-vous le détachement de cette fiche candidat à cet appel d'offre ?");
inline const QString MessageDetacherGroupe =
    QStringLiteral("Corfirmez-le détachement de tous les candidats de ce groupe ?");
inline const QString MessageEchec = QStringLiteral("Le déplacement du candidat n'a pas pu se faire : ");
inline const QString MessageEchecDetacher = QStringLiteral("Le détachement n'a pas pu se faire : ");
// The settings page of the groups and their mail templates.
inline constexpr int PageGroupes = 14;
// The magnifier on a vacancy without a reference, and when no history names the reference.
inline const QString MessageLoupeSansReference =
    QStringLiteral("Cette annonce n'a pas de référence : aucun historique de candidat ne peut la mentionner.");
QString messageLoupeSansCandidat(const QString& reference);
}

// One selection group of the card: its name and the name of its mail template.
struct GroupeFicheAO {
    QString nom;
    QString modele;
};
// The groups of the setting, in order: items longer than 3 characters (name, ";" and template
// together); the name is the text before the first ";", line breaks removed and trimmed.
// Items without a name give no group.
QList<GroupeFicheAO> groupesFicheAO(const QString& listeGroupes);
// The group a link's category stands for: the category without line breaks, trimmed; a
// category of exactly 35 characters also stands for the first longer group that holds it.
// Empty when no group has that name.
QString groupeDuLienFicheAO(const QString& categorie, const QStringList& groupes);

// The candidate's CV number a node key gives ("s125" -> 125); 0 for a group node.
qint64 numeroCleSelection(const QString& cle);

// Windows of other parts of the program. Defaults reach the hooks other parts already
// install (candidate card, candidate list, settings page, group mail, assignment lists,
// vacancy tree); the window layer installs the rest.
struct CrochetsSelectionAO {
    std::function<void(qint64 numCV)> AfficherItem;          // the candidate card shows it
    std::function<void()> FormCVDevant;                      // the candidate screen in front
    std::function<void(const QString& filtre)> AfficherCandidats;  // FormCV.Filtre, then InitListeCV
    std::function<void(qint64 numContact, qint64 numSoc)> FormContact;  // the contact card in front
    std::function<void()> CampagneEmail;                     // a new e-mail campaign (FormMailing.TypeMail)
    std::function<void(int page)> AfficherParam;            // the settings window on a page
    std::function<void(qint32 numAO)> Matching;              // the CV search filled from the vacancy and run
    // The placement window for a new placement: candidate, client company, vacancy.
    std::function<void(qint64 numCV, const QString& numSocDest, const QString& numAO)> PlacementAO;
    std::function<void(qint64 numCV, const QString& groupe)> PreparerMailCategorie;
    std::function<void()> ChargerAffectations;               // the candidate screen's link lists
    std::function<void()> InitListeAO;                       // the candidate screen's vacancy tree

    void seams(SeamList& l) const;
};
CrochetsSelectionAO& crochetsSelectionAO();

// The pointer the tree shows.
enum class PointeurSelection { Normal, Glisser, Interdit };
// The menu a node click opens.
enum class MenuSelection { Aucun, Candidat, Groupe };

class SelectionCandidatsAO {
public:
    explicit SelectionCandidatsAO(TreeNodes& arbre);

    void setBase(std::function<Database()> base) { base_ = std::move(base); }
    // The card as it stands: its number, company, contact, reference, title, creation date and
    // the company box's captions.
    void setCarte(std::function<FicheAO()> carte) { carte_ = std::move(carte); }
    // Moves the card out of the way before another window shows: rule 'A' (the candidate's
    // card and follow-up) or 'B' (the group's list and campaign). The window decides.
    void setPlacerCarte(std::function<void(char regle)> f) { placerCarte_ = std::move(f); }

    // The tree rebuilt for the vacancy `numAO` ("" for a card without a saved vacancy): the
    // group list, the category entries and the candidates under their groups.
    void InitListeCandidats(const QString& numAO);
    const QStringList& ListeCategories() const { return categories_; }
    // Captions of the entries of "Catégorie de rattachement", one per group (a name given twice
    // gives two entries), and their check marks after a candidate's menu was asked for.
    const QStringList& MenuAOCatItem() const { return menuCat_; }
    const QList<bool>& coches() const { return coches_; }

    // The mouse on the tree: button 1 left, 2 right, 0 none; `cle` is the node under the pointer
    // ("" for none).
    void MouseDown(int bouton);
    void MouseMove(int bouton, const QString& cle);
    void MouseUp(int bouton, const QString& cle) { MouseMove(bouton, cle); }
    void DblClick();
    // The click that ends a gesture: the menu to open (only after a right-button press).
    MenuSelection NodeClick(const QString& cle);

    PointeurSelection pointeur() const { return pointeur_; }
    const QString& GroupeEnCours() const { return groupeEnCours_; }
    bool ClicDroit() const { return clicDroit_; }

    // The candidate menu.
    void ConsulterCV();
    void ConsulterSuivi();
    // Entry `index` of "Catégorie de rattachement": the candidate into that group.
    void CategorieRattachement(int index);
    void PlacerCandidat();
    void DetacherCandidat();
    void EnvoiEmail();
    void EnvoiCV();
    void Parametrer();
    // The group menu.
    void AfficherGroupe();
    void GroupeEmail();
    void DetacherGroupe();
    // The candidates of GroupeEnCours, in the order their nodes were added.
    QList<qint64> candidatsDuGroupe() const;

    // The card's controls.
    void Repondre();
    void LoupeCV();
    void RechercheCV();

    // Whether a command's window is there (a missing one shows its entry disabled).
    static bool composeLa();

private:
    void Deposer();
    // The link rewritten (one transaction), the event noted: false when the link was not written.
    bool ecrireDeplacement(Database& db, qint64 numCV, const QString& groupe, const QString& ligne, bool parReference);
    void declencher(Database& db, const QString& groupe);
    FicheAO carte() const { return carte_ ? carte_() : FicheAO(); }
    QString numAO() const;
    void placer(char regle);

    TreeNodes& arbre_;
    std::function<Database()> base_;
    std::function<FicheAO()> carte_;
    std::function<void(char)> placerCarte_;
    QStringList categories_;
    QStringList menuCat_;
    QList<bool> coches_;

    bool clicDroit_ = false;
    QString noeudSurvole_;
    QString texteGlisse_;
    QString cleGlissee_;
    QString texteCible_;
    qint64 numCVEnCours_ = 0;
    QString groupeEnCours_;
    PointeurSelection pointeur_ = PointeurSelection::Normal;
};

}
