#pragma once
#include <QList>
#include <QString>
#include <functional>

#include "database/Database.h"
#include "shared/TreeNodes.h"
#include "shared/Yield.h"

// The vacancy tree of the candidate screen FormCV without its window: InitListeAO builds it
// from the vacancies (grouped by company, state or owner, each with the selection groups of
// the setting "ListeGroupes", and the job-board roots when a search finds no reference), and
// refreshes the mission menu lists the candidate commands use. The filter menu, the owners
// sub-menu, the grouping options and the reset label live here too, as plain values the pane
// mirrors. The condition FormCV.FiltreAO and the search text FormCV.RechercheAO are window
// values of the program state, so the candidate screen's start and other windows can set
// them. The tree is written through TreeNodes: the pane gives its KeyedTree, tests an
// in-memory tree. No search text ever reaches SQL: the words are scored in memory.
namespace orv {

namespace liste_ao {
inline constexpr int ImageGroupe = 6;
inline constexpr int ImagePoste = 2;
inline constexpr int ImagePoste2Mots = 11;
inline constexpr int ImagePoste4Mots = 12;
inline constexpr int ImagePlacement = 16;
inline constexpr int ImageWeb = 18;
inline constexpr int CouleurGroupe = couleurRGB(85, 119, 221);
inline constexpr int CouleurWeb = couleurRGB(153, 0, 119);
inline constexpr int CouleurEcheance = couleurRGB(255, 0, 0);
// Background of the vacancies the candidate on the card is linked to, and of the others.
inline constexpr int CouleurVacanceLiee = couleurRGB(255, 230, 180);
inline constexpr int CouleurFondBlanc = couleurRGB(255, 255, 255);
inline const QString FichierListeAO = QStringLiteral("listeao.txt");
inline constexpr int CouleurEchue = couleurRGB(128, 16, 16);
inline constexpr int CouleurClos = couleurRGB(160, 160, 160);
inline constexpr int CouleurNoir = couleurRGB(0, 0, 0);
inline constexpr int CouleurPlacement = couleurRGB(192, 64, 0);
inline constexpr int CouleurEntretienClient = couleurRGB(189, 33, 149);
// Group of the vacancies whose group value is empty (no state, an empty company name).
inline const QString SansGroupe = QStringLiteral(" N.C.");
// The fixed roots of a search that found no reference.
inline const QString RacineBase = QStringLiteral("AO");
inline const QString LigneBase = QStringLiteral("AOdet");
inline const QString RacineWeb = QStringLiteral("AOroot0");
// Caption of the owners entry 0, which stands for "Tous" and for an empty owner.
inline const QString TousSansResp = QStringLiteral("Tous / Sans Resp.");

// Key of a vacancy node ("s123"), of a selection-group node ("s123Pressentis Cat").
QString clePoste(qint64 numAO);
QString cleGroupe(qint64 numAO, const QString& groupe);

// One selection group of the setting "ListeGroupes", as the tree shows it.
struct GroupeSelection {
    QString nom;
    int image = ImageGroupe;
    int couleur = CouleurNoir;
    bool gras = false;
};
// The groups shown under a vacancy: every item but the last slot, none for ";" or an empty
// name; an item without ";" is named by its whole text.
QList<GroupeSelection> groupesSelection(const QString& listeGroupes);

// The job boards under "AOroot0", in the order they are added: digit and caption.
struct Plateforme {
    int chiffre;
    QString libelle;
};
const QList<Plateforme>& plateformes();
}

// An entry of the mission menus ("Associer à une mission", "Proposer une mission"): one per
// open vacancy with a job title, in tree order, with the vacancy it stands for.
struct EntreeMission {
    QString libelle;
    qint32 numAO = 0;
};

// An entry of the owners sub-menu "Gérés par / Appartenant au service".
struct EntreeProprietaire {
    QString libelle;
    bool coche = false;
};

// The pane's state that the commands and the build read and write.
struct EtatListeAO {
    int TriAO = 0;  // 0 "Societe", 1 "Etat", 2 "Utilisateur"
    // Check entries of the filter menu MenuListeAO.
    bool MenuAOouverts = true;
    bool MenuAOClos = false;
    bool MenuAONonRepondus = true;
    bool MenuAOAttenteReponse = true;
    // Set while the tree is built or a vacancy expanded: clicks are ignored meanwhile.
    bool ListeAOOccupee = false;
    QString NbAO = QStringLiteral("0 occurences");
    QString ToutAfficherAO = QStringLiteral("Postes");
    bool ToutAfficherAOSouligne = false;
    // MenuMission and MenuMission2 share their entries.
    QList<EntreeMission> MenuMission;
    // Entry 0 is "Tous / Sans Resp."; the owners follow.
    QList<EntreeProprietaire> MenuAOUtilisateur{{liste_ao::TousSansResp, true}};
    bool MenuAOTous = false;
    QString MenuAOTousLibelle = QStringLiteral("Tout cocher /décocher");
    // Vacancies listed by the last build.
    int nbPostes = 0;
    // The candidate menu's "Associer à" sub-menu, set by an expansion.
    QString MenuMissionXLibelle;
    bool MenuMissionXActif = false;
    // The expanded state the next expand-all click gives (off when the screen loads, so the
    // first click collapses).
    bool DeplierAO = false;
};

class ListeAO {
public:
    explicit ListeAO(TreeNodes& arbre);

    EtatListeAO& etat() { return e_; }
    const EtatListeAO& etat() const { return e_; }
    TreeNodes& arbre() { return arbre_; }

    // The database (default: OuvrirBase).
    void setBase(std::function<Database()> base) { base_ = std::move(base); }
    Database base() const { return base_(); }
    // Lets the window breathe at the start of a build (default: nothing).
    void setYield(YieldFn fn) { yield_ = std::move(fn); }

    // Window values of the program state.
    static QString FiltreAO();
    static void setFiltreAO(const QString& filtre);
    static QString RechercheAO();
    static void setRechercheAO(const QString& texte);

    // Builds the tree again from nothing.
    void InitListeAO();

    // Filter menu.
    void MenuAO5derniers_Click();
    void MenuAOMoins30_Click();
    void MenuAOMoins60_Click();
    void MenuAOmoins5Jours_Click();
    void MenuAOouverts_Click();
    void MenuAOClos_Click();
    void MenuAONonRepondus_Click();
    void MenuAOAttenteReponse_Click();
    // Owners sub-menu.
    void MenuAOTous_Click();
    void MenuAOUtilisateur_Click(int index);
    // Reset label, grouping options, search box (Enter rebuilds, other keys do nothing).
    void ToutAfficherAO_Click();
    void TriAO_Click(int option);
    void RechercheAO_KeyDown(int keyCode);
    void LoupeAO_Click();

    // Fills the owners sub-menu from the owners of the last year's vacancies; no rebuild.
    void ChargerUtilisateursAO();
    // The owner condition of the ticked owner entries.
    // `enPlus`: owners the condition takes in besides the ticked entries.
    QString ClauseUtilisateursAO(const QStringList& enPlus = {}) const;
    // Ticks MenuAOTous, and sets its caption, from the owner entries.
    void ActualiserMenuAOTous();

    // Expansion of a node: a vacancy's candidates under their groups (other vacancies'
    // candidates removed). Nothing for another node or while the tree is busy.
    void ListeAO_Expand(const QString& cle);
    // The assignment lists (FormCV.Affectations, FormCV.AffectationsPressenties) from the
    // 5,000 most recent links.
    static void ChargerAffectations(Database db);

    // Expand-all (ImageListeDeroulante 4): every node with children that is not a vacancy or
    // a candidate line ("s" keys keep their state) takes DeplierAO, which then flips.
    void DeplierTout();
    // The vacancies of the candidate shown on the card: every node white, the candidate's own
    // line "s<numCV>Det" selected, the nodes "s<NumAO>" of its vacancies coloured; one pass.
    static void marquerVacancesCandidat(TreeNodes& arbre, qint64 numCV, const QList<qint64>& vacances);

    // The tree kept between two runs in "listeao.txt" of the temporary folder: written at
    // the screen's close only with no filter and no search (true when written); read back at
    // its load, the groups expanded, the search text handed to `recherche`.
    static bool SauverListeAO(const TreeNodes& arbre, const QString& filtreAO, const QString& rechercheAO);
    static void ChargerListeAO(TreeNodes& arbre, const std::function<void(const QString&)>& recherche = {});

    // The four date conditions of the filter menu (Access dialect).
    static const QString Filtre5Derniers;
    static const QString FiltreMoins30;
    static const QString FiltreMoins60;
    static const QString FiltreEcheance5Jours;

private:
    struct Construction;
    void ajouterPoste(const Recordset& rs, Construction& c);
    void ajouterRacinesWeb();

    TreeNodes& arbre_;
    EtatListeAO e_;
    std::function<Database()> base_;
    YieldFn yield_;
};

}
