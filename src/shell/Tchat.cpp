/*
 * Keeps the text of a chat that travels through a shared file, one line per message. Sending
 * builds an entry, appends it under the file's lock and rebuilds the view from the bytes the file
 * then holds; refreshing rebuilds it only when the file's date has changed. Both ways go through
 * the same steps: decode, cut to the tail, then drop the entries exchanged between two other
 * users. That filter reads fixed character positions, so the entry layout and the view must change
 * together. The free functions also build the user list and what is shown about a chosen user.
 */
#include "shell/Tchat.h"

#include <QDir>
#include <QFile>

#include "platform/Cp1252.h"
#include "platform/LockedFile.h"
#include "shared/Helpers.h"
#include "shared/TextForms.h"
#include "shell/NoticeFile.h"

namespace orv {

namespace {

const QString kTchatCrLf = QStringLiteral("\r\n");
const QChar kTchatParagraphe(0x00A7);  // "§": a line break inside the file's single chat line

QString texteDuFichier(const QByteArray& contenu)
{
    // Every line followed by CR LF, as the file is read line by line.
    QString texte = platform::decodeUtf8OrCp1252(contenu);
    // CR LF goes first: replacing the lone CR before it would turn each CR LF into two line
    // breaks.
    texte.replace(kTchatCrLf, QStringLiteral("\n"));
    texte.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lignes = texte.split(QLatin1Char('\n'));
    if (!lignes.isEmpty() && lignes.last().isEmpty())
        lignes.removeLast();
    QString r;
    for (const QString& l : std::as_const(lignes))
        r += l + kTchatCrLf;
    // Done last, so that the breaks inside one message appear only after the file's own lines have
    // been separated.
    r.replace(kTchatParagraphe, kTchatCrLf);
    return r;
}

QByteArray lireTout(const QString& fichier)
{
    // A file that cannot be opened gives the same empty result as an empty file.
    QFile f(fichier);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

// Tells whether an entry names a recipient: the ">" must stand at index 10 or later, past the time
// and initials. `chevron` is set in both cases, to -1 when there is no ">".
bool estAdressee(const QString& entree, qsizetype& chevron)
{
    chevron = entree.indexOf(QLatin1Char('>'));
    return chevron + 1 > 10;
}

}

QString fichierTchat(const QString& chemin, const QString& odbcCheminPJ, bool mysql)
{
    if (!mysql)
        return fichierNotices(chemin);
    QString dossier = odbcCheminPJ;
    dossier.remove(QStringLiteral("(MySQL)"));
    return fichierNotices(dossier.trimmed());
}

QString entreeTchat(const QDateTime& at, const QString& utilisateur, const QString& destinataire,
                    const QString& texte)
{
    QString t = texte;
    t.replace(QStringLiteral("\r\n\r\n"), kTchatCrLf);
    // The recipient starts at index 11 when the initials have two letters, as in "09:15 AB : Paul
    // > Salut". vueTchat reads the initials at index 6 and the recipient at index 11, so this
    // layout must stay in step with it.
    const QString pour = destinataire == kTchatTous ? QString() : destinataire + QStringLiteral(" > ");
    return at.time().toString(QStringLiteral("hh:mm")) + QLatin1Char(' ') + CalculInitiales(utilisateur)
           + QStringLiteral(" : ") + pour + t;
}

QString couperEchanges(const QString& texte, int limite)
{
    QString t = texte;
    if (t.size() > limite) {
        t = t.right(limite);
        const qsizetype saut = t.indexOf(kTchatCrLf);
        // Before the 50th character: the first line was cut; it goes whole.
        if (saut + 1 < 50)
            t = t.mid(saut < 0 ? 1 : saut + 2);
    }
    t.replace(QStringLiteral("\r\n\r\n"), kTchatCrLf);
    return t;
}

QString vueTchat(const QByteArray& contenu, const QString& utilisateur)
{
    // The tail is cut before the filter, so entries hidden from this user still use up part of the
    // 250 characters.
    const QString texte = couperEchanges(texteDuFichier(contenu), kTchatLongueurLue);
    const QString initiales = CalculInitiales(utilisateur);
    QStringList morceaux = texte.split(kTchatCrLf);
    morceaux.removeLast();  // the empty tail after the last line break
    QString r;
    for (const QString& m : std::as_const(morceaux)) {
        qsizetype chevron = -1;
        if (estAdressee(m, chevron)) {
            // In "09:15 AB : Paul > Salut" the ">" is at index 16, so 16 - 12 = 4 characters are
            // taken from index 11: "Paul". qMax keeps the length from going negative when ">"
            // stands at index 10 or 11.
            const QString destinataire = m.mid(11, qMax<qsizetype>(0, chevron - 12));
            if (m.mid(6, 2) != initiales && destinataire != utilisateur)
                continue;  // between two other users
        }
        r += m + kTchatCrLf;
    }
    return r;
}

bool estCommandeEffacer(const QString& message)
{
    const QString m = message.toLower();
    return m == QLatin1String("cls") || m == QLatin1String("effacer") || m == QLatin1String("clear");
}

QList<UtilisateurTchat> utilisateursTchat(const QStringList& noms, const QString& raisonSociale)
{
    QList<UtilisateurTchat> r{{kTchatTous, 5}};
    for (const QString& nom : noms) {
        if (nom.isEmpty() || nom == raisonSociale || nom == QLatin1String("Systeme"))
            continue;
        const qsizetype blanc = nom.indexOf(QLatin1Char(' '));
        // The first name is what stands before the first blank; a name without a blank is taken
        // whole.
        const QString prenom = blanc < 0 ? nom : nom.left(blanc);
        r.append({nom, EstPrenomFeminin(prenom) ? 2 : 1});
    }
    return r;
}

InfoUtilisateurTchat infoUtilisateurTchat(Database& db, const QString& nom, const QDateTime& maintenant,
                                          const std::function<QString(const QString&)>& typeAction)
{
    InfoUtilisateurTchat info;
    if (nom == kTchatTous) {
        // Both marked as read with empty texts, so the labels are emptied for "Tous" instead of
        // keeping the previous user's details.
        info.profilLu = info.actionLue = true;
        return info;
    }
    if (!db)
        return info;
    {
        Recordset rs = db.openRecordset(
            QStringLiteral("Select ComputerName, Droits from Utilisateurs where Utilisateur = ? order by Num"),
            {nom}, ReadOnly);
        if (rs.isOpen()) {
            info.profilLu = true;
            // The query worked but found no row: that is an answer, so `profilLu` is already true
            // and the user is shown as not registered.
            if (rs.Eof()) {
                info.profil = QStringLiteral("Utilisateur non enregistré");
            } else {
                info.ordinateur = QStringLiteral("Connecté sur ") + rs.text(0);
                const QStringList droits = rs.text(1).split(QLatin1Char(';'));
                // The 13th field of the rights list marks the administrator. value() gives an
                // empty text when the list is shorter, which makes a plain user.
                info.profil = droits.value(12) == QLatin1String("1") ? QStringLiteral("Administrateur")
                                                                     : QStringLiteral("Utilisateur");
            }
            rs.Close();
        }
    }
    Recordset rs = db.openRecordset(
        QStringLiteral("Select DateEvenement, DateCreationEvt, Detail from Evenements where Utilisateur = ? "
                       "and DateEvenement >= ? and DateEvenement <= ?"),
        {nom, maintenant.addDays(-1), maintenant.addDays(1)}, ReadOnly);
    if (!rs.isOpen())
        return info;
    info.actionLue = true;
    QDateTime derniere;
    QString detail;
    for (; !rs.Eof(); rs.MoveNext()) {
        const QDateTime quand = rs.value(0).toDateTime();
        const QDateTime creation = rs.value(1).toDateTime();
        // An action logged when it was done: written the same day and hour it is dated.
        if (!quand.isValid() || !creation.isValid()
            || generalDateText(quand).left(14) != generalDateText(creation).left(14))
            continue;
        // The query sets no order, so the latest action is found here; of two with the same date
        // the first one read is kept.
        if (!derniere.isValid() || quand > derniere) {
            derniere = quand;
            detail = rs.text(2);
        }
    }
    rs.Close();
    if (!derniere.isValid()) {
        info.derniereAction = QStringLiteral("Pas d'action effectuée aujourd'hui");
    } else {
        info.derniereAction = QStringLiteral("Dernière action à ") + derniere.time().toString(QStringLiteral("hh:mm:ss"))
                              + QStringLiteral(", ") + (typeAction ? typeAction(detail) : QString());
    }
    return info;
}

Tchat::Tchat(QString fichier, QString utilisateur)
    : fichier_(std::move(fichier)), utilisateur_(std::move(utilisateur))
{
}

// On an early return the exchange text and the remembered date stay as they were; both change only
// once the entry is written.
bool Tchat::EcrireLog(const QString& texte, const QDateTime& at)
{
    const QString entree = entreeTchat(at, utilisateur_, destinataire_, texte);
    QByteArray contenu;
    {
        platform::LockedFile f(fichier_, true);
        if (!f.ok())
            return false;
        // Read again under the lock: whatever another workstation wrote since this window's
        // last refresh stays in the file. A file grown past what any footer keeps is first
        // cut to the tail a chat window shows, written back as one line.
        contenu = lireTout(fichier_);
        if (contenu.size() > kTailleMaxLecture) {
            QString reste = couperEchanges(texteDuFichier(contenu), kTchatLongueurLue);
            // Trailing breaks come off first, otherwise they would be written as "§" and show up
            // as blank lines.
            while (reste.endsWith(kTchatCrLf))
                reste.chop(2);
            reste.replace(kTchatCrLf, QString(kTchatParagraphe));
            contenu = reste.isEmpty() ? QByteArray() : platform::toCp1252(reste + kTchatCrLf);
            // The old content must go before the shortened one is written. `contenu` is kept equal
            // to what the file holds, for the view below.
            if (!f.truncate() || (!contenu.isEmpty() && !f.write(contenu)))
                return false;
        }
        // Line breaks inside the entry become "§" so that one message stays one line of the file;
        // texteDuFichier turns them back.
        const QByteArray ligne = platform::toCp1252(QString(entree).replace(kTchatCrLf, QString(kTchatParagraphe)) + kTchatCrLf);
        if (!f.write(ligne))
            return false;
        contenu += ligne;
        f.close();
    }
    // Cut twice: vueTchat keeps 250 characters of the file, then the view is shortened to 220.
    echanges_ = couperEchanges(vueTchat(contenu, utilisateur_), kTchatLongueurEcrite);
    // Taken after the write, so the next rafraichir does not mistake this window's own message for
    // a change.
    derniereDate_ = dateNotices(fichier_);
    return true;
}

bool Tchat::envoyer(const QString& message, const QDateTime& at)
{
    if (estCommandeEffacer(message)) {
        echanges_.clear();
        platform::LockedFile f(fichier_, false);
        // When the lock is not obtained, a file that does not exist counts as success, since there
        // is nothing to empty. The window's own text is already cleared either way.
        if (!f.ok())
            return !QFile::exists(fichier_);
        const bool ok = f.truncate();
        f.close();
        derniereDate_ = dateNotices(fichier_);
        return ok;
    }
    QString texte = message;
    texte.replace(kTchatCrLf, QStringLiteral(" "));
    return EcrireLog(texte, at);
}

bool Tchat::rafraichir()
{
    const QString date = dateNotices(fichier_);
    if (date.isEmpty() || date == derniereDate_)
        return false;
    // The date is taken before the content is read: a message written in between changes the date
    // again and is picked up by the next refresh. Read the other way round, it could be missed.
    derniereDate_ = date;
    echanges_ = vueTchat(lireTout(fichier_), utilisateur_);
    return true;
}

}
