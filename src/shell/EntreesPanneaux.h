#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include "shared/Seams.h"

// The entries of the navigation icons' drop-down panels (FormPopMenu) without their window.
// Each entry is registered by the module that owns what it opens, usually in the same call
// as its window (`enregistrerFenetre(nom, ouvrir, EntreePanneau)` of ui/Navigation.h): its
// id (the name it is asked by), its panel, caption, what it opens and when it is greyed. A
// panel draws its entries in the order of registration, unless one names the entry it
// follows or precedes. The panels' lists, the entries' states and their clicks are derived
// from the registrations, and `defautsEntreesPanneauxDe` names every registration that is wrong.
namespace orv::panneaux {

// What the panel does around an entry's action, combined with |.
enum Condition : unsigned {
    Toujours = 0,
    // The work area is covered (FormVide) while the entry brings a screen of its own forward.
    Couvrir = 1u << 0,
    // The same, unless the company screen is in front already.
    CouvrirHorsEcranSocietes = 1u << 1,
};

// One entry of a panel, as its module registers it: its id, panel and caption, then what it
// does, each `avec…` giving one part:
//   EntreePanneau(QStringLiteral("calendrier"), 1, QStringLiteral("Calendrier hebdomadaire")).avecEcran(1).avecConditions(Couvrir)
struct EntreePanneau {
    EntreePanneau(QString id_, int panneau_, QString legende_)
        : id(std::move(id_)), panneau(panneau_), legende(std::move(legende_))
    {
    }
    EntreePanneau() = default;
    EntreePanneau& avecAction(std::function<void()> f) { agir = std::move(f); return *this; }
    EntreePanneau& avecEtat(std::function<bool()> f) { disponible = std::move(f); return *this; }
    EntreePanneau& avecConditions(unsigned c) { conditions = c; return *this; }
    EntreePanneau& avecFenetre(QString nom) { fenetre = std::move(nom); return *this; }
    EntreePanneau& avecEcran(int icone) { ecran = icone; return *this; }
    // The entries whose label is addressed by its number keep it; a new entry is given one.
    EntreePanneau& avecNumero(int n) { numero = n; return *this; }
    // Drawn right after (or before) that entry of its panel, rather than in registration order.
    EntreePanneau& apres(QString autre) { placeApres = std::move(autre); return *this; }
    EntreePanneau& avant(QString autre) { placeAvant = std::move(autre); return *this; }

    QString id;        // unique among the panels' entries
    int numero = -1;   // Menu index, unique among the panels' entries; -1: one is given
    int panneau = -1;  // the icon whose panel holds it (0–5; panel 3 is the web search only)
    QString legende;
    // Empty: brings `ecran` forward (when set), then opens `fenetre` (when set).
    std::function<void()> agir;
    // Empty: enabled when `fenetre` and `ecran` are registered.
    std::function<bool()> disponible;
    unsigned conditions = Toujours;
    QString fenetre;  // the window it opens; enregistrerFenetre fills it
    int ecran = -1;   // the main screen it brings forward, -1 none
    QString placeApres, placeAvant;
};

// Registers (or replaces, from the same place) an entry; the place is noted for the checks.
// An entry without a number is given the next one above every number in use.
void enregistrerEntreePanneau(EntreePanneau e, SeamSite ou = SeamSite::current());
// Removes the last entry registered under that number.
void retirerEntreePanneau(int numero);

struct EntreePanneauEnregistree {
    EntreePanneau entree;
    QString fichier;
    int ligne = 0;
};
QList<EntreePanneauEnregistree> entreesPanneauxEnregistrees();
// The entries of one panel, in their order.
QList<EntreePanneau> entreesPanneau(int panneau);
std::optional<EntreePanneau> entreePanneau(int numero);
// Whether a panel shows entries (panel 3 holds the company web search instead).
bool panneauAEntrees(int panneau);

// What the states and the default actions are read against: the window and screen registries.
struct Registres {
    std::function<bool(const QString&)> fenetre;
    std::function<bool(int)> ecran;
};
bool disponible(const EntreePanneau& e, const Registres& r);

// Everything wrong with the entries registered by files under `dossier` ("src/agenda/"; all
// when empty), one French line each naming the entry and where it was registered: an id,
// number or caption taken twice, a panel that takes no entries, an entry that does nothing,
// a window that nobody registered, an unknown screen, an entry placed both after and before
// another.
QStringList defautsEntreesPanneauxDe(const QString& dossier, const Registres& r);

}
