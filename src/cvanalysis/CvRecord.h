#pragma once
#include <QString>
#include <QStringList>

namespace orv {

// The identity record of a CV text: 18 fields joined by "|" in this order.
enum class ChampCV {
    Nom, Prenom, Adresse1, Adresse2, CP, Ville, CPays, Nationalite, Telephone, Mobile, Email,
    Titre, Sexe, Situation, NbEnfants, DateNaissance, LieuNaissance, DateModification
};
constexpr int NombreChampsCV = 18;

// Field of a "|"-joined record by position (empty when the record is shorter).
QString champCV(const QString& resultat, ChampCV champ);

}
