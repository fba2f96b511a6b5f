#pragma once
#include <QList>
#include <QString>

// Reaching candidates from the candidate screen, without the windows: the compose window's
// addressee, the name of a letter, and the recipients' conditions that the campaign window
// reads from the main window's Filtre (CV numbers as parsed integers, a status name only as
// a quoted literal).
namespace orv::contact_cv {

inline const QString MessageSansEmail = QStringLiteral("Ce candidat ne possède las d'adresse Email");

// "Prénom Nom<adresse>", each part trimmed.
QString destinataire(const QString& prenom, const QString& nom, const QString& email);
// "Courrier Nom Prénom".
QString nomCourrier(const QString& nom, const QString& prenom);
// "Prénom Nom", the company name the event card shows for a candidate.
QString societeCandidat(const QString& prenom, const QString& nom);

// The numbers of a multiple selection ("12 15 "): whole numbers above 0, each once, in order.
QList<qint64> numerosSelection(const QString& selection);
// " NumSoc in (select NumSoc from CV where Num in (12,15))"; empty for no number.
QString conditionNumeros(const QList<qint64>& numeros);
// The companies of the candidates of one status.
QString conditionStatut(const QString& statut);

// Campaign kinds of the campaign window.
inline const QString CampagneTelephone = QStringLiteral("Phone");
inline const QString CampagneEmail = QStringLiteral("MailCV");
inline const QString CampagneCourrier = QStringLiteral("Adr");

}
