#pragma once
#include <QString>
#include <QStringList>

#include "database/Database.h"
#include "mail/EtatMessagerie.h"

// The view of a received message in the mailbox: its stored raw message loaded as a mail
// object (ChargerMessageMime), the header block (subject, sender, recipients, attachments
// with the intake's status), and the page the view shows: the message's own HTML with its
// pictures unpacked beside it, or the stored text. Attachments are saved into "tmppj" of
// the private temporary folder; a click on one of their links opens the file only when it
// lies in that folder.
//
// Every received text goes into the pages escaped: a message never adds markup of its own
// to the header block or the text page.
namespace orv {

// "tmppj", "tempemail" and the text page "TempEmail.html" of the private temporary folder.
QString dossierTmppj();
QString dossierTempEmail();
QString pageTexteMail();

// Loads the raw message of message `num` (file "PJ/Emails/EMail<num>.eml", or the
// `PjMails` row "<source>.eml" when files are kept in the base) into etat.MailEnCours.
// Num 0 changes nothing; an empty source in the base mode gives a new empty object and
// leaves MailCharge as it was.
bool ChargerMessageMime(Database base, EtatMessagerie& etat, qint64 num, const QString& source);
// Deletes the files of "tmppj" (creating it when missing); sub-folders stay.
void ViderDossierTmppj();

// Page trimming: from the first "<!DOCTYPE" (any case) on; up to the end of the
// second-to-last "</html>" when there are several.
QString verifHead(const QString& texte);
QString verifFoot(const QString& texte);

// Every character past ASCII as a numeric reference: the header block then reads the same
// in the character set of any received page.
QString TextHtmlHelper(const QString& texte);

// The lines "CANDIDATURE TRAITEE - ..." of a message's text (from the first one on, the
// piece after the last line break left out).
QStringList lignesMarqueurs(const QString& contenu);

// The header block of the message object, attachments saved or listed (see above).
QString enteteMail(Database base, EtatMessagerie& etat);

// What the view does after AfficherMail.
struct VueAffichee {
    bool trouve = true;      // false: no such message; the view blank, ModeHTML hidden
    QString page;            // the page file to show; empty: "about:blank"
    bool modeHtmlVisible = true;
    bool modeHtmlActif = true;
    bool modeHtml = false;   // the check box's value afterwards
};

// Shows message `num`: reads its row when it is not the one shown already, loads its raw
// message, builds the header block and the HTML page (when `modeHtml` is ticked and the
// message has an HTML body) or the text page.
VueAffichee AfficherMail(Database base, EtatMessagerie& etat, qint64 num, bool modeHtml);

// The file an attachment link ("#pj...") of the view stands for, written into "tmppj" first
// when files are kept in the base; empty when the link is no attachment link or the file is
// not in "tmppj".
QString fichierLienPieceJointe(Database base, const QString& adresse);

}
