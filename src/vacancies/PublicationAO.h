#pragma once
#include <QList>
#include <QString>

#include "database/Database.h"

// The publication of vacancies on the agency's site, without its window: the page "NOS POSTES
// A POURVOIR" (one block per vacancy, a summary, reply links) or a CSV file of the vacancies,
// written into a file of the user's private temporary folder that nothing else writes. Values
// of the vacancies are escaped before the page's entity encoding, so a vacancy's texts always
// show as text.
namespace orv {

namespace publication_ao {
inline const QString FichierPublication = QStringLiteral("PublicationAO.html");
inline const QString AucuneOffre = QStringLiteral("Aucune offre actuellement");
inline constexpr int MaxContacts = 51;
}

// How the vacancies are detailed.
enum class ModePublication { Detaillee = 0, ResumeAuto = 1, SansResume = 2 };

struct OptionsPublication {
    QList<qint64> selection;  // checked vacancies, in list order
    bool csv = false;
    bool sommaire = true;
    ModePublication mode = ModePublication::ResumeAuto;
    QString nomContactReponse;
    QString emailReponse;
    QString raisonSocialeAgence;  // the shared setting RaisonSociale
};

struct ContactPublication {
    QString nom;
    QString email;
};

// The users' reply contacts: at most 51, from their settings "Utilisateur=" and "MonEmail="
// (a user with an address and no name takes the display name), the settings row left out.
QList<ContactPublication> chargerContactsPublication(Database& db);
// The same from the rows' texts (UserName, Utilisateur, Parametres).
ContactPublication contactDeParametres(const QString& utilisateur, const QString& parametres);

// "12 15 18": the selection as the setting AOPublic keeps it.
QString selectionPublication(const QList<qint64>& numeros);

// The text of the file: the page or the CSV. Vacancies in ascending number.
QString GenererPublication(Database& db, const OptionsPublication& options, const QList<ContactPublication>& contacts);

// The file of the publication in the private temporary folder.
QString cheminPublication();
// Writes the text in Windows-1252 (a character it lacks as "?"), by a temporary file then a
// rename. False when it could not be written.
bool ecrirePublication(const QString& texte, const QString& chemin);

}
