#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

#include "database/Database.h"

// The campaign recipient tree (`liste` of the campaign window) without its window. Two states:
// - a campaign being set up: the contacts of the selection (Principale.Filtre) that hold the
//   coordinate the campaign needs, grouped category > company > contact, keys " <NumSoc>n <Num>";
// - a created campaign: one node per campaign event, keys " <event>n <NumSoc>", ticked unless
//   the event shows the recipient handled, and the handled count recounted.
// Creation, the runs, the letters and the phoning panel walk this tree in node order
// (TreeNodes index 1 to count()), reading the ticks and the keys.
namespace orv {
class TreeNodes;
}

namespace orv::campagnes {

// Colours of the tree (red + 256 green + 65536 blue).
inline constexpr int CouleurCategorie = 85 + 256 * 119 + 65536 * 221;  // blue
inline constexpr int CouleurClient = 221 + 256 * 96;                   // orange
inline constexpr int CouleurPrive = 256 * 160;                         // green
inline constexpr int CouleurNoir = 0;
inline constexpr int CouleurReussi = 160 + 256 * 160 + 65536 * 160;    // grey of a done e-mail
inline constexpr int CouleurArgent = 192 + 256 * 192 + 65536 * 192;    // silver (interested, voicemail; sent by the run)
inline constexpr int CouleurEchec = 255 + 256 * 16 + 65536 * 16;      // red of a failed send
inline constexpr int CouleurNonIdentifie = 244 + 256 * 66 + 65536 * 179;  // pink
inline constexpr int CouleurNonConfirme = 255 + 256 * 140;                 // orange: a send in doubt

// One row of the selection statement.
struct LigneSelection {
    QString Categorie;
    bool categorieNulle = false;
    QString RaisonSociale, Nom, Prenom, Fonction;
    QString Email, Telephone, Mobile;
    QString Adresse1, Adresse2, CP, Ville;
    qint64 NumSoc = 0;
    qint64 Num = 0;
};

// The coordinate of a contact row for a template type; empty when the row has none (a
// coordinate shorter than 8 characters once trimmed counts as none).
QString coordonneeContact(const QString& typeModele, const LigneSelection& l);
// Category and company colour by the upper-cased category name.
int couleurCategorie(const QString& nomCategorie);

// Adds the rows of the selection statement one by one, in statement order.
class ConstructeurSelection {
public:
    ConstructeurSelection(TreeNodes& arbre, const QString& typeModele);
    // False when the row was skipped (no coordinate, same as the last listed, "Contacts PRIVES").
    bool ajouter(const LigneSelection& l);

private:
    TreeNodes& arbre_;
    QString type_;
    QString categorie_;
    QString societe_;
    QString derniereCoordonnee_;
    bool aCategorie_ = false;
    bool aSociete_ = false;
};

// The statement of the selection: `filtre` is a filter text (Principale.Filtre, made by the
// filter window with the database layer's quoting helper), put after "and ".
QString requeteSelection(const QString& typeModele, const QString& filtre, bool fenetreFiltreVisible);

// Rebuilds the tree of a campaign being set up; false when the statement could not be run
// (the tree then stays empty).
bool construireArbreSelection(Database& db, TreeNodes& arbre, const QString& typeModele,
                              const QString& filtre, bool fenetreFiltreVisible);

// How an event's node shows: tick, colour (CouleurArbre for the default) and whether it counts
// as handled. A node counts once; an SMS campaign follows the e-mail rule, so a reopened SMS
// campaign does not text its recipients again; an " : Envoi non confirmé" mark left by an
// interrupted run (and no success after it) counts as handled, stays unticked and shows in
// orange: the message may have reached the recipient. A letter campaign's letter made counts
// and stays unticked, and one whose print was not confirmed is in doubt the same way.
struct EtatNoeud {
    bool coche = true;
    int couleur = -1;
    bool traite = false;
    bool nonConfirme = false;
};
EtatNoeud etatNoeudEvenement(const QString& detail, const QString& typeCampagne);

// Rebuilds the tree of a created campaign from its events of the campaign day. Returns the
// handled count, or nothing when the statement returned no row (NbRealise then stays).
std::optional<int> construireArbreCampagne(Database& db, TreeNodes& arbre, qint64 numCampagne,
                                           const QString& typeCampagne, const QDate& jourCampagne);

// The nodes of a created campaign's tree whose send is in doubt and that are not ticked: the
// recipients the window asks about before a run.
QStringList noeudsNonConfirmes(Database& db, const TreeNodes& arbre, qint64 numCampagne, const QString& typeCampagne);

// A tick given by the user: the node's descendants take its state (nothing passes upwards).
void propagerCoche(TreeNodes& arbre, const QString& cle, bool coche);
// `NbDestinataires`: the ticked nodes without children.
int compterDestinataires(const TreeNodes& arbre);

// What a click on an e-mail event shows: its detail from the first "Etat" on, or
// "Etat : Non envoyé, non initialisé".
QString texteEtatEvenement(const QString& detail);

}
