#pragma once
#include <QString>
#include <functional>

#include "database/Database.h"

// The run of an e-mail or SMS campaign (`ExecuterCampagne` without its window): the start
// checks, then the ticked lines of the recipient tree in node order, one message each, merged
// for its contact, its result written into the recipient's campaign event.
//
// A restart never sends twice: before a message goes, its event gets " : Envoi non confirmé",
// committed; the answer replaces the mark by " : Envoi réussi" or " : Echec d envoi". A run
// killed between the two leaves the mark, which the reopened tree counts as handled and leaves
// unticked (ArbreDestinataires), so at most that one recipient's fate is unknown per kill.
//
// The mail engine, the token merge and the stop request come through ServicesEnvoi, which the
// window fills from EnvoyerEmail, RemplacerTout and its ArretCampagne; tests give their own.
namespace orv {
class TreeNodes;
}

namespace orv::campagnes {

inline const QString MessageModeMapi = QStringLiteral(
    "Pour l'envoi en masse d'emails, vous devez modifier le mode d'envoi. Souhaitez-vous le faire maintenant ?");
inline const QString MessageJetonsOffre = QStringLiteral(
    "Vous faites référence à un appel d'offre. Veuillez ouvrir l'appel d'offre correspondant");
inline const QString MessageVolume = QStringLiteral(
    "Le nombre de destinataires est supérieur à 100 et peut provoquer un dépassement de quotas auprès de votre FAI. "
    "Confirmez-vous l'envoi ?");
inline const QString MessageSansExpediteur = QStringLiteral("Veuillez renseigner un email d'expéditeur");
inline const QString MessageEnvoiTermine = QStringLiteral("Envoi terminé");

enum class RefusDemarrage {
    Aucun,
    ModeMapi,     // e-mail or SMS with TypeEnvoi 1: ask to change it, then stop whatever the answer
    JetonsOffre,  // vacancy tokens left unmerged in an e-mail body
};
RefusDemarrage verifierDemarrage(const QString& typeModele, int typeEnvoi, const QString& corpsCampagne);
// "Confirmez vous l'exécution ou la réexécution de cette campagne Mailing, aux 12 destinataires ?"
QString questionConfirmation(const QString& typeCampagne, const QString& nbDestinataires);
// More than 100 recipients asks before going on.
bool demandeAvertissementVolume(const QString& nbDestinataires);

// The sender of the run: the field when it holds an at sign, else the own company's name and
// address when that address holds one, else the user's name and address.
QString expediteurCampagne(const QString& champExpediteur, const QString& raisonSociale,
                           const QString& emailSociete, const QString& utilisateur, const QString& monEmail);

// The SMS gateway's templates with "#mobile#", "#mobileint#", "#mobileint2#" replaced.
QString remplacerJetonsSms(const QString& modele, const QString& numero);

struct ServicesEnvoi {
    // RemplacerTout on a body (html true) or a subject or SMS text (html false).
    std::function<QString(const QString& texte, qint32 numSoc, qint32 numContact, bool html)> fusionner;
    // EnvoyerEmail with one recipient, no copy, no attachment, normal priority, no receipt.
    std::function<bool(const QString& emetteur, const QString& a, const QString& sujet, const QString& texte,
                       const QString& html)>
        envoyerEmail;
    // Processes pending window events and answers the stop request (ArretCampagne).
    std::function<bool()> arretDemande;
    // Settings of the SMS gateway, read again for every recipient.
    std::function<QString()> emailSms;
    std::function<QString()> objetSms;
};
// The program's own: RemplacerTout, EnvoyerEmail, the settings EmailSMS/ObjetSMS; no stop.
ServicesEnvoi servicesProgramme();

struct ParametresRun {
    qint64 numCampagne = 0;
    QString typeModele;    // "0" e-mail, "6" SMS
    QString corps;         // CorpsCampagne
    QString sujet;         // the subject field, merged per recipient
    QString expediteur;    // the field Expediteur
    QString modele;        // the SMS template's name
    int nbRealise = 0;     // the count shown, continued
    QString raisonSociale, emailSociete, utilisateur, monEmail;
};

enum class FinRun { Terminee, Arretee, SansExpediteur, SansModele };

struct ResultatRun {
    FinRun fin = FinRun::Terminee;
    int nbRealise = 0;
    int reussis = 0;
    int echecs = 0;
    int nonIdentifies = 0;
    QString message;  // to show: "Envoi terminé" or the missing sender
};

// Walks the tree; `compteur` gets the count after each handled recipient (the state rule).
// At the end (not after a stop or a missing sender) NbRealise is stored in `Campagnes`.
ResultatRun executerEnvoi(Database& db, TreeNodes& arbre, const ParametresRun& p, const ServicesEnvoi& s,
                          const std::function<void(int)>& compteur = {});

// Appends "<CR LF><time><mark>" to an event's Detail; false when the row could not be changed.
bool ajouterMarqueEvenement(Database& db, qint64 numEvenement, const QString& marque);
// Replaces the event's last " : Envoi non confirmé" by `marque`, or appends it when none is there.
bool confirmerMarqueEvenement(Database& db, qint64 numEvenement, const QString& marque);

}
