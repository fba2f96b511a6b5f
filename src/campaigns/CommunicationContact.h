#pragma once
#include <QString>
#include <QTime>

#include "database/Database.h"

// One call and one SMS to one person, without their windows: the numbers of the call window
// sorted into fixed line, mobile and switchboard, the outcome phrases, the summary and the
// call event; the SMS window's mobile number, counter, sender and event.
namespace orv::campagnes {

inline const QString MessageSansTelephone = QStringLiteral("Ce contact ne possède pas de numéro de téléphone");
inline const QString MessageSansMobile = QStringLiteral("Ce contact ne possède pas de numéro de téléphone mobile");
inline const QString MessageContactIntrouvable = QStringLiteral("Problème d'accès à ce contact");
inline const QString MessageSmsNonConfigure =
    QStringLiteral("Vous n'avez pas configuré l'envoi des SMS. Souhaitez vous le faire maintenant ?");
inline const QString MessageSansEmailPerso = QStringLiteral(
    "Vous n'avez pas renseigné votre e-mail pour pouvoir émettre et recevoir des Messages. Souhaitez-vos le faire "
    "maintenant ?");
inline const QString MessageSmsEnvoye = QStringLiteral("SMS envoyé");
// Colour of a line name that has a number (red 51, green 85, blue 204).
inline constexpr int CouleurLigneAppel = 13391155;

// --- Phone call -----------------------------------------------------------------------------

struct NumerosAppel {
    QString fixe;      // NumTel(0)
    QString mobile;    // NumTel(1)
    QString standard;  // NumTel(2)
    bool vide() const { return fixe.isEmpty() && mobile.isEmpty() && standard.isEmpty(); }
};
// The lines of `numeros` (CR LF or LF) in display form, a later line of a kind replacing an
// earlier one; lines of 5 characters or fewer in search form, or whose leading number is 9 or
// less, skipped. The company's telephone, when there is one, is the switchboard.
NumerosAppel repartirNumeros(const QString& numeros, const QString& telephoneSociete);

// The phrase an outcome label adds (indexes 3 to 8), empty for the others.
QString phraseResultat(int index, const QString& nom);
// The summary after an outcome label: the phrase on a new line, and the name in front when
// the call was not dialled from the window.
QString resumeApresResultat(const QString& resume, int index, const QString& nom);
// The summary when a number is dialled: "Appel vers le <ligne> (<nom>)", "Début : 14H05".
QString resumeDebutAppel(const QString& ligne, const QString& nom, const QTime& heure);
// The call event's detail: "Appel téléphonique", the summary, "Durée :1,02 minute(s)" (two
// decimals, the system's decimal separator).
QString detailAppel(const QString& resume, int secondes);
// Writes the call event of company `numSoc` now; false (nothing written) without a company or
// on a database error.
bool enregistrerAppel(Database& db, qint32 numSoc, const QString& utilisateur, const QString& resume, int secondes);

// --- SMS ------------------------------------------------------------------------------------

// The contact's mobile as the SMS window uses it (mobileDuContact: the mobile, else a
// telephone that is a mobile's, as the call window lists it), in national display form
// without blanks; empty when none.
QString numeroMobileContact(const QString& mobile, const QString& telephone);
// "Caractères restants : 160", "Caractères restants :-1".
QString compteurSms(const QString& texte);
// "Jean Dupont<jean@x.fr>" (the user's address, else the company's); empty without either.
QString expediteurSms(const QString& utilisateur, const QString& monEmail, const QString& emailSociete);
// The "Envoi SMS " event of the contact's company; false on a database error.
bool enregistrerSms(Database& db, qint32 numSoc, const QString& utilisateur, const QString& texte);

}
