#pragma once
#include <QString>
#include <QStringList>

#include "database/Database.h"

// The value lists of the vacancy card without its window: the seven fields a list helps to
// fill (they stay free text), the lists fixed in the program, the lists read from the
// vacancies and the users each time one opens, and the list's height. Also the skills
// vocabulary the advertisement analyser looks words up in.
namespace orv {

namespace valeurs_ao {
inline const QString TypesAO = QStringLiteral("En concurrence;En exclusivité;En prospection;Récurrent;Ponctuel");
inline const QString EtatsAO = QStringLiteral("Ouvert;Répondu;Suspendu;Clos;Clos perdu;Clos gagné;Annulé");
inline const QString TypesContrat =
    QStringLiteral("Contrat à Durée Déterminée;Contrat à Durée Indéterminée;Contrat de prestation;"
                   "Contrat d'appentissage;Contrat Nouvelle Embauche;Interim;Stage;Contrat de Chantier");
inline const QString Tous = QStringLiteral("Tous");
// Sizes in twips: the list as it opens, its width, the largest height, the button.
inline constexpr int HauteurOuverture = 1200;
inline constexpr int LargeurListe = 2580;
inline constexpr int HauteurMax = 3000;
inline constexpr int LargeurBouton = 150;
inline constexpr int HauteurBouton = 180;
// Entries read from the base before the list stops reading.
inline constexpr int EntreesMax = 300;
}

// The fields served by the list, in the order the list looks for its field.
const QStringList& champsListeAO();

// The fixed list of a field as one text split at ";" (empty for a field without one). The
// domain's is every sector of the candidate card followed by ";", so it ends with one empty
// entry.
QString listeFixeAO(const QString& champ);

struct ValeursListeAO {
    QStringList valeurs;
    // The read stopped past 300 entries: the list keeps its opening height and has none of
    // the entries added after the rows.
    bool interrompue = false;
};

// The entries offered for `champ`: its fixed list, else the distinct values of the vacancies
// (Horaires, NiveauEtude) or the users' names followed by the service `monService` (when
// not empty) and "Tous". Only the card's own field names reach a statement.
ValeursListeAO valeursListeAO(Database& db, const QString& champ, const QString& monService);

// The list's height in twips for what it shows: 200 a line plus 200, at most 3000; the
// opening height when the read was stopped.
int hauteurListeAO(const ValeursListeAO& v);

// The skills vocabulary: a space, then every term of the three skill families of the
// dictionary in upper case followed by a space. Empty on the MySQL base, and when the
// dictionary cannot be read.
QString ChargerTermesCompetences(Database& db);

}
