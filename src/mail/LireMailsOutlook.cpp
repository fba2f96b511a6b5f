#include "mail/LireMailsOutlook.h"

#include <QDir>
#include <QFileInfo>

#include "candidates/intake/IntegrationEmail.h"
#include "mail/AnalyserDonnees.h"
#include "mail/MailBase.h"
#include "mail/MailFields.h"
#include "mail/MajBaseCourrier.h"
#include "mail/MessagesIllisibles.h"
#include "platform/LocalContacts.h"
#include "platform/LocalMailStore.h"
#include "platform/MaildirStore.h"
#include "platform/MimeMessage.h"
#include "platform/Paths.h"
#include "platform/SafeName.h"
#include "shared/Clock.h"
#include "shared/Files.h"
#include "shared/Footer.h"
#include "shared/FormAssistImportSocFields.h"
#include "shared/FormMessagerieFields.h"
#include "shared/Helpers.h"
#include "shared/Logs.h"
#include "shared/MessageBox.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysReception.h"
#include "shared/Yield.h"
#include "shell/FormBasDePageFields.h"
#include "shell/SuiviProcessus.h"

namespace orv {

namespace {
ChoixDossier& choix()
{
    static ChoixDossier c;
    return c;
}

// The key of a folder's item: its Maildir unique name, without the flags that reading changes.
QString cleElement(const QString& chemin) { return QFileInfo(chemin).fileName().section(u':', 0, 0); }

// The items of a folder already told as unreadable, in the private temporary folder: one file
// a folder, named by its whole path.
QString fichierIllisiblesDossier(const QString& cheminDossier)
{
    return QDir(platform::privateTempFolder())
        .filePath(platform::safeFileName(QStringLiteral("Maildir") + QString(cheminDossier).replace(u'/', u'_')
                                         + QStringLiteral("_illisibles.txt")));
}

// An address that can stand in a header as it is: printable, no blank, no sign that would
// end it or start another one.
bool adresseSure(const QString& a)
{
    if (a.isEmpty() || a.size() > 254)
        return false;
    for (QChar c : a)
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7f || QStringLiteral("<>\",;()[]").contains(c))
            return false;
    return true;
}
}

bool appliquerContactExpediteur(platform::MimeMessage& m)
{
    const QString a = platform::getSenderAdress(m);
    if (a.contains(u'@'))
        return false;
    const platform::LocalContacts contacts(state().setting(QLatin1String(platform::kReglageContactsVcf)));
    platform::ContactItem c;
    if (!contacts.findSender(a, m.fromName(), &c))
        return false;
    QString adresse = !c.email1Address.isEmpty() ? c.email1Address
                      : !c.email2Address.isEmpty() ? c.email2Address
                                                   : c.email3Address;
    if (!adresse.contains(u'@'))
        adresse = a;
    // The contact file is outside input: an address that would break the header is not used.
    if (!adresse.isEmpty() && !adresseSure(adresse))
        return false;
    QByteArray from = "From: =?UTF-8?B?" + c.lastNameAndFirstName().toUtf8().toBase64() + "?=";
    if (!adresse.isEmpty())
        from += " <" + adresse.toLatin1() + '>';
    // The message with its From header replaced (folded lines included), the rest as it was.
    const QByteArray octets = m.bytes();
    // The end of the header block: just after the line break of its last line.
    qsizetype finEntetes = octets.indexOf("\r\n\r\n");
    if (finEntetes >= 0)
        finEntetes += 2;
    const qsizetype finLf = octets.indexOf("\n\n");
    if (finLf >= 0 && (finEntetes < 0 || finLf + 1 < finEntetes))
        finEntetes = finLf + 1;
    if (finEntetes < 0)
        finEntetes = octets.size();
    const QByteArray fin = octets.contains("\r\n") ? QByteArray("\r\n") : QByteArray("\n");
    QByteArray neuf;
    bool remplace = false;
    bool dansFrom = false;
    qsizetype pos = 0;
    while (pos < finEntetes) {
        qsizetype eol = octets.indexOf('\n', pos);
        if (eol < 0 || eol >= finEntetes)
            eol = finEntetes - 1;
        const QByteArray ligne = octets.mid(pos, eol - pos + 1);
        const bool suite = !ligne.isEmpty() && (ligne[0] == ' ' || ligne[0] == '\t');
        if (!suite)
            dansFrom = ligne.left(5).toLower() == "from:";
        if (dansFrom) {
            if (!remplace) {
                neuf += from + fin;
                remplace = true;
            }
        } else {
            neuf += ligne;
        }
        pos = eol + 1;
    }
    if (!remplace)
        neuf.prepend(from + fin);
    neuf += octets.mid(pos);
    platform::MimeMessage autre;
    if (!autre.loadBytes(neuf))
        return false;
    m = std::move(autre);
    return true;
}

ChoixDossier setChoixDossier(ChoixDossier c)
{
    ChoixDossier avant = std::move(choix());
    choix() = std::move(c);
    return avant;
}

QList<int> positionsALire(const QList<QDate>& jours, const QDate& debut)
{
    QList<int> enPlage;
    int vieux = 0;
    for (int i = 0; i < jours.size(); ++i) {
        const QDate d = jours[i];
        if (d.isValid() && d >= debut) {
            enPlage << i;
            vieux = 0;
        } else if (!d.isValid() || d < debut.addDays(-10)) {
            if (++vieux > 25)
                break;
        }
    }
    return enPlage;
}

void LireMailsOutlook(int jours, const QString& dossier, const QString&)
{
    ProgramState& st = state();
    if (QFileInfo::exists(QDir(st.CheminInitial).filePath(QStringLiteral("NoEmails.txt"))))
        return;
    st.setField(fields::Mail::AdresseCompteOutlook, QString());
    platform::MaildirStore store(racineMaildir());
    if (!store.exists()) {
        // No mail-client store on this workstation.
        const QString message = QStringLiteral("Erreur GET objet : 429");
        st.signalerEchec();
        if (mail::runAuto()) {
            AjouterSuiviProcessus(QStringLiteral(" : Erreur Outlook ") + QStringLiteral("Dossier de messagerie introuvable : ")
                                  + store.root());
            return;
        }
        AfficherMessage(message, 16);
        return;
    }
    QString nomDossier;
    const bool principaleVisible = st.fieldOn(fields::Principale::Visible);
    if (dossier == QStringLiteral("Boîte de réception") || dossier == QStringLiteral("Défaut")
        || dossier == QLatin1String("defaut") || (dossier.isEmpty() && !principaleVisible)) {
        nomDossier = store.defaultInbox();
    } else {
        if (!choix())
            return;
        nomDossier = choix()(store.folders());
        if (nomDossier.isNull())
            return;
    }
    if (!dossierCourrierExiste(store, nomDossier)) {
        // A folder that is not in the store is named, never read as an empty one.
        st.signalerEchec();
        if (mail::runAuto())
            AjouterSuiviProcessus(QStringLiteral(" : Erreur Outlook ") + messageDossierIntrouvable(nomDossier));
        else
            AfficherMessage(messageDossierIntrouvable(nomDossier), 0);
        return;
    }
    const QString chemin = store.folderPath(nomDossier);
    if (FormVisible(fields::FormBasDePage::Window))
        AfficherInfo(QStringLiteral("Compte : ") + chemin);
    JournaliserDebug(QStringLiteral("Mode outlook lire mail"), QStringLiteral("folderpath : "), chemin);

    {
        // Messages whose storing was in doubt when an earlier reading lost the server.
        Database base = mail::baseCourrier();
        resoudreDoutesStockage(base);
    }
    const QList<platform::MaildirItem> items = store.items(nomDossier);
    // The items that cannot be read are told once and passed over from then on, as the POP3
    // pick-up does with its messages.
    mail::MessagesIllisibles illisibles(fichierIllisiblesDossier(chemin),
                                        QStringLiteral("du dossier « %1 »").arg(cheminAffiche(nomDossier).join(u'/')),
                                        QStringLiteral("dans le dossier"), QStringLiteral("LireMailsOutlook"));
    QStringList cles;
    cles.reserve(items.size());
    for (const platform::MaildirItem& it : items)
        cles << cleElement(it.path);
    if (!items.isEmpty()) {
        if (FormVisible(fields::FormBasDePage::Window))
            AfficherInfo(QStringLiteral("Verification mails outlook"));
        const QDate debut = Clock::today().addDays(-jours);
        QList<QDate> joursEnvoi;
        joursEnvoi.reserve(items.size());
        // Only the headers are read to date the items; the scan ends early in a large folder.
        // An item its header does not date is dated by its arrival in the folder, so that one
        // that cannot be read is met, and told, while it is recent.
        int vieux = 0;
        for (int i = 0; i < items.size(); ++i) {
            const platform::MaildirItem& it = items[i];
            platform::MimeMessage h;
            QDate jour;
            if (!illisibles.contient(cles[i])) {
                jour = platform::loadHeaders(h, it.path) ? h.date().date() : QDate();
                if (!jour.isValid())
                    jour = it.received.date();
            }
            joursEnvoi << jour;
            if (jour.isValid() && jour >= debut)
                vieux = 0;
            else if ((!jour.isValid() || jour < debut.addDays(-10)) && ++vieux > 25)
                break;
        }
        const QList<int> positions = positionsALire(joursEnvoi, debut);
        for (int k = positions.size() - 1, rang = positions.size(); k >= 0; --k, --rang) {
            const platform::MaildirItem& it = items[positions[k]];
            const QString place = QStringLiteral("fichier ") + QFileInfo(it.path).fileName();
            platform::MimeMessage m;
            if (!m.loadFile(it.path)) {
                illisibles.noter(cles[positions[k]], place, m.lastError().isEmpty() ? QStringLiteral("il ne se lit pas")
                                                                                     : m.lastError());
                continue;
            }
            appliquerContactExpediteur(m);
            if (platform::getSenderAdress(m).isEmpty())
                JournaliserDebug(QStringLiteral("liremailoutlookeml"), QString::fromUtf8("pas d'adresse d'expéditeur"), QString());
            const ResultatStockage r = stockerMessage(m, QStringLiteral("Outlook"));
            if (r.issue == IssueStockage::Refuse)
                illisibles.noter(cles[positions[k]], place, r.message);
            if (FormVisible(fields::FormBasDePage::Window))
                AfficherInfo(QStringLiteral("Analyse mails %1/%2").arg(rang).arg(positions.size()));
            processPendingEvents();
        }
        illisibles.finir(cles);
        if (positions.isEmpty())
            return;
        MAJbaseCourrier();
    }
    if (st.settingOn(keys::RecupPJ)) {
        Database base = mail::baseCourrier();
        if (mail::fichiersEnBase(base))
            IntegrationCVparEmailAdo();
        else
            IntegrationCVparEmail();
    }
    if (FormVisible(fields::FormBasDePage::Window))
        AfficherInfo(QString());
    if (FormVisible(fields::FormAssistImportSoc::Window) && FormVisible(fields::FormMessagerie::Window))
        st.setField(QStringLiteral("FormAssistImportSoc.Visible"), false);
}

}
