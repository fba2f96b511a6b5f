/*
 * Checks the sender and the recipient text of a message, then hands it to one of three senders
 * according to the setting TypeEnvoi, or writes it to a file while the debug switch is on. The
 * reason of a failure lives in one shared record: EnvoyerEmail clears it on entry, the senders and
 * the dispatcher write to it as they fail, and callers read it once the call has returned. The
 * replaceable senders and the follow-up of the current send are shared in the same way, so the
 * code counts on one send at a time.
 */
#include "mail/EnvoyerEmail.h"

#include <QDir>

#include "mail/EnvoyerParClient.h"
#include "mail/EvoyerSMTP.h"
#include "platform/HtmlMailConverter.h"
#include "platform/HtmlTextExtractor.h"
#include "platform/OutgoingMail.h"
#include "platform/Paths.h"
#include "platform/SafeName.h"
#include "shared/Footer.h"
#include "shared/FormParametresFields.h"
#include "shared/Helpers.h"
#include "shared/InputBox.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysMessagerie.h"
#include "shell/FormBasDePageFields.h"
#include "users/Settings.h"

namespace orv {

namespace {

ExpediteursEmail& expediteurs()
{
    static ExpediteursEmail e;
    return e;
}

// An empty texte means that no reason has been noted yet; noterRaisonEchecEnvoi relies on this to
// keep the first one.
struct RaisonEchec {
    QString texte;
    bool dite = false;
};

RaisonEchec& raisonEchec()
{
    static RaisonEchec r;
    return r;
}

// The debug switch's file: the To text as one file name, never as a path.
bool ecrireEmailDebug(const QString& emetteur, const QString& a, const QString& sujet, const QString& html)
{
    const QString nom = a + QStringLiteral(".eml");
    if (a.isEmpty() || platform::safeFileName(nom) != nom || nom.startsWith(QLatin1Char('.')))
        return false;
    const QString dossier = dossierEmailDebug();
    // mkpath also succeeds when the folder is already there, so only a real failure to create it
    // stops the write.
    if (!QDir().mkpath(dossier))
        return false;
    platform::OutgoingMail m;
    if (!m.loadMime(platform::HtmlMailConverter().convert(html, platform::HtmlTextExtractor::plainText(html))))
        return false;
    m.setSubject(sujet);
    const DestinataireEmail de = lireDestinataire(emetteur, true);
    m.setSender(de.nom, de.adresse);  // written as far as it is an address
    m.addRecipient(platform::OutgoingMail::To, QString(), a);
    return m.saveFile(QDir(dossier).filePath(nom));
}

}

namespace {
// Returns a reference to the pointer itself, so that SuiviEnvoiActif can both read the current
// follow-up and replace it.
SuiviEnvoi*& suiviCourant()
{
    static SuiviEnvoi* s = nullptr;
    return s;
}
}

// Keeps the follow-up that was installed before and puts it back on destruction, so nested scopes
// unwind in order. Only the address of suivi is kept: the object must outlive this guard.
SuiviEnvoiActif::SuiviEnvoiActif(SuiviEnvoi& suivi) : avant_(suiviCourant()) { suiviCourant() = &suivi; }
SuiviEnvoiActif::~SuiviEnvoiActif() { suiviCourant() = avant_; }
SuiviEnvoi* suiviEnvoi() { return suiviCourant(); }

QString raisonEchecEnvoi() { return raisonEchec().texte; }

bool raisonEchecDejaDite() { return raisonEchec().dite; }

void noterRaisonEchecEnvoi(const QString& raison, bool dejaDite)
{
    // The first failure is the cause; what follows it only repeats it in other words.
    if (!raisonEchec().texte.isEmpty() || raison.trimmed().isEmpty())
        return;
    // A blank reason has already been turned away above, so a sender that fails without a text
    // leaves the place free for a more general sentence from the dispatcher.
    raisonEchec() = {raison.trimmed(), dejaDite};
}

void effacerRaisonEchecEnvoi() { raisonEchec() = {}; }

QString dossierEmailDebug()
{
    return QDir(platform::privateTempFolder()).filePath(QStringLiteral("EmailDebug"));
}

ExpediteursEmail setExpediteursEmail(ExpediteursEmail e)
{
    // The previous set is handed back so that the caller can install it again when it is done.
    ExpediteursEmail avant = expediteurs();
    expediteurs() = std::move(e);
    return avant;
}

void ecrireInfoSysteme(const QString& texte)
{
    state().setField(fields::FormBasDePage::InfoSysteme, texte);
    if (state().isInteractive())
        AfficherInfo(texte);
}

// Runs in a fixed order: clear the old reason, settle the sender address, check the recipients,
// send or write the file, then settle the reason. Every return of false leaves a reason behind for
// raisonEchecEnvoi.
bool EnvoyerEmail(const QString& emetteurRecu, const QString& destinataires, const QString& copies,
                  const QString& copiesCachees, const QString& sujet, const QString& corpsTexte,
                  const QString& corpsHtml, const QString& piecesJointes, bool hautePriorite, qint16 reserve1,
                  qint16 reserve2, bool accuseReception, bool avisLecture)
{
    ProgramState& st = state();
    effacerRaisonEchecEnvoi();
    QString emetteur = emetteurRecu;
    if (!emetteur.contains(QLatin1Char('@'))) {
        AfficherMessage(QStringLiteral("Adresse Email éxpéditeur non valide"), 0);
        noterRaisonEchecEnvoi(QStringLiteral("Adresse Email éxpéditeur non valide"), true);
        return false;
    }
    // Only a text holding an "@" gets here. One under five characters, such as "a@b", is taken as
    // no address and is replaced by the setting MonEmail or, when that is empty, by what the user
    // types.
    if (emetteur.size() < 5) {
        const QString monEmail = readSetting(keys::MonEmail);
        if (!monEmail.isEmpty()) {
            emetteur = monEmail;
        } else {
            const QString reponse = DemanderSaisie(Traduire(
                QStringLiteral("Afin que votre destinataire puisse vous répondre, merci de préciser votre adresse E-mail")));
            if (reponse.isEmpty()) {
                noterRaisonEchecEnvoi(QStringLiteral("Aucune adresse d'expéditeur n'a été donnée"));
                return false;
            }
            // The answer is kept in the settings, so that the next send finds it in MonEmail
            // instead of asking again.
            st.setSetting(keys::MonEmail, reponse);
            EnregistrerParametres();
            emetteur = reponse;
        }
    }
    if (st.isInteractive())
        AfficherInfo(Traduire(QStringLiteral("Envoi Email : ")) + destinataires);

    QString a = destinataires;
    a.replace(QLatin1Char(','), QLatin1Char(' '));
    bool ok = false;
    // A coarse test on the whole text: one dot and one "@" anywhere are enough. The single
    // addresses are read later by the senders.
    if (!a.contains(QLatin1Char('.')) || !a.contains(QLatin1Char('@'))) {
        // Written into the status line in a background run too.
        ecrireInfoSysteme(QStringLiteral("Email incorrect"));
        noterRaisonEchecEnvoi(a.trimmed().isEmpty() ? QStringLiteral("Aucun destinataire n'est indiqué")
                                                    : QStringLiteral("Adresse du destinataire non valide : ") + a.trimmed());
    } else if (st.fieldOn(fields::FormParametres::ChkEmailDebug)) {
        // The file gets the HTML body, the subject, the sender and the To text; copies and
        // attachments are not passed on.
        ok = ecrireEmailDebug(emetteur, a, sujet, corpsHtml);
        if (!ok)
            noterRaisonEchecEnvoi(QStringLiteral("Le message n'a pas pu être écrit dans le dossier EmailDebug"));
    } else {
        const ExpediteursEmail& e = expediteurs();
        // Raw: an empty mode is no mode (-1, told to the user), not the key's default.
        switch (st.settingInt(keys::TypeEnvoi, -1)) {
        case 0:
            ok = e.outlook ? e.outlook(emetteur, a, sujet, corpsHtml, piecesJointes, copies, copiesCachees,
                                       hautePriorite, accuseReception, avisLecture)
                           : EnvoyerParOutlook(emetteur, a, sujet, corpsHtml, piecesJointes, copies, copiesCachees,
                                               hautePriorite, accuseReception, avisLecture);
            break;
        case 1:
            // The argument order differs from the two other senders: the copies come before the
            // subject, and no sender address is given.
            ok = e.mapi ? e.mapi(a, copies, sujet, corpsTexte, piecesJointes, copiesCachees, avisLecture)
                        : EnvoyerParMAPI(a, copies, sujet, corpsTexte, piecesJointes, copiesCachees, avisLecture);
            break;
        case 2:
            ok = e.smtp ? e.smtp(emetteur, a, sujet, corpsHtml, piecesJointes, copies, copiesCachees, hautePriorite,
                                 reserve1, reserve2, accuseReception, avisLecture)
                        : EvoyerSMTP(emetteur, a, sujet, corpsHtml, piecesJointes, copies, copiesCachees,
                                     hautePriorite, reserve1, reserve2, accuseReception, avisLecture);
            break;
        default:
            ok = false;
            noterRaisonEchecEnvoi(QStringLiteral("Aucun mode d'envoi n'est choisi : voir la page "
                                                 "« Serveur de messagerie » des paramètres"));
        }
        // Raw: an empty mode is no mode here, as in the switch above.
        if (!ok && st.settingInt(keys::TypeEnvoi, -1) != 2)
            noterRaisonEchecEnvoi(QStringLiteral("Le client de messagerie n'a pas pu prendre le message"));
    }
    // A sender can succeed and still have noted a reason, as EvoyerSMTP does when the closing of
    // the session fails after the message was accepted; clearing it keeps the reason empty after a
    // success. On failure the general sentence only stays if nothing more precise was noted
    // before.
    if (ok)
        effacerRaisonEchecEnvoi();
    else
        noterRaisonEchecEnvoi(QStringLiteral("L'envoi du message a échoué"));
    if (st.isInteractive())
        AfficherInfo(Traduire(ok ? QStringLiteral("Envoi message terminé") : QStringLiteral("L'envoi du message a échoué")));
    return ok;
}

}
