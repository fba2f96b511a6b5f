#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

#include "database/Database.h"

// The campaign record as the campaign window shows it: the state rule that turns the handled
// count into "En création", "En cours" or "Réalisée" (computed, never stored), the campaign
// list (`InitListeCampagnes`: one bold date node per day, one node per campaign keyed "n <Num>")
// and the reading of one `Campagnes` row. Windowless: the list is written through TreeNodes.
namespace orv {
class TreeNodes;
}

namespace orv::campagnes {

inline const QString EtatEnCreation = QStringLiteral("En création");
inline const QString EtatEnCours = QStringLiteral("En cours");
inline const QString EtatRealisee = QStringLiteral("Réalisée");

// What the state rule leaves in the two fields.
struct RegleEtat {
    QString nbRealise;  // the count as a plain number ("0" for an empty or non-numeric text)
    QString etat;
};
// The state rule, run on every change of `NbRealise`: 0 "En création"; above 0 and below the
// number of recipients "En cours"; equal to it (as text, so an empty number never matches)
// "Réalisée"; a count above the number of recipients leaves `etatActuel`.
RegleEtat appliquerRegleEtat(const QString& nbRealise, const QString& nbDestinataires,
                             const QString& etatActuel);

// Colour of the date nodes of the campaign list (red 85, green 119, blue 221).
inline constexpr int CouleurDateCampagne = 14514005;

// "E-mails JD, 25Dest.": the kind word, the user's initials, ", ", the number of recipients
// (nothing for a null one) and "Dest.".
QString texteNoeudCampagne(const QString& typeModele, const QString& utilisateur,
                           const QVariant& nbDestinataires);
// The key of a campaign's node ("n 12") and the number read back from one (nothing for a
// date node or another text).
QString cleNoeudCampagne(qint64 num);
std::optional<qint64> numeroNoeudCampagne(const QString& cle);

// Rebuilds the campaign list from `Campagnes` in date order, hidden while it is filled, every
// node expanded. A failed read leaves the list empty. Returns the number of campaigns listed.
int InitListeCampagnes(Database& db, TreeNodes& arbre);

// One `Campagnes` row as the window copies it into its fields; a null column stays unset.
struct EnregistrementCampagne {
    qint64 Num = 0;
    QVariant DateCampagne;  // QDateTime
    QVariant Utilisateur;
    QVariant NbDestinataires;
    QVariant NbRealise;
    QVariant TypeModele;
    QVariant Modele;
    QVariant Stats;
};
std::optional<EnregistrementCampagne> lireCampagne(Database& db, qint64 num);

// `InitListeModeles`: the names of the templates a campaign of that type can use, in name
// order; a letter campaign takes the HTML and word-processing templates (types 1, 2, 4, 5).
// A failed read gives the names read so far.
QStringList modelesUtilisables(Database& db, const QString& typeModele);

// The campaign day of `DateCampagne` as the window shows its first 10 characters ("31/01/2027").
QString jourCampagne(const QDateTime& dateCampagne);

}
