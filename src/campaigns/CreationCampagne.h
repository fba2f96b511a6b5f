#pragma once
#include <QHash>
#include <QString>
#include <functional>
#include <optional>

#include "database/Database.h"
#include "shared/Outcome.h"

// Saving a campaign being set up (`CreerCampagne`): one `Campagnes` row and one campaign event
// of user "Systeme" per ticked recipient of the tree, the row's key taken from the insert; and
// deleting a campaign with its events. Values are bound, never spliced into the statements.
namespace orv {
class TreeNodes;
}

namespace orv::campagnes {

struct DemandeCreation {
    QString nbDestinataires;  // the window field; its leading number is stored
    QString modele;           // the template chosen in the list (empty: refused)
    QString typeModele;
    QString typeCampagne;     // kind text of line 1 ("Mailing", "Phoning"…)
    QString stats;
    QString utilisateur;      // display name of the current user
};

inline const QString MessageSansDestinataire = QStringLiteral("Vous n'avez pas sélectionné de destinataires");
inline const QString MessageSansModele =
    QStringLiteral("Vous n'avez pas sélectionné de modèles, Veuillez en sélectionner un parmis ceux disponibles.");

// `ok`: the campaign's row and its events are written; `message`: a refusal to show, empty
// otherwise.
struct ResultatCreation : Outcome {
    std::optional<qint64> numCampagne;  // nothing when no row was written
    int evenements = 0;                 // events written
    int destinataires = 0;              // recipients walked (with or without an event)
    qint64 numSocDernier = 0;           // company of the last recipient (`NumSocDestinataire`)
    QHash<QString, qint64> evenementsParCle;  // the event written for each recipient node, by its key
};

// Writes the campaign. `progression` receives the footer texts ("Initialisation : <NumSoc>"
// per recipient). Recipients: ticked nodes without children whose text holds "(", whose
// bracketed coordinate is not empty. The row and its events are committed together.
ResultatCreation CreerCampagne(Database& db, const TreeNodes& arbre, const DemandeCreation& d,
                               const std::function<void(const QString&)>& progression = {});

// Deletes the campaign row and every event carrying its marker "(CPG<n>)"; the events of
// campaigns whose numbers merely contain n stay. False on a database error.
bool SupprimerCampagne(Database& db, qint64 numCampagne);

}
