#pragma once
#include <QString>
#include <functional>

#include "candidates/list/ListeCV.h"

// What the mouse does on the candidate tree, without the window: the button-down (Ctrl and
// Shift selections, the right-button check), the pointer moves (the group under the pointer)
// and the node click that ends a gesture (a drop onto a status group, or a click on a node of
// one kind or another). The window turns the answers into menus and card displays.
namespace orv {

enum class GenreNoeud {
    FichierIllisible,   // "Non intégrés" and its files (ko…)
    FichierErreur,      // "Problème integration" and its files (kp…)
    LanceurWeb,         // CVdet…
    ResultatWeb,        // CRS… or http…
    GroupeNonCharge,    // the count node of a summarised group
    Groupe,
    Candidat,
};

GenreNoeud genreNoeud(const TreeNodes& arbre, const QString& cle);
// The number of a key: its text from the second character, leading digits; 0 otherwise.
qint64 numeroCle(const QString& cle);

struct EtatInteraction {
    qint64 NumGlisse = -1;
    int EtatTouches = 0;
    bool ClicDroit = false;
    int IndexNoeudAffiche = 0;
    QString GroupeSurvole;
    QString GroupeDepart;
    QString NoeudCourant;
    qint64 NumCourant = 0;
    QString MembresGroupe;
    QString CleFichierKO;
    bool reanalPDF = false;  // "Réanalyser PDF" offered
};

// What the window does after a node click.
struct SuiteClic {
    enum class Menu { Aucun, Candidat, Parent, FichiersKO };
    Menu menu = Menu::Aucun;
    bool forcerCreation = false;   // "Forcer la création" enabled (a file, not a root)
    bool renommer = false;         // "Renommer" enabled
    bool supprimerGroupe = false;  // "Supprimer" of the group menu enabled
    QString fichier;               // the file of a set-aside node, or "Tous"
    bool afficherTexteFichier = false;  // left click on a set-aside file: its text as plain text
    bool viderCarte = false;
    bool rechercheWeb = false;     // a launcher: the window starts the web search
    bool resultatWeb = false;
    bool depose = false;           // candidates dropped on a status group: their statuses may have changed
};

class InteractionListeCV {
public:
    explicit InteractionListeCV(ListeCandidats& liste) : liste_(liste) {}

    EtatInteraction& etat() { return e_; }

    // Number of the candidate on the card (FormCV.Num), and showing one (AfficherItem).
    std::function<QString()> numAffiche = [] { return QString(); };
    std::function<void(qint64)> afficherItem;
    // The database of the status changes (default: the list's).
    std::function<Database()> base;

    void boutonEnfonce(int bouton, int touches, const QString& cle);
    void deplacement(int boutons, const QString& cle);
    SuiteClic clicNoeud(const QString& cle);

    // Moves a candidate's node under its new status group, writes the history event on its
    // company and fires trigger 7. The CV row itself is written by the caller.
    void ChangerStatutCV(qint64 num, const QString& nouveau, const QString& ancien);

private:
    void deposer();
    SuiteClic groupeNonCharge(const QString& cle);
    Database db();

    ListeCandidats& liste_;
    EtatInteraction e_;
};

}
