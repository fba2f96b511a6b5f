#pragma once
#include <QString>
#include <functional>

#include "campaigns/TextesCampagne.h"
#include "database/Database.h"
#include "shared/Outcome.h"

// The run of an e-mail or SMS campaign (`ExecuterCampagne` without its window): the start
// checks, then the ticked lines of the recipient tree in node order, one message each, merged
// for its contact, its result written into the recipient's campaign event.
//
// A restart sends to every recipient it never sent to, and never twice to one it did: the
// event of a recipient gets " : Envoi non confirmé", committed, only at the last moment before
// the end of the message leaves (until then the server can take nothing), and the server's
// acceptance replaces the mark by " : Envoi réussi" at once, before the goodbye. A run killed
// before the mark leaves nothing, and the recipient is sent to by the next run; a run killed
// between the mark and the record leaves the mark, which the reopened tree shows unticked
// (ArbreDestinataires): that one recipient's fate is unknown, and the window asks whether to
// send to it again. So at most one recipient per kill is in doubt, and none is lost silently.
//
// A server that stops answering stops the run after a few consecutive time-outs, the rest kept
// to send; the stop request is read while a message waits on the server too.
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
// Consecutive sends the server left unanswered (or could not be reached for) after which the
// run stops: one silence can be a hiccup, three are a server that is gone.
inline constexpr int EnvoisSansReponseMax = 3;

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

// One message of the run, as it goes to the mail engine.
struct MessageCampagne {
    QString de, a, sujet, texte, html;
};

// What became of one message.
enum class IssueEnvoi {
    Envoye,       // the server (or the mail client) took it
    Refuse,       // not sent: refused (sender, address, message), or the engine could not send it
    ServeurMuet,  // not sent: no server, or no answer in time
    Incertain,    // its end left and no answer came: the server may have taken it
    Arrete,       // given up on the stop request before its end left
};
// `ok`: sent; `message`: why it was not sent, in French.
struct ResultatEnvoi : Outcome {
    ResultatEnvoi(IssueEnvoi i = IssueEnvoi::Refuse, QString raison = {}) : issue(i)
    {
        ok = i == IssueEnvoi::Envoye;
        message = std::move(raison);
    }
    IssueEnvoi issue;
};

// The moments of one send that the run records (SuiviEnvoi of the mail engine).
struct EtapesEnvoi {
    std::function<bool()> avantFinMessage;  // records the doubt; false gives the message up
    std::function<void()> accepte;          // records the success
    std::function<bool()> arretDemande;
};

struct ServicesEnvoi {
    // RemplacerTout on a body (html true) or a subject or SMS text (html false).
    std::function<QString(const QString& texte, qint32 numSoc, qint32 numContact, bool html)> fusionner;
    // EnvoyerEmail with one recipient, no copy, no attachment, normal priority, no receipt,
    // followed through `etapes`.
    std::function<ResultatEnvoi(const MessageCampagne& message, const EtapesEnvoi& etapes)> envoyer;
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
    int nonConfirmesLaisses = 0;  // sends in doubt from an interrupted run, left unticked
    QString raisonSociale, emailSociete, utilisateur, monEmail;
};

enum class FinRun {
    Terminee,         // every ticked line handled
    Arretee,          // the stop request
    SansExpediteur,   // no sender address
    SansModele,       // an SMS run without a template
    ServeurMuet,      // EnvoisSansReponseMax sends in a row without an answer
    BaseIndisponible, // the doubt of a send could not be written down: nothing more is sent
};

// `ok`: the run went to its end (FinRun::Terminee); `message`: to show at the end, the counts
// or the missing sender; `errorText`: the mail engine's last reason, for a server that does
// not answer.
struct ResultatRun : Outcome {
    FinRun fin = FinRun::Terminee;
    int nbRealise = 0;
    int reussis = 0;
    int echecs = 0;
    int nonConfirmes = 0;
    int nonIdentifies = 0;
    int restants = 0;  // ticked lines left when the run stopped early
    int nonConfirmesLaisses = 0;  // as given
};

// The end message of a run: "Envoi terminé" and the count when everything went, otherwise
// what went, what failed, what is in doubt and, for a run cut short, what is left to send.
QString messageFinRun(const ResultatRun& r);

// Walks the tree; `compteur` gets the count after each handled recipient (the state rule).
// At the end (not after a stop or a missing sender) NbRealise is stored in `Campagnes`.
ResultatRun executerEnvoi(Database& db, TreeNodes& arbre, const ParametresRun& p, const ServicesEnvoi& s,
                          const std::function<void(int)>& compteur = {});

// Appends "<CR LF><time><mark>" to an event's Detail; false when the row could not be changed.
bool ajouterMarqueEvenement(Database& db, qint64 numEvenement, const QString& marque);
// Replaces the event's last " : Envoi non confirmé" (or `doute`) by `marque`, or appends it
// when none is there.
bool confirmerMarqueEvenement(Database& db, qint64 numEvenement, const QString& marque,
                              const QString& doute = MarqueNonConfirme);

// The question asked before a run when earlier runs left sends in doubt (the window ticks them
// again on "Oui").
QString questionNonConfirmes(int n);

}
