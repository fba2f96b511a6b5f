#pragma once
#include <QString>

#include <array>

// A candidate's address is one CV's: street, complement, postcode and town are taken together,
// so that a newer CV's postcode and town never go with the street the record held before
// ("12 Rue des Lilas, 35000 RENNES"). The update from a CV file in the edit window and the
// intake's update of a known candidate decide alike.
namespace orv {

// Adresse1, Adresse2, CP, Ville, in this order.
using PartiesAdresse = std::array<QString, 4>;
inline const std::array<QString, 4> kColonnesAdresse = {QStringLiteral("Adresse1"), QStringLiteral("Adresse2"),
                                                        QStringLiteral("CP"), QStringLiteral("Ville")};

enum class PriseAdresse {
    Aucune,    // the CV gives no part of an address: the record's stays
    ParPartie, // the same address (each part found is empty in the record or held in it):
               // each part follows its own field's rule
    Entiere,   // another address: its four parts replace the record's, a part it lacks emptied
};

PriseAdresse priseAdresse(const PartiesAdresse& trouvee, const PartiesAdresse& actuelle);

}
