#pragma once
#include <QString>

// Fields of the company screen read by other modules.
// Every module names them through these constants, so that a misspelt name fails to build.
namespace orv::fields::FormProspect {

inline const QString Window = QStringLiteral("FormProspect");  // for FormVisible
inline const QString Pays = QStringLiteral("FormProspect.Pays");
inline const QString Num = QStringLiteral("FormProspect.Num");
inline const QString RaisonSociale = QStringLiteral("FormProspect.RaisonSociale");
inline const QString Categorie = QStringLiteral("FormProspect.Categorie");
// Companies with a recently logged incoming e-mail (the mail engine appends to it) and
// companies with a pending scheduled action: " n" per company, a blank after the last.
inline const QString ListeAlertesMails = QStringLiteral("FormProspect.ListeAlertesMails");
inline const QString ListeAlertesActions = QStringLiteral("FormProspect.ListeAlertesActions");

}
