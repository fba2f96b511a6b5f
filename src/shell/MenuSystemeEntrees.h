#pragma once
#include <QList>
#include <QMap>
#include <QString>
#include <functional>

// The system menu MenuSysteme without its window: its entries and headers in order, which
// of them the user may use (rights, the candidate screen, the base, synchronised mode), what
// a click on each does, and where a CV import runs. The window (ui/MenuSysteme) draws the
// labels and carries the actions out.
namespace orv::menusys {

struct Entree {
    int numero;       // TexteMenu index
    QString legende;
    bool entete;      // bold header
    int droit;        // right needed, -1 none
};
// From top to bottom.
const QList<Entree>& entrees();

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
};
Action action(int numero);

// The CV import runs in this copy when the data folder is on a local disk (the workstation's
// own "C" or "D"), when fewer than 2 candidates are listed or in synchronised mode; otherwise
// a second copy started with "Import" runs it.
bool importDansCetteCopie(bool dossierLocal, qint64 nbCandidats, bool modeSynchro);

// The count at the start of the candidate screen's count label ("12 candidats" gives 12).
qint64 nombreEnTete(const QString& legende);

}
