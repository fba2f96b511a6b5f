/*
 * Carries out the mail window's commands on the selected message or event: showing, deleting,
 * restoring, answering, linking to a company, integrating as a CV and printing. The selection
 * travels in EtatMessagerie: NumEnCours and DossierEnCours designate a message, and
 * AfficherEvenement records the event that RepondreEMail can later forward. Pages are built as
 * HTML in the private temporary folder, with received text escaped, and their path is returned,
 * empty on failure. The result of IntegrerMailCandidature is meant to be passed to
 * motifMailNonIntegre, which words the reason when nothing was integrated.
 */
#include "mail/CommandesMessagerie.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "candidates/intake/AssistImport.h"
#include "candidates/intake/IntegrationEmail.h"
#include "database/LexiqueMessages.h"
#include "database/SqlDialect.h"
#include "documents/LectureFic.h"
#include "events/EventParsers.h"
#include "mail/AnalyserDonnees.h"
#include "mail/ListeMails.h"
#include "mail/MailBase.h"
#include "mail/MajBaseCourrier.h"
#include "platform/MimeMessage.h"
#include "platform/Paths.h"
#include "shared/Clock.h"
#include "shared/FormMessagerieFields.h"
#include "shared/Files.h"
#include "shared/Helpers.h"
#include "shared/InputBox.h"
#include "shared/Logs.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysMessagerie.h"
#include "shared/settings/KeysReception.h"
#include "shell/FormAssistImportFields.h"

namespace orv {

namespace {

const QString kFinLigneCommandes = QStringLiteral("\r\n");

// A received text quoted into a page: escaped, one "<br>" per line end.
QString citationHtml(const QString& texte)
{
    // Escaping has to come first: done after the replacement, it would turn the added "<br>" tags
    // into visible text.
    QString r = echapperHtml(texte);
    r.replace(kFinLigneCommandes, QStringLiteral("<br>"));
    return r;
}

// The names given are fixed per kind of page or per message, so callers remove the former file
// before writing the new one.
QString fichierTemporaireMessagerie(const QString& nom) { return QDir(platform::privateTempFolder()).filePath(nom); }

}  // namespace

// Reads the number after the first "#": "page#123x" gives 123. No "#" gives -1, while a "#"
// without digits gives 0, so the two cases can be told apart.
qint64 numeroSelection(const QString& adresse)
{
    const qsizetype p = adresse.indexOf(QLatin1Char('#'));
    if (p < 0)
        return -1;
    qsizetype fin = p + 1;
    // fin - p is the count of digits taken plus one, so the loop stops after ten digits, which a
    // qint64 holds without overflow.
    while (fin < adresse.size() && adresse[fin].isDigit() && fin - p <= 10)
        ++fin;
    return adresse.mid(p + 1, fin - p - 1).toLongLong();
}

// Returns the path of the page written for the event, or an empty string when the event is not
// found or the file cannot be written. The selection in etat is updated as soon as the row is
// read, even if the writing then fails.
QString AfficherEvenement(Database base, EtatMessagerie& etat, qint64 num)
{
    QString page;
    Recordset rs = base.isNull() ? Recordset()
                                 : base.openRecordset(QStringLiteral("Select * from Evenements where Num = ?"), {num}, ReadOnly);
    if (rs.isOpen() && !rs.Eof()) {
        const QString detail = rs.text(QStringLiteral("Detail"));
        etat.TexteSelection = detail;
        etat.EvenementEnCours = num;
        JournaliserDebug(QStringLiteral("Messagerie"), QStringLiteral("detailemail"), detail);
        page = fichierTemporaireMessagerie(QStringLiteral("TempEmail.html"));
        // Removed first so that a failed write cannot leave the page of an earlier event under
        // this name.
        QFile::remove(page);
        const QString texte =
            QStringLiteral("<html><head><meta charset=\"windows-1252\"></head><font size=2 face='Arial'><B>")
            + echapperHtml(TypeActionDepuisTexte(detail)) + QStringLiteral("</b><br>Affecté à : ")
            + echapperHtml(rs.text(QStringLiteral("Utilisateur"))) + QStringLiteral("<br>Date de création : ")
            + generalDateText(rs.toDateTime(QStringLiteral("DateCreationEvt")))
            + QStringLiteral("<br>Date de réalisation : ") + generalDateText(rs.toDateTime(QStringLiteral("DateEvenement")))
            + QStringLiteral("<hr>") + citationHtml(detail) + QStringLiteral("</font></html>");
        // The page declares windows-1252, so the text goes through referencesHorsCp1252 before it
        // is written.
        if (!EcrireFichier(page, referencesHorsCp1252(texte), 0))
            page.clear();
        etat.NumSocEnCours = rs.toLong(QStringLiteral("NumSoc"));
        rs.Close();
        const QVariant societe =
            base.scalar(QStringLiteral("Select RaisonSociale from Societes where Num = ?"), {etat.NumSocEnCours});
        // The caption changes only when the company exists; otherwise etat keeps the one it had.
        if (societe.isValid())
            etat.LegendeSociete = QStringLiteral("Consulter la société ") + societe.toString();
    }
    etat.LegendeContact = QStringLiteral("Consulter le contact");
    // Done whether or not the event was found: an event designates no contact, and -1 drops the
    // one of the previous selection.
    etat.NumContactEnCours = -1;
    return page;
}

// The folder decides what deleting means. In folder 3 the row leaves the base; in folders 1, 5 and
// 12 it is only marked 'DELETED' and RestaurerMessage can bring it back; elsewhere nothing is done
// and the answer is false.
bool SupprimerMessage(Database base, const EtatMessagerie& etat)
{
    if (!etat.MessageAffiche || base.isNull())
        return false;
    if (etat.DossierEnCours == 3) {
        if (!base.execute(QStringLiteral("delete from Messages where Num = ?"), {etat.NumEnCours}))
            return false;
        // The index follows only after the base has accepted the deletion, so a refused one leaves
        // both in agreement.
        retirerMessagesIndex(base, {etat.NumEnCours});
        return true;
    }
    if (etat.DossierEnCours == 1 || etat.DossierEnCours == 5 || etat.DossierEnCours == 12)
        return base.execute(QStringLiteral("Update Messages set Type = 'DELETED' where Num = ?"), {etat.NumEnCours});
    return false;
}

bool RestaurerMessage(Database base, const EtatMessagerie& etat)
{
    if (!etat.MessageAffiche || base.isNull())
        return false;
    // The type is emptied, not put back: a message that was 'SPAM' or 'CAND' before its deletion
    // returns as an ordinary one.
    return base.execute(QStringLiteral("Update Messages set Type = '' where Num = ?"), {etat.NumEnCours});
}

// Removes the row for good from any message folder, without the 'DELETED' stage that
// SupprimerMessage uses in some of them.
bool EffacerMessage(Database base, EtatMessagerie& etat)
{
    // Only the message on screen: after a rebuild blanked the view, the last number shown is
    // no longer what the user sees.
    if (!etat.MessageAffiche || !EtatMessagerie::dossierMessages(etat.DossierEnCours) || base.isNull())
        return false;
    const bool ok = base.execute(QStringLiteral("delete from Messages where Num = ?"), {etat.NumEnCours});
    if (ok) {
        retirerMessagesIndex(base, {etat.NumEnCours});
        // Nothing is on screen any more, so a second call, or a SupprimerMessage, stops at its
        // first test instead of reusing the old number.
        etat.MessageAffiche = false;
    }
    return ok;
}

// 0 stands for no base, no selected message, no row and no linked company alike.
qint64 SocieteDuMessage(Database base, const EtatMessagerie& etat)
{
    if (base.isNull() || etat.NumEnCours == 0)
        return 0;
    return base.scalar(QStringLiteral("Select NumSoc from Messages where Num = ?"), {etat.NumEnCours}).toLongLong();
}

// -1 means that no contact has this address or that there is no base to ask.
qint64 ContactParEmail(Database base, const QString& email)
{
    if (base.isNull())
        return -1;
    const QVariant v = base.scalar(QStringLiteral("Select Num from Contacts where Email = ?"), {email});
    return v.isValid() ? v.toLongLong() : -1;
}

// Prepares an answer or, with transfert, a forward. Folder 2 works on the event shown last and can
// only be forwarded; the message folders read the row of NumEnCours. The caller must test trouve:
// when the row is missing the result comes back with the sender filled in but trouve still unset.
ReponseMail RepondreEMail(Database base, const EtatMessagerie& etat, bool transfert)
{
    ReponseMail r;
    const int dossier = etat.DossierEnCours;
    if (base.isNull() || !(EtatMessagerie::dossierMessages(dossier) || dossier == 2))
        return r;
    JournaliserDebug(QStringLiteral("FormMessagerie.RepondreEMail"), QStringLiteral("Calling FormNewMail2"), QString());
    r.emetteur = state().Utilisateur + QLatin1Char('<') + state().setting(keys::MonEmail) + QLatin1Char('>');
    if (dossier != 2) {
        Recordset rs = base.openRecordset(QStringLiteral("Select * from Messages where Num = ?"), {etat.NumEnCours}, ReadOnly);
        if (!rs.isOpen() || rs.Eof())
            return r;
        r.trouve = true;
        const QString expediteur = rs.text(QStringLiteral("EmailExpediteur"));
        const QString sujet = rs.text(QStringLiteral("Sujet"));
        r.destinataire = expediteur;
        // The body is HTML, so each stored field is escaped on its way in; only Contenu goes
        // through citationHtml, to keep its line breaks.
        r.corps = QStringLiteral("<font size=2 face='arial'><br><br><hr><b>De : </b>") + echapperHtml(expediteur)
                + QStringLiteral("<br><b>A : </b>") + echapperHtml(rs.text(QStringLiteral("emaildestinataire")))
                + QStringLiteral("<br><b>Objet : </b>") + echapperHtml(sujet) + QStringLiteral("<br><br>")
                + citationHtml(rs.text(QStringLiteral("Contenu"))) + QStringLiteral("</font>");
        r.numSoc = rs.toLong(QStringLiteral("NumSoc"));
        if (transfert) {
            r.sujet = QStringLiteral("FW:") + sujet;
            // A forward has no recipient yet: the address set above is cleared and the focus is
            // asked for that field.
            r.destinataire.clear();
            r.focusDestinataire = true;
        } else {
            r.sujet = QStringLiteral("RE:") + sujet;
        }
        return r;
    }
    // An event has no sender to answer, so only a forward goes on, and only once AfficherEvenement
    // has recorded an event number.
    if (!transfert || etat.EvenementEnCours <= 0)
        return r;
    Recordset rs = base.openRecordset(QStringLiteral("Select * from Evenements where Num = ?"), {etat.EvenementEnCours}, ReadOnly);
    if (!rs.isOpen() || rs.Eof())
        return r;
    r.trouve = true;
    const QString detail = rs.text(QStringLiteral("Detail"));
    r.corps = QStringLiteral("<font size=2 face='arial'><br><br><hr><b>Affectation : </b>")
            + echapperHtml(rs.text(QStringLiteral("Utilisateur"))) + QStringLiteral("<br><b>Type action : </b>")
            + echapperHtml(TypeActionDepuisTexte(detail)) + QStringLiteral("<br><br>") + citationHtml(detail)
            + QStringLiteral("</font>");
    r.numSoc = rs.toLong(QStringLiteral("NumSoc"));
    r.sujet = QStringLiteral("FW:");
    r.focusDestinataire = true;
    return r;
}

// Links the message to a company chosen by name and records its reception as an event of that
// company. An exact name wins over a partial one, and a partial one is accepted only when it
// designates a single company.
ResultatAssociation MenuAssocier(Database base, const EtatMessagerie& etat)
{
    const QString nom = DemanderSaisie(QStringLiteral("Nom dela société"));
    // A cancelled box (or nothing typed) links nothing: containment would find every company.
    if (nom.trimmed().isEmpty() || base.isNull())
        return ResultatAssociation::Annule;
    qint64 numSoc = 0;
    // When several companies bear exactly this name, the order makes the choice stable: the lowest
    // number is taken.
    const QVariant exact = base.scalar(QStringLiteral("Select Num from Societes where RaisonSociale = ? order by Num"), {nom});
    if (exact.isValid()) {
        numSoc = exact.toLongLong();
    } else {
        // escapeLikeText keeps pattern characters typed by the user literal; only the two stars
        // added here act as wildcards.
        Recordset rs = base.openRecordset(QStringLiteral("Select Num from Societes where RaisonSociale like ? order by Num"),
                                          {QLatin1Char('*') + escapeLikeText(nom) + QLatin1Char('*')}, ReadOnly);
        // A query that could not be opened counts as 0 rows and ends as no company found.
        const int n = rs.isOpen() ? rs.RecordCount() : 0;
        if (n > 1) {
            AfficherMessage(QStringLiteral("Plusieurs sociétés correspondent à ") + nom, 0);
            return ResultatAssociation::Plusieurs;
        }
        if (n == 0)
            return ResultatAssociation::Aucune;
        numSoc = rs.toLong(QStringLiteral("Num"));
    }
    QString trace = etat.TexteSelection;
    trace.replace(QLatin1Char('\''), QLatin1Char(' '));
    JournaliserDebug(QStringLiteral("Messagerie Menuassocier"), QStringLiteral("detail evt"), trace);

    Recordset rs = base.openRecordset(QStringLiteral("Select * from Messages where Num = ?"), {etat.NumEnCours}, ReadOnly);
    // The row may have been deleted since it was displayed, so it is read again before anything is
    // written.
    if (!rs.isOpen() || rs.Eof())
        return ResultatAssociation::MessageDisparu;
    const QDateTime date = rs.toDateTime(QStringLiteral("DateHeure"));
    const QString detail = detailReception(rs.text(QStringLiteral("nomExpediteur")), rs.text(QStringLiteral("EmailExpediteur")),
                                           rs.text(QStringLiteral("Sujet")), rs.text(QStringLiteral("Contenu")))
                         + QLatin1Char(' ');
    rs.Close();
    // The link and the event are written together or not at all: without the transaction, a
    // refused insert would leave a linked message with no trace in the company's history.
    if (!base.beginTransaction())
        return ResultatAssociation::Aucune;
    const bool ok =
        base.execute(QStringLiteral("update Messages set NumSoc = ?, ResultatMAJ = ? where Num = ?"),
                     {numSoc, QStringLiteral("Ajout manuel ") + nom, etat.NumEnCours})
        && base.execute(QStringLiteral("Insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, Utilisateur, Detail) "
                                       "values (?, ?, ?, 'Systeme', ?)"),
                        {numSoc, date, QDateTime(Clock::today(), QTime(0, 0)), detail});
    if (!ok) {
        JournaliserErreur(QStringLiteral("Messagerie Menuassocier"), base.lastError().number, base.lastError().description);
        base.rollback();
        return ResultatAssociation::Aucune;
    }
    base.commit();
    return ResultatAssociation::Associe;
}

// Marks the message as an application, then runs the integration of attachments if the RecupPJ
// setting is on. The reanalPJ field is raised before and lowered after, so that it covers this
// command's run only; an early return added in between would leave it raised.
void MenuReanaCand(Database base, const EtatMessagerie& etat)
{
    if (base.isNull() || etat.NumEnCours <= 0)
        return;
    state().setField(fields::FormMessagerie::reanalPJ, true);
    if (!base.execute(QStringLiteral("Update Messages set Type = 'CAND' where Num = ?"), {etat.NumEnCours}))
        JournaliserErreur(QStringLiteral("MenuReanaCand"), base.lastError().number, base.lastError().description);
    state().setField(fields::FormAssistImport::Visible, false);
    if (state().settingOn(keys::RecupPJ)) {
        // The routine depends on where the files are kept: one for files held in the base, the
        // other for files on disk.
        if (mail::fichiersEnBase(base))
            IntegrationCVparEmailAdo();
        else
            IntegrationCVparEmail();
    }
    state().setField(fields::FormMessagerie::reanalPJ, false);
}

// Runs the body of the selected message through the CV analysis and returns its result text. The
// body passes through a temporary .txt file because lectureFic reads from a path. An empty string
// is also returned when nothing was tried: no message, no base, or a MySQL base.
QString IntegrerMailCandidature(Database base, const EtatMessagerie& etat)
{
    if (etat.NumEnCours <= 0 || base.isNull())
        return {};
    state().setField(fields::FormMessagerie::reanalPJ, false);
    if (base.isMySql())
        return {};
    QString texte;
    if (etat.MailCharge && etat.MailEnCours)
        texte = texteCorpsMessage(*etat.MailEnCours);
    // The loaded message is preferred; the stored Contenu serves when none is loaded or it gives
    // no text.
    if (texte.isEmpty())
        texte = base.scalar(QStringLiteral("Select Contenu from Messages where Num = ?"), {etat.NumEnCours}).toString();
    const QString nomFichier = QStringLiteral("ContenuMail") + QString::number(etat.NumEnCours) + QStringLiteral(".txt");
    const QString fichier = fichierTemporaireMessagerie(nomFichier);
    QFile::remove(fichier);
    EcrireFichier(fichier, texte, 0);
    ProvenanceCV provenance;
    provenance.fichierMail = fichier;
    const CandidatAnalyse candidat = publierAnalyse(assistImport().AnalyseCV(lectureFic(fichier), provenance));
    const QString resultat = candidat.message;
    state().setField(fields::FormAssistImport::Visible, false);
    // Both wordings mean that the analysis took no candidate, so there is no folder to file the
    // text in.
    if (!resultat.contains(QStringLiteral("Ignoré")) && !resultat.contains(QStringLiteral("ni lettre"))) {
        // The candidate's folder is named by its company number alone.
        const qint64 numSoc = candidat.numSoc;
        if (numSoc > 0) {
            const QString dossier = QDir(state().Chemin).filePath(QStringLiteral("PJ/S") + QString::number(numSoc));
            QDir().mkpath(dossier);
            const QString copie = QDir(dossier).filePath(nomFichier);
            // QFile::copy does not overwrite an existing file, so an earlier copy of the same
            // message has to go first.
            QFile::remove(copie);
            QFile::copy(fichier, copie);
        }
    }
    // Deleted only now because the analysis and the copy above both read it.
    QFile::remove(fichier);
    return resultat;
}

// Turns the result of IntegrerMailCandidature into a sentence for the user. An empty answer means
// there is nothing to explain, which includes results that match none of the cases.
QString motifMailNonIntegre(const Database& base, const EtatMessagerie& etat, const QString& resultat)
{
    if (etat.NumEnCours <= 0 || base.isNull())
        return {};
    QString motif;
    // The order matters. MySQL comes first because the integration returns an empty string there,
    // which the last case would explain wrongly; the precise "Ignoré, illisible" comes before the
    // general "Ignoré", which would otherwise catch it.
    if (base.isMySql())
        motif = QStringLiteral("Le texte d'un message ne s'intègre pas comme CV sur une base MySQL.");
    else if (resultat == statut::Illisible || resultat.startsWith(QStringLiteral("Ignoré, illisible")))
        motif = QStringLiteral("Le texte de ce message est vide ou trop court : il n'y a pas de CV à intégrer dans son corps.");
    else if (resultat.contains(QStringLiteral("ni lettre"), Qt::CaseInsensitive))
        motif = QStringLiteral("Le texte de ce message n'est ni un CV ni une lettre de motivation : il n'est pas intégré.");
    else if (resultat == statut::DejaPresent)
        motif = QStringLiteral("Ce candidat est déjà présent dans la base : le texte du message n'est pas intégré.");
    else if (resultat == statut::CVSupprime)
        motif = QStringLiteral("Ce candidat a été supprimé de la base : le texte du message n'est pas intégré de nouveau.");
    else if (resultat.contains(QStringLiteral("Ignoré")))
        motif = QStringLiteral("Le texte du message n'est pas intégré (") + resultat + QStringLiteral(").");
    else if (resultat.isEmpty() || resultat == QStringLiteral("Contenu illisible"))
        motif = QStringLiteral("Le texte de ce message ne donne ni nom ni prénom : il n'est pas intégré.");
    if (motif.isEmpty())
        return {};
    // The CV a recruiter looks for may be the attachment, which the other command takes.
    QStringList pieces;
    // Attachment names are known only from the loaded message; without one the reason is given
    // alone.
    if (etat.MailCharge && etat.MailEnCours)
        for (int i = 0; i < etat.MailEnCours->attachmentCount(); ++i)
            if (estPieceCV(etat.MailEnCours->attachmentName(i)))
                pieces << QStringLiteral("« ") + etat.MailEnCours->attachmentName(i) + QStringLiteral(" »");
    if (!pieces.isEmpty()) {
        motif += (pieces.size() == 1 ? QStringLiteral("\r\nLe CV joint ") : QStringLiteral("\r\nLes CV joints "))
                 + pieces.join(QStringLiteral(", "))
                 + (pieces.size() == 1 ? QStringLiteral(" s'intègre") : QStringLiteral(" s'intègrent"))
                 + QStringLiteral(" par « Réanalyser PJ candidature »");
        // Without the setting the re-analysis only marks the message an application.
        motif += state().settingOn(keys::RecupPJ)
                     ? QStringLiteral(".")
                     : QStringLiteral(", une fois cochée « Analyse des CV et création des candidatures » dans les paramètres.");
    }
    return motif;
}

// Writes the printable page of the selected message and returns its path, or an empty string when
// the message is gone or the file cannot be written.
QString pageImpressionMessage(Database base, const EtatMessagerie& etat)
{
    if (base.isNull() || etat.NumEnCours <= 0)
        return {};
    Recordset rs = base.openRecordset(QStringLiteral("Select * from Messages where Num = ?"), {etat.NumEnCours}, ReadOnly);
    if (!rs.isOpen() || rs.Eof())
        return {};
    // Escapes a column on reading. The lambda holds rs by reference, so it may be used only while
    // the record set is alive and on its row.
    auto t = [&rs](const char* champ) { return echapperHtml(rs.text(QString::fromLatin1(champ))); };
    const QStringList lignes{
        QStringLiteral("<HTML><HEAD><meta charset=\"windows-1252\"></HEAD><FONT FACE=ARIAL>Message<HR>"),
        QStringLiteral("<B>De : </B>") + t("nomExpediteur") + QStringLiteral(" - ") + t("EmailExpediteur") + QStringLiteral("<br>"),
        QStringLiteral("<B>A  : </B>") + t("NomDestinataire") + QStringLiteral(" - ") + t("emaildestinataire") + QStringLiteral("<br>"),
        QStringLiteral("<B>Date  : </B>") + generalDateText(rs.toDateTime(QStringLiteral("DateHeure"))) + QStringLiteral("<br>"),
        QStringLiteral("<B>Objet  : </B>") + t("Sujet") + QStringLiteral("<hr><br>"),
        citationHtml(rs.text(QStringLiteral("Contenu"))),
        QStringLiteral("</FONT></HTML>")};
    const QString page = fichierTemporaireMessagerie(QStringLiteral("Lumacontact.html"));
    QFile::remove(page);
    if (!EcrireFichier(page, referencesHorsCp1252(lignes.join(kFinLigneCommandes)), 0))
        return {};
    return page;
}

// Returns the text of the last meaningful line of a follow-up, or an empty string when there is
// none.
QString derniereEtapeSuivi(const QString& texte)
{
    const QStringList lignes = texte.split(kFinLigneCommandes);
    // Read from the end, so trailing empty or short lines are passed over. A line counts from 16
    // characters and loses its first 11: one of 20 characters gives its last 9, and a result that
    // is not empty has at least 5.
    for (qsizetype i = lignes.size() - 1; i >= 0; --i) {
        if (lignes[i].size() > 15)
            return lignes[i].mid(11);
    }
    return {};
}

}
