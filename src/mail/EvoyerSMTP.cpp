/*
 * Sends a message straight to an SMTP server. EvoyerSMTP runs its stages in order and stops at the
 * first that fails: take over the fields of an open settings window, read the account and the
 * server, test them if that window is open, convert the HTML body to MIME, compose the message,
 * send it. A failing stage notes its reason in the record shared with EnvoyerEmail before it
 * returns false. The jobs are waited for while window events are handled, so other code of the
 * program can run in the middle of a send. The readers of recipient texts also serve the other
 * senders.
 */
#include "mail/EvoyerSMTP.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include "mail/EnvoyerEmail.h"
#include "platform/HtmlMailConverter.h"
#include "platform/HtmlTextExtractor.h"
#include "platform/OutgoingMail.h"
#include "platform/Paths.h"
#include "platform/SmtpSession.h"
#include "shared/Files.h"
#include "shared/FormParametresFields.h"
#include "shared/Helpers.h"
#include "shared/Logs.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysMessagerie.h"
#include "shared/TunnelLocal.h"
#include "shared/Yield.h"
#include "users/Settings.h"
#include "shared/TextForms.h"

namespace orv {

namespace {

const QString kLabelSmtp = QStringLiteral("EvoyerSMTP");

// Given to the waits of the jobs as their callback, so that the window stays alive while the
// network or the conversion is at work.
void pomper() { processPendingEvents(); }

bool fenetreParametres() { return FormVisible(fields::FormParametres::Window); }
// Stricter than the test in tracer, which writes as soon as the settings window is visible,
// whether or not its trace box is shown.
bool traceVisible() { return fenetreParametres() && state().fieldOn(fields::FormParametres::Text1Visible); }

// A trace line of the settings window: it replaces the box's content or is added to it.
void tracer(const QString& ligne, bool remplace)
{
    if (!fenetreParametres())
        return;
    // The box has no append: its whole content is read back and written again with the new line at
    // its end.
    const QString avant = remplace ? QString() : state().fieldText(fields::FormParametres::Text1);
    state().setField(fields::FormParametres::Text1, avant + ligne + kCrLf);
}

// Reports a failure in up to three places: pied in the status line of an interactive run, erreur
// in the debug log under the name of the step, and one of them as the reason of the failed send.
// When erreur is empty, pied serves as the reason, so that a silent failure still says something.
void echec(const QString& cle, const QString& erreur, const QString& pied = QString())
{
    if (!pied.isEmpty() && state().isInteractive())
        ecrireInfoSysteme(pied);
    JournaliserDebug(kLabelSmtp, cle, erreur);
    noterRaisonEchecEnvoi(erreur.isEmpty() ? pied : erreur);
}

// A bare item of several addresses separated by spaces gives each of them.
QStringList adressesSeparees(const QString& item)
{
    const QStringList mots = item.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    int avecArobase = 0;
    for (const QString& m : mots)
        if (m.contains(QLatin1Char('@')))
            ++avecArobase;
    if (avecArobase >= 2 && avecArobase == mots.size())
        return mots;
    return {item.trimmed()};
}

}

DestinataireEmail lireDestinataire(const QString& texte, bool nomAvantArobase)
{
    DestinataireEmail d;
    const qsizetype lt = texte.indexOf(QLatin1Char('<'));
    if (lt >= 0) {
        d.nom = texte.left(lt).trimmed();
        const qsizetype gt = texte.indexOf(QLatin1Char('>'), lt + 1);
        d.adresse = (gt < 0 ? texte.mid(lt + 1) : texte.mid(lt + 1, gt - lt - 1)).trimmed();
        if (d.nom.size() >= 2 && d.nom.startsWith(QLatin1Char('"')) && d.nom.endsWith(QLatin1Char('"')))
            d.nom = d.nom.mid(1, d.nom.size() - 2);
        return d;
    }
    d.adresse = texte.trimmed();
    // Without an "@", indexOf gives -1; qMax turns it into 0 and the name stays empty.
    if (nomAvantArobase)
        d.nom = d.adresse.left(qMax<qsizetype>(0, d.adresse.indexOf(QLatin1Char('@'))));
    return d;
}

// Accepts ";" and "," alike as separators and skips blank items. The order is kept and duplicates
// are not removed.
QList<DestinataireEmail> lireDestinataires(const QString& texte, bool nomAvantArobase)
{
    QString t = texte;
    t.replace(QLatin1Char(';'), QLatin1Char(','));
    QStringList items;
    for (const QString& brut : t.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (brut.trimmed().isEmpty())
            continue;
        // An item with a "<" is kept whole, because its display name may contain spaces; only bare
        // items are split at them.
        if (brut.contains(QLatin1Char('<')))
            items << brut;
        else
            items << adressesSeparees(brut);
    }
    QList<DestinataireEmail> out;
    for (const QString& item : items)
        out << lireDestinataire(item, nomAvantArobase && items.size() == 1);
    return out;
}

namespace {

// The settings window: its trace box starts empty, and its fields, not yet saved, are the
// settings the send uses.
void reprendreFenetreParametres()
{
    if (!fenetreParametres())
        return;
    ProgramState& st = state();
    st.setField(fields::FormParametres::Text1, QString());
    if (traceVisible())
        tracer(QStringLiteral("Affectation CDO"), true);
    // The setting's key is what follows the first dot of the field's name, so a field
    // "Fenetre.SMTP" would fill the setting "SMTP". This must come before reglagesSmtp, which
    // reads these settings.
    for (const QString* champ : {&fields::FormParametres::CDOAuth, &fields::FormParametres::MotDePasseOut,
                                 &fields::FormParametres::CodeUtilisateurOut, &fields::FormParametres::SMTP,
                                 &fields::FormParametres::PorSMTP, &fields::FormParametres::UseSSL})
        st.setSetting(champ->section(QLatin1Char('.'), 1), st.fieldText(*champ));
}

// The account and the server of the settings. A local tunnel is tried once and its real
// server kept in the settings; false when there is no server to send to (the reason noted).
bool reglagesSmtp(platform::SmtpSettings& s)
{
    ProgramState& st = state();
    // The user name and the password fall back on CodeUtilisateur and MotDePasse separately, so
    // one of them may come from the outgoing account and the other from the general one.
    s.user = st.setting(keys::CodeUtilisateurOut);
    if (s.user.isEmpty())
        s.user = st.setting(keys::CodeUtilisateur);
    s.password = st.setting(keys::MotDePasseOut);
    if (s.password.isEmpty())
        s.password = st.setting(keys::MotDePasse);
    s.heloName = platform::hostName();
    s.net.caFile = st.setting(keys::CertificatsAC);
    // A server that takes the connection and then says nothing gives the send up after the
    // limits of the settings window's test, rather than holding a background run.
    s.net.connectTimeoutSeconds = 15;
    s.net.lowSpeedSeconds = 30;
    // No login at all when CDOAuth is 0.
    s.login = st.setting(keys::CDOAuth).trimmed() != QLatin1String("0");

    // The server, or the real server behind a local tunnel.
    const QString hote = st.setting(keys::SMTP).trimmed();
    QString portTexte = st.setting(keys::PorSMTP).trimmed();
    // An empty port means 25, the standard SMTP port. The text itself is kept beside the number,
    // because the tunnel branch looks its target up by that text.
    if (portTexte.isEmpty())
        portTexte = QStringLiteral("25");
    bool portOk = false;
    const int port = portTexte.toInt(&portOk);
    if (hote.isEmpty()) {
        echec(QStringLiteral("Echec de connexion SMTP"),
              QStringLiteral("Aucun serveur SMTP n'est renseigné : indiquez-le dans les paramètres, page « Serveur de "
                             "messagerie », « Paramètres du compte »."),
              QStringLiteral("Echec de connexion SMTP."));
        return false;
    }
    if (!estHoteTunnel(hote)) {
        // toInt gives 0 for a text that is no number, and portOk tells this apart; the accepted
        // range is 1 to 65535.
        if (!portOk || port <= 0 || port > 65535) {
            echec(QStringLiteral("Echec de connexion SMTP"), QStringLiteral("Port SMTP non valide : ") + portTexte,
                  QStringLiteral("Echec de connexion SMTP."));
            return false;
        }
        s.host = hote;
        s.port = port;
        platform::applySmtpSslFlag(s, st.settingOn(keys::UseSSL));
    } else {
        // Behind a tunnel, the local port is what identifies the real server: cibleTunnel gives
        // its host and port, which replace the configured ones for this send.
        const CibleTunnel c = cibleTunnel(portTexte);
        if (!c.trouvee) {
            // No server to try: said as such, not as "Aucun serveur SMTP".
            const QString pourquoi = texteTunnelAbsent(QStringLiteral("SMTP"), portTexte);
            echec(QStringLiteral("Echec de connexion SMTP"), pourquoi, QStringLiteral("Echec de connexion SMTP."));
            return false;
        }
        s.host = c.hote;
        s.port = c.port.toInt();
        platform::applySmtpSslFlag(s, true);
        platform::SmtpSession essai(s);
        auto job = essai.connectJob();
        // Only a connection is tried, without a login. The settings are rewritten after it has
        // succeeded, so a failure leaves the tunnel's values in place.
        if (!job->run() || !job->wait(pomper)) {
            AfficherMessage(QStringLiteral("Vérifier l'adresse du serveur SMTP."), 0);
            // The box has shown only its general sentence. If the session has an error text of its
            // own, that becomes the reason and counts as not yet told; otherwise the sentence of
            // the box is noted as already told.
            noterRaisonEchecEnvoi(essai.lastError().isEmpty() ? QStringLiteral("Vérifier l'adresse du serveur SMTP.")
                                                              : essai.lastError(),
                                  essai.lastError().isEmpty());
            return false;
        }
        essai.close();
        // Later sends go straight to the server behind the tunnel, over TLS.
        st.setSetting(keys::SMTP, s.host);
        st.setSetting(keys::PorSMTP, QString::number(s.port));
        st.setSetting(keys::UseSSL, QStringLiteral("1"));
        EnregistrerParametres();
    }
    return true;
}

// The settings window shows each stage of a connection and a login before the send, so that
// the user sees which setting is wrong.
bool testerConnexionFenetreParametres(const platform::SmtpSettings& s)
{
    // Without the settings window there is nobody to show the stages to, and the send goes on
    // without this extra connection.
    if (!fenetreParametres())
        return true;
    tracer(QStringLiteral("Etablissement d'une connexion avec le serveur"), false);
    platform::SmtpSession test(s);
    auto connexion = test.connectJob();
    if (!connexion->run() || !connexion->wait(pomper)) {
        tracer(QStringLiteral("Echec de la connexion avec le serveur SMTP."), false);
        tracer(QStringLiteral("Veuillez vérifier l'adresse et le port du serveur."), false);
        // Advice about the address and the port does not explain a refused certificate, so in that
        // case the error's own text is added to the trace.
        if (platform::isCertificateRefusal(connexion->resultErrorText()))
            tracer(connexion->resultErrorText(), false);
        noterRaisonEchecEnvoi(test.lastError());
        return false;
    }
    tracer(QStringLiteral("Connexion avec le serveur SMTP réussie"), true);
    // With CDOAuth at 0 the server is used without a login, and the test ends with the connection.
    if (s.login) {
        tracer(QStringLiteral("Authentification de l'utilisateur"), false);
        auto login = test.loginJob(true);
        if (!login->run() || !login->wait(pomper)) {
            tracer(QStringLiteral("Echec de l'authentification."), true);
            tracer(QStringLiteral("Veuillez vérifier le nom d'utilisateur et le mot de passe de connexion au serveur SMTP."),
                   false);
            noterRaisonEchecEnvoi(test.lastError());
            return false;
        }
        tracer(QStringLiteral("Authentification réussie"), true);
    }
    // A failed close makes the test fail and stops the send. After the real message it is only
    // reported, since the message has then been accepted.
    if (!test.close()) {
        noterRaisonEchecEnvoi(test.lastError());
        return false;
    }
    return true;
}

// The MIME text of the HTML body and its text form, local pictures embedded.
bool convertirCorps(const QString& corpsHtml, QByteArray* mime)
{
    QString html = corpsHtml;
    // Drops whatever stands before the tag: in "abc<HTML>..." it is found at 3 and the first three
    // characters go. The search respects case; when the tag is missing (-1) or already first (0),
    // the body stays whole.
    const qsizetype debut = html.indexOf(QStringLiteral("<HTML>"));
    if (debut > 0)
        html = html.mid(debut);
    platform::HtmlMailConverter convertisseur;
    convertisseur.setEmbedLocalPictures(true);
    auto conversion = convertisseur.conversionJob(html, platform::HtmlTextExtractor::plainText(html));
    // No job at all means that the conversion could not even be prepared, which is reported apart
    // from a job that fails to run.
    if (!conversion) {
        echec(QStringLiteral("Ajout tache"), QStringLiteral("Conversion impossible"));
        return false;
    }
    if (!conversion->run()) {
        echec(QStringLiteral("execution tache"), conversion->resultErrorText(),
              QStringLiteral("Erreur exécution de la tache HTML en EML"));
        return false;
    }
    conversion->wait(pomper);
    *mime = conversion->result();
    return true;
}

// The message to send: the converted body, its subject, sender, recipients, attachments and
// the receipts asked for.
bool composerMessage(platform::OutgoingMail& m, const QByteArray& mime, const QString& emetteur,
                     const QString& destinataires, const QString& sujet, const QString& piecesJointes,
                     const QString& copies, const QString& copiesCachees, bool hautePriorite,
                     bool accuseReception, bool avisLecture)
{
    using OM = platform::OutgoingMail;
    if (!m.loadMime(mime)) {
        echec(QStringLiteral("chargement MIME"), m.lastError(), QStringLiteral("Echec du chargement du MIME."));
        return false;
    }
    // A NUL character in the subject becomes a space; the replacement works on a copy, as the
    // parameter is constant.
    m.setSubject(QString(sujet).replace(QChar(0), QLatin1Char(' ')));
    // With false, a bare sender address gets no invented name, unlike the recipients below and the
    // sender in the debug file.
    const DestinataireEmail de = lireDestinataire(emetteur, false);
    if (!m.setSender(de.nom, de.adresse)) {
        echec(QStringLiteral("chargement expéditeur"), m.lastError());
        return false;
    }
    // To: one recipient must be taken; in a list, an address refused is left out.
    const QList<DestinataireEmail> a = lireDestinataires(destinataires, true);
    for (const DestinataireEmail& d : a) {
        if (!m.addRecipient(OM::To, d.nom, d.adresse)) {
            if (a.size() == 1) {
                echec(QStringLiteral("chargement destinataires"), m.lastError());
                return false;
            }
            // With several recipients a refusal goes to the debug log only and the loop moves on;
            // no failure reason is noted for it.
            JournaliserDebug(kLabelSmtp, QStringLiteral("chargement destinataires"), m.lastError());
        }
    }
    // A text without an "@" counts as no copies at all. Otherwise the copies are stricter than the
    // To list: a single refused address makes the whole message fail.
    const auto copiesDe = [&](const QString& texte, OM::Kind kind, const QString& cle) {
        if (!texte.contains(QLatin1Char('@')))
            return true;
        for (const DestinataireEmail& d : lireDestinataires(texte, false))
            if (!m.addRecipient(kind, d.nom, d.adresse)) {
                echec(cle, m.lastError());
                return false;
            }
        return true;
    };
    if (!copiesDe(copies, OM::Cc, QStringLiteral("chargement Copie"))
        || !copiesDe(copiesCachees, OM::Bcc, QStringLiteral("chargement CCi")))
        return false;
    if (!piecesJointes.isEmpty()) {
        for (const QString& pj : piecesJointes.split(QLatin1Char(';'))) {
            // An attachment that cannot be added is written to the error log and the message goes
            // on without it, whereas the desktop client senders give up on a missing file.
            if (!m.addAttachmentFile(pj.trimmed()))
                JournaliserErreur(kLabelSmtp, 0, QStringLiteral("Pièce jointe non ajoutée : ") + pj.trimmed());
        }
    }
    if (hautePriorite)
        m.addHeader(QStringLiteral("X-Priority"), QStringLiteral("1"));
    // Both receipt headers take their value from the message's sender, so setSender must have
    // succeeded before this point.
    if (accuseReception)
        m.addHeader(QStringLiteral("Return-Receipt-To"), m.senderHeaderValue());
    if (avisLecture)
        m.addHeader(QStringLiteral("Disposition-Notification-To"), m.senderHeaderValue());
    pomper();
    return true;
}

// Opens a session, sends the composed message through it and closes it. The optional follow-up
// installed by SuiviEnvoiActif is consulted during the waits and filled in when one of them fails.
bool envoyerMessage(const platform::SmtpSettings& s, platform::OutgoingMail& m)
{
    if (traceVisible())
        tracer(QStringLiteral("Tentative d'envoi"), true);
    platform::SmtpSession session(s);
    SuiviEnvoi* suivi = suiviEnvoi();
    // The gate is shared between the sending job, which waits at it before the end of the message,
    // and the polling below, which opens it. Without a follow-up there is none.
    const auto fin = suivi ? std::make_shared<platform::EndOfMessageGate>() : nullptr;
    // A step of the session is polled: window events, the caller's stop request (the step is
    // then given up at once) and, before the end of the message leaves, the caller's record.
    const auto attendre = [&](platform::AsyncJob& tache) {
        return tache.wait([&] {
            pomper();
            if (!suivi)
                return;
            // Once arrete is set, the caller is not asked again and abort is called only once.
            if (!suivi->arrete && suivi->arretDemande && suivi->arretDemande()) {
                suivi->arrete = true;
                session.abort();
            }
            // The gate must be answered even after a stop request, hence the release with false in
            // that case. avantFinMessage is then not called; when it is not set, the end of the
            // message may leave at once.
            if (fin && fin->waiting())
                fin->release(!suivi->arrete && (!suivi->avantFinMessage || suivi->avantFinMessage()));
        });
    };
    // Copies what the session knows into the follow-up. It runs before echec because the first
    // reason noted is kept: an interruption asked for by the user must not appear as a connection
    // error.
    const auto constater = [&] {
        if (!suivi)
            return;
        suivi->serveurMuet = session.serverSilent();
        suivi->finMessagePartie = session.sendMayHaveLeft();
        if (suivi->arrete)
            noterRaisonEchecEnvoi(QStringLiteral("Envoi interrompu à la demande de l'utilisateur"));
    };
    auto ouverture = session.openJob();
    if (!ouverture->run() || !attendre(*ouverture)) {
        constater();
        echec(QStringLiteral("Echec de connexion SMTP"), session.lastError(), QStringLiteral("Echec de connexion SMTP."));
        return false;
    }
    // The message, the sender's address and the list of recipients are handed over separately, as
    // SMTP carries the envelope apart from the message text.
    auto envoi = session.sendJob(m.bytes(), m.senderAddress(), m.envelopeRecipients(), fin);
    if (!envoi) {
        echec(QStringLiteral("Echec ajout tache d'envoi"), session.lastError());
        return false;
    }
    if (!envoi->run()) {
        echec(QStringLiteral("Echec tache d'envoi"), session.lastError(), QStringLiteral("Tache d'envoi en échec."));
        return false;
    }
    // This failure does not prove that the message stayed here: when the end left and no answer
    // came, finMessagePartie tells the caller that the server may have it.
    if (!attendre(*envoi)) {
        constater();
        echec(QStringLiteral("Echec tache d'envoi 2"), envoi->resultErrorText(), QStringLiteral("Echec de l'envoi."));
        return false;
    }
    // Taken by the server: the caller records it before anything else can go wrong.
    if (suivi && suivi->accepte)
        suivi->accepte();
    // Accepted by the server: sent, whatever the goodbye gives.
    if (!session.close())
        echec(QStringLiteral("Echec de fermuture SMTP"), session.lastError(),
              QStringLiteral("Connection to SMTP server not closed cleanly."));
    if (traceVisible())
        tracer(QStringLiteral("Envoi OK"), false);
    // Still true when the closing failed: the reason that echec noted for it is cleared by
    // EnvoyerEmail after a success.
    return true;
}

}

// Calls the SMTP sender directly, so neither TypeEnvoi nor the debug switch plays a part.
// EnvoyerEmail is bypassed, which is why the old reason is cleared here: a leftover one would be
// kept and reported in place of the new one.
Outcome TesterEnvoiSMTP(const QString& emetteur, const QString& destinataire, const QString& sujet,
                        const QString& corpsHtml)
{
    effacerRaisonEchecEnvoi();
    if (EvoyerSMTP(emetteur, destinataire, sujet, corpsHtml, QString(), QString(), QString(), false, 0, 0, false,
                   false))
        return Outcome::success();
    // A general sentence stands in when the sender failed without leaving a reason.
    return Outcome::refusal(raisonEchecEnvoi().isEmpty() ? QStringLiteral("L'envoi du message a échoué")
                                                         : raisonEchecEnvoi());
}

bool EvoyerSMTP(const QString& emetteur, const QString& destinataires, const QString& sujet,
                const QString& corpsHtml, const QString& piecesJointes, const QString& copies,
                const QString& copiesCachees, bool hautePriorite, qint16, qint16, bool accuseReception,
                bool avisLecture)
{
    // Comes first, since the fields of an open settings window must be in the settings before they
    // are read.
    reprendreFenetreParametres();
    platform::SmtpSettings s;
    // The account is settled before the body is converted, so a wrong server or port ends the send
    // without that work.
    if (!reglagesSmtp(s) || !testerConnexionFenetreParametres(s))
        return false;
    QByteArray mime;
    if (!convertirCorps(corpsHtml, &mime))
        return false;
    platform::OutgoingMail m;
    if (!composerMessage(m, mime, emetteur, destinataires, sujet, piecesJointes, copies, copiesCachees,
                         hautePriorite, accuseReception, avisLecture))
        return false;
    return envoyerMessage(s, m);
}

}
