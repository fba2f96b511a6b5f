#pragma once
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include "shared/Seams.h"

// The system menu MenuSysteme without its window: its entries and headers in order, which
// of them the user may use (rights, the candidate screen, the base, synchronised mode), what
// a click on each does, and where a CV import runs. The window (ui/MenuSysteme) draws the
// labels and carries the actions out.
//
// The menu keeps only its groups (the bold headers, in order). Each entry under them is
// registered by the module that owns what it opens, with the window's own registration
// (`enregistrerFenetre(nom, ouvrir, EntreeMenu)` of ui/Navigation.h): its id (the name it is
// asked by), group, caption, right, action and conditions. An entry is drawn in its group in
// the order of registration, unless it names the entry it follows or precedes. The list, the
// states and the actions are all derived from those registrations, and `defautsEntrees`
// names every registration that is wrong.
namespace orv::menusys {

// The headers, in the menu's order.
enum class Groupe {
    ImportReprise,           // "Import - Reprise des données"
    IntegrationFilDeLEau,    // "Import - Intégration au fil de l'eau"
    ExportRapports,          // "Export et rapport des données"
    ParametrageFonctionnel,  // "Paramètrage fonctionnel"
    ParametrageSysteme,      // "Paramétrage système, habilitations"
    APropos,                 // "A propos"
};

struct Action {
    enum Sorte {
        Rien,
        PageParametres,  // AfficherParam(page)
        Fenetre,         // the window registry's entry `fenetre`
        ImportCV,        // Algorithms of the CV import, with the assistant's `option` (0: none)
        GestionModeles,  // OuvrirGestionModeles with an empty type
        AccesDistant,
        Aide,
    } sorte = Rien;
    int page = 0;
    QString fenetre;
    int option = 0;

    static Action pageParametres(int page) { return {PageParametres, page, {}, 0}; }
    static Action importCV(int option) { return {ImportCV, 0, {}, option}; }
    static Action de(Sorte s) { return {s, 0, {}, 0}; }
};

// When an entry is greyed beyond its right: named conditions, combined with |.
enum Condition : unsigned {
    Toujours = 0,
    // The candidate screen is shown and, out of fast mode, its table can be read.
    EcranCandidatsLisible = 1u << 0,
    // Not on a synchronised local copy of a shared base.
    HorsModeSynchro = 1u << 1,
};

// One entry under a header, as its module registers it.
struct EntreeMenu {
    EntreeMenu(QString id_, Groupe groupe_, QString legende_, int droit_ = -1, Action action_ = {},
               unsigned conditions_ = Toujours)
        : id(std::move(id_)), groupe(groupe_), legende(std::move(legende_)), droit(droit_),
          action(std::move(action_)), conditions(conditions_)
    {
    }
    // The entries whose label is addressed by its number keep it; a new entry is given one.
    EntreeMenu& avecNumero(int n) { numero = n; return *this; }
    // Drawn right after (or before) that entry of its group, rather than in registration order.
    EntreeMenu& apres(QString autre) { placeApres = std::move(autre); return *this; }
    EntreeMenu& avant(QString autre) { placeAvant = std::move(autre); return *this; }

    QString id;       // unique among the entries
    int numero = -1;  // TexteMenu index, unique among entries and headers; -1: one is given
    Groupe groupe;
    QString legende;
    int droit;      // right needed, -1 none
    Action action;  // left empty by enregistrerFenetre: opens the window it registers
    unsigned conditions;
    QString placeApres, placeAvant;
};

// Registers (or replaces, from the same place) an entry; the place is noted so the checks
// and a reader can tell who declared it. An entry without a number is given the next one
// above every number in use.
void enregistrerEntree(EntreeMenu e, SeamSite ou = SeamSite::current());
// Removes the last entry registered under that number (an earlier one claiming it stays).
void retirerEntree(int numero);
// The registered entries, with the file that registered each.
struct EntreeEnregistree {
    EntreeMenu entree;
    QString fichier;
    int ligne = 0;
};
QList<EntreeEnregistree> entreesEnregistrees();
// The entries the shell answers itself, which the registry starts with: the settings pages
// (the settings window lies below the shell, behind `shellServices().afficherParam`), the
// remote-access program and the help viewer (EntreesMenuShell.cpp).
QList<EntreeEnregistree> entreesDuShell();

// A line of the menu as drawn: a header or an entry.
struct Entree {
    int numero;       // TexteMenu index
    QString legende;
    bool entete;      // bold header
    int droit;        // right needed, -1 none
};
// From top to bottom: each group's header, then its registered entries in their order.
QList<Entree> entrees();

// What the enabled states depend on.
struct Contexte {
    std::function<bool(int)> aDroit;
    bool ecranCandidatsVisible = false;    // FormCV shown
    bool modeRapide = false;               // the base is probed only out of fast mode
    std::function<bool()> baseAccessible;  // the candidate table can be read
    bool modeSynchro = false;
};
// Enabled state of every entry and header, by number.
QMap<int, bool> etats(const Contexte& c);

Action action(int numero);

// Everything wrong with the registered entries, one French line each naming the entry and
// where it was registered: an id, number or caption taken twice, an unknown right, an entry
// that does nothing, a window that nobody registered (`fenetrePresente` answers for the
// window registry), an entry placed both after and before another.
QStringList defautsEntrees(const std::function<bool(const QString&)>& fenetrePresente);
// The same, only for the entries registered by files under `dossier` ("src/reports/").
QStringList defautsEntreesDe(const QString& dossier, const std::function<bool(const QString&)>& fenetrePresente);

// The CV import runs in this copy when the data folder is on a local disk (the workstation's
// own "C" or "D"), when fewer than 2 candidates are listed or in synchronised mode; otherwise
// a second copy started with "Import" runs it.
bool importDansCetteCopie(bool dossierLocal, qint64 nbCandidats, bool modeSynchro);

// The count at the start of the candidate screen's count label ("12 candidats" gives 12).
qint64 nombreEnTete(const QString& legende);

}
