#pragma once
#include <QString>
#include <QStringList>

// Rights of the current user (state().Droits: "1" or another flag per right number, joined
// by ";") and the visibility of records of other owners by service.
namespace orv {

// Rights texts the program produces.
inline const QString kDroitsNouvelUtilisateur = QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;");
inline const QString kDroitsParDefaut = QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;1;1;");
inline const QString kDroitsTous = QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1");

// Whether the current user holds right n (0 to 17). An empty rights text is first set to
// all 21 flags held (the database row is not changed).
bool ADroit(int n);
// The 18 labels of the rights, in right order (the users page's list).
const QStringList& libellesDroits();

// Whether the current user may see a record of that owner: a company number, a user's
// display name, a service, "Tous", "-1" or empty. Reads the shared database.
bool PeutVoir(const QString& proprietaire);

}
