/*
 * Runs an e-mail or SMS campaign over the ticked lines of a recipient tree and words the questions
 * and end messages around it. executerEnvoi hands the work to parcourirEnvoi, which builds one
 * message per line, sends it through ServicesEnvoi and turns the outcome into a mark in the
 * event's Detail, a colour and tick in the tree, and counts in ResultatRun. The order around a
 * send matters: the doubt is written before the end of the message leaves, then replaced once the
 * outcome is known. The tree is the working state, since a line left ticked is one still to send.
 * messageFinRun builds its text from the finished counts, so it has to be called after they are
 * set.
 */
#include "campaigns/ExecutionCampagne.h"

#include "campaigns/ArbreDestinataires.h"
#include "campaigns/TextesCampagne.h"
#include "mail/EnvoyerEmail.h"
#include "shared/Clock.h"
#include "shared/HtmlText.h"
#include "shared/Logs.h"
#include "shared/Phone.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysMessagerie.h"
#include "shared/TreeNodes.h"
#include "templates/RemplacerTout.h"

#include <optional>

namespace orv::campagnes {

RefusDemarrage verifierDemarrage(const QString& typeModele, int typeEnvoi, const QString& corpsCampagne)
{
    // The sending mode is tested before the body, so an e-mail campaign with both problems reports
    // the mode.
    if ((typeModele == TypeEmail || typeModele == TypeSms) && typeEnvoi == 1)
        return RefusDemarrage::ModeMapi;
    if (typeModele == TypeEmail) {
        // Lower-casing makes the token search ignore case: "#ReferenceAO" is caught like
        // "#referenceao". The closing # is not required.
        const QString c = corpsCampagne.toLower();
        if (c.contains(QLatin1String("#referenceao")) || c.contains(QLatin1String("#fonctionao")))
            return RefusDemarrage::JetonsOffre;
    }
    return RefusDemarrage::Aucun;
}

QString questionConfirmation(const QString& typeCampagne, const QString& nbDestinataires)
{
    return QStringLiteral("Confirmez vous l'exécution ou la réexécution de cette campagne ") + typeCampagne
         + QStringLiteral(", aux ") + nbDestinataires + QStringLiteral(" destinataires ?");
}

// The limit is strict: 100 recipients pass without a question, 101 ask it.
bool demandeAvertissementVolume(const QString& nbDestinataires) { return nombreEnTete(nbDestinataires) > 100; }

QString expediteurCampagne(const QString& champExpediteur, const QString& raisonSociale,
                           const QString& emailSociete, const QString& utilisateur, const QString& monEmail)
{
    if (champExpediteur.contains(QLatin1Char('@')))
        return champExpediteur;
    if (emailSociete.contains(QLatin1Char('@')))
        return raisonSociale + QLatin1Char('<') + emailSociete + QLatin1Char('>');
    // This last choice is returned without looking for an at sign; parcourirEnvoi makes that test
    // before it sends an e-mail.
    return utilisateur + QLatin1Char('<') + monEmail + QLatin1Char('>');
}

QString remplacerJetonsSms(const QString& modele, const QString& numero)
{
    const QString international = FormaterTelephone(numero, PhoneNormal2);
    QString t = modele;
    t.replace(QLatin1String("#mobile#"), numero);
    t.replace(QLatin1String("#mobileint#"), international);
    // The first two characters give way to a plus sign, so an international form of 0033612345678
    // becomes +33612345678. The closing # of each token keeps "#mobile#" from matching inside the
    // two longer ones, so the order of the replacements is free.
    t.replace(QLatin1String("#mobileint2#"), QLatin1Char('+') + international.mid(2));
    return t;
}

ServicesEnvoi servicesProgramme()
{
    ServicesEnvoi s;
    s.fusionner = [](const QString& texte, qint32 numSoc, qint32 numContact, bool html) {
        return RemplacerTout(texte, numSoc, numContact, 0, 0, 0, false, html ? MergeForm::Html : MergeForm::Plain);
    };
    s.envoyer = [](const MessageCampagne& m, const EtapesEnvoi& e) {
        SuiviEnvoi suivi;
        suivi.avantFinMessage = e.avantFinMessage;
        suivi.accepte = e.accepte;
        suivi.arretDemande = e.arretDemande;
        bool ok = false;
        {
            // The tracker is attached for the length of this block, and the block closes before
            // its flags are read below.
            SuiviEnvoiActif actif(suivi);
            ok = EnvoyerEmail(m.de, m.a, QString(), QString(), m.sujet, m.texte, m.html, QString());
        }
        if (ok)
            return ResultatEnvoi(IssueEnvoi::Envoye);
        // The order of the tests is the rule. Once the end of the message has left, neither a stop
        // nor a silence tells whether the server took it, so finMessagePartie wins: with arrete
        // also set, the outcome is Incertain and not Arrete.
        const IssueEnvoi issue = suivi.finMessagePartie ? IssueEnvoi::Incertain
                                 : suivi.arrete         ? IssueEnvoi::Arrete
                                 : suivi.serveurMuet    ? IssueEnvoi::ServeurMuet
                                                        : IssueEnvoi::Refuse;
        return ResultatEnvoi(issue, raisonEchecEnvoi());
    };
    s.arretDemande = [] { return false; };
    // The setting is looked up when the function is called, not when it is built, so a change made
    // during a run applies to the next recipient.
    s.emailSms = [] { return state().setting(keys::EmailSMS); };
    s.objetSms = [] { return state().setting(keys::ObjetSMS); };
    return s;
}

namespace {

// The plural starts at 2, as in French: 0 and 1 both take the singular, as in "0 message envoyé".
QString nombre(int n, const char* un, const char* plusieurs)
{
    return QString::number(n) + QLatin1Char(' ') + QString::fromUtf8(n > 1 ? plusieurs : un);
}

// "12 messages envoyés, 1 envoi en échec, …": what this run did, zero counts left out but
// the messages sent.
QString bilan(const ResultatRun& r)
{
    QStringList l{nombre(r.reussis, "message envoyé", "messages envoyés")};
    if (r.echecs)
        l << nombre(r.echecs, "envoi en échec", "envois en échec");
    if (r.nonConfirmes)
        l << nombre(r.nonConfirmes, "envoi non confirmé", "envois non confirmés");
    if (r.nonIdentifies)
        l << nombre(r.nonIdentifies, "destinataire non identifié", "destinataires non identifiés");
    return l.join(QStringLiteral(", ")) + QLatin1Char('.');
}

// Starts on a new line and ends without a full stop, because the caller completes the sentence:
// with the return of the server in one case, with a plain stop in the other.
QString restants(const ResultatRun& r)
{
    return QStringLiteral("\n") + nombre(r.restants, "destinataire reste", "destinataires restent")
         + QStringLiteral(" à envoyer : « Démarrer ou reprendre » ")
         + (r.restants > 1 ? QStringLiteral("les enverra") : QStringLiteral("l'enverra"));
}

}

QString messageFinRun(const ResultatRun& r)
{
    switch (r.fin) {
    case FinRun::Terminee: {
        // Doubts inherited from an earlier run are worded apart from those of this run, and close
        // the message whether or not this run had incidents.
        const QString laisses =
            !r.nonConfirmesLaisses ? QString()
            : r.nonConfirmesLaisses > 1
                ? QStringLiteral("\n%1 envois d'une exécution interrompue restent non confirmés : ces destinataires ont "
                                 "peut-être reçu le message.").arg(r.nonConfirmesLaisses)
                : QStringLiteral("\n1 envoi d'une exécution interrompue reste non confirmé : ce destinataire a peut-être "
                                 "reçu le message.");
        // Inherited doubts do not count as incidents here: 12 sent and 2 left over still opens
        // with "Envoi terminé".
        if (!r.echecs && !r.nonConfirmes && !r.nonIdentifies)
            return MessageEnvoiTermine + QStringLiteral(" : ") + bilan(r) + laisses;
        QString m = QStringLiteral("Envoi fait jusqu'au dernier destinataire, avec des incidents : ") + bilan(r);
        if (r.nonConfirmes == 1)
            m += QStringLiteral("\nL'envoi non confirmé a été coupé après le départ du message : le destinataire l'a "
                                "peut-être reçu. Vous pourrez choisir de le renvoyer au prochain démarrage.");
        else if (r.nonConfirmes > 1)
            m += QStringLiteral("\nLes envois non confirmés ont été coupés après le départ du message : leurs "
                                "destinataires l'ont peut-être reçu. Vous pourrez choisir de les renvoyer au prochain "
                                "démarrage.");
        if (r.echecs)
            m += QStringLiteral("\nLes envois en échec seront proposés de nouveau à la prochaine ouverture de la campagne.");
        if (r.nonIdentifies == 1)
            m += QStringLiteral("\nLe destinataire non identifié n'a reçu aucun message : aucun contact ne porte plus son "
                                "adresse.");
        else if (r.nonIdentifies > 1)
            m += QStringLiteral("\nLes destinataires non identifiés n'ont reçu aucun message : aucun contact ne porte plus "
                                "leur adresse.");
        return m + laisses;
    }
    case FinRun::ServeurMuet:
        // The count is put in before the server's reason is joined on, so a percent sign in that
        // reason is not taken for a placeholder.
        return QStringLiteral("Le serveur d'envoi ne répond pas : la campagne est interrompue après %1 envois sans "
                              "réponse.")
                   .arg(EnvoisSansReponseMax)
             + (r.errorText.isEmpty() ? QString() : QStringLiteral("\n") + r.errorText) + QStringLiteral("\n") + bilan(r)
             + restants(r) + QStringLiteral(" quand le serveur répondra.");
    case FinRun::BaseIndisponible:
        return QStringLiteral("La base de données n'a pas pu noter l'envoi en cours : la campagne est interrompue avant "
                              "que ce message parte.\n")
             + bilan(r) + restants(r) + QLatin1Char('.');
    case FinRun::SansExpediteur:
        return MessageSansExpediteur;
    // These two ends give an empty text, so there is no closing message for them.
    case FinRun::Arretee:
    case FinRun::SansModele:
        break;
    }
    return {};
}

QString questionNonConfirmes(int n)
{
    return (n > 1 ? QStringLiteral("%1 envois d'une exécution interrompue n'ont pas été confirmés par le serveur : ces "
                                   "destinataires ont peut-être déjà reçu le message.\nLeur renvoyer le message ?")
                  : QStringLiteral("%1 envoi d'une exécution interrompue n'a pas été confirmé par le serveur : ce "
                                   "destinataire a peut-être déjà reçu le message.\nLui renvoyer le message ?"))
        .arg(n);
}

// Reads the Detail, adds the dated line and writes the whole text back. With no such event the
// update touches no row and the result is false, which parcourirEnvoi relies on to give up a
// message whose doubt could not be recorded.
bool ajouterMarqueEvenement(Database& db, qint64 numEvenement, const QString& marque)
{
    return db.execute(QStringLiteral("update Evenements set Detail = ? where Num = ?"),
                      {db.scalar(QStringLiteral("select Detail from Evenements where Num = ?"), {numEvenement}).toString()
                           + ligneResultat(Clock::time(), marque),
                       numEvenement})
        && db.rowsAffected() > 0;
}

bool confirmerMarqueEvenement(Database& db, qint64 numEvenement, const QString& marque, const QString& doute)
{
    const QVariant v = db.scalar(QStringLiteral("select Detail from Evenements where Num = ?"), {numEvenement});
    // An invalid value means there is no such event. Stopping here keeps a missing row from
    // passing as a success, as an update that matches no row can still execute.
    if (!v.isValid())
        return false;
    const QString detail = v.toString();
    const QString nouveau = detail.contains(doute) ? confirmerEnvoi(detail, marque, doute)
                                                   : detail + ligneResultat(Clock::time(), marque);
    return db.execute(QStringLiteral("update Evenements set Detail = ? where Num = ?"), {nouveau, numEvenement});
}

namespace {

const QString kLabelDebug = QStringLiteral("mailing");

struct ContactLu {
    qint64 Num = 0;
    qint64 NumSoc = 0;
    QString Nom, Prenom, Email;
    bool emailNull = false;  // no address at all, which an empty one is not
};

// The condition goes into the SQL text as it is, so it must be a fixed expression with one
// placeholder; the value is bound. When several rows match, the lowest Num wins. A query that
// fails gives the same empty result as no match.
std::optional<ContactLu> lireContact(Database& db, const QString& critere, const QVariant& valeur)
{
    Recordset rs = db.openRecordset(
        QStringLiteral("select Num, NumSoc, Nom, Prenom, Email from Contacts where ") + critere + QStringLiteral(" order by Num"),
        {valeur}, ReadOnly);
    if (!rs.isOpen() || rs.Eof())
        return std::nullopt;
    return ContactLu{rs.toLong(QStringLiteral("Num")), rs.toLong(QStringLiteral("NumSoc")), rs.text(QStringLiteral("Nom")),
                     rs.text(QStringLiteral("Prenom")), rs.text(QStringLiteral("Email")),
                     rs.isNull(QStringLiteral("Email"))};
}

// The contact an e-mail line is for: the contact number of the line when that contact's
// address is still in the line (an empty address is in every line, a missing one in none); else the first contact with the line's address whose first
// name (or surname, without one) the line holds. A line without a contact number is looked up
// by its address the same way.
std::optional<ContactLu> identifier(Database& db, const QString& ligne, const QString& adresse)
{
    const QString copie = sansFinsFeminines(ligne);
    // A number that leads to no contact, or to one whose address is no longer in the line, does
    // not end the search: it goes on by address.
    if (const std::optional<qint64> n = numeroContactLigne(ligne)) {
        if (auto c = lireContact(db, QStringLiteral("Num = ?"), *n))
            if (!c->emailNull && copie.contains(c->Email, Qt::CaseInsensitive))
                return c;
    }
    // One candidate is tested, the lowest numbered contact with this address. If the line does not
    // hold its name, the recipient counts as not identified and no second contact is tried.
    auto c = lireContact(db, QStringLiteral("Email = ?"), adresse);
    if (!c)
        return std::nullopt;
    // The surname stands in when there is no first name. With neither, the match is refused,
    // because an empty text would be found in any line.
    const QString nom = c->Prenom.isEmpty() ? c->Nom : c->Prenom;
    if (nom.isEmpty() || !copie.contains(nom, Qt::CaseInsensitive))
        return std::nullopt;
    return c;
}

// The run itself, which ends by any of its returns; whether it went to its end is told once, by
// its caller.
ResultatRun parcourirEnvoi(Database& db, TreeNodes& arbre, const ParametresRun& p, const ServicesEnvoi& s,
                           const std::function<void(int)>& compteur)
{
    ResultatRun r;
    // The count continues from the one given: starting at 40, three messages sent, one refused and
    // one unanswered end at 44, as silences are not counted.
    r.nbRealise = p.nbRealise;
    r.nonConfirmesLaisses = p.nonConfirmesLaisses;
    const bool sms = p.typeModele == TypeSms;
    // Another campaign type sends nothing and comes back with the default end, Terminee, and no
    // message.
    if (!sms && p.typeModele != TypeEmail)
        return r;

    QString contenuSms;
    if (sms) {
        if (p.modele.isEmpty()) {
            r.fin = FinRun::SansModele;
            return r;
        }
        // Read once before the loop, so the whole run uses the same template text even if it is
        // edited meanwhile.
        contenuSms = db.scalar(QStringLiteral("select Contenu from Modeles where NomModele = ?"), {p.modele}).toString();
    }
    const QString expediteur =
        expediteurCampagne(p.expediteur, p.raisonSociale, p.emailSociete, p.utilisateur, p.monEmail);
    // The SMS sender is the company's or the user's, whatever the field holds.
    const QString expediteurSms = expediteurCampagne(QString(), p.raisonSociale, p.emailSociete, p.utilisateur, p.monEmail);

    const int n = arbre.count();
    int sansReponse = 0;  // consecutive sends the server left unanswered
    for (int i = 1; i <= n; ++i) {
        // Tested before the line is touched, so the current recipient keeps its tick and is among
        // those left to send.
        if (s.arretDemande && s.arretDemande()) {
            r.fin = FinRun::Arretee;
            r.restants = compterDestinataires(arbre);
            return r;
        }
        const QString cle = arbre.keyAt(i);
        const QString ligne = arbre.text(cle);
        // Lines skipped here change no count and keep their state: unticked ones, and those
        // without an at sign for e-mail or "00" for SMS.
        if (!arbre.checked(cle) || !ligne.contains(sms ? QStringLiteral("00") : QStringLiteral("@")))
            continue;
        const std::optional<Cle> k = lireCle(cle);
        if (!k)
            continue;

        QString de, a, sujet, texte, html;
        if (sms) {
            const QString numero = mobileLigne(ligne);
            // Without a contact number in the line, -1 goes to the merge and the SMS is still
            // sent; unlike an e-mail, it needs no contact found in the database.
            const qint32 contact = static_cast<qint32>(numeroContactLigne(ligne).value_or(-1));
            const QString message = s.fusionner ? s.fusionner(contenuSms, -1, contact, false) : contenuSms;
            de = expediteurSms;
            // The SMS leaves through the same sending function as an e-mail: the recipient address
            // and the subject come from the gateway settings, with the mobile number put in.
            a = remplacerJetonsSms(s.emailSms ? s.emailSms() : QString(), numero);
            sujet = remplacerJetonsSms(s.objetSms ? s.objetSms() : QString(), numero);
            texte = message;
            html = message;
        } else {
            const QString adresse = adresseEmailLigne(ligne);
            JournaliserDebug(kLabelDebug, QStringLiteral("reprendre adr"), adresse);
            JournaliserDebug(kLabelDebug, QStringLiteral("reprendre a"), p.corps);
            const std::optional<ContactLu> c = identifier(db, ligne, adresse);
            // Unticked and coloured without a mark in the event. The jump also skips the progress
            // callback and the stored count, since nothing was sent.
            if (!c) {
                arbre.setForeColor(cle, CouleurNonIdentifie);
                arbre.setChecked(cle, false);
                ++r.nonIdentifies;
                continue;
            }
            const QString corps = corpsAEnvoyer(p.corps);
            html = s.fusionner ? s.fusionner(corps, static_cast<qint32>(c->NumSoc), static_cast<qint32>(c->Num), true) : corps;
            JournaliserDebug(kLabelDebug, QStringLiteral("reprendre a remplacer tout"), html);
            // The sender is the same for the whole run, so this can stop it only at the first
            // identified recipient, before a message has left. The tick and the event stay as they
            // were.
            if (!expediteur.contains(QLatin1Char('@'))) {
                r.fin = FinRun::SansExpediteur;
                r.message = MessageSansExpediteur;
                return r;
            }
            // The subject is for the contact the line names, even when the body went to the
            // contact found by the address; a line without a number uses the contact found.
            const qint32 contactSujet = static_cast<qint32>(numeroContactLigne(ligne).value_or(c->Num));
            // For example, when the line names contact 30 but the address led to contact 12, the
            // body is merged for 12 and the subject for 30.
            sujet = s.fusionner ? s.fusionner(p.sujet, -1, contactSujet, false) : p.sujet;
            // The plain text is derived from the merged HTML, so both forms carry the same filled
            // values.
            texte = HtmlVersTexte(html);
            de = expediteur;
            a = adresse;
            JournaliserDebug(kLabelDebug, QStringLiteral("reprendre envoi"),
                             de + QLatin1Char(';') + a + QStringLiteral(";;") + sujet);
        }

        // The three flags below belong to this recipient and are changed by the callbacks, which
        // hold them by reference. The sending function must therefore finish with the callbacks
        // before it returns.
        const qint64 evenement = k->premier;
        bool marque = false;       // the doubt is written down: the end of the message may leave
        bool enregistre = false;   // the success is written down
        bool baseMuette = false;   // the doubt could not be written: the message was given up
        EtapesEnvoi etapes;
        // Returning false tells the engine to hold back the end of the message, so a message is
        // not completed without its doubt on record.
        etapes.avantFinMessage = [&] {
            marque = ajouterMarqueEvenement(db, evenement, MarqueNonConfirme);
            baseMuette = !marque;
            return marque;
        };
        // Replaces the doubt when one was written, otherwise adds a line. The result is kept so
        // that a failed write can be tried again after the send.
        etapes.accepte = [&] {
            enregistre = marque ? confirmerMarqueEvenement(db, evenement, MarqueReussi)
                                : ajouterMarqueEvenement(db, evenement, MarqueReussi);
        };
        etapes.arretDemande = s.arretDemande;
        // Without a sending function the default outcome is Refuse, so the recipient is recorded
        // as a failure.
        const ResultatEnvoi envoi =
            s.envoyer ? s.envoyer(MessageCampagne{de, a, sujet, texte, html}, etapes) : ResultatEnvoi{};
        auto noterFin = [&](const QString& m) {
            marque ? confirmerMarqueEvenement(db, evenement, m) : ajouterMarqueEvenement(db, evenement, m);
        };
        // A stop after the doubt was written is not handled here: it goes on to the switch, where
        // the recipient is treated as uncertain.
        if (envoi.issue == IssueEnvoi::Arrete && !marque) {
            // Nothing left: the recipient stays to send.
            r.fin = FinRun::Arretee;
            r.restants = compterDestinataires(arbre);
            return r;
        }
        // Has to come before the switch, which would otherwise record the message that was given
        // up as an ordinary outcome. The recipient stays ticked and is counted among those left.
        if (baseMuette) {
            r.fin = FinRun::BaseIndisponible;
            r.restants = compterDestinataires(arbre);
            r.message = messageFinRun(r);
            return r;
        }
        switch (envoi.issue) {
        case IssueEnvoi::Envoye:
            // Reached when the engine did not report the acceptance or when writing it failed, so
            // the success gets another chance to replace the doubt.
            if (!enregistre)
                noterFin(MarqueReussi);
            arbre.setForeColor(cle, CouleurArgent);
            arbre.setChecked(cle, false);
            ++r.reussis;
            ++r.nbRealise;
            sansReponse = 0;
            break;
        case IssueEnvoi::ServeurMuet:
            // Nothing reached the server: the failure is written down, and the recipient stays
            // to send with the rest once the server answers again.
            noterFin(MarqueEchec);
            arbre.setForeColor(cle, CouleurNoir);
            ++r.echecs;
            // With a limit of 3, silences on three sends in a row stop the run at the third, with
            // all three still ticked. A sent, refused or uncertain message in between sets the row
            // back to 0; an unidentified line does not.
            if (++sansReponse >= EnvoisSansReponseMax) {
                r.fin = FinRun::ServeurMuet;
                r.errorText = envoi.message;
                r.restants = compterDestinataires(arbre);
                r.message = messageFinRun(r);
                return r;
            }
            // Goes to the next line of the tree, past the progress callback, because this
            // recipient is not handled yet.
            continue;
        case IssueEnvoi::Incertain:
        case IssueEnvoi::Arrete:
            // The end of the message left: the mark stays, the recipient is not sent to again
            // unless the user says so.
            if (!marque)
                ajouterMarqueEvenement(db, evenement, MarqueNonConfirme);
            arbre.setForeColor(cle, CouleurNonConfirme);
            arbre.setChecked(cle, false);
            ++r.nonConfirmes;
            ++r.nbRealise;
            sansReponse = 0;
            break;
        case IssueEnvoi::Refuse:
            // Replaces the doubt if the refusal came after the mark, so that the event does not
            // stay uncertain when the outcome is known.
            noterFin(MarqueEchec);
            arbre.setForeColor(cle, CouleurEchec);
            arbre.setChecked(cle, false);
            ++r.echecs;
            ++r.nbRealise;
            sansReponse = 0;
            break;
        }
        if (compteur)
            compteur(r.nbRealise);
    }
    // Reached when the loop has gone through the tree; early returns leave the stored count alone.
    // One or two silences at the very end do not prevent this, and show as failures in the
    // message.
    db.execute(QStringLiteral("update Campagnes set NbRealise = ? where Num = ?"), {r.nbRealise, p.numCampagne});
    r.message = messageFinRun(r);
    return r;
}

}

ResultatRun executerEnvoi(Database& db, TreeNodes& arbre, const ParametresRun& p, const ServicesEnvoi& s,
                          const std::function<void(int)>& compteur)
{
    ResultatRun r = parcourirEnvoi(db, arbre, p, s, compteur);
    // The end reason starts as Terminee, so a new early exit in parcourirEnvoi has to set another
    // one, or the run will be reported as complete.
    r.ok = r.fin == FinRun::Terminee;
    return r;
}

}
