/*
 * Turns one stored message into a page file that the mailbox view can show, and turns a click on
 * an attachment link back into a file. AfficherMail leads: it reads the row into the shared
 * EtatMessagerie, has ChargerMessageMime load the raw mail, empties "tmppj", lets enteteMail build
 * the header block and fill that folder, then writes either the HTML page or the text page. The
 * order counts, because enteteMail and deballerHtml read the mail object, the message number and
 * the raw text that the earlier steps left in the state. fichierLienPieceJointe later reads the
 * links that enteteMail wrote, in the same two forms.
 */
#include "mail/VueMail.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include "mail/ListeMails.h"
#include "mail/MailBase.h"
#include "platform/Paths.h"
#include "platform/SafeName.h"
#include "shared/Files.h"
#include "shared/HtmlText.h"
#include "shared/Logs.h"
#include "shared/ProgramState.h"
#include "shared/TextForms.h"

namespace orv {

namespace {

const QString kMarqueurCandidature = QStringLiteral("CANDIDATURE TRAITEE");
const QString kFinLigneVue = QStringLiteral("\r\n");

// Plain text into a page: escaped, line breaks as "<br>".
QString texteVersPageMail(const QString& texte)
{
    // Escaped first: the line-break tags put in afterwards would otherwise be escaped too.
    QString r = echapperHtml(texte);
    r.replace(kFinLigneVue, QStringLiteral("<br>"));
    return r;
}

// Deletes the files of a folder, leaving its sub-folders.
void viderFichiersDossier(const QString& dossier)
{
    QDir d(dossier);
    // Hidden and system files are not listed by default, so they are asked for by name; without
    // them they would pile up from one message to the next.
    for (const QString& f : d.entryList(QDir::Files | QDir::Hidden | QDir::System))
        d.remove(f);
}

// Whether `chemin` names a file inside `dossier` (links and names resolved).
bool fichierDansDossier(const QString& chemin, const QString& dossier)
{
    const QFileInfo fi(chemin);
    if (!fi.isFile())
        return false;
    // The canonical path is empty when the folder does not exist, and then nothing counts as
    // inside. The slash added to the root keeps a neighbour out: "tmppj2/a.pdf" starts with
    // "tmppj" but not with "tmppj/".
    const QString racine = QFileInfo(dossier).canonicalFilePath();
    return !racine.isEmpty() && fi.canonicalFilePath().startsWith(racine + QLatin1Char('/'));
}

// Status texts of an attachment: the marker lines that name it, without the name.
QString statutsPieceJointe(const QString& nom, const QStringList& marqueurs)
{
    QString r;
    // A line written before names kept their dashes and commas names the file in the text
    // filter's letters.
    const QString ancien = FiltrerCaracteres(nom).trimmed();
    for (const QString& ligne : marqueurs) {
        // The name as it stands is tried first, the filtered one only when the line lacks it. The
        // empty test is needed because every line contains an empty text, so a name filtered down
        // to nothing would collect all the statuses.
        const QString& ecrit = ligne.contains(nom) ? nom : ancien;
        if (ecrit.isEmpty() || !ligne.contains(ecrit))
            continue;
        QString statut = ligne;
        statut.remove(ecrit);
        r += QStringLiteral("<font color=\"green\" size=1>") + echapperHtml(statut.trimmed()) + QStringLiteral("</font>");
    }
    return r;
}

// The page of the message's HTML body unpacked into "tempemail": its "cid:" pictures
// written into "images" and referred to there. The page keeps the bytes and character set
// the sender gave it.
QByteArray deballerHtml(Database base, const EtatMessagerie& etat, const QString& dossier)
{
    // The mail object must exist. The page is edited as bytes, never decoded, so that whatever
    // character set it uses stays intact.
    const platform::MimeMessage& m = *etat.MailEnCours;
    const QString images = QDir(dossier).filePath(QStringLiteral("images"));
    QDir().mkpath(images);
    QByteArray page = m.htmlBytes();
    auto remplacer = [&](const QString& cid, const QString& nom, const QByteArray& octets) {
        // The link is built from the path that was really written, since its name may differ from
        // the one asked for. It is percent-encoded: "my photo.png" becomes
        // "images/my%20photo.png". When the write fails the reference stays as the sender wrote
        // it.
        const QString chemin = platform::writeFileSafely(images, nom, octets);
        if (chemin.isEmpty())
            return;
        const QByteArray cible = "images/" + QUrl::toPercentEncoding(QFileInfo(chemin).fileName());
        page.replace("cid:" + cid.toUtf8(), cible);
        page.replace("CID:" + cid.toUtf8(), cible);
    };
    for (const platform::MimeMessage::RelatedPart& p : m.relatedParts())
        remplacer(p.contentId, p.fileName.isEmpty() ? p.contentId : p.fileName, p.bytes);
    // Files kept in the base: the pictures were stored apart, under their file names; a
    // picture is found by its identifier's name part ("image001.png@01D4...").
    if (mail::fichiersEnBase(base) && page.contains("cid:")) {
        // Reached only when some "cid:" reference is still left once the message's own parts are
        // unpacked. The raw ".eml" rows share this table and are left out.
        Recordset rs = base.openRecordset(
            QStringLiteral("Select NomDocument, Contenu from PjMails where NumMsg = ? and NomDocument not like '*.eml'"),
            {etat.NumEnCours}, ReadOnly);
        while (rs.isOpen() && !rs.Eof()) {
            const QString nom = rs.text(QStringLiteral("NomDocument"));
            for (qsizetype p = page.indexOf("cid:"); p >= 0; p = page.indexOf("cid:", p + 4)) {
                // The identifier runs up to a quote, a space, a closing parenthesis or an angle
                // bracket. From "cid:image001.png@01D4" followed by a quote comes
                // "image001.png@01D4", whose part before "@" matches the stored name
                // "image001.png".
                qsizetype fin = p + 4;
                while (fin < page.size() && !QByteArrayView("\"' >)").contains(page[fin]))
                    ++fin;
                const QString cid = QString::fromUtf8(page.mid(p + 4, fin - p - 4));
                if (!nom.isEmpty() && (cid == nom || cid.section(QLatin1Char('@'), 0, 0) == nom)) {
                    remplacer(cid, nom, rs.bytes(QStringLiteral("Contenu")));
                    // One match is enough for this row: remplacer changes every reference with
                    // that identifier, and the positions of the search no longer fit the changed
                    // page.
                    break;
                }
            }
            rs.MoveNext();
        }
    }
    return page;
}

}  // namespace

QString dossierTmppj() { return QDir(platform::privateTempFolder()).filePath(QStringLiteral("tmppj")); }
QString dossierTempEmail() { return QDir(platform::privateTempFolder()).filePath(QStringLiteral("tempemail")); }
QString pageTexteMail() { return QDir(platform::privateTempFolder()).filePath(QStringLiteral("TempEmail.html")); }

bool ChargerMessageMime(Database base, EtatMessagerie& etat, qint64 num, const QString& source)
{
    if (num == 0)
        return false;
    // Replaced before anything is read, so a load that fails never leaves the previous message's
    // mail in the state.
    etat.MailEnCours = std::make_unique<platform::MimeMessage>();
    bool ok = false;
    if (mail::fichiersEnBase(base)) {
        if (source.isEmpty())
            return false;
        // A missing row gives an empty byte array, which counts as a failed load.
        const QByteArray octets =
            base.scalar(QStringLiteral("Select Contenu from PjMails where NumMsg = ? and NomDocument = ?"),
                        {num, source + QStringLiteral(".eml")})
                .toByteArray();
        ok = !octets.isEmpty() && etat.MailEnCours->loadBytes(octets);
    } else {
        ok = etat.MailEnCours->loadFile(mail::cheminEml(num));
    }
    etat.MailCharge = ok;
    return ok;
}

void ViderDossierTmppj()
{
    const QString dossier = dossierTmppj();
    QDir().mkpath(dossier);
    if (QFileInfo(dossier).isDir())
        viderFichiersDossier(dossier);
}

QString verifHead(const QString& texte)
{
    const qsizetype p = texte.indexOf(QLatin1String("<!DOCTYPE"), 0, Qt::CaseInsensitive);
    return p >= 0 ? texte.mid(p) : texte;
}

QString verifFoot(const QString& texte)
{
    const qsizetype derniere = texte.lastIndexOf(QLatin1String("</html>"), -1, Qt::CaseInsensitive);
    // Zero is refused as well as "not found": a search starting at -1 would begin again from the
    // end of the text and find the same tag.
    if (derniere <= 0)
        return texte;
    const qsizetype avant = texte.lastIndexOf(QLatin1String("</html>"), derniere - 1, Qt::CaseInsensitive);
    if (avant < 0)
        return texte;
    // 7 is the length of the closing tag, which is kept. With closing tags at 1 and 9 the text is
    // cut to its first 8 characters; with a single one it was returned whole above.
    return texte.left(avant + 7);
}

QString TextHtmlHelper(const QString& texte)
{
    QString r;
    r.reserve(texte.size());
    for (qsizetype i = 0; i < texte.size(); ++i) {
        const QChar c = texte[i];
        if (c.unicode() < 0x80) {
            r += c;
        } else if (c.isHighSurrogate() && i + 1 < texte.size() && texte[i + 1].isLowSurrogate()) {
            // A character beyond U+FFFF takes two places in a QString and must give one reference:
            // U+1F600 becomes "&#128512;", while "é" becomes "&#233;" below. The index then skips
            // the second half.
            r += QStringLiteral("&#%1;").arg(QChar::surrogateToUcs4(c, texte[i + 1]));
            ++i;
        } else {
            r += QStringLiteral("&#%1;").arg(c.unicode());
        }
    }
    return r;
}

QStringList lignesMarqueurs(const QString& contenu)
{
    const qsizetype p = contenu.indexOf(kMarqueurCandidature, 0, Qt::CaseInsensitive);
    if (p < 0)
        return {};
    // Everything after the first marker is kept line by line, whether or not a line repeats the
    // marker. A marker with no line break after it gives an empty list, as its own line is the
    // last piece.
    QStringList l = contenu.mid(p).split(kFinLigneVue);
    l.removeLast();
    return l;
}

QString enteteMail(Database base, EtatMessagerie& etat)
{
    // The mail object must exist and, when attachments are files, "tmppj" should have been emptied
    // just before, because building the block also saves the attachments there.
    platform::MimeMessage& m = *etat.MailEnCours;
    QString h = QStringLiteral("<div style=\"background: #ffffff;clear: both;padding:5px\"><FONT face=\"Arial\" "
                               "size=\"2\"><b>Objet :</b> ")
              + texteVersPageMail(m.subject());
    // The sender's combined form already shows the address when it has a name; a bare
    // address is not written twice.
    const QString de = m.fromCombined();
    const QString adresse = m.fromAddress();
    h += QStringLiteral("<BR><b>De :</b> ") + echapperHtml(de);
    if (!adresse.isEmpty() && !de.contains(adresse))
        h += echapperHtml(QStringLiteral(" <") + adresse + QLatin1Char('>'));
    h += QStringLiteral("<BR><b>A :</b> ");
    for (int i = 0; i < m.toCount(); ++i)
        h += echapperHtml(m.toCombined(i)) + (i + 1 < m.toCount() ? QStringLiteral(" ; ") : QStringLiteral("<BR>"));
    if (m.ccCount() > 0) {
        h += QStringLiteral("<b>Copie :</B> ");
        for (int i = 0; i < m.ccCount(); ++i)
            h += echapperHtml(m.ccCombined(i)) + (i + 1 < m.ccCount() ? QStringLiteral(" ; ") : QStringLiteral("<BR>"));
    }

    const QStringList marqueurs = lignesMarqueurs(etat.ContenuBrut);
    auto etiquette = [](int n) {
        return n == 1 ? QStringLiteral("<b>Pièce Jointe :</b>") : QStringLiteral("<b>Pièces Jointes :</b><BR>");
    };
    if (!mail::fichiersEnBase(base)) {
        const int n = m.attachmentCount();
        if (n > 0)
            h += etiquette(n);
        const QString tmppj = dossierTmppj();
        for (int i = 0; i < n; ++i) {
            // Saved under its safe name: one that cleans to nothing or to a folder name still
            // lands inside "tmppj" under a name of its own.
            const QString chemin = m.saveAttachment(i, tmppj);
            // The link must carry the name under which the file was saved. When saving failed the
            // received name is shown, and its link opens nothing because no such file is found.
            const QString nom = chemin.isEmpty() ? m.attachmentFileName(i) : QFileInfo(chemin).fileName();
            const QString complet = QDir(tmppj).filePath(nom);
            // In this mode the link holds the full path, encoded. The size is a whole division by
            // 1000, so 2 999 bytes show as 2 Ko and 999 bytes as 0 Ko.
            h += QStringLiteral("<A href='#pj") + EncoderURL(complet) + QStringLiteral("'>") + echapperHtml(nom)
               + QStringLiteral("</a><font size=1> ") + QString::number(m.attachmentSize(i) / 1000)
               + QStringLiteral(" Ko</font>&nbsp;") + statutsPieceJointe(nom, marqueurs) + QStringLiteral("<BR>");
        }
    } else if (!base.isNull()) {
        Recordset rs = base.openRecordset(
            QStringLiteral("Select Num, NomDocument From PjMails Where NumMsg = ? and NomDocument not like '*.eml' "
                           "order by Num"),
            {etat.NumEnCours}, ReadOnly);
        if (rs.isOpen() && !rs.Eof()) {
            h += etiquette(rs.RecordCount());
            while (!rs.Eof()) {
                const QString nom = rs.text(QStringLiteral("NomDocument"));
                // In this mode the link holds the row number, a slash and the encoded name, such
                // as "#pj12/cv.pdf"; the content is read from the base only on a click.
                h += QStringLiteral("<A href='#pj") + QString::number(rs.toLong(QStringLiteral("Num"))) + QLatin1Char('/')
                   + EncoderURL(nom) + QStringLiteral("'>") + echapperHtml(nom) + QStringLiteral("</a>&nbsp;")
                   + statutsPieceJointe(nom, marqueurs) + QStringLiteral("<BR>");
                rs.MoveNext();
            }
        }
    }
    return h + QStringLiteral("</FONT></div><HR>");
}

VueAffichee AfficherMail(Database base, EtatMessagerie& etat, qint64 num, bool modeHtml)
{
    VueAffichee v;
    v.modeHtml = modeHtml;
    // The row is read again only for another message, or after nothing was shown; otherwise the
    // fields kept in the state serve. This is what makes the check box work: a newly read message
    // with an HTML body opens as HTML whatever `modeHtml` says, while showing the same message
    // again follows it.
    if (num != etat.NumEnCours || !etat.MessageAffiche) {
        Recordset rs = base.isNull() ? Recordset()
                                     : base.openRecordset(QStringLiteral("Select * from Messages where Num = ?"), {num},
                                                          ReadOnly);
        if (!rs.isOpen() || rs.Eof()) {
            // A message gone meanwhile selects nothing.
            etat.MessageAffiche = false;
            v.trouve = false;
            v.modeHtmlVisible = false;
            return v;
        }
        // Set before the mail is loaded and shown: enteteMail and deballerHtml query the base with
        // this number.
        etat.NumEnCours = num;
        etat.SourceEnCours = rs.text(QStringLiteral("Source"));
        etat.NumSocEnCours = rs.toLong(QStringLiteral("NumSoc"));
        etat.ContenuBrut = rs.text(QStringLiteral("Contenu"));
        etat.ContenuEchappe = echapperHtml(etat.ContenuBrut);
        etat.EmailEnCours = rs.text(QStringLiteral("EmailExpediteur"));
        etat.LegendeContact = QStringLiteral("Consulter le contact ") + rs.text(QStringLiteral("nomExpediteur"));
        rs.Close();
        const QVariant societe =
            base.scalar(QStringLiteral("Select RaisonSociale from Societes where Num = ?"), {etat.NumSocEnCours});
        if (societe.isValid())
            etat.LegendeSociete = QStringLiteral("Consulter la société ") + societe.toString();
        if (!ChargerMessageMime(base, etat, num, etat.SourceEnCours))
            v.page.clear();
        if (etat.MailEnCours && etat.MailEnCours->hasHtml())
            v.modeHtml = true;
    }
    etat.MessageAffiche = true;
    if (!etat.MailEnCours)
        return v;
    platform::MimeMessage& m = *etat.MailEnCours;

    // Emptied before enteteMail, which saves this message's attachments there; the other way round
    // they would be deleted at once.
    ViderDossierTmppj();
    const QString entete = enteteMail(base, etat);
    etat.TexteSelection = HtmlVersTexte(entete) + kFinLigneVue + etat.ContenuBrut;

    if (v.modeHtml && m.hasHtml()) {
        v.modeHtmlVisible = v.modeHtmlActif = true;
        const QString dossier = dossierTempEmail();
        QDir().mkpath(dossier);
        const QString images = QDir(dossier).filePath(QStringLiteral("images"));
        if (QFileInfo(images).isDir())
            viderFichiersDossier(images);
        // Bytes as Latin-1 text: every byte survives the edits and the page keeps the
        // sender's character set; the inserted header is plain ASCII.
        QString page = QString::fromLatin1(deballerHtml(base, etat, dossier));
        if (state().DebugMode == 1)
            JournaliserDebug(QStringLiteral("messagerir"), QStringLiteral("showmess - emailtexte"), page);
        // The header block goes right after the opening body tag, attributes included. Without
        // such a tag `body` stays empty and the page is shown as received.
        const qsizetype debut = page.indexOf(QLatin1String("<BODY"), 0, Qt::CaseInsensitive);
        const qsizetype fin = debut >= 0 ? page.indexOf(QLatin1Char('>'), debut) : -1;
        const QString body = debut >= 0 && fin > debut ? page.mid(debut, fin - debut + 1) : QString();
        const QString converti = TextHtmlHelper(entete);
        if (!body.isEmpty() && !page.contains(converti))
            page.replace(body, body + converti);
        // Trimmed before the character set is looked at: once verifHead has run, a page with a
        // document type starts with it, which the insertion below relies on.
        page = verifFoot(verifHead(page));
        // A page that names no character set gets the one of its part.
        const QString jeu = m.htmlCharset();
        if (!jeu.isEmpty() && !page.contains(QLatin1String("charset"), Qt::CaseInsensitive)) {
            const QString meta = QStringLiteral("<meta charset=\"") + jeu.toHtmlEscaped() + QStringLiteral("\">");
            // The tag goes after the document type, which has to stay first: "<!DOCTYPE html>"
            // ends at index 14, so the insertion is at 15. Without one it goes at 0.
            const qsizetype doctype = page.startsWith(QLatin1String("<!"), Qt::CaseInsensitive)
                ? page.indexOf(QLatin1Char('>')) + 1 : 0;
            page.insert(doctype, meta);
        }
        const QString fichier = QDir(dossier).filePath(QStringLiteral("TempEmail.html"));
        // Latin-1 gives back exactly the bytes read above. The page is named only when it was
        // written; otherwise the view stays blank.
        if (platform::writeFileAtomically(fichier, page.toLatin1()))
            v.page = fichier;
        v.modeHtml = true;
        return v;
    }

    v.modeHtmlVisible = true;
    v.modeHtmlActif = m.hasHtml();
    v.modeHtml = false;
    QString texte = QStringLiteral("<font size=2 face='arial' color=#103060>") + etat.ContenuEchappe;
    texte.replace(kFinLigneVue, QStringLiteral("<br>"));
    if (!texte.contains(entete))
        texte = entete + texte;
    const QString page = verifFoot(verifHead(QStringLiteral("<html><head><meta charset=\"windows-1252\"></head><body>")
                                             + texte + QStringLiteral("</font></font></html>")));
    const QString fichier = pageTexteMail();
    // The old page goes first, so a failed write cannot leave the previous message's text under
    // this name.
    QFile::remove(fichier);
    if (EcrireFichier(fichier, referencesHorsCp1252(page), 0))
        v.page = fichier;
    return v;
}

QString fichierLienPieceJointe(Database base, const QString& adresse)
{
    const qsizetype p = adresse.indexOf(QLatin1String("#pj"));
    if (p < 0)
        return {};
    const QString lien = adresse.mid(p + 3);
    const QString tmppj = dossierTmppj();
    QString chemin;
    if (!mail::fichiersEnBase(base)) {
        chemin = DecoderURL(lien);
    } else {
        // For "#pj12/cv.pdf" the slash is at 2, the row is 12 and the name "cv.pdf". A slash at 0
        // means no number, and none at all means no link of this form.
        const qsizetype barre = lien.indexOf(QLatin1Char('/'));
        if (barre <= 0)
            return {};
        bool ok = false;
        const qint64 num = lien.left(barre).toLongLong(&ok);
        if (!ok)
            return {};
        ViderDossierTmppj();
        const QString nom = DecoderURL(lien.mid(barre + 1));
        const QByteArray octets =
            base.scalar(QStringLiteral("Select Contenu from PjMails where Num = ?"), {num}).toByteArray();
        // Null bytes can mean a missing row or a row without content. The second query tells them
        // apart: an existing row goes on and is written as an empty file.
        if (octets.isNull() && !base.scalar(QStringLiteral("Select Num from PjMails where Num = ?"), {num}).isValid())
            return {};
        chemin = platform::writeFileSafely(tmppj, nom, octets);
    }
    // Applies to both modes; when attachments are files, the path comes from the link's own text,
    // so this test is what limits it to "tmppj".
    return fichierDansDossier(chemin, tmppj) ? chemin : QString();
}

}
