#pragma once
#include <QString>
#include <functional>

// The command line of the program and the unattended modes it chooses. The dispatch lives
// here only: modules above the shell plug their work into a mode through the registration
// functions below (the program's main() wires them), and the shell runs the mode after the
// common start-up, then stops the program.
namespace orv {

enum class ModeCommande {
    Interactif,  // no argument, or one that chose no mode (then nothing to do: finSansFenetre)
    Auto,        // background run started hidden: mail, CV intake, calendar, processes, alerts
    Import,      // the CV import assistant in a process of its own
    Envoi,       // one message of MessageAEnvoyer.txt, result in MessageEnvoye.txt
    FichierCV,   // the argument is the path of a CV file to integrate
};

// The mode of an argument text: "Auto", "Import" and "Envoi" compared whole and with case;
// then a text containing ":" or naming an existing file is a CV file; anything else (the
// empty text included) is the interactive start.
ModeCommande modeDeCommande(const QString& argument);

// The modes nobody sits before: "Auto" (started hidden by the program), "Envoi" (started by
// another program) and a CV file. They show no box; the run's status and error output say
// how it ended.
bool modeSansFenetre(ModeCommande mode);

// A command line on which the program has nothing to do and opens no window: "--help" or
// "-h" (the usage, status 0), "--version" or "-v" (status 0), and any other argument that
// chooses no mode (a missing file, a folder, an unknown word or option: a French message,
// status 2). Such a copy ends at once instead of running hidden. `fini` is false when the
// program starts as usual.
struct FinSansFenetre {
    bool fini = false;
    int code = 0;
    QString texte;        // what to print, ending with a line feed
    bool erreur = false;  // on the error output rather than the standard one
};
FinSansFenetre finSansFenetre(const QString& argument, const QString& version);
// Prints the text of `fin` where it belongs; returns its status.
int ecrireFinSansFenetre(const FinSansFenetre& fin);

// ---- Steps of "Auto" (and of any mode) --------------------------------------------------
// A step runs only when its own conditions hold (the step tests its settings itself), with
// its failures contained: a step that throws does not stop the following ones.
using EtapeMode = std::function<void()>;

// Order of the steps of "Auto", so that modules written apart interleave as they must.
namespace etape_auto {
inline constexpr int RecuperationPOP3 = 10;     // writes " : Récupération des Emails POP" first
inline constexpr int RecuperationOutlook = 20;  // writes " : Récupération des Emails Outlook" first
inline constexpr int IntegrationCV = 30;        // CV intake from mail
inline constexpr int AgendaOutlook = 40;        // writes " : Synchronisation Outlook" first
inline constexpr int TachesProcessus = 50;      // due process tasks
inline constexpr int Alertes = 60;              // VerifierAlertes
}

// Order of the steps of the interactive start. Those below AvantEcrans run before the
// screens are loaded (events of the day...), the others once the screens are up (mail at
// start, lists other screens read...).
namespace etape_interactive {
inline constexpr int Collectifs = 1;           // ChargerCollectifs unless ModeRapide
inline constexpr int Recurrents = 2;           // ChargerRecurrents (GererReccurrents, not ModeRapide)
inline constexpr int FichiersMySQL = 5;         // marker row (file mode), DocumentsAo and PjMails (MySQL)
inline constexpr int AvantEcrans = 10;
inline constexpr int MailAuDemarrage = 20;     // pick-up and CV intake when MailCheckStart is 1
inline constexpr int ListesLibres = 30;        // free drop-down lists
inline constexpr int MessagesNonSuivis = 40;   // mails excluded from follow-up
}

// Adds a step to a mode (Auto, or Interactif for the interactive start). Steps of equal
// order run in the order they were registered. `nom` names the step in the error log.
void registerCommandStep(ModeCommande mode, int ordre, const QString& nom, EtapeMode etape);

// ---- "Import" and CV files ----------------------------------------------------------------
// "Import": opens the CV import assistant and returns once the user has closed it (the
// handler itself lets window events run while it waits).
using ImportHandler = std::function<void()>;
ImportHandler setImportHandler(ImportHandler handler);

// A CV file: integrates the file whose path is the whole argument text, without showing the
// assistant.
using CvFileHandler = std::function<void(const QString& chemin)>;
CvFileHandler setCvFileHandler(CvFileHandler handler);

// ---- "Envoi" --------------------------------------------------------------------------------
// One message of the request file, as the mail engine sends it.
struct MessageEnvoi {
    QString emetteur;
    QString destinataires;   // as written in the request (the sender routine turns "," into " ")
    QString sujet;
    QString pieceJointe;     // full path of the attachment in the private temporary folder, or ""
    QString corpsHtml;       // "$pv$" already turned into ";"
    QString corpsTexte;      // plain-text form of the HTML body
};
// Sends the message by the user's TypeEnvoi; true when it left. Until the mail engine
// installs it, nothing is sent and the result is false.
using MailSender = std::function<bool(const MessageEnvoi& message)>;
MailSender setMailSender(MailSender sender);

// ---- Running a mode -------------------------------------------------------------------------
// Runs an unattended mode (Auto, Import, Envoi, FichierCV) for `argument` and checks
// Terminer. Does nothing for Interactif.
void executerModeCommande(ModeCommande mode, const QString& argument);

// Runs the steps registered for the interactive start whose order is in [de, a).
void executerEtapesInteractives(int de, int a);

}
