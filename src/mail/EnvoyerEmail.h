#pragma once
#include <QString>
#include <functional>

// The one way out of every e-mail of the program (EnvoyerEmail): checks the sender and the
// recipients, then hands the message to the sender of the user's setting TypeEnvoi: 0 the
// desktop mail client with the message as written (EnvoyerParOutlook), 1 the desktop mail
// client with the text body (EnvoyerParMAPI), 2 the SMTP server (EvoyerSMTP). While the
// settings window's "Email Debug" switch is on, nothing is sent: the message is written
// as "<To>.eml" into "EmailDebug" of the private temporary folder.
//
// Recipient texts: one address, a display name followed by the address between "<" and
// ">", or several of these separated by ";". Attachment list: full paths joined by ";".
namespace orv {

bool EnvoyerEmail(const QString& emetteur, const QString& destinataires, const QString& copies,
                  const QString& copiesCachees, const QString& sujet, const QString& corpsTexte,
                  const QString& corpsHtml, const QString& piecesJointes, bool hautePriorite = false,
                  qint16 reserve1 = 0, qint16 reserve2 = 0, bool accuseReception = false,
                  bool avisLecture = false);

// Why the last EnvoyerEmail call sent nothing, in French and with the server's own words
// when it gave some ("Le serveur SMTP a répondu : 550 ..."); empty after a message went out.
// `raisonEchecDejaDite` is true when the dispatcher or a sender already showed it in a box.
QString raisonEchecEnvoi();
bool raisonEchecDejaDite();
// Written by the dispatcher and the senders as they fail (the first reason given is kept).
void noterRaisonEchecEnvoi(const QString& raison, bool dejaDite = false);
void effacerRaisonEchecEnvoi();

// The folder of the debug switch's messages.
QString dossierEmailDebug();

// A caller that records each message it sends (a campaign run) follows one send through this.
// The SMTP sender asks `avantFinMessage` just before the end of the message leaves (from then
// on the server may take it whatever becomes of the connection: the caller writes that down
// first, or answers false to give the message up unsent), calls `accepte` as soon as the
// server has taken the message (before the goodbye, so that the caller's record comes first),
// and while it waits on the server asks `arretDemande`, a true answer giving the send up. It
// fills in what it found. The desktop mail clients ignore it: their send is taken or not.
struct SuiviEnvoi {
    std::function<bool()> avantFinMessage;
    std::function<void()> accepte;
    std::function<bool()> arretDemande;

    bool finMessagePartie = false;  // the end left and no refusal came: the server may have it
    bool serveurMuet = false;       // no server, or no answer in time
    bool arrete = false;            // given up on arretDemande
};
// The follow-up of the sends made while it lives (the window thread, one send at a time).
class SuiviEnvoiActif {
public:
    explicit SuiviEnvoiActif(SuiviEnvoi& suivi);
    ~SuiviEnvoiActif();
    SuiviEnvoiActif(const SuiviEnvoiActif&) = delete;
    SuiviEnvoiActif& operator=(const SuiviEnvoiActif&) = delete;

private:
    SuiviEnvoi* avant_;
};
// The follow-up installed, or none.
SuiviEnvoi* suiviEnvoi();

// The three senders, as the dispatcher calls them (tests replace them to see the calls).
struct ExpediteursEmail {
    std::function<bool(const QString& emetteur, const QString& a, const QString& sujet, const QString& html,
                       const QString& pj, const QString& cc, const QString& cci, bool priorite, bool accuse,
                       bool lecture)>
        outlook;
    std::function<bool(const QString& a, const QString& cc, const QString& sujet, const QString& texte,
                       const QString& pj, const QString& cci, bool lecture)>
        mapi;
    std::function<bool(const QString& emetteur, const QString& a, const QString& sujet, const QString& html,
                       const QString& pj, const QString& cc, const QString& cci, bool priorite, qint16 r1,
                       qint16 r2, bool accuse, bool lecture)>
        smtp;
};
// Installs senders (an empty member keeps the real one); returns the previous set.
ExpediteursEmail setExpediteursEmail(ExpediteursEmail expediteurs);

// Writes a text into the footer's status line: the field always, the shown line in an
// interactive run.
void ecrireInfoSysteme(const QString& texte);

}
