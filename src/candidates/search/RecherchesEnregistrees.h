#pragma once
#include <QString>

// Saved CV searches: the criteria of the search window stored as a pseudo vacancy (a row of
// `AO` under the company "FILTRES PERSONNALISES", reference "FLT-" and its key), so that the
// vacancy tree lists them and the matching puts them back into the window.
namespace orv {

class Database;
struct CriteresCV;

inline const QString SocieteFiltres = QStringLiteral("FILTRES PERSONNALISES");

// The criteria as lines "key:value" ended by CR LF, in the fixed order of the keys.
QString texteCriteres(const CriteresCV& c);

// Saves the criteria under `nom` (an existing search of that name is overwritten, keeping
// its key and reference). The holder company, its contact and event are created on the
// first save, all in one transaction. Returns the vacancy's key, or -1 on a database error
// (nothing is then written).
qint64 EnregistrerFiltre(Database& db, const QString& nom, const CriteresCV& c, const QString& utilisateur);

}
