#pragma once
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

#include "database/Database.h"
#include "shared/AlertesSocietes.h"
#include "shared/TreeNodes.h"
#include "shared/Yield.h"
#include "shell/NomsFenetres.h"

// The company tree of the companies screen FormProspect without its window: InitListe
// rebuilds it in one of four sort modes (categories, first letter of the company, first letter
// of the contact, region) from the database or from the service's cache file, with heavy
// groups shown by a placeholder, the search box, the company filter, the owner rule and the
// alert symbols. The screen owns the widgets and mirrors EtatListeSocietes into them.
namespace orv {

namespace liste_soc {
inline const QString NC = QStringLiteral(" N.C.");
inline const QString Corbeille = QStringLiteral("CORBEILLE TRASH");
inline const QString ContactsPrives = QStringLiteral("Contacts PRIVES");
inline const QString Candidats = QStringLiteral("CANDIDATS");
inline constexpr int ImageGroupe = 6;
inline constexpr int ImageSociete = 2;
inline constexpr int ImageAction = 5;
inline constexpr int ImageGroupeAction = 7;
inline constexpr int ImageMail = 8;
inline constexpr int ImageGroupeMail = 9;
inline constexpr int ImageMailAction = 10;
inline constexpr int CouleurGroupe = couleurRGB(85, 119, 221);
inline constexpr int CouleurClient = couleurRGB(255, 128, 0);
inline constexpr int CouleurPrive = couleurRGB(0, 160, 0);
inline constexpr int CouleurCorbeille = couleurRGB(160, 160, 160);
inline constexpr int GrisSocieteAffichee = couleurRGB(238, 238, 238);
// A group of more than this many rows is heavy: a placeholder stands for its rows.
inline constexpr int SeuilGroupeLourd = 300;
// Below this many nodes every node of a new tree is expanded.
inline constexpr int SeuilDeploiement = 200;
// Fields of other windows read by the build.
inline const QString ChampFonctionFiltre = QStringLiteral("FormFiltre.Fonction");
inline const QString& FenetreFiltre = ::orv::fenetre::Filtre;
}

// The screen's state that a build reads and writes.
struct EtatListeSocietes {
    int ModeTri = 1;             // 1 Catégories, 2 Sociétés, 3 Contacts, 4 Régions
    QString GroupeOuvert;        // heavy group the next build loads in full
    bool SuiviOuvert = false;    // the card's follow-up list ran: no cache read or write
    QString ListeSelection;      // multi-selection: company numbers, each followed by a blank
    QString ListeRecherche;      // companies found by the last search, "-1" for none
    QString Recherche;           // the search box, kept as typed
    qint64 NbOccurrences = 0;
    QString NbContacts;          // caption of the count label
    bool ToutAfficher = false;   // the label "Tout afficher" shows
    bool MenuAfficherCorbeille = false;
    QStringList ListeCategories;  // the card's category list, refilled by the cache file
    QStringList MenuCatItem;      // captions of the card's category menu items
    QStringList GroupesLourds;    // heavy groups of the last build
    bool DepuisCache = false;     // the last build came from the cache file
    bool Erreur = false;          // the last build ended on "Combinaison de recherche trop complexe"
};

class ListeSocietes {
public:
    explicit ListeSocietes(TreeNodes& arbre);

    EtatListeSocietes& etat() { return e_; }
    const EtatListeSocietes& etat() const { return e_; }
    TreeNodes& arbre() { return arbre_; }

    // The database of the builds (default: OuvrirBase).
    void setBase(std::function<Database()> base) { base_ = std::move(base); }
    Database base() const { return base_(); }
    // Lets the window breathe during a build (default: nothing).
    void setYield(YieldFn fn) { yield_ = std::move(fn); }

    // Rebuilds the tree. Does nothing in an unattended run.
    void InitListe();

    // Sets the node pictures from the alert lists, querying the events first when the tree is
    // small or the lists are empty.
    void AfficherSymboles();

    // The cache file of a sort mode for the current service; empty when the service cannot
    // name a file of the data folder, or for mode 4.
    static QString cheminCache(int mode);

    // The owner rule of the current user: empty, or " and (...)" with its values to bind.
    struct Clause {
        QString texte;
        QVariantList valeurs;
    };
    static Clause clauseProprietaire();
    // The filter as a where-clause on Societes.
    static QString clauseFiltre(const QString& filtre);

private:
    struct Construction;
    bool phaseCategories(Database& db, Construction& c);
    bool phaseLettres(Database& db, Construction& c);
    void rechercher(Database& db, Construction& c);
    void ajouterRacine(const QString& v, qint64 nb, bool couleurs);
    void remplir(Recordset& rs, Construction& c);
    void fin();
    void lireCache(const QString& chemin);
    void ecrireCache(const QString& chemin);

    TreeNodes& arbre_;
    EtatListeSocietes e_;
    std::function<Database()> base_;
    YieldFn yield_;
};

// The region of a French department code (the first two characters of a postcode), or " N.C.".
QString RegionDuDepartement(const QString& code);
// True when the text is not empty and made only of the digits and "+".
bool EstNumerique(const QString& texte);

// Leading number of a typed text: blanks skipped anywhere, a point as decimal separator,
// 0 when the text does not begin with a number.
double valeurNombre(const QString& texte);

// The LIKE patterns (Access form, without the surrounding wildcards) that find a typed search
// text in a name whatever its accents and case: "muller" finds "Müller", "ebene" and "Ébène"
// find "Cœur d'Ébène". Each letter stands for its accented forms, "oe" and "ae" also for
// their ligatures (one more pattern each, four at most), and a blank, an apostrophe or a
// hyphen for any of them; the user's own wildcards and classes keep their meaning. A name
// matches when one of the patterns does.
QStringList motifsRecherche(const QString& texte);

}
